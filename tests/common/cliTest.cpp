// The shared command line: what each kind of argument does, and the one shape of its messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cli.h"

namespace {

struct Parsed {
    bool verbose = false;
    std::string out;
    long long count = 7;
    std::vector<std::string> folders;
};

std::optional<int> ParseInto(Parsed& parsed, const std::vector<std::string>& arguments, std::size_t maxFolders = 1)
{
    cli::Parser parser({"tool", "1.2.3"}, "[options] FOLDER", "Does a thing.\n");
    parser.Flag("--verbose", "say more", &parsed.verbose);
    parser.Value("--out", "DIR", "where to write", cli::Text(&parsed.out));
    parser.Value("--count", "N", "how many\n(up to 99)", cli::WholeNumber(&parsed.count, 1, 99));
    parser.Positional("FOLDER", 1, maxFolders, &parsed.folders);
    return parser.Parse(arguments);
}

TEST(CommandLine, OptionsValuesAndFoldersAreTaken)
{
    struct Case {
        std::vector<std::string> arguments;
        bool verbose;
        std::string out;
        long long count;
        std::vector<std::string> folders;
    } cases[] = {
        {{"a"}, false, "", 7, {"a"}},
        {{"--verbose", "--out", "x", "a"}, true, "x", 7, {"a"}},
        {{"--out=x=y", "--count=12", "a"}, false, "x=y", 12, {"a"}},
        {{"a", "--count", "99"}, false, "", 99, {"a"}},
        {{"--", "--verbose"}, false, "", 7, {"--verbose"}},
        {{"-"}, false, "", 7, {"-"}},
        {{"--out", "--verbose", "a"}, false, "--verbose", 7, {"a"}},  // a value may look like an option
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        Parsed parsed;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ParseInto(parsed, c.arguments).has_value());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(parsed.verbose, c.verbose);
        EXPECT_EQ(parsed.out, c.out);
        EXPECT_EQ(parsed.count, c.count);
        EXPECT_EQ(parsed.folders, c.folders);
    }
}

TEST(CommandLine, BadCommandLinesExitTwoWithOneMessageShape)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--nope", "a"}, "unknown option \"--nope\""},
        {{"-x", "a"}, "unknown option \"-x\""},
        {{"--verbose=1", "a"}, "--verbose takes no value"},
        {{"--help=1"}, "--help takes no value"},
        {{"a", "--out"}, "--out needs DIR"},
        {{"--out=", "a"}, "--out needs a value that is not empty"},
        {{"--count", "0", "a"}, "--count needs a whole number from 1 to 99, not \"0\""},
        {{"--count", "100", "a"}, "--count needs a whole number from 1 to 99, not \"100\""},
        {{"--count", "-3", "a"}, "--count needs a whole number from 1 to 99, not \"-3\""},
        {{"--count", "4x", "a"}, "--count needs a whole number from 1 to 99, not \"4x\""},
        {{"--count", "99999999999999999999999", "a"},
         "--count needs a whole number from 1 to 99, not \"99999999999999999999999\""},
        {{}, "missing FOLDER"},
        {{"a", "b"}, "\"b\" is one argument too many (at most 1 FOLDER)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        Parsed parsed;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(ParseInto(parsed, c.arguments), std::optional<int>(cli::kExitUsage));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "tool: " + c.message + "\nTry 'tool --help' for more information.\n");
    }
}

TEST(CommandLine, HelpAndVersionPrintOnStdoutAndExitZeroWhateverFollows)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"-h", "--nope"}, {"a", "b", "--help"}}) {
        Parsed parsed;
        testing::internal::CaptureStdout();
        EXPECT_EQ(ParseInto(parsed, arguments), std::optional<int>(0));
        std::string help = testing::internal::GetCapturedStdout();
        EXPECT_EQ(help, "Usage: tool [options] FOLDER\n"
                        "Does a thing.\n"
                        "\n"
                        "Options:\n"
                        "  --verbose     say more\n"
                        "  --out DIR     where to write\n"
                        "  --count N     how many\n"
                        "                (up to 99)\n"
                        "  --help        print this help\n"
                        "  --version     print the version\n");
    }
    Parsed parsed;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ParseInto(parsed, {"--version", "a", "b"}), std::optional<int>(0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tool 1.2.3\n");
}

TEST(CommandLine, ProgramsWithoutPositionalArgumentsRefuseThem)
{
    bool flag = false;
    cli::Parser parser({"tool", "1"}, "[options]", "x\n");
    parser.Flag("--flag", "a flag", &flag);
    parser.Epilogue("More words.\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(parser.Parse({"stray"}), std::optional<int>(2));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tool: unexpected argument \"stray\"\nTry 'tool --help' for more information.\n");
    EXPECT_NE(parser.Help().find("\n  --flag        a flag\n"), std::string::npos);
    EXPECT_NE(parser.Help().rfind("print the version\n\nMore words.\n"), std::string::npos);
}

// Read answers what Parse would print, and prints nothing; a long option may stand out of the column.
TEST(CommandLine, ReadTellsWithoutPrintingAndLongNamesOverflow)
{
    std::string name;
    bool flag = false;
    std::vector<std::string> rest;
    cli::Parser parser({"tool", "1"}, "[options]", "x\n");
    parser.Flag("--flag", "a flag", &flag);
    parser.Value("--name", "TEXT", "a name", cli::Text(&name), "a name to use");
    parser.Value("--a-long-option", "VALUE", "long", cli::Text(&name));
    parser.Positional("ARG", 0, 9, &rest);
    parser.NameWidth(12);
    struct Case {
        std::vector<std::string> arguments;
        cli::Parser::Outcome::Kind kind;
        std::string error;
    } cases[] = {
        {{"--flag", "a"}, cli::Parser::Outcome::Run, ""},
        {{"-h", "--nope"}, cli::Parser::Outcome::Help, ""},
        {{"--version"}, cli::Parser::Outcome::Version, ""},
        {{"--name"}, cli::Parser::Outcome::Error, "--name needs a name to use"},
        {{"--a-long-option"}, cli::Parser::Outcome::Error, "--a-long-option needs VALUE"},
        {{"--nope"}, cli::Parser::Outcome::Error, "unknown option \"--nope\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const cli::Parser::Outcome outcome = parser.Read(c.arguments);
        EXPECT_EQ(testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.error, c.error);
    }
    const std::string help = parser.Help();
    EXPECT_NE(help.find("\n  --flag        a flag\n"), std::string::npos) << help;
    EXPECT_NE(help.find("\n  --name TEXT   a name\n"), std::string::npos) << help;
    EXPECT_NE(help.find("\n  --a-long-option VALUE  long\n"), std::string::npos) << help;
}

TEST(CommandLine, FailAndBadUsageGiveTheirExitCodes)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(cli::Fail({"tool", "1"}, "the disk is full"), cli::kExitFailed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tool: the disk is full\n");
    EXPECT_EQ(cli::kExitUsage, 2);
    EXPECT_STRNE(cli::ProjectVersion(), "");
}

}  // namespace
