// The framework's device-context object: a holder for a device-context handle.
#pragma once

#include "platform/win32/winTypes.h"

// There is no drawing library behind the handle here; the object only carries it between the
// surface that gave it out and the surface that takes it back.
class CDC {
public:
    CDC();
    virtual ~CDC();

    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Takes the handle; the object must not hold one already.
    BOOL Attach(HDC hDC);
    // Gives the handle back and holds none.
    HDC Detach();
    HDC GetSafeHdc() const { return m_hDC; }

    HDC m_hDC;
};
