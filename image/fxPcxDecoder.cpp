// PCX decoding: header checks, run-length unpacking and conversion into 8, 16 or 24-bit pages.
#include "image/fxPcxDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "gfx/fxPage.h"
#include "gfx/fxPixelFormat.h"
#include "image/fxPcxLines.h"
#include "image/fxPcxLookUp.h"
#include "platform/afx/afxDebug.h"
#include "platform/afx/afxFile.h"
#include "platform/win32/crtDebug.h"

using fennic::pcx::Cursor;
using fennic::pcx::kLineSlack;
using fennic::pcx::LineSink;
using fennic::pcx::ShiftJoin;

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
    kEncoding = 2,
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


void Put16(BYTE* row, INT x, WORD pixel) { std::memcpy(row + 2 * static_cast<std::size_t>(x), &pixel, 2); }

// The join table of a channel of at most 8 bits holds (v >> (8 - bits)) << shift for every component v.
// Where all three hold just that, the join is done with those shifts, many pixels at a time.
bool ShiftJoinFor(ShiftJoin& join)
{
    const INT bits[3] = {FxPixelLayout.nRBits, FxPixelLayout.nGBits, FxPixelLayout.nBBits};
    const INT shifts[3] = {FxPixelLayout.nRShift, FxPixelLayout.nGShift, FxPixelLayout.nBShift};
    for (int c = 0; c < 3; ++c) {
        if (bits[c] < 0 || bits[c] > 8 || shifts[c] < 0 || shifts[c] > 15)
            return false;
        join.down[c] = static_cast<unsigned>(8 - bits[c]);
        join.up[c] = static_cast<unsigned>(shifts[c]);
        for (unsigned v = 0; v < 256; ++v)
            if (FxJoinTable[c][v] != static_cast<WORD>((v >> join.down[c]) << join.up[c]))
                return false;
    }
    return true;
}

}  // namespace

FxPcxDecoder::FxPcxDecoder()
    : m_header(),
      m_pData(nullptr),
      m_pPacked(nullptr),
      m_nDataSize(0),
      m_nBytesPerLine(0),
      m_nLines(0),
      m_nSrcBits(0),
      m_nDestWidth(0),
      m_nDestHeight(0),
      m_nDestBits(0),
      m_pDestBits(nullptr),
      m_bQuiet(FALSE),
      m_pszReasonCode(""),
      m_szReason()
{
}

void FxPcxDecoder::ClearReason()
{
    m_pszReasonCode = "";
    m_szReason[0] = '\0';
}

void FxPcxDecoder::SetReason(const char* code, const char* format, ...)
{
    m_pszReasonCode = code;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(m_szReason, sizeof m_szReason, format, arguments);
    va_end(arguments);
}

BOOL FxPcxDecoder::CheckDrawable(const BYTE* pHeader, BOOL bPlanes)
{
    if (bPlanes && pHeader[kPlanes] != 1 && pHeader[kPlanes] != 3)
        SetReason(REASON_PLANES, "%u planes (1 plane with a palette, or 3 planes of red, green and blue, are needed)",
                  unsigned{pHeader[kPlanes]});
    else if (Word(pHeader, kBytesPerLine) == 0)
        SetReason(REASON_COLUMNS, "its lines are 0 bytes long");
    else if (LinesOf(pHeader) <= 0)
        SetReason(REASON_LINES, "it has no lines (its last line number is below its first)");
    else
        return TRUE;
    return FALSE;
}

FxPcxDecoder::~FxPcxDecoder() { FreeData(); }

void FxPcxDecoder::FreeData()
{
    delete[] m_pData;
    m_pData = nullptr;
    m_pPacked = nullptr;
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
    // The file stays the caller's while it is decoded, so its packed data is read where it is.
    if (!pPage || !TakeMemory(pFile, nFileSize, FALSE))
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
    if (!m_pDestBits)
        SetReason(REASON_PAGE, "the page gave no pixels to draw into");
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
    if (nFileSize < HEADER_SIZE)
        SetReason(REASON_HEADER, "it is %llu bytes long, shorter than a PCX header (128 bytes)",
                  static_cast<unsigned long long>(nFileSize));
    else if (static_cast<signed char>(pHeader[kVersion]) < 5)
        SetReason(REASON_VERSION, "PCX version %u (version 5 or later is needed)", unsigned{pHeader[kVersion]});
    else if (static_cast<signed char>(pHeader[kBitsPerPlane]) != 8)
        SetReason(REASON_BITS, "%u bits per plane (8 are needed)", unsigned{pHeader[kBitsPerPlane]});
    // The palette sits in the last 768 bytes; it must not reach back into the header.
    else if (!bHeaderOnly && pHeader[kPlanes] == 1 && nFileSize < HEADER_SIZE + PALETTE_BYTES)
        SetReason(REASON_PALETTE, "it is too short to hold its 256-colour palette");
    // The packed data's length is kept in 32 signed bits.
    else if (!bHeaderOnly &&
             nFileSize - HEADER_SIZE > static_cast<std::uint64_t>(std::numeric_limits<INT>::max()))
        SetReason(REASON_SIZE, "its picture data is larger than 2 GiB");
    else
        return 1;
    if (!m_bQuiet)
        TRACE("%s", bHeaderOnly ? kInfoRejectTrace : kRejectTrace);
    return 0;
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

BOOL FxPcxDecoder::TakeData(std::size_t nDataSize, const BYTE* pBorrowed)
{
    const int planes = m_header[kPlanes];
    m_nSrcBits = planes == 1 ? 8 : planes == 3 ? 24 : 0;
    FreeData();
    m_nDataSize = static_cast<INT>(nDataSize);
    if (!pBorrowed) {
        m_pData = new (std::nothrow) BYTE[nDataSize];
        if (!m_pData) {
            SetReason(REASON_MEMORY, "there is not enough memory for its %zu bytes of picture data", nDataSize);
            return FALSE;
        }
    }
    m_pPacked = pBorrowed ? pBorrowed : m_pData;
    m_nBytesPerLine = Word(m_header, kBytesPerLine);
    m_nLines = LinesOf(m_header);
    CheckDrawable(m_header, TRUE);  // loaded all the same: the reason only tells that nothing will be drawn
    return TRUE;
}

INT FxPcxDecoder::LoadFile(LPCSTR pszFileName)
{
    ASSERT(pszFileName != nullptr);
    ClearReason();
    CFile file;
    std::uint64_t checkedSize = 0;
    std::int64_t length = 0;
    const auto unreadable = [&] {
        const int error = file.GetErrorNumber();
        SetReason(REASON_OPEN, "it cannot be read (%s)", std::strerror(error ? error : EIO));
        return 0;
    };
    if (!OpenWithHeader(file, pszFileName, m_header, &checkedSize, &length))
        return unreadable();
    if (!TakeHeader(m_header, checkedSize, FALSE))
        return 0;

    const int planes = m_header[kPlanes];
    if (planes == 1) {
        BYTE triples[PALETTE_BYTES];
        if (file.Seek(-PALETTE_BYTES, CFile::end) < 0 || file.Read(triples, PALETTE_BYTES) != PALETTE_BYTES)
            return unreadable();
        TakePalette(triples);
    }
    if (!TakeData(static_cast<std::size_t>(length - HEADER_SIZE)))
        return 0;

    // For a one-plane file the data includes the palette tail, which decoding never takes as pixels.
    const UINT size = static_cast<UINT>(m_nDataSize);
    if (file.Seek(HEADER_SIZE, CFile::begin) != HEADER_SIZE || file.Read(m_pData, size) != size) {
        FreeData();
        return unreadable();
    }
    return 1;
}

INT FxPcxDecoder::LoadMemory(const BYTE* pFile, std::size_t nFileSize) { return TakeMemory(pFile, nFileSize, TRUE); }

INT FxPcxDecoder::TakeMemory(const BYTE* pFile, std::size_t nFileSize, BOOL bCopy)
{
    ClearReason();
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
    if (!TakeData(nFileSize - HEADER_SIZE, bCopy ? nullptr : pFile + HEADER_SIZE))
        return 0;
    if (bCopy)
        std::memcpy(m_pData, pFile + HEADER_SIZE, static_cast<std::size_t>(m_nDataSize));
    return 1;
}

INT FxPcxDecoder::GetInfo(LPCSTR pszFileName, SIZE& size, INT& nBits)
{
    ASSERT(pszFileName != nullptr);
    ClearReason();
    CFile file;
    BYTE header[HEADER_SIZE];
    std::uint64_t checkedSize = 0;
    std::int64_t length = 0;
    if (!OpenWithHeader(file, pszFileName, header, &checkedSize, &length)) {
        SetReason(REASON_OPEN, "it cannot be read (%s)", std::strerror(file.GetErrorNumber() ? file.GetErrorNumber() : EIO));
        return 0;
    }
    file.Close();
    if (!TakeHeader(header, checkedSize, TRUE))
        return 0;
    // A picture of no columns, or whose last line lies above its first, has no size to tell.
    if (!CheckDrawable(header, FALSE)) {
        TRACE("%s", kInfoRejectTrace);
        return 0;
    }
    if (header[kPlanes] == 1)
        nBits = 8;
    else if (header[kPlanes] == 3)
        nBits = 24;
    size.cx = Word(header, kBytesPerLine);
    size.cy = LinesOf(header);
    return 1;
}

void FxPcxDecoder::SetCutShort(INT y)
{
    SetReason(REASON_CUT, "its picture data ends in line %d of %d", y + 1, m_nLines);
}

INT FxPcxDecoder::CheckFile(LPCSTR pszFileName, INT nLines)
{
    ASSERT(pszFileName != nullptr);
    m_bQuiet = TRUE;
    const INT loaded = LoadFile(pszFileName);
    m_bQuiet = FALSE;
    if (!loaded || *m_pszReasonCode) {
        FreeData();
        return 0;
    }
    // No page: with no columns to store, the lines are only walked.
    m_nDestWidth = 0;
    m_nDestHeight = nLines;
    m_nDestBits = 0;
    m_pDestBits = nullptr;
    if (m_nSrcBits == 8)
        DecodeOnePlane([](BYTE*, const BYTE*, INT) {});
    else
        DecodeThreePlanes([](BYTE*, const BYTE*, const BYTE*, const BYTE*, INT) {});
    FreeData();
    return *m_pszReasonCode ? 0 : 1;
}

BOOL FxPcxDecoder::Decode()
{
    BOOL done = TRUE;
    bool converted = true;
    if (m_nSrcBits == 8) {
        if (m_nDestBits == 8)
            done = Decode8To8();
        else if (m_nDestBits == 16)
            done = Decode8To16();
        else
            converted = false;
    } else if (m_nSrcBits == 24) {
        if (m_nDestBits == 8) {
            TRACE("%s", kDitherTrace);
            converted = false;
        } else if (m_nDestBits == 16) {
            done = Decode24To16();
        } else if (m_nDestBits == 24) {
            done = Decode24To24();
        } else {
            converted = false;
        }
    }
    // Other plane counts already carry their reason.
    if (!converted)
        SetReason(REASON_DEPTH, "%s cannot be drawn into a page of %d bits per pixel",
                  m_nSrcBits == 8 ? "one plane of palette colours" : "three colour planes", m_nDestBits);
    ASSERT(_CrtCheckMemory());
    return done;
}

template <class Store>
BOOL FxPcxDecoder::DecodeOnePlane(Store store)
{
    std::unique_ptr<BYTE[]> line(new (std::nothrow) BYTE[static_cast<std::size_t>(m_nBytesPerLine) + kLineSlack]);
    if (!line) {
        SetReason(REASON_MEMORY, "there is not enough memory for a line of %d bytes", m_nBytesPerLine);
        return FALSE;
    }
    const LineSink sink{line.get()};
    Cursor cursor = {m_pPacked, 0, 0, false};
    // Lines end where the palette tail begins; the marker before packed data is no picture data. Raw
    // lines take only the bytes they need, so a marker after them is never reached.
    std::size_t end = static_cast<std::size_t>(m_nDataSize) - PALETTE_BYTES;
    const bool raw = IsRaw();
    if (!raw && end > 0 && m_pPacked[end - 1] == kPaletteMarker) {
        --end;
        cursor.marker = true;
    }
    cursor.end = end;
    const INT lines = std::min(m_nLines, m_nDestHeight);
    for (INT y = 0; y < lines; ++y) {
        const INT reached = raw ? fennic::pcx::CopyLine(cursor, m_nBytesPerLine, sink)
                                : fennic::pcx::UnpackLine(cursor, m_nBytesPerLine, y == lines - 1, sink);
        // Values of a run past the line's end stay in this row, right of the line; every position below
        // `reached` holds a value of this line.
        const INT columns = std::min(reached, m_nDestWidth);
        if (columns > 0)
            store(m_pDestBits + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nDestWidth) *
                                    static_cast<std::size_t>(m_nDestBits / 8),
                  line.get(), columns);
        if (reached < m_nBytesPerLine) {
            SetCutShort(y);
            break;
        }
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
        if (!plane) {
            SetReason(REASON_MEMORY, "there is not enough memory for a line of %d bytes", m_nBytesPerLine);
            return FALSE;
        }
    }
    Cursor cursor = {m_pPacked, 0, static_cast<std::size_t>(m_nDataSize), false};
    const bool raw = IsRaw();
    const INT lines = std::min(m_nLines, m_nDestHeight);
    for (INT y = 0; y < lines; ++y) {
        // Values past the line's end are dropped; only columns that every plane reached are written.
        INT columns = std::min(m_nBytesPerLine, m_nDestWidth);
        bool whole = true;
        for (auto& plane : planes) {
            const LineSink sink{plane.get()};
            INT reached = 0;
            if (whole)
                reached = raw ? fennic::pcx::CopyLine(cursor, m_nBytesPerLine, sink)
                              : fennic::pcx::UnpackLine(cursor, m_nBytesPerLine, false, sink);
            whole = whole && reached >= m_nBytesPerLine;
            columns = std::min(columns, reached);
        }
        if (columns > 0)
            store(m_pDestBits + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nDestWidth) *
                                    static_cast<std::size_t>(m_nDestBits / 8),
                  planes[0].get(), planes[1].get(), planes[2].get(), columns);
        if (!whole) {
            SetCutShort(y);
            break;
        }
    }
    return TRUE;
}

BOOL FxPcxDecoder::Decode8To8()
{
    return DecodeOnePlane([](BYTE* row, const BYTE* line, INT columns) {
        std::memcpy(row, line, static_cast<std::size_t>(columns));
    });
}

BOOL FxPcxDecoder::Decode8To16()
{
    ASSERT(m_pPacked != nullptr);
    WORD table[PALETTE_ENTRIES];
    for (int k = 0; k < PALETTE_ENTRIES; ++k)
        table[k] = static_cast<WORD>(FxRGBToPixel(m_palette[k].red, m_palette[k].green, m_palette[k].blue));
    // The line is unpacked as indices and then looked up, which keeps the unpacking's stores small.
    return DecodeOnePlane([&table](BYTE* row, const BYTE* line, INT columns) {
        fennic::pcx::LookUp(row, line, columns, table);
    });
}

BOOL FxPcxDecoder::Decode24To16()
{
    ShiftJoin shift;
    if (ShiftJoinFor(shift))
        return DecodeThreePlanes([&shift](BYTE* row, const BYTE* r, const BYTE* g, const BYTE* b, INT columns) {
            fennic::pcx::JoinByShifts(row, r, g, b, columns, shift);
        });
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
