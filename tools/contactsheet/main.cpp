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
    const contact::Layout classic = contact::LayoutFor(lumivane::ShowFormat());
    char text[900];
    std::snprintf(text, sizeof text,
                  "Makes a contact sheet of a show capture (the frame-NNNNN.png files of lumivane --capture):\n"
                  "one %dx%d tile of each of the show's pictures, at least %d to a row, each labelled with its\n"
                  "number. Picture k is taken from the last step in which it is held whole: for the classic\n"
                  "show of %d pictures frame %lld + %d x k, so the capture needs at least %lld steps (one turn).\n"
                  "A show of another length or pace is named with --show, whose show.ini says which frames.\n",
                  contact::kTileWidth, contact::kTileHeight, contact::kColumns, classic.format.pictures,
                  classic.FrameForPicture(0), classic.format.cycleSteps, classic.StepsForFullTurn());
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string out, show;
    std::vector<std::string> folders;
    cli::Parser parser(kProgram, "[options] CAPTURE_FOLDER", About());
    parser.Value("--out", "FILE", "where to write the sheet (default: CAPTURE_FOLDER/contact-sheet.png)",
                 cli::Text(&out));
    parser.Value("--show", "FOLDER", "the show that was captured, for its show.ini (default: the classic show)",
                 cli::Text(&show));
    parser.Positional("CAPTURE_FOLDER", 1, 1, &folders);
    if (auto code = parser.Parse(argc, argv))
        return *code;
    const std::string& folder = folders.front();
    if (out.empty())
        out = (std::filesystem::path(folder) / "contact-sheet.png").string();

    lumivane::ShowFormat format;
    std::string error;
    if (!show.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(show, ec))
            return cli::Fail(kProgram, "the show folder '" + show + "' is not a folder");
        if (lumivane::ReadShowFormat(show, format, error) == lumivane::FormatFile::Bad)
            return cli::Fail(kProgram, error);
    }
    contact::Sheet sheet;
    if (!contact::BuildSheet(folder, contact::LayoutFor(format), sheet, error) || !contact::WriteSheet(out, sheet, error))
        return cli::Fail(kProgram, error);
    std::printf("%s: wrote %s\n", kProgram.name.c_str(), out.c_str());
    return 0;
}
