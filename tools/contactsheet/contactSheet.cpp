// Reads the chosen frames, scales each down by averaging, and lays them out with their numbers.
#include "tools/contactsheet/contactSheet.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

#include "tools/demoshow/demoFont.h"

// stb's codecs, kept private to this file; the parts this tool does not call are not its warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "stb_image.h"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace contact {
namespace {

constexpr std::uint8_t kBackground[3] = {0x10, 0x10, 0x18};
// The largest frame read: far above any display's, well below what would exhaust memory.
constexpr long long kMaxFramePixels = 8192LL * 8192;

struct Pixels {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint8_t, void (*)(void*)> data{nullptr, stbi_image_free};
};

// Averages the frame's pixels that fall under each tile pixel (a box filter of any ratio).
void PasteScaled(const Pixels& frame, Sheet& sheet, int left, int top, int tileWidth, int tileHeight)
{
    for (int ty = 0; ty < tileHeight; ++ty) {
        int y0 = ty * frame.height / tileHeight;
        int y1 = std::max(y0 + 1, (ty + 1) * frame.height / tileHeight);
        for (int tx = 0; tx < tileWidth; ++tx) {
            int x0 = tx * frame.width / tileWidth;
            int x1 = std::max(x0 + 1, (tx + 1) * frame.width / tileWidth);
            unsigned sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += frame.data.get()[(static_cast<std::size_t>(y) * frame.width + x) * 3 + c];
            unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* out = &sheet.rgb[(static_cast<std::size_t>(top + ty) * sheet.width + left + tx) * 3];
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
        }
    }
}

void DrawLabel(Sheet& sheet, const Layout& layout, int picture)
{
    // The font draws into an RGB picture; the label strip is drawn on its own and copied in.
    demo::RgbImage strip(layout.tileWidth, kLabelHeight);
    for (std::size_t i = 0; i < strip.rgb.size(); ++i)
        strip.rgb[i] = kBackground[i % 3];
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", layout.format.NameDigits(), picture);
    constexpr float kHeight = 16.0f;
    demo::TextStyle style;
    demo::DrawDigits(strip, digits, (static_cast<float>(layout.tileWidth) - demo::TextWidth(digits, kHeight)) * 0.5f,
                     (kLabelHeight - kHeight) * 0.5f, kHeight, style);
    int left = layout.TileLeft(picture), top = layout.TileTop(picture) + layout.tileHeight;
    for (int y = 0; y < kLabelHeight; ++y)
        std::copy_n(strip.At(0, y), layout.tileWidth * 3,
                    &sheet.rgb[(static_cast<std::size_t>(top + y) * sheet.width + left) * 3]);
}

}  // namespace

std::string FrameName(long long frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05lld.png", frame);
    return name;
}

bool BuildSheet(const std::filesystem::path& captureFolder, const Layout& layout, Sheet& sheet, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(captureFolder, ec)) {
        error = "'" + captureFolder.string() + "' is not a folder";
        return false;
    }
    sheet.width = layout.Width();
    sheet.height = layout.Height();
    sheet.rgb.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 3, 0);
    for (std::size_t i = 0; i < sheet.rgb.size(); ++i)
        sheet.rgb[i] = kBackground[i % 3];

    for (int picture = 0; picture < layout.format.pictures; ++picture) {
        const long long frame = layout.FrameForPicture(picture);
        const std::filesystem::path path = captureFolder / FrameName(frame);
        const std::string where = "frame " + FrameName(frame) + " (picture " + std::to_string(picture) + ")";
        const std::filesystem::file_status status = std::filesystem::status(path, ec);
        if (status.type() == std::filesystem::file_type::not_found) {
            error = where + " is missing from '" + captureFolder.string() + "'; a capture needs " +
                    std::to_string(layout.StepsForFullTurn()) + " steps to show every picture";
            return false;
        }
        // Anything else that is no plain file is never opened: a pipe would wait for a writer.
        if (status.type() != std::filesystem::file_type::regular) {
            error = where + " in '" + captureFolder.string() + "' cannot be read: " +
                    (ec ? ec.message()
                        : status.type() == std::filesystem::file_type::directory
                              ? std::string("it is a folder, not a file")
                              : std::string("it is not a regular file (a pipe, a device or a socket)"));
            return false;
        }
        Pixels pixels;
        int channels = 0;
        // The size it declares is checked before any pixel is decoded.
        if (stbi_info(path.string().c_str(), &pixels.width, &pixels.height, &channels) &&
            static_cast<long long>(pixels.width) * pixels.height > kMaxFramePixels) {
            error = where + " is " + std::to_string(pixels.width) + " x " + std::to_string(pixels.height) +
                    " pixels, more than a captured frame can be (at most " + std::to_string(kMaxFramePixels) +
                    " pixels are read)";
            return false;
        }
        pixels.data.reset(stbi_load(path.string().c_str(), &pixels.width, &pixels.height, &channels, 3));
        if (!pixels.data) {
            error = where + " cannot be read as a PNG picture: " + stbi_failure_reason();
            return false;
        }
        PasteScaled(pixels, sheet, layout.TileLeft(picture), layout.TileTop(picture), layout.tileWidth,
                    layout.tileHeight);
        DrawLabel(sheet, layout, picture);
    }
    return true;
}

bool WriteSheet(const std::filesystem::path& file, const Sheet& sheet, std::string& error)
{
    if (!stbi_write_png(file.string().c_str(), sheet.width, sheet.height, 3, sheet.rgb.data(), sheet.width * 3)) {
        error = "cannot write '" + file.string() + "'";
        return false;
    }
    return true;
}

}  // namespace contact
