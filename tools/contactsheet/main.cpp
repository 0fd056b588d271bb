// lumivane-contact-sheet: one PNG with a scaled-down frame of every picture of a show capture.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/contactsheet/contactSheet.h"

namespace {

constexpr const char* kName = "lumivane-contact-sheet";

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "Usage: %s [--out FILE] CAPTURE_FOLDER\n"
                 "\n"
                 "Makes a contact sheet of a show capture (the frame-NNNNN.png files of lumivane --capture):\n"
                 "one %dx%d tile of each of the %d pictures, %d to a row, each labelled with its number.\n"
                 "Picture k is taken from frame %d + %d x k, the last step in which it is held whole, so the\n"
                 "capture needs at least %d steps.\n"
                 "\n"
                 "  --out FILE   where to write the sheet (default: CAPTURE_FOLDER/contact-sheet.png)\n"
                 "  --help       show this text\n",
                 kName, contact::kTileWidth, contact::kTileHeight, contact::kPictures, contact::kColumns,
                 contact::FrameForPicture(0), contact::kStepsPerCycle, contact::StepsForFullTurn());
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", kName, message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder, out;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        }
        if (arg == "--out") {
            if (i + 1 >= argc)
                return Fail("--out needs a file name");
            out = argv[++i];
        } else if (arg.rfind("--out=", 0) == 0) {
            out = arg.substr(6);
        } else if (!arg.empty() && arg[0] == '-') {
            return Fail("unknown option '" + arg + "' (see --help)");
        } else if (folder.empty()) {
            folder = arg;
        } else {
            return Fail("only one capture folder can be given (see --help)");
        }
    }
    if (folder.empty()) {
        PrintUsage(stderr);
        return 2;
    }
    if (out.empty())
        out = (std::filesystem::path(folder) / "contact-sheet.png").string();

    contact::Sheet sheet;
    std::string error;
    if (!contact::BuildSheet(folder, sheet, error) || !contact::WriteSheet(out, sheet, error))
        return Fail(error);
    std::printf("%s: wrote %s\n", kName, out.c_str());
    return 0;
}
