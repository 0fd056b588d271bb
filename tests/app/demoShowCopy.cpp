// The demo show kept in the build's tests folder, copied for each test that runs it.
#include "tests/app/demoShowCopy.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "tests/support/testFiles.h"

namespace fennic::test {

namespace fs = std::filesystem;

bool CopyDemoShow(const std::string& folder, std::string* said)
{
    const fs::path maker = LUMIVANE_DEMO_PROGRAM;
    std::error_code error;
    // A rebuilt maker may make another show: the kept one is named for the maker's time of writing.
    const auto stamp = fs::last_write_time(maker, error).time_since_epoch().count();
    if (error) {
        *said = maker.string() + ": " + error.message();
        return false;
    }
    const fs::path kept = fs::path(FENNIC_BINARY_DIR) / "tests" /
                          ("demo-show-" + std::to_string(static_cast<unsigned long long>(stamp)));
    if (!fs::exists(kept / "bgm.wav")) {
        // Made aside and renamed into place, so that a test process running at the same time sees the
        // show whole or not at all; when another was first, its show is the same and this one goes.
        const fs::path made = kept.string() + ".made-by-" + std::to_string(getpid());
        fs::remove_all(made, error);
        if (RunProgram({maker.string(), "--out", made.string()}, said) != 0)
            return false;
        fs::rename(made, kept, error);
        if (error)
            fs::remove_all(made, error);
        for (const fs::directory_entry& entry : fs::directory_iterator(kept.parent_path(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("demo-show-", 0) == 0 && entry.path() != kept && name.find(".made-by-") == std::string::npos)
                fs::remove_all(entry.path(), error);
        }
    }
    fs::copy(kept, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error) {
        *said = "cannot copy " + kept.string() + " to " + folder + ": " + error.message();
        return false;
    }
    return true;
}

}  // namespace fennic::test
