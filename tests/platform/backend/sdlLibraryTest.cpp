// Loading SDL's functions: a library that is missing or not SDL is refused with how to mend it.
#include <gtest/gtest.h>

#define FENNIC_SDL_OWN_NAMES
#include "platform/backend/sdl/sdlLibrary.h"

namespace {

namespace sdl = fennic::backend::sdl_detail;

TEST(SdlLibrary, OnlyALibraryWithEverySdlFunctionFillsTheTable)
{
    const struct {
        const char* library;
        const char* mentions;  // empty when it loads
    } cases[] = {
        {"libSDL2-no-such-version.so.0", "SDL cannot be loaded (libSDL2-no-such-version.so.0: "},
        {"libc.so.6", "SDL cannot be used: libc.so.6 has no SDL_"},
        {sdl::kSdlLibrary, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        sdl::SdlFunctions table;
        std::string error;
        const bool loaded = sdl::LoadSdlFunctions(c.library, &table, &error);
        EXPECT_EQ(loaded, *c.mentions == '\0') << error;
        std::size_t filled = 0, all = 0;
#define FENNIC_SDL_COUNT(name) \
    ++all;                     \
    filled += table.name != nullptr;
        FENNIC_SDL_FUNCTIONS(FENNIC_SDL_COUNT)
#undef FENNIC_SDL_COUNT
        EXPECT_EQ(filled, loaded ? all : 0) << "a refused library leaves the table empty";
        if (!loaded) {
            EXPECT_EQ(error.rfind(c.mentions, 0), 0u) << error;
            EXPECT_NE(error.find("; install libsdl2-2.0-0 (apt-get install libsdl2-2.0-0), or run with --headless "
                                 "(or FENNIC_BACKEND=headless)"),
                      std::string::npos)
                << error;
        }
    }
}

}  // namespace
