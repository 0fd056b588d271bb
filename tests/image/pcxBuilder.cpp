// Tiny PCX files made in code, and page helpers for the decoder tests.
#include "tests/image/pcxBuilder.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/debugOutput.h"
#include "tests/support/testFiles.h"

namespace fennic::test {

std::array<std::array<std::uint8_t, 3>, 256> PcxBuilder::DefaultColours()
{
    std::array<std::array<std::uint8_t, 3>, 256> colours{};
    for (int k = 0; k < 256; ++k)
        colours[k] = {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k),
                      static_cast<std::uint8_t>(k * 37 + 11)};
    return colours;
}

Bytes PcxBuilder::Build() const
{
    Bytes file;
    file.reserve(128 + packed.size() + 1 + 768);
    file.resize(128);
    auto word = [&file](int offset, int value) {
        file[offset] = static_cast<std::uint8_t>(value & 0xFF);
        file[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    };
    file[0] = 10;
    file[1] = static_cast<std::uint8_t>(version);
    file[2] = static_cast<std::uint8_t>(encoding);
    file[3] = static_cast<std::uint8_t>(bitsPerPlane);
    word(6, ymin);
    word(8, xmax < 0 ? bytesPerLine - 1 : xmax);
    word(10, ymax);
    word(12, 72);
    word(14, 72);
    file[65] = static_cast<std::uint8_t>(planes);
    word(66, bytesPerLine);
    word(68, 1);
    file.insert(file.end(), packed.begin(), packed.end());
    if (planes == 1) {
        if (marker)
            file.push_back(12);
        if (palette) {
            for (const auto& c : colours)
                file.insert(file.end(), c.begin(), c.end());
        }
    }
    return file;
}

Bytes PackLine(const Bytes& values)
{
    Bytes out;
    for (std::size_t i = 0; i < values.size();) {
        std::size_t run = 1;
        while (i + run < values.size() && run < 63 && values[i + run] == values[i])
            ++run;
        if (run > 1 || values[i] >= 0xC0) {
            out.push_back(static_cast<std::uint8_t>(0xC0 | run));
            out.push_back(values[i]);
        } else {
            out.push_back(values[i]);
        }
        i += run;
    }
    return out;
}

void FillPage(FxPage& page, int width, int height, int bits, std::uint8_t fill)
{
    page.Create(width, height, bits);
    std::memset(page.Lock(), fill, static_cast<std::size_t>(width) * height * (bits / 8));
    page.Unlock();
}

Bytes PageBytes(FxPage& page)
{
    const std::uint8_t* bits = page.Lock();
    Bytes bytes(bits, bits + static_cast<std::size_t>(page.GetWidth()) * page.GetHeight() * (page.GetBits() / 8));
    page.Unlock();
    return bytes;
}

DecodeResult DecodeBytes(FxPcxDecoder& decoder, FxPage& page, const Bytes& file, FxPcxPaletteEntry* palette)
{
    ScratchDir dir;
    const std::string path = dir.File("picture.pcx");
    WriteFileBytes(path, file);
    trace::Capture capture;
    DecodeResult outcome;
    outcome.result = decoder.DecodeFile(&page, path.c_str(), palette);
    outcome.trace = capture.Text();
    return outcome;
}

}  // namespace fennic::test
