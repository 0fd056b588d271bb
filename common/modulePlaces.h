// A program's own loadable module: installed relative to the program, or in the build tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lumivane::tools {

// The module at `fromProgram` (relative to the running program's folder), then at `built`.
std::vector<std::filesystem::path> ModulePlaces(const char* fromProgram, const char* built);

struct OpenedModule {
    void* handle = nullptr;  // from dlopen; null when none was opened
    std::string place;       // the first place that exists; empty when none does
    std::string tried;       // the places looked in, for a message
    std::string error;       // why the one found could not be opened
};

// Opens the first of the module's places that exists (RTLD_NOW, RTLD_LOCAL).
OpenedModule OpenModule(const char* fromProgram, const char* built);

}  // namespace lumivane::tools
