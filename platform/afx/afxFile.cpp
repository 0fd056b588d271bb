// Binary files over the POSIX file calls.
#include "platform/afx/afxFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/win32/fileSystem.h"

CFile::CFile() : m_fd(-1), m_nError(0) {}

CFile::~CFile() { Close(); }

BOOL CFile::Open(LPCSTR fileName, UINT openFlags)
{
    Close();
    m_nError = 0;
    if (!fileName) {
        m_nError = EINVAL;
        return FALSE;
    }
    const bool write = (openFlags & modeWrite) != 0;
    const int flags = !write                          ? O_RDONLY
                      : (openFlags & modeCreateNew) ? O_WRONLY | O_CREAT | O_EXCL
                      : (openFlags & modeCreate)    ? O_WRONLY | O_CREAT | O_TRUNC
                                                    : O_WRONLY;
    // A name read may differ in letter case from the file's; a name written is taken as it is.
    const std::string name = write ? std::string(fileName) : fennic::win32::ResolveNameCase(fileName);
    const int fd = fennic::win32::OpenRegularFile(name.c_str(), flags, &m_nError);
    if (fd < 0)
        return FALSE;
    m_fd = fd;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_fd < 0 || (!buffer && count)) {
        m_nError = EBADF;
        return 0;
    }
    BYTE* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t got = ::read(m_fd, out + done, count - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            m_nError = errno;
            return 0;
        }
        if (got == 0)
            break;
        done += static_cast<UINT>(got);
    }
    return done;
}

BOOL CFile::Write(const void* buffer, UINT count)
{
    if (m_fd < 0 || (!buffer && count)) {
        m_nError = EBADF;
        return FALSE;
    }
    const BYTE* in = static_cast<const BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t put = ::write(m_fd, in + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            m_nError = errno;
            return FALSE;
        }
        done += static_cast<UINT>(put);
    }
    return TRUE;
}

std::int64_t CFile::Seek(std::int64_t offset, UINT from)
{
    if (m_fd < 0) {
        m_nError = EBADF;
        return -1;
    }
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    if (from > end) {
        m_nError = EINVAL;
        return -1;
    }
    const off_t position = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (position < 0) {
        m_nError = errno;
        return -1;
    }
    return static_cast<std::int64_t>(position);
}

BOOL CFile::Flush()
{
    if (m_fd < 0) {
        m_nError = EBADF;
        return FALSE;
    }
    int result;
    do
        result = ::fsync(m_fd);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        m_nError = errno;
        return FALSE;
    }
    return TRUE;
}

std::int64_t CFile::GetLength() const
{
    struct stat info;
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}

BOOL CFile::Close()
{
    if (m_fd < 0)
        return TRUE;
    const int fd = m_fd;
    m_fd = -1;
    // On Linux the descriptor is gone even when close reports EINTR; never retry.
    if (::close(fd) != 0 && errno != EINTR) {
        m_nError = errno;
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::Rename(LPCSTR oldName, LPCSTR newName)
{
    return oldName && newName && std::rename(oldName, newName) == 0 ? TRUE : FALSE;
}

BOOL CFile::Remove(LPCSTR fileName)
{
    return fileName && std::remove(fileName) == 0 ? TRUE : FALSE;
}
