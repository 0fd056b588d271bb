/// A page: a width x height pixel buffer, rows one after the other with no gap.
/// \file
#pragma once

#include "platform/win32/winTypes.h"

/// A page: a width x height pixel buffer of 8, 16 or 24 bits, rows one after the other with no gap.
class FxPage {
public:
    FxPage();
    virtual ~FxPage();

    FxPage(const FxPage&) = delete;
    FxPage& operator=(const FxPage&) = delete;

    /// Allocates width x height x (bits / 8) bytes, not cleared; frees any buffer held first.
    /// FALSE, with the page left empty (no buffer, zero size), when the memory cannot be had.
    BOOL Create(INT nWidth, INT nHeight, INT nBits);
    /// Frees the buffer; the page is empty afterwards.
    void Free();

    /// Pointer to the first pixel, or null; give access back with Unlock.
    virtual BYTE* Lock();
    /// Ends the access that Lock began.
    virtual void Unlock();

    /// Width in pixels.
    INT GetWidth() const { return m_nWidth; }
    /// Height in rows.
    INT GetHeight() const { return m_nHeight; }
    /// Bits per pixel: 8, 16 or 24.
    INT GetBits() const { return m_nBits; }

protected:
    /// The buffer and its shape.
    ///@{
    BYTE* m_pBits;
    INT m_nWidth;
    INT m_nHeight;
    INT m_nBits;
    ///@}
};
