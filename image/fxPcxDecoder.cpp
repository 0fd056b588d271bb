// PCX decoding: header checks, run-length unpacking and conversion into 8, 16 or 24-bit pages.
#include "image/fxPcxDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "gfx/fxPage.h"
#include "gfx/fxPixelFormat.h"
#include "platform/afx/afxDebug.h"
#include "platform/afx/afxFile.h"
#include "platform/win32/crtDebug.h"

namespace {

// "This PCX format cannot be processed", in code page 949; GetInfo's line lacks the library word.
const char kRejectTrace[] =
    "Fennic> \xc3\xb3\xb8\xae\xc7\xd2 \xbc\xf6 \xbe\xf8\xb4\xc2 PCX Format \xc0\xd4\xb4\xcf\xb4\xd9.\n";
const char kInfoRejectTrace[] =
    "> \xc3\xb3\xb8\xae\xc7\xd2 \xbc\xf6 \xbe\xf8\xb4\xc2 PCX Format \xc0\xd4\xb4\xcf\xb4\xd9.\n";
// "Dithering is not supported", in code page 949.
const char kDitherTrace[] =
    "> Pcx-Decode(): \xb5\xf0\xb4\xf5\xb8\xb5\xc0\xbb \xc1\xf6\xbf\xf8\xc7\xcf\xc1\xf6\xb4\xc2 "
    "\xbe\xca\xbd\xc0\xb4\xcf\xb4\xd9.\n";

enum {
    kVersion = 1,
    kBitsPerPlane = 3,
    kYMin = 6,
    kYMax = 10,
    kPlanes = 65,
    kBytesPerLine = 66,
    kPaletteMarker = 12,
};

WORD Word(const BYTE* header, int offset) { return static_cast<WORD>(header[offset] | header[offset + 1] << 8); }

INT LinesOf(const BYTE* header)
{
    return static_cast<INT>(Word(header, kYMax)) - static_cast<INT>(Word(header, kYMin)) + 1;
}

// Opens the file and reads its header (zeros past a short file's end). *checkedSize is what the
// header checks see: the bytes read when the file is shorter than a header, else its length.
bool OpenWithHeader(CFile& file, LPCSTR fileName, BYTE* header, std::uint64_t* checkedSize, std::int64_t* length)
{
    if (!fileName || !file.Open(fileName, CFile::modeRead | CFile::typeBinary))
        return false;
    *length = file.GetLength();
    if (*length < 0)
        return false;
    std::memset(header, 0, FxPcxDecoder::HEADER_SIZE);
    const UINT headerRead = file.Read(header, FxPcxDecoder::HEADER_SIZE);
    *checkedSize = headerRead < FxPcxDecoder::HEADER_SIZE ? headerRead : static_cast<std::uint64_t>(*length);
    return true;
}

// Whether the header is one of the kinds this decoder reads: a whole header, version 5 or later, 8 bits.
bool HeaderAcceptable(const BYTE* header, std::uint64_t fileSize)
{
    return fileSize >= FxPcxDecoder::HEADER_SIZE && static_cast<signed char>(header[kVersion]) >= 5 &&
           static_cast<signed char>(header[kBitsPerPlane]) == 8;
}

// Whether a file of this length with this header can be loaded at all.
bool Acceptable(const BYTE* header, std::uint64_t fileSize)
{
    if (!HeaderAcceptable(header, fileSize))
        return false;
    // The palette sits in the last 768 bytes; it must not reach back into the header.
    if (header[kPlanes] == 1 && fileSize < FxPcxDecoder::HEADER_SIZE + FxPcxDecoder::PALETTE_BYTES)
        return false;
    // The packed data's length is kept in 32 signed bits.
    return fileSize - FxPcxDecoder::HEADER_SIZE <= static_cast<std::uint64_t>(std::numeric_limits<INT>::max());
}

void Put16(BYTE* row, INT x, WORD pixel) { std::memcpy(row + 2 * static_cast<std::size_t>(x), &pixel, 2); }

// The read side of the packed stream. Bytes from `end` on are not picture data; when `marker` is set, the
// byte at `end` is a palette marker (12) that may still be the closing value of the very last line of a
// file written without a marker.
struct Cursor {
    const BYTE* data;
    std::size_t pos;
    std::size_t end;
    bool marker;
};

// Room a line buffer needs past its bytes-per-line values, in elements: a run of up to 63 may start at the
// last position, and runs are stored in fixed blocks that never reach further than 64 elements.
constexpr std::size_t kLineSlack = 64;

// Where unpacked values go. A sink gets each literal at its position x and each run as (x, count, value);
// positions may pass the line's end by up to 62.
struct LineSink {  // a line buffer of bytesPerLine + kLineSlack bytes
    BYTE* out;
    void Value(INT x, BYTE v) { out[x] = v; }
    void Run(INT x, INT count, BYTE v)
    {
        // Sixteen bytes in one store whatever the count; only longer runs need more.
        std::memset(out + x, v, 16);
        if (count > 16)
            std::memset(out + x + 16, v, kLineSlack - 16);
    }
};

struct Line16Sink {  // a line of pixels, bytesPerLine + kLineSlack of them, through the palette's pixels
    WORD* out;
    const WORD* pixels;
    void Value(INT x, BYTE v) { out[x] = pixels[v]; }
    void Run(INT x, INT count, BYTE v)
    {
        // Eight pixels in one store whatever the count (no branch on the short counts that dominate);
        // only longer runs need more.
        const WORD pixel = pixels[v];
        WORD* at = out + x;
        for (int k = 0; k < 8; ++k)
            at[k] = pixel;
        if (count > 8) {
            for (int k = 8; k < static_cast<int>(kLineSlack); ++k)
                at[k] = pixel;
        }
    }
};

// Unpacks one line of one plane into the sink. A run may pass the line's end, and the line then ends with
// it. Returns the position reached: bytesPerLine or more for a whole line, less when the data ran out.
template <class Sink>
INT UnpackLine(Cursor& c, INT bytesPerLine, bool lastLine, Sink sink)
{
    INT x = 0;
    // While a byte and the one after it both lie before the end, no check but the line's own is needed.
    const BYTE* p = c.data + c.pos;
    const BYTE* safe = c.end > 0 ? c.data + c.end - 1 : c.data;
    while (x < bytesPerLine && p < safe) {
        const BYTE b = *p++;
        if (b < 0xC0) {
            sink.Value(x++, b);
        } else {
            const INT count = b & 0x3F;
            sink.Run(x, count, *p++);
            x += count;
        }
    }
    c.pos = static_cast<std::size_t>(p - c.data);

    // The last byte or two of the data, with the marker rules.
    const std::size_t available = c.end + (lastLine && c.marker ? 1 : 0);
    while (x < bytesPerLine) {
        if (c.pos >= available)
            break;
        const BYTE b = c.data[c.pos];
        if ((b & 0xC0) != 0xC0) {
            if (c.pos == c.end && x != bytesPerLine - 1)
                break;  // the marker, not a closing value
            ++c.pos;
            sink.Value(x++, b);
            continue;
        }
        const INT count = b & 0x3F;
        if (c.pos + 1 >= available || (c.pos + 1 == c.end && x + count < bytesPerLine))
            break;
        sink.Run(x, count, c.data[c.pos + 1]);
        c.pos += 2;
        x += count;
    }
    return x;
}

}  // namespace

FxPcxDecoder::FxPcxDecoder()
    : m_header(),
      m_pData(nullptr),
      m_nDataSize(0),
      m_nBytesPerLine(0),
      m_nLines(0),
      m_nSrcBits(0),
      m_nDestWidth(0),
      m_nDestHeight(0),
      m_nDestBits(0),
      m_pDestBits(nullptr)
{
}

FxPcxDecoder::~FxPcxDecoder() { FreeData(); }

void FxPcxDecoder::FreeData()
{
    delete[] m_pData;
    m_pData = nullptr;
}

INT FxPcxDecoder::DecodeFile(FxPage* pPage, LPCSTR pszFileName, FxPcxPaletteEntry* pPalette)
{
    ASSERT(pPage != nullptr);
    ASSERT(pszFileName != nullptr);
    if (!pPage || !LoadFile(pszFileName))
        return 0;
    return DecodeLoaded(pPage, pPalette);
}

INT FxPcxDecoder::DecodeMemory(FxPage* pPage, const BYTE* pFile, std::size_t nFileSize, FxPcxPaletteEntry* pPalette)
{
    ASSERT(pPage != nullptr);
    if (!pPage || !LoadMemory(pFile, nFileSize))
        return 0;
    return DecodeLoaded(pPage, pPalette);
}

INT FxPcxDecoder::DecodeLoaded(FxPage* pPage, FxPcxPaletteEntry* pPalette)
{
    m_nDestWidth = pPage->GetWidth();
    m_nDestHeight = pPage->GetHeight();
    m_nDestBits = pPage->GetBits();
    // A surface page whose surface is lost gives no pointer; nothing is written then.
    m_pDestBits = pPage->Lock();
    const BOOL decoded = m_pDestBits ? Decode() : FALSE;
    pPage->Unlock();
    m_pDestBits = nullptr;
    FreeData();
    if (!decoded)
        return 0;
    if (m_nDestBits == 8 && pPalette)
        std::memcpy(pPalette, m_palette, sizeof m_palette);
    return 1;
}

INT FxPcxDecoder::TakeHeader(const BYTE* pHeader, std::uint64_t nFileSize, BOOL bHeaderOnly)
{
    if (bHeaderOnly ? !HeaderAcceptable(pHeader, nFileSize) : !Acceptable(pHeader, nFileSize)) {
        TRACE("%s", bHeaderOnly ? kInfoRejectTrace : kRejectTrace);
        return 0;
    }
    return 1;
}

void FxPcxDecoder::TakePalette(const BYTE* pTriples)
{
    for (int k = 0; k < PALETTE_ENTRIES; ++k) {
        m_palette[k].red = pTriples[3 * k];
        m_palette[k].green = pTriples[3 * k + 1];
        m_palette[k].blue = pTriples[3 * k + 2];
        m_palette[k].reserved = 0;
    }
}

BOOL FxPcxDecoder::TakeData(std::size_t nDataSize)
{
    const int planes = m_header[kPlanes];
    m_nSrcBits = planes == 1 ? 8 : planes == 3 ? 24 : 0;
    FreeData();
    m_nDataSize = static_cast<INT>(nDataSize);
    m_pData = new (std::nothrow) BYTE[nDataSize];
    if (!m_pData)
        return FALSE;
    m_nBytesPerLine = Word(m_header, kBytesPerLine);
    m_nLines = LinesOf(m_header);
    return TRUE;
}

INT FxPcxDecoder::LoadFile(LPCSTR pszFileName)
{
    ASSERT(pszFileName != nullptr);
    CFile file;
    std::uint64_t checkedSize = 0;
    std::int64_t length = 0;
    if (!OpenWithHeader(file, pszFileName, m_header, &checkedSize, &length) ||
        !TakeHeader(m_header, checkedSize, FALSE))
        return 0;

    const int planes = m_header[kPlanes];
    if (planes == 1) {
        BYTE triples[PALETTE_BYTES];
        if (file.Seek(-PALETTE_BYTES, CFile::end) < 0 || file.Read(triples, PALETTE_BYTES) != PALETTE_BYTES)
            return 0;
        TakePalette(triples);
    }
    if (!TakeData(static_cast<std::size_t>(length - HEADER_SIZE)))
        return 0;

    // For a one-plane file the data includes the palette tail, which decoding never takes as pixels.
    const UINT size = static_cast<UINT>(m_nDataSize);
    if (file.Seek(HEADER_SIZE, CFile::begin) != HEADER_SIZE || file.Read(m_pData, size) != size) {
        FreeData();
        return 0;
    }
    return 1;
}

INT FxPcxDecoder::LoadMemory(const BYTE* pFile, std::size_t nFileSize)
{
    if (!pFile)
        nFileSize = 0;
    std::memset(m_header, 0, sizeof m_header);
    if (pFile)
        std::memcpy(m_header, pFile, std::min<std::size_t>(nFileSize, HEADER_SIZE));
    if (!TakeHeader(m_header, nFileSize, FALSE))
        return 0;

    const int planes = m_header[kPlanes];
    if (planes == 1)
        TakePalette(pFile + nFileSize - PALETTE_BYTES);
    if (!TakeData(nFileSize - HEADER_SIZE))
        return 0;
    std::memcpy(m_pData, pFile + HEADER_SIZE, static_cast<std::size_t>(m_nDataSize));
    return 1;
}

INT FxPcxDecoder::GetInfo(LPCSTR pszFileName, SIZE& size, INT& nBits)
{
    ASSERT(pszFileName != nullptr);
    CFile file;
    BYTE header[HEADER_SIZE];
    std::uint64_t checkedSize = 0;
    std::int64_t length = 0;
    if (!OpenWithHeader(file, pszFileName, header, &checkedSize, &length))
        return 0;
    file.Close();
    if (!TakeHeader(header, checkedSize, TRUE))
        return 0;
    if (header[kPlanes] == 1)
        nBits = 8;
    else if (header[kPlanes] == 3)
        nBits = 24;
    size.cx = Word(header, kBytesPerLine);
    size.cy = LinesOf(header);
    return 1;
}

BOOL FxPcxDecoder::Decode()
{
    BOOL done = TRUE;
    if (m_nSrcBits == 8) {
        if (m_nDestBits == 8)
            done = Decode8To8();
        else if (m_nDestBits == 16)
            done = Decode8To16();
    } else if (m_nSrcBits == 24) {
        if (m_nDestBits == 8)
            TRACE("%s", kDitherTrace);
        else if (m_nDestBits == 16)
            done = Decode24To16();
        else if (m_nDestBits == 24)
            done = Decode24To24();
    }
    ASSERT(_CrtCheckMemory());
    return done;
}

template <class Element, class MakeSink>
BOOL FxPcxDecoder::DecodeOnePlane(MakeSink makeSink)
{
    std::unique_ptr<Element[]> line(
        new (std::nothrow) Element[static_cast<std::size_t>(m_nBytesPerLine) + kLineSlack]);
    if (!line)
        return FALSE;
    const auto sink = makeSink(line.get());
    Cursor cursor = {m_pData, 0, 0, false};
    // Packed lines end where the palette tail begins; the marker before it is no picture data.
    std::size_t end = static_cast<std::size_t>(m_nDataSize) - PALETTE_BYTES;
    if (end > 0 && m_pData[end - 1] == kPaletteMarker) {
        --end;
        cursor.marker = true;
    }
    cursor.end = end;
    const INT lines = std::min(m_nLines, m_nDestHeight);
    for (INT y = 0; y < lines; ++y) {
        const INT reached = UnpackLine(cursor, m_nBytesPerLine, y == lines - 1, sink);
        // Values of a run past the line's end stay in this row, right of the line; every position below
        // `reached` holds a value of this line.
        const INT columns = std::min(reached, m_nDestWidth);
        if (columns > 0)
            std::memcpy(m_pDestBits + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nDestWidth) *
                                          sizeof(Element),
                        line.get(), static_cast<std::size_t>(columns) * sizeof(Element));
        if (reached < m_nBytesPerLine)
            break;
    }
    return TRUE;
}

template <class Store>
BOOL FxPcxDecoder::DecodeThreePlanes(Store store)
{
    ASSERT(m_header[kPlanes] == 3);
    const std::size_t lineBytes = static_cast<std::size_t>(m_nBytesPerLine) + kLineSlack;
    std::unique_ptr<BYTE[]> planes[3];
    for (auto& plane : planes) {
        plane.reset(new (std::nothrow) BYTE[lineBytes]);
        if (!plane)
            return FALSE;
    }
    Cursor cursor = {m_pData, 0, static_cast<std::size_t>(m_nDataSize), false};
    const INT lines = std::min(m_nLines, m_nDestHeight);
    for (INT y = 0; y < lines; ++y) {
        // Values past the line's end are dropped; only columns that every plane reached are written.
        INT columns = std::min(m_nBytesPerLine, m_nDestWidth);
        bool whole = true;
        for (auto& plane : planes) {
            const INT reached = whole ? UnpackLine(cursor, m_nBytesPerLine, false, LineSink{plane.get()}) : 0;
            whole = whole && reached >= m_nBytesPerLine;
            columns = std::min(columns, reached);
        }
        if (columns > 0)
            store(m_pDestBits + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nDestWidth) *
                                    static_cast<std::size_t>(m_nDestBits / 8),
                  planes[0].get(), planes[1].get(), planes[2].get(), columns);
        if (!whole)
            break;
    }
    return TRUE;
}

BOOL FxPcxDecoder::Decode8To8()
{
    return DecodeOnePlane<BYTE>([](BYTE* line) { return LineSink{line}; });
}

BOOL FxPcxDecoder::Decode8To16()
{
    ASSERT(m_pData != nullptr);
    WORD table[PALETTE_ENTRIES];
    for (int k = 0; k < PALETTE_ENTRIES; ++k)
        table[k] = static_cast<WORD>(FxRGBToPixel(m_palette[k].red, m_palette[k].green, m_palette[k].blue));
    return DecodeOnePlane<WORD>([&table](WORD* line) { return Line16Sink{line, table}; });
}

BOOL FxPcxDecoder::Decode24To16()
{
    // FxRGBToPixel's join, read from the tables directly in the loop.
    const WORD* red = FxJoinTable[FX_JOIN_RED];
    const WORD* green = FxJoinTable[FX_JOIN_GREEN];
    const WORD* blue = FxJoinTable[FX_JOIN_BLUE];
    return DecodeThreePlanes([=](BYTE* row, const BYTE* r, const BYTE* g, const BYTE* b, INT columns) {
        for (INT x = 0; x < columns; ++x)
            Put16(row, x, static_cast<WORD>(red[r[x]] | green[g[x]] | blue[b[x]]));
    });
}

BOOL FxPcxDecoder::Decode24To24()
{
    return DecodeThreePlanes([](BYTE* row, const BYTE* r, const BYTE* g, const BYTE* b, INT columns) {
        for (INT x = 0; x < columns; ++x) {
            BYTE* pixel = row + 3 * static_cast<std::size_t>(x);
            pixel[0] = r[x];
            pixel[1] = g[x];
            pixel[2] = b[x];
        }
    });
}
