// Checks and clean-up of the capture folder before a run.
#include "app/captureFolder.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/afx/afxFileReplace.h"

namespace fs = std::filesystem;

bool IsCaptureFileName(const std::string& name)
{
    if (name == "audio.wav")
        return true;
    const std::string head = "frame-", tail = ".png";
    if (name.size() < head.size() + 5 + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    for (std::size_t i = head.size(); i < name.size() - tail.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

bool RemoveCaptureFiles(const std::vector<std::string>& files, std::string* error)
{
    for (const std::string& path : files) {
        std::error_code code;
        if (!fs::remove(path, code) && code) {
            *error = "cannot remove \"" + path + "\" of the earlier capture: " + code.message();
            return false;
        }
    }
    return true;
}

bool PrepareCaptureFolder(const std::string& folder, bool overwrite, std::vector<std::string>* earlierFiles,
                          std::string* error, lumivane::tools::WriteLock* lock)
{
    std::error_code code;
    fs::create_directories(folder, code);
    if (!fs::is_directory(folder)) {
        *error = "cannot make the capture folder \"" + folder + "\"" + (code ? ": " + code.message() : "");
        return false;
    }
    if (lock && !lock->HoldFolder(folder, error))
        return false;

    std::vector<fs::path> earlier;
    bool sound = false;
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const std::string name = it->path().filename().string();
        // Only files: a folder or device under such a name is not ours to remove.
        if (IsCaptureFileName(name) && (it->is_regular_file(code) || it->is_symlink(code))) {
            earlier.push_back(it->path());
            sound = sound || name == "audio.wav";
        }
    }
    if (code) {
        *error = "cannot read the capture folder \"" + folder + "\": " + code.message();
        return false;
    }
    if (!earlier.empty() && !overwrite) {
        const std::size_t frames = earlier.size() - (sound ? 1 : 0);
        std::string what;
        if (frames > 0)
            what = std::to_string(frames) + (frames == 1 ? " frame" : " frames");
        if (sound)
            what += std::string(frames > 0 ? " and " : "") + "audio.wav";
        *error = "the capture folder \"" + folder + "\" already holds " + what +
                 " of an earlier capture; give --overwrite to replace them, or choose another folder";
        return false;
    }
    earlierFiles->clear();
    for (const fs::path& path : earlier)
        earlierFiles->push_back(path.string());

    // A folder that cannot take a file is found now, not after the last step.
    // A full disk shows at once with a write of one block; the file is never put in place.
    CFileReplacement probe;
    const std::vector<char> block(4096, '\0');
    if (probe.Begin((fs::path(folder) / "frame-check").c_str()) &&
        probe.File().Write(block.data(), static_cast<UINT>(block.size())) && probe.File().Close())
        return true;
    const int reason = probe.GetErrorNumber() ? probe.GetErrorNumber() : probe.File().GetErrorNumber();
    *error = "cannot write into the capture folder \"" + folder + "\": " +
             (reason ? std::strerror(reason) : "unknown error");
    return false;
}
