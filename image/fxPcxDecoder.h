/// Reads PCX pictures (version 5 or later, 8 bits per plane, one palette plane or three colour planes) into pages.
/// \file
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/winTypes.h"

class FxPage;

/// One palette colour as the decoder hands it out: red, green, blue and a reserved byte that is always 0.
struct FxPcxPaletteEntry {
    /// The colour's channels, 0 to 255, and the reserved byte.
    ///@{
    BYTE red;
    BYTE green;
    BYTE blue;
    BYTE reserved;
    ///@}

    FxPcxPaletteEntry() : red(0), green(0), blue(0), reserved(0) {}
};

/// Reads a PCX picture (from a file or from memory) and converts it into a page of 8, 16 or 24 bits.
class FxPcxDecoder {
public:
    enum { HEADER_SIZE = 128, PALETTE_ENTRIES = 256, PALETTE_BYTES = 768 };

    FxPcxDecoder();
    ~FxPcxDecoder();
    FxPcxDecoder(const FxPcxDecoder&) = delete;
    FxPcxDecoder& operator=(const FxPcxDecoder&) = delete;

    /// Loads the file and converts it into the page in the page's depth. 1 when the file was loaded (even if
    /// its depth has no converter for this page), 0 when it was not, when the page gave no pixels to write or
    /// when memory ran out. pPalette, when given and the page is 8-bit, receives the 256 palette entries.
    INT DecodeFile(FxPage* pPage, LPCSTR pszFileName, FxPcxPaletteEntry* pPalette);
    /// The same from a whole file already in memory.
    INT DecodeMemory(FxPage* pPage, const BYTE* pFile, std::size_t nFileSize, FxPcxPaletteEntry* pPalette);

    /// Reads the header, the palette of a one-plane file and the packed data. 0 when the file cannot be opened,
    /// is no supported PCX, is too short for its header (or palette), or does not fit in memory.
    INT LoadFile(LPCSTR pszFileName);
    /// The same from a whole file already in memory.
    INT LoadMemory(const BYTE* pFile, std::size_t nFileSize);

    /// Reads only the header: width (bytes per line), height (lines) and 8 or 24 bits (untouched for other
    /// plane counts). 0 when the file cannot be opened or its header is short or of an unsupported kind.
    INT GetInfo(LPCSTR pszFileName, SIZE& size, INT& nBits);

    /// Reads the file as DecodeFile would for a page of nLines lines, without a page and without trace
    /// lines: 1 when all of those lines would be drawn, 0 (with the reason) when the file would be
    /// refused, would draw nothing, or its data ends before its last line.
    INT CheckFile(LPCSTR pszFileName, INT nLines);

    /// Why the last call refused the file or did not draw all of it, as stb gives its failure reason: a
    /// short code and a phrase for people ("cut-short", "its picture data ends in line 241 of 480").
    /// Both are empty when the last file was read whole. The code is one of the REASON_ names.
    const char* GetReasonCode() const { return m_pszReasonCode; }
    /// The phrase of the same reason.
    const char* GetReason() const { return m_szReason; }

    static constexpr const char* REASON_OPEN = "open";            ///< the file cannot be opened or read
    static constexpr const char* REASON_HEADER = "short-header";  ///< shorter than its header
    static constexpr const char* REASON_VERSION = "version";      ///< a version before 5
    static constexpr const char* REASON_BITS = "bits";            ///< not 8 bits a plane
    static constexpr const char* REASON_PLANES = "planes";        ///< not 1 or 3 planes: nothing is drawn
    static constexpr const char* REASON_PALETTE = "no-palette";   ///< one plane, too short for its palette
    static constexpr const char* REASON_COLUMNS = "no-columns";   ///< lines of 0 bytes: nothing is drawn
    static constexpr const char* REASON_LINES = "no-lines";       ///< last line above the first: nothing is drawn
    static constexpr const char* REASON_SIZE = "too-large";       ///< more data than 2 GiB
    static constexpr const char* REASON_MEMORY = "out-of-memory"; ///< memory ran out
    static constexpr const char* REASON_DEPTH = "no-converter";   ///< no conversion into the page's depth
    static constexpr const char* REASON_PAGE = "no-page";         ///< the page could not be locked
    static constexpr const char* REASON_CUT = "cut-short";        ///< the data ends before the last line

    /// The 256 palette entries of the last one-plane file loaded.
    const FxPcxPaletteEntry* GetPalette() const { return m_palette; }

private:
    /// Converts the loaded data into the destination fields; FALSE only when a line buffer could not be had.
    BOOL Decode();
    BOOL Decode8To8();
    BOOL Decode8To16();
    BOOL Decode24To16();
    BOOL Decode24To24();

    /// Checks the header (and, unless bHeaderOnly, the file length) and traces a refusal.
    INT TakeHeader(const BYTE* pHeader, std::uint64_t nFileSize, BOOL bHeaderOnly);
    void ClearReason();
    void SetReason(const char* code, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Sets the reason for a loaded header whose picture would draw nothing; FALSE then.
    BOOL CheckDrawable(const BYTE* pHeader, BOOL bPlanes);
    // The reason for a picture whose data ended in line y (from 0), before its last line.
    void SetCutShort(INT y);
    void TakePalette(const BYTE* pTriples);
    /// Sets the source depth and line fields from the header and allocates the packed data block (or, when
    /// pBorrowed is given, decodes from it: it must outlive the decoding).
    BOOL TakeData(std::size_t nDataSize, const BYTE* pBorrowed = nullptr);
    INT TakeMemory(const BYTE* pFile, std::size_t nFileSize, BOOL bCopy);
    INT DecodeLoaded(FxPage* pPage, FxPcxPaletteEntry* pPalette);
    void FreeData();
    /// Encoding 0: the lines are stored as they are, without packing.
    bool IsRaw() const { return m_header[2] == 0; }

    template <class Store>
    BOOL DecodeOnePlane(Store store);
    template <class Store>
    BOOL DecodeThreePlanes(Store store);

    FxPcxPaletteEntry m_palette[PALETTE_ENTRIES];
    BYTE m_header[HEADER_SIZE];
    BYTE* m_pData;           ///< owned packed data, or null when it is borrowed
    const BYTE* m_pPacked;   ///< the packed data decoded from: m_pData or the caller's file in memory
    INT m_nDataSize;
    INT m_nBytesPerLine;
    INT m_nLines;
    INT m_nSrcBits;
    INT m_nDestWidth;
    INT m_nDestHeight;
    INT m_nDestBits;
    BYTE* m_pDestBits;
    BOOL m_bQuiet;  // no trace lines (CheckFile)
    const char* m_pszReasonCode;
    char m_szReason[160];
};
