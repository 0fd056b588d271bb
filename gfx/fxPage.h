// A page: a width x height pixel buffer, rows one after the other with no gap.
#pragma once

#include "platform/win32/winTypes.h"

class FxPage {
public:
    FxPage();
    virtual ~FxPage();

    FxPage(const FxPage&) = delete;
    FxPage& operator=(const FxPage&) = delete;

    // Allocates width x height x (bits / 8) bytes, not cleared; frees any buffer held first.
    // FALSE, with the page left empty (no buffer, zero size), when the memory cannot be had.
    BOOL Create(INT nWidth, INT nHeight, INT nBits);
    void Free();

    // Pointer to the first pixel, or null; give access back with Unlock.
    virtual BYTE* Lock();
    virtual void Unlock();

    INT GetWidth() const { return m_nWidth; }
    INT GetHeight() const { return m_nHeight; }
    INT GetBits() const { return m_nBits; }

protected:
    BYTE* m_pBits;
    INT m_nWidth;
    INT m_nHeight;
    INT m_nBits;
};
