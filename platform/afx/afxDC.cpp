// The device-context holder.
#include "platform/afx/afxDC.h"

#include "platform/afx/afxDebug.h"

CDC::CDC() : m_hDC(nullptr) {}

CDC::~CDC() = default;

BOOL CDC::Attach(HDC hDC)
{
    ASSERT(m_hDC == nullptr);
    if (!hDC || m_hDC)
        return FALSE;
    m_hDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    m_hDC = nullptr;
    return hDC;
}
