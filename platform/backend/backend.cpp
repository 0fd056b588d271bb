// The one choice of backend for the whole process.
#include "platform/backend/backend.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace fennic::backend {
namespace {

std::mutex g_lock;
bool g_resolved = false;
Kind g_kind = Kind::Sdl;

}  // namespace

bool ParseKind(const std::string& name, Kind* kind)
{
    if (name == "headless") {
        *kind = Kind::Headless;
        return true;
    }
    if (name == "sdl") {
        *kind = Kind::Sdl;
        return true;
    }
    return false;
}

const char* KindName(Kind kind) { return kind == Kind::Headless ? "headless" : "sdl"; }

Kind Current()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_resolved) {
        g_resolved = true;
        const char* name = std::getenv("FENNIC_BACKEND");
        if (name && *name && !ParseKind(name, &g_kind))
            std::fprintf(stderr, "fennic: FENNIC_BACKEND=\"%s\" is not a backend (use headless or sdl); using sdl\n",
                         name);
    }
    return g_kind;
}

bool Choose(Kind kind)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_resolved)
        return g_kind == kind;
    g_resolved = true;
    g_kind = kind;
    return true;
}

}  // namespace fennic::backend
