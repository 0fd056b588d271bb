// Plain pages in ordinary memory.
#include "gfx/fxPage.h"

#include <new>

#include "platform/afx/afxDebug.h"

FxPage::FxPage() : m_pBits(nullptr), m_nWidth(0), m_nHeight(0), m_nBits(0) {}

FxPage::~FxPage() { Free(); }

BOOL FxPage::Create(INT nWidth, INT nHeight, INT nBits)
{
    ASSERT(nWidth > 0);
    ASSERT(nHeight > 0);
    Free();
    const std::size_t bytes = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) *
                              static_cast<std::size_t>(nBits / 8);
    m_pBits = new (std::nothrow) BYTE[bytes];
    ASSERT(m_pBits != nullptr);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBits = nBits;
    return TRUE;
}

void FxPage::Free()
{
    delete[] m_pBits;
    m_pBits = nullptr;
}

BYTE* FxPage::Lock() { return m_pBits; }

void FxPage::Unlock() {}
