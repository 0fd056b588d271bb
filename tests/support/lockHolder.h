// A second real process that holds a write lock until it is killed, for the tests of one writer per folder.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "common/folderLock.h"

namespace fennic::test {

class LockHolder {
public:
    // Forks a child that runs take on a lock of its own, tells the parent whether it holds it and then
    // waits to be killed. The constructor returns once the child has answered.
    explicit LockHolder(const std::function<bool(lumivane::tools::WriteLock&, std::string*)>& take)
    {
        int answer[2];
        if (::pipe(answer) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(answer[0]);
            lumivane::tools::WriteLock lock;
            std::string error;
            const char held = take(lock, &error) ? 'y' : 'n';
            if (::write(answer[1], &held, 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(answer[1]);
        char held = 'n';
        if (m_pid > 0 && ::read(answer[0], &held, 1) == 1)
            m_holding = held == 'y';
        ::close(answer[0]);
    }
    ~LockHolder() { Kill(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool Holding() const { return m_holding; }
    pid_t Pid() const { return m_pid; }
    // Ends the child as a crash would, without its clean-up.
    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        m_holding = false;
    }

private:
    pid_t m_pid = -1;
    bool m_holding = false;
};

// A holder of the folder's lock.
inline std::function<bool(lumivane::tools::WriteLock&, std::string*)> FolderOf(const std::string& folder)
{
    return [folder](lumivane::tools::WriteLock& lock, std::string* error) { return lock.HoldFolder(folder, error); };
}

}  // namespace fennic::test
