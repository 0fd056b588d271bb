// Writing beside the target and renaming into place.
#include "app/outputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

std::string Reason(int code) { return code ? std::strerror(code) : "unknown error"; }

}  // namespace

std::string TemporaryNameBeside(const std::string& path)
{
    const std::filesystem::path target(path);
    return (target.parent_path() / ("." + target.filename().string() + ".part")).string();
}

bool MoveIntoPlace(const std::string& temporary, const std::string& path, std::string* reason)
{
    if (std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    const int code = errno;
    std::remove(temporary.c_str());
    *reason = Reason(code);
    return false;
}

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size, std::string* reason)
{
    const std::string temporary = TemporaryNameBeside(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        *reason = Reason(errno);
        return false;
    }
    // A full disk may show at the write, at the flush or only at the close: each is checked.
    errno = 0;
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    written = std::fflush(file) == 0 && written;
    int code = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        code = errno;
    }
    if (!written) {
        std::remove(temporary.c_str());
        *reason = Reason(code);
        return false;
    }
    return MoveIntoPlace(temporary, path, reason);
}
