// A folder nobody may write in for a scope, even where the tests run as root.
#pragma once

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace fennic::test {

// Takes the folder's write bits away and, for a root user, the capabilities that override them
// (from this thread's effective set only; they come back at the end of the scope).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder) : m_folder(std::move(folder))
    {
        ::chmod(m_folder.c_str(), 0555);
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) == 0) {
            __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
            const unsigned overrides = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER;
            lowered[0].effective &= ~overrides;
            m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
        ::chmod(m_folder.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False where the folder still takes new files (a user who keeps the overrides some other way).
    bool Holds() const
    {
        const std::string probe = m_folder + "/.probe";
        if (::mkdir(probe.c_str(), 0700) != 0)
            return true;
        ::rmdir(probe.c_str());
        return false;
    }

private:
    std::string m_folder;
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

}  // namespace fennic::test
