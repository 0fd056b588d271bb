// Runs a tool of the project and gives back its exit code and everything it printed.
#pragma once

#include <string>
#include <vector>

#include "tests/support/testFiles.h"

namespace fennic::test {

// Whole runs of the show take minutes under the thread sanitizer; its own tests cover its threads there.
#if defined(__SANITIZE_THREAD__)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

struct ToolRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

inline std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline ToolRun RunTool(const std::vector<std::string>& argv)
{
    std::string command;
    for (const std::string& arg : argv)
        command += ShellQuote(arg) + " ";
    ToolRun run;
    run.exitCode = RunProgram({"/bin/sh", "-c", command + "2>&1"}, &run.output);
    return run;
}

}  // namespace fennic::test
