// Plain pages in ordinary memory.
#include "gfx/fxPage.h"

#include <cstdint>
#include <new>

#include "platform/afx/afxDebug.h"

FxPage::FxPage() : m_pBits(nullptr), m_nWidth(0), m_nHeight(0), m_nBits(0) {}

FxPage::~FxPage() { Free(); }

BOOL FxPage::Create(INT nWidth, INT nHeight, INT nBits)
{
    ASSERT(nWidth > 0);
    ASSERT(nHeight > 0);
    Free();
    m_nWidth = m_nHeight = m_nBits = 0;
    if (nWidth <= 0 || nHeight <= 0 || nBits < 0)
        return FALSE;

    // Sizes that cannot be addressed are refused rather than wrapped into a small buffer.
    const std::uint64_t width = static_cast<std::uint64_t>(nWidth);
    const std::uint64_t height = static_cast<std::uint64_t>(nHeight);
    const std::uint64_t pixelBytes = static_cast<std::uint64_t>(nBits / 8);
    const std::uint64_t limit = static_cast<std::uint64_t>(PTRDIFF_MAX);
    if (pixelBytes != 0 && width * height > limit / pixelBytes)
        return FALSE;
    const std::size_t bytes = static_cast<std::size_t>(width * height * pixelBytes);

    m_pBits = new (std::nothrow) BYTE[bytes];
    if (!m_pBits)
        return FALSE;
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
