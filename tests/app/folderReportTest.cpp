// What the show says about its folder: pictures it cannot show and why, a folder that is not one, and why
// a bgm.wav cannot be played.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/folderReport.h"
#include "tests/app/showFiles.h"
#include "tests/support/testFiles.h"
#include "tests/support/waveBytes.h"

namespace fennic::test {
namespace {

namespace fs = std::filesystem;

// A header that the decoder takes, with one field changed by the case.
Bytes PcxWith(const std::function<void(Bytes&)>& change, std::size_t dataBytes = 1000)
{
    Bytes bytes(128, 0);
    bytes[0] = 10;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = 8;
    bytes[8] = 639 & 0xFF;
    bytes[9] = 639 >> 8;
    bytes[10] = 479 & 0xFF;
    bytes[11] = 479 >> 8;
    bytes[65] = 1;
    bytes[66] = 640 & 0xFF;
    bytes[67] = 640 >> 8;
    change(bytes);
    bytes.resize(bytes.size() + dataBytes, 0x11);
    return bytes;
}

TEST(FolderReport, EachPictureTheShowCannotShowIsNamedWithItsReasonInOrder)
{
    ScratchDir dir;
    WriteShowFolder(dir.Path().string(), {5});
    auto put = [&](int number, const Bytes& bytes) {
        char name[32];
        std::snprintf(name, sizeof name, "s%02d.pcx", number);
        WriteFileBytes(dir.File(name), bytes);
    };
    WriteRejectedPcx(dir.File("s07.pcx"));
    put(1, PcxWith([](Bytes& b) { b[3] = 1; }));
    put(2, PcxWith([](Bytes& b) { b[65] = 4; }));
    put(3, PcxWith([](Bytes&) {}, 100));  // one plane with no room for a palette
    put(4, PcxWith([](Bytes& b) { b[1] = 0x80; }));
    put(6, Bytes(60, 10));
    put(8, PcxWith([](Bytes& b) { b[10] = 0; b[11] = 0; b[6] = 5; }));
    put(10, PcxWith([](Bytes& b) { b[66] = 0; b[67] = 0; }));
    put(12, PcxWith([](Bytes& b) { b[65] = 3; }, 640 * 3 * 480));  // three planes need no palette
    put(15, PcxWith([](Bytes& b) { b[65] = 3; }, 640 * 3 * 100 + 5));  // ends in its 101st line
    // A picture of 640-byte literal lines, a marker and a palette, cut to half its 308097 bytes: of the
    // 153920 bytes after its header the last 768 are taken for the palette, which leaves 239 whole lines.
    Bytes halved = PcxWith([](Bytes&) {}, 640 * 480 + 1 + 768);
    halved.resize(halved.size() / 2);
    put(11, halved);
    fs::remove(dir.File("s13.pcx"));
    fs::create_directory(dir.File("s13.pcx"));
    fs::remove(dir.File("s14.pcx"));
    ASSERT_TRUE(MakeFifo(dir.File("s14.pcx")));
    fs::rename(dir.File("s16.pcx"), dir.File("S16.PCX"));  // found whatever the case: no message
    fs::remove(dir.File("s20.pcx"));

    std::vector<std::string> problems;
    ASSERT_TRUE(ReturnsWithoutWaitingOnFifo(dir.File("s14.pcx"), [&] { problems = PictureProblems(dir.Path().string()); }));
    const std::vector<std::string> expected = {
        "s01.pcx cannot be shown: 1 bits per plane (8 are needed)",
        "s02.pcx cannot be shown: 4 planes (1 plane with a palette, or 3 planes of red, green and blue, are needed)",
        "s03.pcx cannot be shown: it is too short to hold its 256-colour palette",
        "s04.pcx cannot be shown: PCX version 128 (version 5 or later is needed)",
        "s05.pcx is missing; the picture before it stays up",
        "s06.pcx cannot be shown: it is 60 bytes long, shorter than a PCX header (128 bytes)",
        "s07.pcx cannot be shown: PCX version 4 (version 5 or later is needed)",
        "s08.pcx cannot be shown: it has no lines (its last line number is below its first)",
        "s10.pcx cannot be shown: its lines are 0 bytes long",
        "s11.pcx is cut short: its picture data ends in line 240 of 480; below that the picture before it stays",
        "s13.pcx cannot be shown: it is a folder, not a file",
        "s14.pcx cannot be shown: it is not a regular file (a pipe, a device or a socket)",
        "s15.pcx is cut short: its picture data ends in line 101 of 480; below that the picture before it stays",
        "s20.pcx is missing; the picture before it stays up",
    };
    EXPECT_EQ(problems, expected);

    ScratchDir whole;
    WriteShowFolder(whole.Path().string());
    EXPECT_TRUE(PictureProblems(whole.Path().string()).empty());

    // Every picture of the classic show unreadable: each is named, none summed up.
    ScratchDir none;
    WriteFileBytes(none.File("s00.pcx"), Bytes(60, 10));
    problems = PictureProblems(none.Path().string());
    ASSERT_EQ(problems.size(), 21u);
    EXPECT_EQ(problems.front(), "s00.pcx cannot be shown: it is 60 bytes long, shorter than a PCX header (128 bytes)");
    EXPECT_EQ(problems.back(), "s20.pcx is missing; the picture before it stays up");
}

TEST(FolderReport, AFolderThatIsNotThereOrIsAFileIsSaidAsSuch)
{
    ScratchDir dir;
    WriteFileBytes(dir.File("plain"), {1});
    const std::string mend = "; name the folder that holds the show's s00.pcx and bgm.wav";
    EXPECT_EQ(FolderProblem(dir.File("absent")), "the folder \"" + dir.File("absent") + "\" does not exist" + mend);
    EXPECT_EQ(FolderProblem(dir.File("plain")), "\"" + dir.File("plain") + "\" is a file, not a folder" + mend);
    EXPECT_EQ(FolderProblem(dir.Path().string()), "");
    EXPECT_EQ(FolderProblem(""), "");  // the working folder
}

Bytes Extensible(std::uint16_t containerBits, std::uint16_t validBits, std::uint16_t subTag, std::uint16_t channels = 2)
{
    Bytes extra;
    Put16(extra, validBits);
    Put32(extra, 3);  // front left and right
    Put32(extra, subTag);
    // The rest of the sub-format's identifier: the standard one of the plain formats.
    for (std::uint8_t byte : {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
        extra.push_back(byte);
    return FormatEx(0xFFFE, channels, 44100, containerBits,
                    static_cast<std::uint16_t>(channels * containerBits / 8), extra);
}

TEST(FolderReport, AMusicFileThatCannotBePlayedIsDescribed)
{
    struct Case {
        const char* what;
        Bytes bytes;
        std::string said;  // empty: playable
    } cases[] = {
        {"16-bit stereo", PcmFile(2, 44100, 16, Ramp(400)), ""},
        {"8-bit mono", PcmFile(1, 8000, 8, Ramp(400)), ""},
        {"24-bit", PcmFile(2, 44100, 24, Ramp(600)), "it is 24-bit PCM"},
        {"32-bit", PcmFile(1, 44100, 32, Ramp(400)), "it is 32-bit PCM"},
        {"float", Riff(Join({Chunk("fmt ", FormatEx(3, 2, 48000, 32, 8, {})), Chunk("data", Ramp(800))})),
         "it is 32-bit float"},
        {"ADPCM", Riff(Join({Chunk("fmt ", FormatEx(2, 1, 22050, 4, 256, Bytes(32))), Chunk("data", Ramp(512))})),
         "it is Microsoft ADPCM"},
        {"MP3", Riff(Join({Chunk("fmt ", FormatEx(0x55, 2, 44100, 0, 1, Bytes(12))), Chunk("data", Ramp(512))})),
         "it is MP3"},
        {"an odd tag", Riff(Join({Chunk("fmt ", FormatEx(0x1234, 2, 44100, 16, 4, {})), Chunk("data", Ramp(512))})),
         "it is an encoded format (tag 0x1234)"},
        {"six channels", PcmFile(6, 44100, 16, Ramp(1200)), "it has 6 channels"},
        {"a slow rate", PcmFile(1, 50, 16, Ramp(100)), "its rate of 50 Hz is outside 100 to 100000 Hz"},
        {"a wrong block size", Riff(Join({Chunk("fmt ", FormatHead(1, 2, 44100, 16, 6)), Chunk("data", Ramp(600))})),
         "its block size of 6 bytes does not fit its format"},
        {"extensible 16-bit", Riff(Join({Chunk("fmt ", Extensible(16, 16, 1)), Chunk("data", Ramp(400))})), ""},
        {"extensible 24-bit", Riff(Join({Chunk("fmt ", Extensible(24, 24, 1)), Chunk("data", Ramp(600))})),
         "it is 24-bit PCM"},
        {"extensible float", Riff(Join({Chunk("fmt ", Extensible(32, 32, 3)), Chunk("data", Ramp(800))})),
         "it is 32-bit float"},
        {"extensible, more valid bits than stored",
         Riff(Join({Chunk("fmt ", Extensible(16, 20, 1)), Chunk("data", Ramp(400))})),
         "it gives 20 valid bits in 16-bit samples"},
        {"extensible, cut short", Riff(Join({Chunk("fmt ", FormatEx(0xFFFE, 2, 44100, 16, 4, Bytes(6))),
                                             Chunk("data", Ramp(400))})),
         "its extensible format record is cut short"},
        {"no data chunk", Riff(Chunk("fmt ", FormatHead(1, 2, 44100, 16))), "it has no data chunk"},
        {"no samples", PcmFile(2, 44100, 16, {}), "it holds no samples"},
        {"less than a frame", PcmFile(2, 44100, 16, Bytes(3)), "it holds no samples"},
        {"data past the end", Riff(Join({Chunk("fmt ", FormatHead(1, 2, 44100, 16)), Chunk("data", Ramp(40), 4000)})),
         "its data chunk runs past the end of the file (it is cut short)"},
        {"not RIFF", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'}, "it is not a RIFF WAVE file"},
        {"AIFF in a RIFF", Riff(Chunk("fmt ", FormatHead(1, 2, 44100, 16)), "AIFF"),
         "it is a RIFF file but not a WAVE file"},
        {"format cut short", Riff(Chunk("fmt ", Bytes(10))), "its format chunk is shorter than 16 bytes"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(dir.File("bgm.wav"), c.bytes);
        EXPECT_EQ(MusicProblem(dir.File("bgm.wav")), c.said);
    }
}

TEST(FolderReport, TheConverterIsNamedWhenItIsOnThePath)
{
    ScratchDir bin;
    const std::string tool = bin.File("lumivane-make-show");
    WriteFileBytes(tool, {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
    fs::permissions(tool, fs::perms::owner_all);
    const char* before = std::getenv("PATH");
    const std::string saved = before ? before : "";
    setenv("PATH", (bin.Path().string() + ":" + saved).c_str(), 1);
    EXPECT_EQ(MusicConverterHint(), "lumivane-make-show --music converts it (see lumivane-make-show --help)");
    // Not executable: not a program.
    fs::permissions(tool, fs::perms::owner_read | fs::perms::owner_write);
    const std::string without = MusicConverterHint();
    EXPECT_EQ(without.rfind("lumivane-make-show ", 0), std::string::npos) << without;
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace fennic::test
