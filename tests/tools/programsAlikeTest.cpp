// Every program of the project answers --help, --version and a bad option the same way.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/tools/toolRun.h"

namespace {

using fennic::test::RunTool;

struct ProgramUnderTest {
    std::string name;
    std::string path;
};

std::vector<ProgramUnderTest> Programs()
{
    std::vector<ProgramUnderTest> programs = {{"lumivane-demo", LUMIVANE_DEMO_PROGRAM},
                                              {"lumivane-contact-sheet", LUMIVANE_CONTACT_SHEET_PROGRAM},
                                              {"lumivane-make-show", LUMIVANE_MAKE_SHOW_PROGRAM}};
#ifdef LUMIVANE_PROGRAM
    programs.push_back({"lumivane", LUMIVANE_PROGRAM});
#endif
    return programs;
}

TEST(EveryProgram, AnswersHelpVersionAndABadOptionAlike)
{
    for (const ProgramUnderTest& program : Programs()) {
        SCOPED_TRACE(program.name);
        auto help = RunTool({program.path, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.output.rfind("Usage: " + program.name + " ", 0), 0u) << help.output;
        EXPECT_NE(help.output.find("\n  --help "), std::string::npos) << help.output;
        EXPECT_NE(help.output.find("\n  --version "), std::string::npos) << help.output;
        EXPECT_EQ(RunTool({program.path, "-h"}).output, help.output);

        auto version = RunTool({program.path, "--version"});
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_TRUE(std::regex_match(version.output, std::regex(program.name + " [0-9]+\\.[0-9]+\\.[0-9]+\n")))
            << version.output;

        for (const char* bad : {"--bogus", "--help=yes"}) {
            auto run = RunTool({program.path, bad});
            EXPECT_EQ(run.exitCode, 2) << run.output;
            std::string option = std::string(bad).substr(0, std::string(bad).find('='));
            std::string why = option == "--bogus" ? "unknown option \"--bogus\"" : "--help takes no value";
            EXPECT_EQ(run.output, program.name + ": " + why + "\nTry '" + program.name +
                                      " --help' for more information.\n");
        }
    }
}

}  // namespace
