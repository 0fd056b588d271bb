// Output folders of the tools.
#include "common/outputFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace lumivane::tools {

bool PrepareOutputFolder(const std::filesystem::path& folder, std::string& error, bool* created)
{
    if (created)
        *created = false;
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (!std::filesystem::exists(status)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            error = "cannot make the folder '" + folder.string() + "': " + ec.message();
            return false;
        }
        if (created)
            *created = true;
    } else if (!std::filesystem::is_directory(status)) {
        error = "'" + folder.string() + "' is not a folder";
        return false;
    }
    // A probe file proves the folder takes new files (permissions alone do not tell, for instance on a
    // read-only mount or for root).
    const std::string probe = (folder / ".lumivane-write-probe").string();
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) {
        error = "the folder '" + folder.string() + "' cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    if (fd >= 0) {
        close(fd);
        unlink(probe.c_str());
    }
    return true;
}

}  // namespace lumivane::tools
