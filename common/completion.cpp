// Bash completion scripts from option tables.
#include "common/completion.h"

#include <algorithm>

namespace cli {
namespace {

enum class ValueKind { None, Folder, File };

ValueKind KindOf(const std::string& placeholder)
{
    if (placeholder.empty())
        return ValueKind::None;
    for (const char* folder : {"DIR", "FOLDER"})
        if (placeholder.find(folder) != std::string::npos)
            return ValueKind::Folder;
    for (const char* word : {"N", "SIZE", "COLOUR", "COLOR", "SECONDS", "NUMBER", "COUNT"})
        if (placeholder == word)
            return ValueKind::None;
    return ValueKind::File;
}

std::string Reply(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Folder:
        return "COMPREPLY=($(compgen -d -- \"$cur\"))";
    case ValueKind::File:
        return "COMPREPLY=($(compgen -f -- \"$cur\"))";
    case ValueKind::None:
        break;
    }
    return "COMPREPLY=()";
}

}  // namespace

std::string BashCompletion(const std::string& program, const std::vector<CompletionOption>& options,
                           const std::string& positional)
{
    std::string function = "_" + program;
    std::replace_if(function.begin(), function.end(), [](char c) { return c == '-' || c == '.'; }, '_');

    std::string names;
    std::string cases;
    for (ValueKind kind : {ValueKind::Folder, ValueKind::File, ValueKind::None}) {
        std::string pattern;
        for (const CompletionOption& option : options)
            if (!option.placeholder.empty() && KindOf(option.placeholder) == kind)
                pattern += (pattern.empty() ? "" : "|") + option.name;
        if (!pattern.empty())
            cases += "        " + pattern + ")\n            " + Reply(kind) + "\n            return\n            ;;\n";
    }
    for (const CompletionOption& option : options)
        names += option.name + " ";
    names += "--help --version";

    std::string text = "# bash completion for " + program + ", written from its option table.\n";
    text += function + "()\n{\n    local cur prev\n    cur=${COMP_WORDS[COMP_CWORD]}\n";
    text += "    prev=${COMP_WORDS[COMP_CWORD-1]}\n";
    if (!cases.empty())
        text += "    case \"$prev\" in\n" + cases + "    esac\n";
    text += "    if [[ \"$cur\" == -* ]]; then\n";
    text += "        COMPREPLY=($(compgen -W \"" + names + "\" -- \"$cur\"))\n        return\n    fi\n";
    text += "    " + Reply(positional.empty() ? ValueKind::None : KindOf(positional)) + "\n}\n";
    text += "complete -o filenames -F " + function + " " + program + "\n";
    return text;
}

}  // namespace cli
