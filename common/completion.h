// Bash completion scripts written from a program's option table, the one its --help is written from.
#pragma once

#include <string>
#include <vector>

namespace cli {

// One option as completion sees it: its name and the placeholder of its value (empty for a switch).
struct CompletionOption {
    std::string name;
    std::string placeholder;
};

// A bash completion script for the program: every option (with --help and --version) after a "-",
// and after an option its kind of value, from the placeholder: a folder for DIR or FOLDER, a file for
// FILE and other names of files (WAVE, PICTURE, ...), nothing for a number or a size (N, SIZE, COLOUR).
// positional is the placeholder of the arguments (empty when there are none); it is completed the same way.
std::string BashCompletion(const std::string& program, const std::vector<CompletionOption>& options,
                           const std::string& positional);

}  // namespace cli
