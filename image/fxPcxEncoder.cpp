// PCX writing: header, per-line run-length packing, palette tail, and the write-then-rename step.
#include "image/fxPcxEncoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gfx/fxPage.h"
#include "gfx/fxPixelFormat.h"
#include "platform/afx/afxFileReplace.h"

namespace {

enum { kHeaderSize = 128, kDpi = 72 };

void PutWord(std::vector<BYTE>& file, std::size_t offset, unsigned value)
{
    file[offset] = static_cast<BYTE>(value & 0xFF);
    file[offset + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

std::size_t EvenLine(INT width) { return static_cast<std::size_t>(width) + (width & 1); }

void StartFile(std::vector<BYTE>& file, INT width, INT height, int planes)
{
    file.assign(kHeaderSize, 0);
    file[0] = 10;  // manufacturer
    file[1] = 5;   // version: 256-colour palette possible
    file[2] = 1;   // run-length packed
    file[3] = 8;   // bits per pixel per plane
    PutWord(file, 4, 0);
    PutWord(file, 6, 0);
    PutWord(file, 8, static_cast<unsigned>(width - 1));
    PutWord(file, 10, static_cast<unsigned>(height - 1));
    PutWord(file, 12, kDpi);
    PutWord(file, 14, kDpi);
    file[65] = static_cast<BYTE>(planes);
    PutWord(file, 66, static_cast<unsigned>(EvenLine(width)));
    PutWord(file, 68, 1);  // colour palette
}

// One plane line of `length` values (pad included); runs never cross its end.
void PackLine(std::vector<BYTE>& file, const BYTE* values, std::size_t length)
{
    for (std::size_t i = 0; i < length;) {
        const BYTE value = values[i];
        std::size_t run = 1;
        while (run < 63 && i + run < length && values[i + run] == value)
            ++run;
        if (run > 1 || (value & 0xC0) == 0xC0) {
            file.push_back(static_cast<BYTE>(0xC0 | run));
            file.push_back(value);
        } else {
            file.push_back(value);
        }
        i += run;
    }
}

void AppendPalette(std::vector<BYTE>& file, const FxPcxPaletteEntry* palette)
{
    file.push_back(12);
    for (int k = 0; k < 256; ++k) {
        file.push_back(palette[k].red);
        file.push_back(palette[k].green);
        file.push_back(palette[k].blue);
    }
}

// Three planes from rows given one at a time as R, G, B bytes by rowOf(y, line buffer).
template <class RowOf>
void PackThreePlanes(std::vector<BYTE>& file, INT width, INT height, RowOf rowOf)
{
    const std::size_t length = EvenLine(width);
    std::vector<BYTE> rgb(3 * static_cast<std::size_t>(width));
    std::vector<BYTE> plane(length, 0);
    for (INT y = 0; y < height; ++y) {
        const BYTE* row = rowOf(y, rgb.data());
        for (int p = 0; p < 3; ++p) {
            for (INT x = 0; x < width; ++x)
                plane[x] = row[3 * static_cast<std::size_t>(x) + p];
            PackLine(file, plane.data(), length);
        }
    }
}

void PackOnePlane(std::vector<BYTE>& file, const BYTE* indices, INT width, INT height)
{
    const std::size_t length = EvenLine(width);
    std::vector<BYTE> line(length, 0);
    for (INT y = 0; y < height; ++y) {
        std::memcpy(line.data(), indices + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width));
        PackLine(file, line.data(), length);
    }
}

std::string Quoted(LPCSTR name) { return std::string("\"") + name + "\""; }

}  // namespace

BOOL FxPcxEncoder::Fail(const std::string& error)
{
    m_error = error;
    return FALSE;
}

BOOL FxPcxEncoder::CheckSize(INT nWidth, INT nHeight)
{
    if (nWidth < 1 || nWidth > MAX_WIDTH || nHeight < 1 || nHeight > MAX_HEIGHT)
        return Fail("a PCX picture is 1 to " + std::to_string(MAX_WIDTH) + " pixels wide and 1 to " +
                    std::to_string(MAX_HEIGHT) + " high, not " + std::to_string(nWidth) + " x " +
                    std::to_string(nHeight));
    return TRUE;
}

BOOL FxPcxEncoder::PackRGB24(std::vector<BYTE>& file, const BYTE* pRgb, INT nWidth, INT nHeight)
{
    m_error.clear();
    if (!pRgb)
        return Fail("no pixels to write");
    if (!CheckSize(nWidth, nHeight))
        return FALSE;
    try {
        StartFile(file, nWidth, nHeight, 3);
        PackThreePlanes(file, nWidth, nHeight, [&](INT y, BYTE*) {
            return pRgb + static_cast<std::size_t>(y) * nWidth * 3;
        });
    } catch (const std::bad_alloc&) {
        file.clear();
        return Fail("not enough memory to pack a " + std::to_string(nWidth) + " x " + std::to_string(nHeight) +
                    " picture");
    }
    return TRUE;
}

BOOL FxPcxEncoder::PackIndexed(std::vector<BYTE>& file, const BYTE* pIndices, INT nWidth, INT nHeight,
                               const FxPcxPaletteEntry* pPalette)
{
    m_error.clear();
    if (!pIndices)
        return Fail("no pixels to write");
    if (!pPalette)
        return Fail("an 8-bit picture needs its 256-colour palette");
    if (!CheckSize(nWidth, nHeight))
        return FALSE;
    try {
        StartFile(file, nWidth, nHeight, 1);
        PackOnePlane(file, pIndices, nWidth, nHeight);
        AppendPalette(file, pPalette);
    } catch (const std::bad_alloc&) {
        file.clear();
        return Fail("not enough memory to pack a " + std::to_string(nWidth) + " x " + std::to_string(nHeight) +
                    " picture");
    }
    return TRUE;
}

BOOL FxPcxEncoder::EncodeRGB24(LPCSTR pszFileName, const BYTE* pRgb, INT nWidth, INT nHeight)
{
    std::vector<BYTE> file;
    if (!pszFileName)
        return Fail("no file name to write to");
    return PackRGB24(file, pRgb, nWidth, nHeight) && WriteWhole(pszFileName, file);
}

BOOL FxPcxEncoder::EncodeIndexed(LPCSTR pszFileName, const BYTE* pIndices, INT nWidth, INT nHeight,
                                 const FxPcxPaletteEntry* pPalette)
{
    std::vector<BYTE> file;
    if (!pszFileName)
        return Fail("no file name to write to");
    return PackIndexed(file, pIndices, nWidth, nHeight, pPalette) && WriteWhole(pszFileName, file);
}

BOOL FxPcxEncoder::EncodePage(FxPage* pPage, LPCSTR pszFileName, const FxPcxPaletteEntry* pPalette)
{
    m_error.clear();
    if (!pPage)
        return Fail("no page to write");
    if (!pszFileName)
        return Fail("no file name to write to");
    const INT width = pPage->GetWidth();
    const INT height = pPage->GetHeight();
    const INT bits = pPage->GetBits();
    if (bits != 8 && bits != 16 && bits != 24)
        return Fail("pages of " + std::to_string(bits) + " bits per pixel cannot be written as PCX");
    if (bits == 8 && !pPalette)
        return Fail("an 8-bit page needs the 256-colour palette its indices refer to");
    if (!CheckSize(width, height))
        return FALSE;

    const BYTE* pixels = pPage->Lock();
    if (!pixels) {
        pPage->Unlock();
        return Fail("the page gave no pixels to read (a lost surface?)");
    }
    std::vector<BYTE> file;
    BOOL packed = FALSE;
    if (bits == 8) {
        packed = PackIndexed(file, pixels, width, height, pPalette);
    } else if (bits == 24) {
        packed = PackRGB24(file, pixels, width, height);
    } else {
        try {
            StartFile(file, width, height, 3);
            PackThreePlanes(file, width, height, [&](INT y, BYTE* rgb) {
                const BYTE* row = pixels + static_cast<std::size_t>(y) * width * 2;
                for (INT x = 0; x < width; ++x) {
                    WORD pixel;
                    std::memcpy(&pixel, row + 2 * static_cast<std::size_t>(x), 2);
                    const DWORD split = FxSplitTable[pixel];
                    rgb[3 * x] = static_cast<BYTE>(split >> 16);
                    rgb[3 * x + 1] = static_cast<BYTE>(split >> 8);
                    rgb[3 * x + 2] = static_cast<BYTE>(split);
                }
                return static_cast<const BYTE*>(rgb);
            });
            packed = TRUE;
        } catch (const std::bad_alloc&) {
            packed = Fail("not enough memory to pack the page");
        }
    }
    pPage->Unlock();
    return packed && WriteWhole(pszFileName, file);
}

BOOL FxPcxEncoder::WriteWhole(LPCSTR pszFileName, const std::vector<BYTE>& file)
{
    CFileReplacement out;
    if (!out.Begin(pszFileName))
        return Fail("cannot write " + Quoted(pszFileName) + ": " + std::strerror(out.GetErrorNumber()));
    std::size_t done = 0;
    BOOL written = TRUE;
    while (written && done < file.size()) {
        const std::size_t piece = std::min<std::size_t>(file.size() - done, 1u << 30);
        written = out.File().Write(file.data() + done, static_cast<UINT>(piece));
        done += piece;
    }
    if (!written) {
        const int error = out.File().GetErrorNumber();
        out.Abandon();
        return Fail("cannot write " + Quoted(pszFileName) + ": " + std::strerror(error));
    }
    if (!out.Commit()) {
        const std::string why = std::strerror(out.GetErrorNumber());
        if (out.FailedInPlace())
            return Fail("cannot put the picture in place as " + Quoted(pszFileName) + ": " + why);
        return Fail("cannot write " + Quoted(pszFileName) + ": " + why);
    }
    m_error.clear();
    return TRUE;
}
