// A small disk of its own for a test: a tmpfs of a given size mounted on a scratch folder (as root), so
// that writes fail for want of room as on a real full disk.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/support/testFiles.h"

namespace fennic::test {

class SmallDisk {
public:
    explicit SmallDisk(const std::string& size)
    {
        if (::geteuid() != 0) {
            m_why = "mounting a small tmpfs needs root";
            return;
        }
        const std::string options = "size=" + size + ",mode=0755";
        if (::mount("tmpfs", m_dir.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            m_why = std::string("a tmpfs cannot be mounted here (") + std::strerror(errno) + ")";
        else
            m_mounted = true;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_dir.Path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    // Why there is no disk, for the test's skip.
    const std::string& WhyNot() const { return m_why; }
    std::string File(const std::string& name) const { return m_dir.File(name); }
    const std::filesystem::path& Path() const { return m_dir.Path(); }

private:
    ScratchDir m_dir;
    bool m_mounted = false;
    std::string m_why;
};

}  // namespace fennic::test
