// Test entry point: every test runs on the headless backend unless a test program asks for SDL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/backend/backend.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const char* chosen = std::getenv("FENNIC_BACKEND");
    if (!chosen || std::string(chosen) != "sdl")
        fennic::backend::Choose(fennic::backend::Kind::Headless);
    return RUN_ALL_TESTS();
}
