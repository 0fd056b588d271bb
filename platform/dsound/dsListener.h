// The 3D listener's settings: what is in force and what waits for CommitDeferredSettings.
#pragma once

#include <functional>
#include <vector>

#include "platform/dsound/dsound.h"

namespace fennic::dsound {

// 3D settings in force and those waiting for CommitDeferredSettings.
template <typename Record>
struct DeferredRecord {
    Record current;
    Record deferred;
    bool hasDeferred = false;

    explicit DeferredRecord(const Record& start) : current(start), deferred(start) {}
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
    void Commit()
    {
        if (hasDeferred) {
            current = deferred;
            hasDeferred = false;
        }
    }
};

struct ListenerState : DeferredRecord<DS3DLISTENER> {
    ListenerState();
    void Reset();  // back to the defaults, nothing deferred
};

// The one listener of the output, guarded by the mixer's lock. 3D voices read it when their gains
// and pitch are worked out.
ListenerState& SharedListener();

// Called under the mixer's lock after every change of the listener in force (immediate or
// committed), so that 3D voices can follow; commit says the deferred settings are being committed,
// the buffers' own with the listener's. Registered by the 3D buffers; add and remove under the
// mixer's lock too.
using ListenerHook = void (*)(void* context, bool commit);
void AddListenerHook(ListenerHook hook, void* context);
void RemoveListenerHook(ListenerHook hook, void* context);
void RunListenerHooks(bool commit = false);

}  // namespace fennic::dsound
