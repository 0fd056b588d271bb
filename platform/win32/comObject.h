// The one home of reference counting for the objects behind the stand-ins' interfaces.
#pragma once

#include <atomic>

#include "platform/win32/comBase.h"

namespace fennic::win32 {

// QueryInterface, AddRef and Release for an object behind one or more interfaces. The object says
// which interfaces it answers in Find (null for any other), and what the last Release does in
// LastRelease (by default it deletes the object). The count starts at 1, for whoever made the object;
// a Release of a count already at 0 does nothing and returns 0.
template <class... Interfaces>
class ComObject : public Interfaces... {
public:
    HRESULT QueryInterface(REFIID riid, void** object) final
    {
        if (!object)
            return E_POINTER;
        *object = Find(riid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG AddRef() final { return ++m_refs; }

    ULONG Release() final
    {
        ULONG left = m_refs.load();
        do {
            if (left == 0)
                return 0;
        } while (!m_refs.compare_exchange_weak(left, left - 1));
        if (--left == 0)
            LastRelease();
        return left;
    }

protected:
    ~ComObject() override = default;

    // The interface of this object that riid names, or null.
    virtual void* Find(REFIID riid) = 0;
    virtual void LastRelease() { delete this; }

private:
    std::atomic<ULONG> m_refs{1};
};

}  // namespace fennic::win32
