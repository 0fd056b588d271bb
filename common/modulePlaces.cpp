// The places a program's module is looked for, in order, and its opening.
#include "common/modulePlaces.h"

#include <dlfcn.h>

#include <system_error>

namespace lumivane::tools {

std::vector<std::filesystem::path> ModulePlaces(const char* fromProgram, const char* built)
{
    std::vector<std::filesystem::path> places;
    std::error_code code;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", code);
    if (!code)
        places.push_back(program.parent_path() / fromProgram);
    places.push_back(built);
    return places;
}

OpenedModule OpenModule(const char* fromProgram, const char* built)
{
    OpenedModule opened;
    for (const std::filesystem::path& place : ModulePlaces(fromProgram, built)) {
        opened.tried += (opened.tried.empty() ? "" : ", ") + place.string();
        std::error_code code;
        if (!std::filesystem::exists(place, code))
            continue;
        opened.place = place.string();
        opened.handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!opened.handle) {
            const char* why = dlerror();
            opened.error = why ? why : "unknown error";
        }
        break;
    }
    return opened;
}

}  // namespace lumivane::tools
