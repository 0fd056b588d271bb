// Prints lumivane-orbit's bash completion from the option table of its command line.
#include <cstdio>
#include <string>
#include <vector>

#include "common/completion.h"
#include "examples/orbit/orbitOptions.h"

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]) != "--bash-completion") {
        std::fprintf(stderr, "usage: %s --bash-completion\n", argv[0]);
        return 2;
    }
    std::vector<cli::CompletionOption> options;
    for (const orbit::Option& option : orbit::kOptions)
        if (std::string(option.name) != "--help" && std::string(option.name) != "--version")
            options.push_back({option.name, option.placeholder ? option.placeholder : ""});
    std::fputs(cli::BashCompletion(orbit::kProgramName, options, orbit::kArgument).c_str(), stdout);
    return 0;
}
