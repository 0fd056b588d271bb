// File names found whatever their letter case, and opens of regular files that never wait.
#include "platform/win32/fileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fennic::win32 {

namespace {

bool SameIgnoringAsciiCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return *a == *b;
}

}  // namespace

std::string ResolveNameCase(const std::string& path)
{
    struct stat info;
    if (path.empty() || ::lstat(path.c_str(), &info) == 0 || errno != ENOENT)
        return path;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return path;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return path;
    std::string best;
    while (const dirent* entry = ::readdir(listing)) {
        if (SameIgnoringAsciiCase(entry->d_name, name.c_str()) && (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0))
            best = entry->d_name;
    }
    ::closedir(listing);
    if (best.empty())
        return path;
    return slash == std::string::npos ? best : path.substr(0, slash + 1) + best;
}

int OpenRegularFile(const char* path, int flags, int* error)
{
    // O_NONBLOCK keeps the open of a FIFO without a writer (or of a device) from waiting for ever; a regular
    // file ignores it, and it is taken off again below so that later reads and writes behave as usual.
    int fd;
    do
        fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    struct stat info;
    int refused = 0;
    if (::fstat(fd, &info) != 0)
        refused = errno;
    else if (S_ISDIR(info.st_mode))
        refused = EISDIR;
    else if (!S_ISREG(info.st_mode))
        refused = EINVAL;
    else if (int status = ::fcntl(fd, F_GETFL); status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        refused = errno;
    if (refused != 0) {
        ::close(fd);
        *error = refused;
        return -1;
    }
    return fd;
}

std::string OpenErrorText(int error)
{
    if (error == EISDIR)
        return "it is a folder";
    if (error == EINVAL)
        return "it is not a regular file";
    return std::string("it cannot be opened (") + std::strerror(error) + ")";
}

}  // namespace fennic::win32
