// A file written beside its target and renamed into place: the target is the old file or the whole new one.
#pragma once

#include <string>

#include "platform/afx/afxFile.h"

// Begin makes an empty temporary file in the target's folder (NAME.~PID-N.tmp); the caller writes it,
// through File() or through any other file layer by its name, and closes what it opened itself; Commit
// puts it on the disk and renames it over the target. Whatever fails, the target is left as it was and
// the temporary file is removed (the destructor removes one that was never committed). Temporary files
// of runs that were killed (their process is gone) are removed by the first Begin of a later run in the
// same folder.
class CFileReplacement {
public:
    CFileReplacement() = default;
    ~CFileReplacement();
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    // FALSE when no file can be made beside the target (a missing or read-only folder), or when the
    // target is a folder; GetErrorNumber says why.
    BOOL Begin(LPCSTR target);
    // Open from Begin until Commit or Abandon.
    CFile& File() { return m_file; }
    LPCSTR GetTemporaryName() const { return m_temporary.c_str(); }

    // Gives the new file the permission bits of the file it replaces (a new name keeps those of a
    // plain create), waits until it is on the disk, and renames it into place. Without waitForDisk
    // the name still never holds a part of the file while the system runs, only a power cut may cost
    // it: for files that are many, quick to make again, and written where time counts.
    BOOL Commit(BOOL waitForDisk = TRUE);
    // The first half of Commit: the file is closed (on the disk when waitForDisk), so that every write
    // has been answered; Commit then only renames. For several files that take their names together,
    // once all of them are whole.
    BOOL Finish(BOOL waitForDisk = TRUE);
    // Removes the temporary file; the target is not touched.
    void Abandon();

    // The system's error number of the failure, 0 when none.
    int GetErrorNumber() const { return m_nError; }
    // Whether the failure came at the rename, after every byte was safely written.
    BOOL FailedInPlace() const { return m_bFailedInPlace; }

private:
    BOOL Fail(int error);

    CFile m_file;
    std::string m_target;
    std::string m_temporary;
    int m_nError = 0;
    BOOL m_bFailedInPlace = FALSE;
    BOOL m_bFinished = FALSE;
    BOOL m_bOnDisk = FALSE;
};
