// lumivane-demo: writes a demo show into a folder: s00.pcx to s20.pcx and bgm.wav.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/cli.h"
#include "common/outputFolder.h"
#include "common/progress.h"
#include "tools/demoshow/demoOutput.h"
#include "tools/demoshow/demoPictures.h"
#include "tools/demoshow/demoSong.h"

namespace {

const cli::Program kProgram{"lumivane-demo", cli::ProjectVersion()};

std::string About()
{
    const lumivane::ShowFormat format;  // the classic show
    char text[512];
    std::snprintf(text, sizeof text,
                  "Writes a demo show that lumivane can run: %d numbered pictures %s (640x480;\n"
                  "the even ones one plane with a 256-colour palette, the odd ones three RGB planes) and the\n"
                  "music %s (%.0f s, 44100 Hz, 16-bit stereo). The output is the same on every run.\n",
                  format.pictures, format.PictureRange().c_str(), lumivane::kMusicFile, demo::kSongSeconds);
    return text;
}

int Fail(const std::string& message) { return cli::Fail(kProgram, message); }

}  // namespace

int main(int argc, char** argv)
{
    std::string out = ".";
    cli::Parser parser(kProgram, "[options]", About());
    parser.Value("--out", "DIR", "the folder to write into, made if missing (default: the working folder)",
                 cli::Text(&out));
    if (auto code = parser.Parse(argc, argv))
        return *code;
    const std::filesystem::path folder = out;

    std::string error;
    if (!lumivane::tools::PrepareOutputFolder(folder, error))
        return Fail(error);

    const auto started = std::chrono::steady_clock::now();
    progress::Line line(stderr, kProgram.name, demo::kPictureCount + 1);
    int paletted = 0;
    const lumivane::ShowFormat format;  // the classic show
    for (int number = 0; number < demo::kPictureCount; ++number) {
        const std::string name = format.PictureName(number);
        line.Update(number, std::string("writing ") + name);
        demo::DemoPicture picture = demo::MakePicture(number);
        paletted += picture.paletted ? 1 : 0;
        if (!demo::WritePicture((folder / name).string(), picture, error))
            return Fail(error);
    }
    line.Update(demo::kPictureCount, std::string("writing ") + lumivane::kMusicFile);
    demo::Song song = demo::ComposeSong();
    if (!demo::WriteSong((folder / lumivane::kMusicFile).string(), song, error))
        return Fail(error);
    line.Update(demo::kPictureCount + 1);
    line.Finish();

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: wrote %s (%d with a palette, %d RGB) and %s (%.1f s of music) into %s in %.1f s\n",
                kProgram.name.c_str(), format.PictureRange().c_str(), paletted, demo::kPictureCount - paletted,
                lumivane::kMusicFile,
                static_cast<double>(song.Frames()) / demo::kSongRate, folder.string().c_str(), seconds);
    return 0;
}
