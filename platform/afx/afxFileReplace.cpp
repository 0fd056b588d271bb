// Writing beside the target and renaming into place.
#include "platform/afx/afxFileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace {

// Long enough to tell the file by its name, short enough that the suffix fits a name's 255 bytes.
constexpr std::size_t kKeptNameBytes = 200;

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder's entry for the new name reaches the disk too; a file system that cannot sync a
// folder has nothing more to do, so that failure is not one.
void FlushFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    while (::fsync(fd) != 0 && errno == EINTR) {
    }
    ::close(fd);
}

// The process id of a temporary file's name (NAME.~PID-N.tmp), or 0 when the name is not one.
long TemporaryOwner(const char* name)
{
    const char* mark = std::strstr(name, ".~");
    for (const char* next = mark; next; next = std::strstr(next + 2, ".~"))
        mark = next;  // the last one: the target's own name may hold the mark too
    if (!mark)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(mark + 2, &end, 10);
    if (end == mark + 2 || *end != '-' || pid <= 0)
        return 0;
    const char* serial = end + 1;
    std::strtoul(serial, &end, 10);
    return end != serial && std::strcmp(end, ".tmp") == 0 ? pid : 0;
}

// Removes the temporary files of processes that no longer exist, once per folder and process: a run
// that was killed could not remove its own.
void RemoveStaleTemporaries(const std::string& folder)
{
    static std::mutex lock;
    static std::set<std::string> swept;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!swept.insert(folder).second)
            return;
    }
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        const long owner = TemporaryOwner(entry->d_name);
        if (owner == 0 || owner == self || ::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH)
            continue;
        struct stat status;
        const std::string path = folder + entry->d_name;
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

}  // namespace

CFileReplacement::~CFileReplacement() { Abandon(); }

BOOL CFileReplacement::Fail(int error)
{
    Abandon();
    m_nError = error;
    return FALSE;
}

BOOL CFileReplacement::Begin(LPCSTR target)
{
    Abandon();
    m_nError = 0;
    m_bFailedInPlace = FALSE;
    m_bFinished = FALSE;
    m_bOnDisk = FALSE;
    if (!target || !*target)
        return Fail(ENOENT);
    struct stat existing;
    if (::stat(target, &existing) == 0 && S_ISDIR(existing.st_mode))
        return Fail(EISDIR);

    static std::atomic<unsigned> serial{0};
    m_target = target;
    const std::string folder = FolderOf(m_target);
    const std::string name = m_target.substr(folder.size()).substr(0, kKeptNameBytes);
    RemoveStaleTemporaries(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = folder + name + ".~" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1)) +
                      ".tmp";
        if (m_file.Open(m_temporary.c_str(), CFile::modeWrite | CFile::modeCreateNew))
            return TRUE;
        if (m_file.GetErrorNumber() != EEXIST)
            break;
    }
    const int error = m_file.GetErrorNumber();
    m_temporary.clear();  // it was never made
    return Fail(error);
}

BOOL CFileReplacement::Finish(BOOL waitForDisk)
{
    if (m_bFinished)
        return TRUE;
    if (m_temporary.empty() || !m_file.IsOpen())
        return Fail(m_nError ? m_nError : EBADF);
    // The bits only: the new file belongs to whoever writes it. A file system that keeps no
    // permissions refuses the change, which loses nothing.
    struct stat existing;
    if (::stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::chmod(m_temporary.c_str(), existing.st_mode & 07777);
    // Synced before the rename, so that after a power cut the name holds the old file or the whole new one.
    if ((waitForDisk && !m_file.Flush()) || !m_file.Close())
        return Fail(m_file.GetErrorNumber());
    m_bFinished = TRUE;
    m_bOnDisk = waitForDisk;
    return TRUE;
}

BOOL CFileReplacement::Commit(BOOL waitForDisk)
{
    if (!Finish(waitForDisk))
        return FALSE;
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        m_bFailedInPlace = TRUE;
        return Fail(errno);
    }
    m_temporary.clear();
    m_bFinished = FALSE;
    if (m_bOnDisk)
        FlushFolder(FolderOf(m_target));
    return TRUE;
}

void CFileReplacement::Abandon()
{
    m_bFinished = FALSE;
    m_file.Close();
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}
