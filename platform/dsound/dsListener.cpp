// The listener's defaults, its commit, and the hooks that let 3D voices follow it.
#include "platform/dsound/dsListener.h"

#include <algorithm>

namespace fennic::dsound {
namespace {

struct HookEntry {
    ListenerHook hook;
    void* context;
};

std::vector<HookEntry>& Hooks()
{
    static std::vector<HookEntry>* hooks = new std::vector<HookEntry>;
    return *hooks;
}

DS3DLISTENER DefaultListener()
{
    DS3DLISTENER l{};
    l.dwSize = sizeof(DS3DLISTENER);
    l.vOrientFront = {0.0f, 0.0f, 1.0f};
    l.vOrientTop = {0.0f, 1.0f, 0.0f};
    l.flDistanceFactor = DS3D_DEFAULTDISTANCEFACTOR;
    l.flRolloffFactor = DS3D_DEFAULTROLLOFFFACTOR;
    l.flDopplerFactor = DS3D_DEFAULTDOPPLERFACTOR;
    return l;
}

}  // namespace

ListenerState::ListenerState() : DeferredRecord(DefaultListener()) {}

void ListenerState::Reset()
{
    current = deferred = DefaultListener();
    hasDeferred = false;
}

ListenerState& SharedListener()
{
    static ListenerState* listener = new ListenerState;
    return *listener;
}

void AddListenerHook(ListenerHook hook, void* context) { Hooks().push_back({hook, context}); }

void RemoveListenerHook(ListenerHook hook, void* context)
{
    auto& hooks = Hooks();
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(),
                               [&](const HookEntry& e) { return e.hook == hook && e.context == context; }),
                hooks.end());
}

void RunListenerHooks(bool commit)
{
    for (const HookEntry& entry : Hooks())
        entry.hook(entry.context, commit);
}

}  // namespace fennic::dsound
