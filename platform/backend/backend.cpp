// The one choice of backend for the whole process, and the services of the backend in use.
#include "platform/backend/backend.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/backend/audio.h"
#include "platform/backend/clock.h"
#include "platform/backend/display.h"
#include "platform/backend/input.h"
#include "platform/backend/videoProbe.h"
#include "platform/backend/window.h"
#ifndef __EMSCRIPTEN__
#include "platform/backend/sdl/sdlLoad.h"
#endif

namespace fennic::backend {

extern const Backend g_headlessBackend;
#ifdef __EMSCRIPTEN__
extern const Backend g_webBackend;
#else
extern const Backend g_sdlBackend;
#endif
extern const AudioDriver g_silentAudio;

namespace {

// Written once under the lock, then only read: the fast path of Active() takes no lock.
std::mutex g_resolveLock;
std::atomic<const Backend*> g_active{nullptr};

std::atomic<bool> g_cursorVisible{true};

// SDL with the silent output in place of its sound device; filled once, before it is published.
Backend g_sdlSilentBackend;

// Puts the kind FENNIC_BACKEND names in *kind; a name that is no backend is said and *kind kept.
void NamedOrSaid(Kind* kind)
{
    std::string error;
    if (!NamedBackend(kind, &error) && !error.empty())
        std::fprintf(stderr, "fennic: %s; using %s\n", error.c_str(), KindName(*kind));
}

#ifdef __EMSCRIPTEN__
// A page has no SDL: the machine backend there is the page itself.
constexpr Kind kMachine = Kind::Web;
const Backend& RecordOf(Kind kind) { return kind == Kind::Headless ? g_headlessBackend : g_webBackend; }
#else
constexpr Kind kMachine = Kind::Sdl;
const Backend& RecordOf(Kind kind) { return kind == Kind::Headless ? g_headlessBackend : g_sdlBackend; }
#endif

const Backend& Resolve(const Kind* chosen, bool silentSound)
{
    std::lock_guard<std::mutex> guard(g_resolveLock);
    if (const Backend* active = g_active.load(std::memory_order_acquire))
        return *active;
    Kind kind = kMachine;
    if (chosen)
        kind = *chosen;
    else
        NamedOrSaid(&kind);
    if (kind != Kind::Headless)
        kind = kMachine;
    const Backend* record = &RecordOf(kind);
#ifndef __EMSCRIPTEN__
    // Loaded with the choice, not at program start; where it cannot be, the services say so when used.
    if (kind == Kind::Sdl)
        sdl_detail::LoadSdl(nullptr);
#endif
    if (silentSound && kind == Kind::Sdl) {
        g_sdlSilentBackend = *record;
        g_sdlSilentBackend.audio = &g_silentAudio;
        record = &g_sdlSilentBackend;
    }
    g_active.store(record, std::memory_order_release);
    return *record;
}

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
#ifdef __EMSCRIPTEN__
    if (name == "web") {
        *kind = Kind::Web;
        return true;
    }
#endif
    return false;
}

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Headless:
        return "headless";
    case Kind::Web:
        return "web";
    case Kind::Sdl:
        break;
    }
    return "sdl";
}

const Backend& Active()
{
    if (const Backend* active = g_active.load(std::memory_order_acquire))
        return *active;
    return Resolve(nullptr, false);
}

bool Choose(Kind kind, bool silentSound)
{
    const Backend& active = Resolve(&kind, silentSound);
    const Kind expected = kind == Kind::Headless ? kind : kMachine;
    return active.kind == expected && (kind == Kind::Headless || (active.audio == &g_silentAudio) == silentSound);
}

bool NamedBackend(Kind* kind, std::string* error)
{
    const char* name = std::getenv("FENNIC_BACKEND");
    if (!name || !*name)
        return false;
    if (ParseKind(name, kind))
        return true;
    *error = std::string("FENNIC_BACKEND=\"") + name + "\" is not a backend; use headless or sdl";
    return false;
}

bool ChooseAtStart(const Kind* asked, bool silentSound, std::string* error)
{
    Kind kind = kMachine;
    if (asked) {
        kind = *asked;
    } else if (!NamedBackend(&kind, error)) {
        if (!error->empty())
            return false;
#ifndef __EMSCRIPTEN__
        std::string why;
        if (!sdl_detail::LoadSdl(error))  // before the display is tried through it
            return false;
        if (!CanOpenSdlDisplay(&why)) {
            *error = "no display can be opened (" + why +
                     "); run with --headless (or FENNIC_BACKEND=headless) to show without one";
            return false;
        }
#endif
    }
#ifndef __EMSCRIPTEN__
    // A failed start, with how to mend it, rather than a backend that fails at every call.
    if (kind != Kind::Headless && !sdl_detail::LoadSdl(error))
        return false;
#endif
    if (!Choose(kind, silentSound)) {
        *error = "the backend was chosen already";
        return false;
    }
    return true;
}

void ChooseNamedOr(Kind fallback)
{
    Kind kind = fallback;
    NamedOrSaid(&kind);
    Choose(kind);
}

bool SilentSound() { return Active().audio == &g_silentAudio; }

const DisplayDriver& Display() { return *Active().display; }
const WindowDriver& Windows() { return *Active().windows; }
const InputDriver& Input() { return *Active().input; }
const AudioDriver& Audio() { return *Active().audio; }
const ClockDriver& Clock() { return *Active().clock; }

void SetCursorVisible(bool visible)
{
    g_cursorVisible = visible;
    Input().setCursorVisible(visible);
}

bool CursorVisible() { return g_cursorVisible; }

}  // namespace fennic::backend
