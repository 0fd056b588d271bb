// The shared command line: help, version and bad-usage messages, and the table-driven parser.
#include "common/cli.h"
#include "common/completion.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace cli {

const char* ProjectVersion() { return LUMIVANE_VERSION; }

int PrintVersion(const Program& program)
{
    std::printf("%s %s\n", program.name.c_str(), program.version.c_str());
    std::fflush(stdout);
    return kExitOk;
}

int PrintHelp(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return kExitOk;
}

int BadUsage(const Program& program, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.name.c_str(), message.c_str(),
                 program.name.c_str());
    return kExitUsage;
}

int Fail(const Program& program, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", program.name.c_str(), message.c_str());
    return kExitFailed;
}

ValueTaker Text(std::string* target)
{
    return [target](const std::string& value, std::string* error) {
        if (value.empty()) {
            *error = "a value that is not empty";
            return false;
        }
        *target = value;
        return true;
    };
}

ValueTaker WholeNumber(long long* target, long long min, long long max)
{
    return [target, min, max](const std::string& value, std::string* error) {
        bool digits = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        errno = 0;
        long long parsed = digits ? std::strtoll(value.c_str(), nullptr, 10) : 0;
        if (!digits || errno == ERANGE || parsed < min || parsed > max) {
            *error = "a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not \"" +
                     value + "\"";
            return false;
        }
        *target = parsed;
        return true;
    };
}

Parser::Parser(Program program, std::string usage, std::string about)
    : m_program(std::move(program)), m_usage(std::move(usage)), m_about(std::move(about))
{
}

void Parser::Flag(const std::string& name, const std::string& help, bool* target)
{
    m_entries.push_back(Entry{name, {}, help, target, {}, {}});
}

void Parser::Value(const std::string& name, const std::string& placeholder, const std::string& help,
                   ValueTaker take, const std::string& needs)
{
    m_entries.push_back(Entry{name, placeholder, help, nullptr, std::move(take), needs.empty() ? placeholder : needs});
}

void Parser::Positional(const std::string& placeholder, std::size_t min, std::size_t max,
                        std::vector<std::string>* target)
{
    m_positionalName = placeholder;
    m_positionalMin = min;
    m_positionalMax = max;
    m_positional = target;
}

void Parser::Epilogue(const std::string& text) { m_epilogue = text; }

void Parser::NameWidth(std::size_t width) { m_nameWidth = width; }

const Parser::Entry* Parser::Find(const std::string& name) const
{
    for (const Entry& entry : m_entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

std::string Parser::Help() const
{
    struct Line {
        std::string left, help;
    };
    std::vector<Line> lines;
    for (const Entry& entry : m_entries)
        lines.push_back({entry.placeholder.empty() ? entry.name : entry.name + " " + entry.placeholder, entry.help});
    lines.push_back({"--help", "print this help"});
    lines.push_back({"--version", "print the version"});
    std::size_t width = 0;
    for (const Line& line : lines)
        if (m_nameWidth == 0 || line.left.size() <= m_nameWidth)
            width = std::max(width, line.left.size());
    width = std::max<std::size_t>(width + 2, 14);

    std::string text = "Usage: " + m_program.name + " " + m_usage + "\n" + m_about + "\nOptions:\n";
    for (const Line& line : lines) {
        std::string left = "  " + line.left;
        left.resize(std::max(width + 2, left.size() + 2), ' ');
        // A help text of several lines continues under its first line.
        std::string help = line.help;
        for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
            help.insert(at + 1, std::string(width + 2, ' '));
        text += left + help + "\n";
    }
    if (!m_epilogue.empty())
        text += "\n" + m_epilogue;
    return text;
}

std::string Parser::Completion() const
{
    std::vector<CompletionOption> options;
    for (const Entry& entry : m_entries)
        options.push_back({entry.name, entry.placeholder});
    return BashCompletion(m_program.name, options, m_positional ? m_positionalName : std::string());
}

std::optional<int> Parser::Parse(int argc, char** argv)
{
    return Parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 0)));
}

std::optional<int> Parser::Parse(const std::vector<std::string>& arguments)
{
    const Outcome outcome = Read(arguments);
    switch (outcome.kind) {
    case Outcome::Help:
        return PrintHelp(Help());
    case Outcome::Version:
        return PrintVersion(m_program);
    case Outcome::CompletionScript:
        return PrintHelp(Completion());
    case Outcome::Error:
        return BadUsage(m_program, outcome.error);
    case Outcome::Run:
        break;
    }
    return std::nullopt;
}

Parser::Outcome Parser::Read(const std::vector<std::string>& arguments)
{
    const auto bad = [](std::string error) { return Outcome{Outcome::Error, std::move(error)}; };
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            positional.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = argument;
        std::string value;
        bool hasValue = false;
        std::size_t equals = argument.find('=');
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        if (name == "--help" || name == "-h" || name == "--version") {
            if (hasValue)
                return bad(name + " takes no value");
            return Outcome{name == "--version" ? Outcome::Version : Outcome::Help, {}};
        }
        if (name == "--bash-completion" && !hasValue)
            return Outcome{Outcome::CompletionScript, {}};
        const Entry* entry = Find(name);
        if (!entry)
            return bad("unknown option \"" + name + "\"");
        if (entry->flag) {
            if (hasValue)
                return bad(name + " takes no value");
            *entry->flag = true;
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= arguments.size())
                return bad(name + " needs " + entry->needs);
            value = arguments[++i];
        }
        std::string why;
        if (!entry->take(value, &why))
            return bad(name + " needs " + why);
    }
    if (!m_positional && !positional.empty())
        return bad("unexpected argument \"" + positional.front() + "\"");
    if (m_positional) {
        if (positional.size() < m_positionalMin)
            return bad("missing " + m_positionalName);
        if (positional.size() > m_positionalMax)
            return bad("\"" + positional[m_positionalMax] + "\" is one argument too many (at most " +
                       std::to_string(m_positionalMax) + " " + m_positionalName + ")");
        *m_positional = positional;
    }
    return Outcome{};
}

}  // namespace cli
