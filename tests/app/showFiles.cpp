// Show folders made in code, and the plain model of the wipe the tests compare with.
#include "tests/app/showFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/showFormat.h"
#include "platform/win32/mmReg.h"
#include "sound/fxWave.h"
#include "tests/support/testFiles.h"

namespace fennic::test {

Picture MakePicture(int number)
{
    Picture picture;
    picture.indices.resize(640 * 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Runs of equal values (for the packer) beside single values, different per number.
            int index = ((x / (8 + number)) * 7 + (y / 5) * 3 + number * 11 + ((x ^ y) & 1)) & 0xFF;
            picture.indices[y * 640 + x] = static_cast<std::uint8_t>(index);
        }
    }
    for (int k = 0; k < 256; ++k) {
        picture.palette[k][0] = static_cast<std::uint8_t>((k * 3 + number * 40) & 0xFF);
        picture.palette[k][1] = static_cast<std::uint8_t>((255 - k + number * 17) & 0xFF);
        picture.palette[k][2] = static_cast<std::uint8_t>((k * 7 + number * 90) & 0xFF);
    }
    return picture;
}

namespace {

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, int value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::vector<std::uint8_t> Header(int version)
{
    std::vector<std::uint8_t> bytes(128, 0);
    bytes[0] = 10;
    bytes[1] = static_cast<std::uint8_t>(version);
    bytes[2] = 1;
    bytes[3] = 8;
    Put16(bytes, 8, 639);
    Put16(bytes, 10, 479);
    bytes[65] = 1;
    Put16(bytes, 66, 640);
    Put16(bytes, 68, 1);
    return bytes;
}

}  // namespace

void WritePcx(const std::string& path, const Picture& picture)
{
    std::vector<std::uint8_t> bytes = Header(5);
    for (int y = 0; y < 480; ++y) {
        const std::uint8_t* line = &picture.indices[y * 640];
        int x = 0;
        while (x < 640) {
            int run = 1;
            while (x + run < 640 && run < 63 && line[x + run] == line[x])
                ++run;
            if (run > 1 || line[x] >= 0xC0) {
                bytes.push_back(static_cast<std::uint8_t>(0xC0 | run));
                bytes.push_back(line[x]);
            } else {
                bytes.push_back(line[x]);
            }
            x += run;
        }
    }
    bytes.push_back(12);
    for (int k = 0; k < 256; ++k)
        bytes.insert(bytes.end(), picture.palette[k], picture.palette[k] + 3);
    WriteFileBytes(path, bytes);
}

void WriteRejectedPcx(const std::string& path)
{
    std::vector<std::uint8_t> bytes = Header(4);
    bytes.resize(bytes.size() + 2000, 0x11);
    WriteFileBytes(path, bytes);
}

void WriteMusic(const std::string& path, int milliseconds)
{
    const WAVEFORMATEX format = PcmWaveFormat(1, 22050, 16);
    std::size_t count = static_cast<std::size_t>(22050) * milliseconds / 1000;
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(static_cast<double>(i) * 2.0 * 3.14159265 * 440.0 / 22050.0));
    WaveFileSave(path.c_str(), static_cast<UINT>(count * 2), static_cast<DWORD>(count), &format,
                 reinterpret_cast<const BYTE*>(samples.data()));
}

void WriteShowFolder(const std::string& folder, const std::vector<int>& missing)
{
    std::filesystem::create_directories(folder);
    for (int n = 0; n <= 20; ++n) {
        bool skip = false;
        for (int m : missing)
            skip = skip || m == n;
        if (skip)
            continue;
        char name[32];
        std::snprintf(name, sizeof name, "s%02d.pcx", n);
        WritePcx((std::filesystem::path(folder) / name).string(), MakePicture(n));
    }
    WriteMusic((std::filesystem::path(folder) / "bgm.wav").string(), 3000);
}

void WriteShowFolder(const std::string& folder, int pictures, int cycleSteps, const std::vector<int>& missing)
{
    lumivane::ShowFormat format;
    format.pictures = pictures;
    format.cycleSteps = cycleSteps;
    std::filesystem::create_directories(folder);
    const std::string text = lumivane::ShowFormatText(format);
    WriteFileBytes((std::filesystem::path(folder) / lumivane::kFormatFile).string(),
                   std::vector<std::uint8_t>(text.begin(), text.end()));
    for (int n = 0; n < pictures; ++n) {
        if (std::find(missing.begin(), missing.end(), n) == missing.end())
            WritePcx((std::filesystem::path(folder) / format.PictureName(n)).string(), MakePicture(n));
    }
    WriteMusic((std::filesystem::path(folder) / lumivane::kMusicFile).string(), 3000);
}

Layout Layout::FromMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    Layout layout;
    std::uint32_t masks[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        layout.masks[c] = masks[c] & 0xFFFF;
        layout.shifts[c] = 0;
        layout.bits[c] = 0;
        while (layout.masks[c] && !((layout.masks[c] >> layout.shifts[c]) & 1))
            ++layout.shifts[c];
        while ((layout.masks[c] >> (layout.shifts[c] + layout.bits[c])) & 1)
            ++layout.bits[c];
    }
    return layout;
}

Layout Layout::Current()
{
    return FromMasks(FxPixelLayout.dwRMask, FxPixelLayout.dwGMask, FxPixelLayout.dwBMask);
}

int Layout::Channel(std::uint16_t pixel, int c) const
{
    if (bits[c] == 0)
        return 0;
    int value = static_cast<int>((pixel & masks[c]) >> shifts[c]);
    return bits[c] >= 8 ? value >> (bits[c] - 8) : value << (8 - bits[c]);
}

std::uint16_t Layout::Pixel(int red, int green, int blue) const
{
    int values[3] = {red, green, blue};
    std::uint32_t pixel = 0;
    for (int c = 0; c < 3; ++c) {
        if (bits[c] == 0)
            continue;
        std::uint32_t top = bits[c] >= 8 ? static_cast<std::uint32_t>(values[c]) << (bits[c] - 8)
                                         : static_cast<std::uint32_t>(values[c]) >> (8 - bits[c]);
        pixel |= (top << shifts[c]) & masks[c];
    }
    return static_cast<std::uint16_t>(pixel);
}

std::uint16_t Layout::Blend(std::uint16_t first, std::uint16_t second, int level) const
{
    int mixed[3];
    for (int c = 0; c < 3; ++c)
        mixed[c] = (Channel(first, c) * (32 - level) + Channel(second, c) * level) / 32;
    return Pixel(mixed[0], mixed[1], mixed[2]);
}

std::vector<std::uint16_t> PicturePage(const Picture& picture, const Layout& layout)
{
    std::vector<std::uint16_t> page(640 * 480);
    for (std::size_t i = 0; i < page.size(); ++i) {
        const std::uint8_t* rgb = picture.palette[picture.indices[i]];
        page[i] = layout.Pixel(rgb[0], rgb[1], rgb[2]);
    }
    return page;
}

void ExpectedStep(std::vector<std::uint16_t>& screen, const std::vector<std::uint16_t>& next, int c,
                  const Layout& layout)
{
    if (c >= 60) {
        screen = next;
        return;
    }
    int top = 10 * c - 120;
    for (int y = 0; y < top && y < 480; ++y)
        std::memcpy(&screen[y * 640], &next[y * 640], 640 * 2);
    for (int row = 0; row < 96; ++row) {
        int y = top + row;
        if (y < 0 || y >= 480)
            continue;
        int level = 31 - row / 3;
        for (int x = 0; x < 640; ++x)
            screen[y * 640 + x] = layout.Blend(screen[y * 640 + x], next[y * 640 + x], level);
    }
}

}  // namespace fennic::test
