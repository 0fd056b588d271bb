// Running the lumivane program from the show's tests, and reading what its captures hold.
#pragma once

#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/testFiles.h"

namespace fennic::test {

inline std::string FrameName(int step)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", step);
    return name;
}

// Runs a command line through the shell so that stderr can be kept too.
inline int RunShell(const std::string& command, std::string* output)
{
    output->clear();
    return RunProgram({"/bin/sh", "-c", command + " 2>&1"}, output);
}

inline std::string Quote(const std::string& text) { return "'" + text + "'"; }

// The program with its arguments, on the backend the arguments choose.
inline int RunShow(const std::string& arguments, std::string* output, const std::string& environment = "")
{
    return RunShell("FENNIC_BACKEND= " + environment + " " + Quote(LUMIVANE_PROGRAM) + " " + arguments, output);
}

// The names in a folder, sorted.
inline std::vector<std::string> FolderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::uint8_t> LoadPngRgb(const std::string& path, int* width, int* height)
{
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), width, height, &channels, 3);
    if (!pixels)
        return {};
    std::vector<std::uint8_t> rgb(pixels, pixels + static_cast<std::size_t>(*width) * *height * 3);
    stbi_image_free(pixels);
    return rgb;
}

}  // namespace fennic::test
