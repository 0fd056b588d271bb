// Where the show's picture lies in a video frame of any size, and its colour conversion into the
// encoders' 4:2:0 planes (BT.601, limited range) without a scaling filter when the sizes match.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend/pixelLayout.h"

// The picture inside the video: its shape kept, as large as fits, centred on even pixels (bars beside
// or above and below it). scale is the whole number of video pixels a picture pixel takes each way, or
// 0 when the picture is scaled by a fraction and needs a filter.
struct PictureBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int scale = 1;
};

PictureBox PlacePicture(int sourceWidth, int sourceHeight, int videoWidth, int videoHeight);

// A colour as the encoders keep it.
struct YuvColour {
    std::uint8_t y;
    std::uint8_t u;
    std::uint8_t v;
};

YuvColour YuvOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The three planes of a 4:2:0 picture: u and v have a sample for each 2 x 2 block of y.
struct YuvPlanes {
    std::uint8_t* y;
    int yPitch;
    std::uint8_t* u;
    std::uint8_t* v;
    int uvPitch;
};

// Fills the rectangle (x, y, width, height; x and y even) of the planes with one colour.
void FillPlanes(const YuvPlanes& planes, int x, int y, int width, int height, YuvColour colour);

// A frame of 16-bit pixels in one layout, widened to 8-bit channels as the capture widens them, through
// a table of every pixel value (built once for the layout).
class PixelWidening {
public:
    explicit PixelWidening(const fennic::backend::PixelMasks& masks);
    std::uint32_t Rgb(std::uint16_t pixel) const { return m_rgb[pixel]; }  // 0x00RRGGBB
    std::uint8_t Luma(std::uint16_t pixel) const { return m_luma[pixel]; }
    // Rows of width pixels (two bytes each, little-endian) into rows of red, green, blue bytes.
    void ToRgb(const std::uint8_t* pixels, int pitch, int width, int height, std::uint8_t* rgb) const;

private:
    std::vector<std::uint32_t> m_rgb;
    std::vector<std::uint8_t> m_luma;
};

// 16-bit pixels into the planes at the same size: luma of each pixel, chroma of each 2 x 2 block's mean.
void PixelsToYuv(const std::uint8_t* pixels, int pitch, int width, int height, const PixelWidening& widening,
                 const YuvPlanes& planes);
// Red, green, blue bytes (rows of width x 3) into the planes at the same size, as above.
void RgbToYuv(const std::uint8_t* rgb, int width, int height, const YuvPlanes& planes);
