// Tiny PCX files made in code: a header with chosen fields, packed bytes as given, an optional palette tail.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/fxPage.h"
#include "image/fxPcxDecoder.h"

namespace fennic::test {

using Bytes = std::vector<std::uint8_t>;

struct PcxBuilder {
    int version = 5;
    int encoding = 1;       // 0: lines stored without packing
    int bitsPerPlane = 8;
    int planes = 1;
    int bytesPerLine = 4;
    int ymin = 0;
    int ymax = 0;
    int xmax = -1;          // -1: bytesPerLine - 1
    Bytes packed;           // the stream after the header, taken as it is
    bool marker = true;     // one-plane files: the 12 before the palette
    bool palette = true;    // one-plane files: the 768-byte tail
    // Palette colour k is Colour(k) unless replaced.
    std::array<std::array<std::uint8_t, 3>, 256> colours = DefaultColours();

    static std::array<std::array<std::uint8_t, 3>, 256> DefaultColours();
    Bytes Build() const;
};

// Packs values with runs of at most 63, never across the end of the given values.
Bytes PackLine(const Bytes& values);

// A page of the given depth whose every byte is `fill`.
void FillPage(FxPage& page, int width, int height, int bits, std::uint8_t fill);
Bytes PageBytes(FxPage& page);

// Decodes through a file in a scratch folder, as the show does.
struct DecodeResult {
    int result = -1;
    std::string trace;
};
DecodeResult DecodeBytes(FxPcxDecoder& decoder, FxPage& page, const Bytes& file, FxPcxPaletteEntry* palette = nullptr);

}  // namespace fennic::test
