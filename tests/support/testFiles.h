// Small helpers for tests: scratch folders, whole-file reads and writes, and running other programs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fennic::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The full path of a program on PATH (or at an absolute path), or an empty string.
std::string FindProgram(const std::string& name);

// Runs argv without a shell; returns the exit code (or -1) and, when asked, what it printed on stdout.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// Makes a FIFO (named pipe) at path; false when the system refuses.
bool MakeFifo(const std::string& path);
// Runs `open` (something that opens the FIFO at fifoPath) and tells whether it returned on its own. If it is
// still waiting after a long grace time, the FIFO is opened from the other side so the call can return, and
// the answer is false: a faulty open fails the test instead of hanging it.
bool ReturnsWithoutWaitingOnFifo(const std::string& fifoPath, const std::function<void()>& open);

}  // namespace fennic::test
