/// Writes pictures as PCX version 5 files that FxPcxDecoder and other programs read back exactly.
/// \file
#pragma once

#include <string>
#include <vector>

#include "image/fxPcxDecoder.h"
#include "platform/win32/winTypes.h"

class FxPage;

/// Every picture is written run-length packed with lines of even length (odd widths get one pad byte of 0):
/// 8-bit indices as one plane followed by the palette marker and the 256-colour palette, true colour as
/// three planes (red, green, blue). Files are written beside their target and renamed into place, so a
/// failed write never leaves a half-written file. The largest picture is 65534 x 65536.
class FxPcxEncoder {
public:
    enum { MAX_WIDTH = 65534, MAX_HEIGHT = 65536 };

    /// A page of any kind: 8-bit pages need the palette their indices refer to; 16-bit pages are split
    /// through FxSplitTable (the current layout) and written as three planes; 24-bit pages hold R, G, B bytes.
    BOOL EncodePage(FxPage* pPage, LPCSTR pszFileName, const FxPcxPaletteEntry* pPalette = nullptr);

    /// Pixels as R, G, B bytes, rows without gaps.
    BOOL EncodeRGB24(LPCSTR pszFileName, const BYTE* pRgb, INT nWidth, INT nHeight);
    /// 8-bit palette indices, rows without gaps, and the 256 colours they index.
    BOOL EncodeIndexed(LPCSTR pszFileName, const BYTE* pIndices, INT nWidth, INT nHeight,
                       const FxPcxPaletteEntry* pPalette);

    /// The same pictures as whole files in memory.
    ///@{
    BOOL PackRGB24(std::vector<BYTE>& file, const BYTE* pRgb, INT nWidth, INT nHeight);
    BOOL PackIndexed(std::vector<BYTE>& file, const BYTE* pIndices, INT nWidth, INT nHeight,
                     const FxPcxPaletteEntry* pPalette);
    ///@}

    /// What went wrong in the last call that failed, as a sentence for the user; empty after a success.
    const std::string& GetError() const { return m_error; }

private:
    BOOL Fail(const std::string& error);
    BOOL CheckSize(INT nWidth, INT nHeight);
    BOOL WriteWhole(LPCSTR pszFileName, const std::vector<BYTE>& file);

    std::string m_error;
};
