// Every program of the project answers --help, --version and a bad option the same way.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/testFiles.h"
#include "tests/tools/toolRun.h"

namespace {

using fennic::test::RunTool;

struct ProgramUnderTest {
    std::string name;
    std::string path;
    std::string manPage;  // in the source tree
};

std::vector<ProgramUnderTest> Programs()
{
    const std::string source = FENNIC_SOURCE_DIR;
    std::vector<ProgramUnderTest> programs = {
        {"lumivane-demo", LUMIVANE_DEMO_PROGRAM, source + "/tools/demoshow/lumivane-demo.1"},
        {"lumivane-contact-sheet", LUMIVANE_CONTACT_SHEET_PROGRAM, source + "/tools/contactsheet/lumivane-contact-sheet.1"},
        {"lumivane-make-show", LUMIVANE_MAKE_SHOW_PROGRAM, source + "/tools/makeshow/lumivane-make-show.1"},
        {"lumivane-orbit", LUMIVANE_ORBIT_PROGRAM, source + "/examples/orbit/lumivane-orbit.1"}};
#ifdef LUMIVANE_PROGRAM
    programs.push_back({"lumivane", LUMIVANE_PROGRAM, source + "/app/lumivane.1"});
#endif
    return programs;
}

std::string ReadText(const std::string& path)
{
    std::vector<std::uint8_t> bytes = fennic::test::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The option lines of a --help text: each "  --name [VALUE]   what it does", as (name, what it does).
std::vector<std::pair<std::string, std::string>> OptionsOf(const std::string& help)
{
    std::vector<std::pair<std::string, std::string>> options;
    std::istringstream lines(help);
    for (std::string text; std::getline(lines, text);) {
        if (text.rfind("  --", 0) != 0)
            continue;
        std::size_t end = text.find(' ', 2);
        if (end == std::string::npos)
            continue;
        std::string name = text.substr(2, end - 2);
        // An upper-case placeholder may follow the name ("--out DIR").
        std::size_t at = end + 1;
        if (at < text.size() && std::isupper(static_cast<unsigned char>(text[at])))
            at = text.find(' ', at);
        at = text.find_first_not_of(' ', at);
        if (at != std::string::npos)
            options.emplace_back(name, text.substr(at));
    }
    return options;
}

// Whether a version line is "NAME X.Y.Z\n".
bool IsVersionLine(const std::string& text, const std::string& name)
{
    if (text.rfind(name + " ", 0) != 0 || text.empty() || text.back() != '\n')
        return false;
    const std::string version = text.substr(name.size() + 1, text.size() - name.size() - 2);
    int dots = 0;
    for (std::size_t i = 0; i < version.size(); ++i) {
        if (version[i] == '.' && i > 0 && version[i - 1] != '.' && i + 1 < version.size())
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(version[i])))
            return false;
    }
    return dots == 2;
}

// A man page's text with the roff escapes of dashes undone, so that "\-\-once" reads "--once".
std::string PlainRoff(std::string text)
{
    for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at))
        text.erase(at, 1);
    return text;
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
        EXPECT_TRUE(IsVersionLine(version.output, program.name)) << version.output;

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

// Every option that --help lists is in the program's man page, with the same words, and the show's options
// are in the README too.
TEST(EveryProgram, HasAManPageWithEveryOptionOfItsHelpInTheSameWords)
{
    const std::string readme = ReadText((std::filesystem::path(FENNIC_SOURCE_DIR) / "README.md").string());
    for (const ProgramUnderTest& program : Programs()) {
        SCOPED_TRACE(program.name);
        const std::string man = PlainRoff(ReadText(program.manPage));
        ASSERT_FALSE(man.empty()) << program.manPage;
        std::string title = program.name;
        for (char& c : title)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(man.find(".TH " + title + " 1 "), std::string::npos);
        auto options = OptionsOf(RunTool({program.path, "--help"}).output);
        EXPECT_GE(options.size(), 3u);
        for (const auto& [name, words] : options) {
            SCOPED_TRACE(name);
            bool entry = false;
            for (const char* macro : {"\n.B ", "\n.BI "})
                for (const char* after : {" ", "\n"})
                    entry = entry || man.find(macro + name + after) != std::string::npos;
            EXPECT_TRUE(entry) << "no entry for " << name;
            EXPECT_NE(man.find("\n" + words + "\n"), std::string::npos) << "the man page words differ from --help";
            if (program.name == "lumivane") {
                EXPECT_NE(readme.find("`" + name), std::string::npos) << "the README does not name " << name;
                EXPECT_NE(readme.find(words), std::string::npos) << "the README words differ from --help";
            }
        }
    }
}

// The completion script at path, run for the words typed so far (the last one being completed).
std::string Complete(const std::string& script, const std::string& function, const std::string& words)
{
    return RunTool({"/bin/bash", "-c",
                    "source " + fennic::test::ShellQuote(script) + "; COMP_WORDS=(" + words +
                        "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); " + function +
                        "; printf '%s\\n' \"${COMPREPLY[@]}\""})
        .output;
}

// Each program's bash completion, written at build time from its option table, offers exactly the options of
// its --help, a folder after an option whose value is a folder, and nothing after one that takes a number.
TEST(EveryProgram, ItsBashCompletionOffersTheOptionsOfItsHelp)
{
    fennic::test::ScratchDir dir;
    std::filesystem::create_directory(dir.Path() / "frames");
    fennic::test::WriteFileBytes(dir.File("frames.txt"), {1});
    for (const ProgramUnderTest& program : Programs()) {
        SCOPED_TRACE(program.name);
        const std::string script = std::string(LUMIVANE_COMPLETION_DIR) + "/" + program.name;
        std::string function = "_" + program.name;
        for (char& c : function)
            c = c == '-' ? '_' : c;
        const std::string help = RunTool({program.path, "--help"}).output;
        std::string expected;
        for (const auto& [name, words] : OptionsOf(help))
            expected += name + "\n";
        EXPECT_EQ(Complete(script, function, program.name + " -"), expected);
        EXPECT_EQ(Complete(script, function, program.name + " --hel"), "--help\n");
        // The value kinds, from the placeholders of the help lines.
        for (const auto& [option, placeholder, folderOnly] :
             std::vector<std::tuple<std::string, std::string, bool>>{{"--out", "DIR", true},
                                                                      {"--out", "FOLDER", true},
                                                                      {"--out", "FILE", false},
                                                                      {"--capture", "DIR", true},
                                                                      {"--export", "FILE", false},
                                                                      {"--seconds", "N", false},
                                                                      {"--steps", "N", false},
                                                                      {"--jobs", "N", false}}) {
            if (help.find("  " + option + " " + placeholder + " ") == std::string::npos)
                continue;
            SCOPED_TRACE(option + " " + placeholder);
            const std::string reply = Complete(script, function, program.name + " " + option + " " + dir.File("fr"));
            if (placeholder == "N")
                EXPECT_EQ(reply, "\n");
            else if (folderOnly)
                EXPECT_EQ(reply, dir.File("frames") + "\n");
            else
                EXPECT_NE(reply.find(dir.File("frames.txt")), std::string::npos) << reply;
        }
    }
}


}  // namespace
