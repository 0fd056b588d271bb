// Advisory write locks on a folder or a file, through flock(2) on a lock file.
#include "common/folderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lumivane::tools {

namespace {

// The process that wrote its id into the lock file, or 0 when it says none.
long HolderOf(int fd)
{
    char text[24] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 ? pid : 0;
}

bool SameFile(int fd, const std::string& path)
{
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

std::string FolderLockPath(const std::string& folder)
{
    return (folder.empty() ? std::string(".") : folder) + (folder.empty() || folder.back() != '/' ? "/" : "") +
           ".lumivane.lock";
}

WriteLock::~WriteLock() { Release(); }

void WriteLock::Release()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that no other run takes a lock on a file that is going away.
    ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool WriteLock::HoldFolder(const std::string& folder, std::string* error)
{
    return Hold(FolderLockPath(folder), "the folder \"" + folder + "\"", "folder", error);
}

bool WriteLock::HoldFile(const std::string& target, std::string* error)
{
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = target.substr(folder.size());
    return Hold(folder + "." + name + ".lumivane.lock", "\"" + target + "\"", "name", error);
}

bool WriteLock::Hold(const std::string& lockPath, const std::string& what, const char* other, std::string* error)
{
    Release();
    // A lock file left by a run that ended between this run's open and its lock is gone from its name;
    // the lock is then taken again on the file under the name.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        // A folder that takes no new file has no second writer either; the caller's own checks say why
        // it cannot be written.
        if (fd < 0)
            return true;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            if (why == EWOULDBLOCK) {
                const long holder = HolderOf(fd);
                ::close(fd);
                *error = what + " is being written by another run" +
                         (holder ? " (process " + std::to_string(holder) + ")" : std::string()) +
                         "; wait until it ends, or choose another " + other;
                return false;
            }
            // A file system without locks: the run goes on unguarded, as it did before locks.
            ::close(fd);
            return true;
        }
        if (!SameFile(fd, lockPath)) {
            ::close(fd);
            continue;
        }
        char text[24];
        const int length = std::snprintf(text, sizeof text, "%ld\n", static_cast<long>(::getpid()));
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text, static_cast<std::size_t>(length), 0) != length) {
            // The id only names the holder in another run's message; the lock holds without it.
        }
        m_fd = fd;
        m_path = lockPath;
        return true;
    }
    *error = "cannot take the lock " + lockPath + " for " + what + ": it keeps being replaced";
    return false;
}

}  // namespace lumivane::tools
