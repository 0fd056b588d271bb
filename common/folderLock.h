// One writer per folder: an advisory lock on a file in the folder a run writes into (or beside the one
// file it writes), held until the run ends or is killed.
#pragma once

#include <string>

namespace lumivane::tools {

// The lock is flock(2) on a lock file, so the system lets it go with the process however it ends; a
// lock file left by a killed run is taken over by the next one. Release (and the destructor) removes
// the file.
class WriteLock {
public:
    WriteLock() = default;
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    // Holds `folder` (which must exist) through FOLDER/.lumivane.lock. False at once, with a sentence
    // that names the folder, when another run holds it or the lock file cannot be made.
    bool HoldFolder(const std::string& folder, std::string* error);
    // Holds the file `target` through .NAME.lumivane.lock beside it, for a run that writes that file alone.
    bool HoldFile(const std::string& target, std::string* error);

    void Release();
    bool Held() const { return m_fd >= 0; }
    const std::string& LockPath() const { return m_path; }

private:
    bool Hold(const std::string& lockPath, const std::string& what, const char* other, std::string* error);

    int m_fd = -1;
    std::string m_path;
};

// The lock file that HoldFolder uses in `folder`.
std::string FolderLockPath(const std::string& folder);

}  // namespace lumivane::tools
