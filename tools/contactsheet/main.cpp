// lumivane-contact-sheet: one PNG with a scaled-down frame of every picture of a show capture.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/cli.h"
#include "tools/contactsheet/contactSheet.h"

namespace {

const cli::Program kProgram{"lumivane-contact-sheet", cli::ProjectVersion()};

std::string About()
{
    char text[640];
    std::snprintf(text, sizeof text,
                  "Makes a contact sheet of a show capture (the frame-NNNNN.png files of lumivane --capture):\n"
                  "one %dx%d tile of each of the %d pictures, %d to a row, each labelled with its number.\n"
                  "Picture k is taken from frame %d + %d x k, the last step in which it is held whole, so the\n"
                  "capture needs at least %d steps.\n",
                  contact::kTileWidth, contact::kTileHeight, contact::kPictures, contact::kColumns,
                  contact::FrameForPicture(0), contact::kStepsPerCycle, contact::StepsForFullTurn());
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string out;
    std::vector<std::string> folders;
    cli::Parser parser(kProgram, "[options] CAPTURE_FOLDER", About());
    parser.Value("--out", "FILE", "where to write the sheet (default: CAPTURE_FOLDER/contact-sheet.png)",
                 cli::Text(&out));
    parser.Positional("CAPTURE_FOLDER", 1, 1, &folders);
    if (auto code = parser.Parse(argc, argv))
        return *code;
    const std::string& folder = folders.front();
    if (out.empty())
        out = (std::filesystem::path(folder) / "contact-sheet.png").string();

    contact::Sheet sheet;
    std::string error;
    if (!contact::BuildSheet(folder, sheet, error) || !contact::WriteSheet(out, sheet, error))
        return cli::Fail(kProgram, error);
    std::printf("%s: wrote %s\n", kProgram.name.c_str(), out.c_str());
    return 0;
}
