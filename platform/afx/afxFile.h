// The framework's binary file class, reduced to what the library needs: open, read, write, seek, length.
#pragma once

#include <cstdint>

#include "platform/win32/winTypes.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeCreate = 0x1000,   // with modeWrite: create, or empty an existing file
        modeCreateNew = 0x2000,  // with modeWrite: create, failing with EEXIST when the name is taken
        typeBinary = 0x8000,   // every file is binary here; accepted for the callers' sake
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile();
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE when the file cannot be opened (missing, a folder, no permission); GetErrorNumber says why.
    BOOL Open(LPCSTR fileName, UINT openFlags);
    BOOL IsOpen() const { return m_fd >= 0; }

    // Bytes actually read: fewer than asked at the end of the file, 0 on failure.
    UINT Read(void* buffer, UINT count);
    // TRUE when every byte was written.
    BOOL Write(const void* buffer, UINT count);
    // The new position from the start, or -1 when the seek failed (the position is then unchanged).
    std::int64_t Seek(std::int64_t offset, UINT from);
    // Waits until what was written is on the disk, so that it outlasts a power cut.
    BOOL Flush();
    // Length in bytes, or -1 when it cannot be known.
    std::int64_t GetLength() const;
    // FALSE when the system reported an error on closing (written data may be lost). Closing a closed file
    // does nothing and returns TRUE.
    BOOL Close();

    // The system's error number of the last failed call, 0 when none failed.
    int GetErrorNumber() const { return m_nError; }

    static BOOL Rename(LPCSTR oldName, LPCSTR newName);
    static BOOL Remove(LPCSTR fileName);

private:
    int m_fd;
    int m_nError;
};
