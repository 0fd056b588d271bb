// The 3D listener's settings: what is in force and what waits for CommitDeferredSettings.
#pragma once

#include <functional>
#include <vector>

#include "platform/dsound/dsound.h"

namespace fennic::dsound {

struct ListenerState {
    DS3DLISTENER current;
    DS3DLISTENER deferred;
    bool hasDeferred = false;

    ListenerState();
    // The record a change is made in: the deferred copy (started from the current one) or both.
    template <typename Change>
    void Apply(DWORD apply, Change change)
    {
        if (apply == DS3D_DEFERRED) {
            if (!hasDeferred) {
                deferred = current;
                hasDeferred = true;
            }
            change(deferred);
        } else {
            change(current);
            if (hasDeferred)
                change(deferred);
        }
    }
    void Commit();
    void Reset();  // back to the defaults, nothing deferred
};

// The one listener of the output, guarded by the mixer's lock. 3D voices read it when their gains
// and pitch are worked out.
ListenerState& SharedListener();

// Called under the mixer's lock after every change of the listener in force (immediate or
// committed), so that 3D voices can follow. Registered by the 3D buffers; add and remove under the
// mixer's lock too.
using ListenerHook = void (*)(void* context);
void AddListenerHook(ListenerHook hook, void* context);
void RemoveListenerHook(ListenerHook hook, void* context);
void RunListenerHooks();

}  // namespace fennic::dsound
