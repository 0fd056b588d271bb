// The command line every program of the project shares: --help, --version, bad options, one shape for all.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// Exit codes every program uses.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the work failed
constexpr int kExitUsage = 2;   // the command line was wrong

// The program's own name and the project's version ("lumivane-demo", "0.1.0").
struct Program {
    std::string name;
    std::string version;
};

// The project's version, as the build gives it.
const char* ProjectVersion();

// Writes "NAME VERSION\n" to stdout; returns kExitOk.
int PrintVersion(const Program& program);
// Writes the help text to stdout; returns kExitOk.
int PrintHelp(const std::string& text);
// Writes "NAME: MESSAGE\nTry 'NAME --help' for more information.\n" to stderr; returns kExitUsage.
int BadUsage(const Program& program, const std::string& message);
// Writes "NAME: MESSAGE\n" to stderr; returns kExitFailed.
int Fail(const Program& program, const std::string& message);

// Takes an option's value; false with *error set (one line, no program name) when it is not fit.
using ValueTaker = std::function<bool(const std::string& value, std::string* error)>;

// Value takers for the common kinds of value.
ValueTaker Text(std::string* target);                                  // any text but the empty one
ValueTaker WholeNumber(long long* target, long long min, long long max);  // decimal digits only

// A table-driven parser: long options (--name, --name VALUE, --name=VALUE), "--" ending the options,
// and positional arguments. --help and --version (and -h) are always there, and the hidden
// --bash-completion, which prints the program's bash completion script (see completion.h).
class Parser {
public:
    // usage: the text after "Usage: NAME " ("[options] CAPTURE_FOLDER"); about: what the program does
    // (one or more lines, each ending in a newline).
    Parser(Program program, std::string usage, std::string about);

    // A switch without a value.
    void Flag(const std::string& name, const std::string& help, bool* target);
    // An option with a value; `placeholder` names it in the help ("DIR"). `needs` says what a missing value
    // should have been ("--out needs NEEDS"); empty: the placeholder.
    void Value(const std::string& name, const std::string& placeholder, const std::string& help, ValueTaker take,
               const std::string& needs = {});
    // Positional arguments: at least `min`, at most `max`, collected in order.
    void Positional(const std::string& placeholder, std::size_t min, std::size_t max,
                    std::vector<std::string>* target);
    // Text printed after the option list in --help (lines ending in a newline).
    void Epilogue(const std::string& text);
    // In --help, an option (with its placeholder) longer than `width` is followed by two spaces instead of
    // pushing every line's help to the right; 0 (the default) lines all of them up.
    void NameWidth(std::size_t width);

    // What a command line asks for, read without printing anything; for a program that checks more
    // before it answers (Parse prints the help, the version or the error itself).
    struct Outcome {
        enum Kind { Run, Help, Version, CompletionScript, Error } kind = Run;
        std::string error;  // Error: one line, no program name
    };
    Outcome Read(const std::vector<std::string>& arguments);

    // Parses the arguments after the program name. Nothing when the program should run; otherwise the
    // exit code to return at once (help or version printed: 0; a bad command line reported: 2).
    std::optional<int> Parse(const std::vector<std::string>& arguments);
    std::optional<int> Parse(int argc, char** argv);

    std::string Help() const;
    std::string Completion() const;
    const Program& GetProgram() const { return m_program; }

private:
    struct Entry {
        std::string name;
        std::string placeholder;  // empty for a flag
        std::string help;
        bool* flag = nullptr;
        ValueTaker take;
        std::string needs;  // said when the value is missing
    };
    const Entry* Find(const std::string& name) const;

    Program m_program;
    std::string m_usage;
    std::string m_about;
    std::string m_epilogue;
    std::size_t m_nameWidth = 0;
    std::vector<Entry> m_entries;
    std::string m_positionalName;
    std::size_t m_positionalMin = 0;
    std::size_t m_positionalMax = 0;
    std::vector<std::string>* m_positional = nullptr;
};

}  // namespace cli
