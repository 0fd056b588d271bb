// The headless keyboard: keys held by scripts against the virtual clock; the cursor is only recorded.
#include <mutex>
#include <vector>

#include "platform/backend/headless/headlessClock.h"
#include "platform/backend/headless/headlessInput.h"
#include "platform/backend/input.h"

namespace fennic::backend {
namespace {

constexpr std::uint64_t kForever = ~std::uint64_t{0};

struct Hold {
    int virtualKey;
    std::uint64_t fromMs;
    std::uint64_t untilMs;  // exclusive; kForever for a key never released
};

struct Script {
    std::mutex lock;
    std::vector<Hold> holds;
};

Script& TheScript()
{
    static Script script;
    return script;
}

bool HeadlessKeyDown(int virtualKey)
{
    std::uint64_t now = virtual_clock::Elapsed();
    Script& script = TheScript();
    std::lock_guard<std::mutex> guard(script.lock);
    for (const Hold& hold : script.holds) {
        if (hold.virtualKey == virtualKey && now >= hold.fromMs && now < hold.untilMs)
            return true;
    }
    return false;
}

void HeadlessSetCursorVisible(bool) {}

void Release(Script& script, int virtualKey, std::uint64_t now)
{
    // Only a hold in force now ends; holds still to come stay. A hold that began now becomes empty.
    for (Hold& hold : script.holds) {
        if (hold.virtualKey == virtualKey && now >= hold.fromMs && now < hold.untilMs)
            hold.untilMs = now;
    }
    std::erase_if(script.holds, [](const Hold& hold) { return hold.untilMs <= hold.fromMs; });
}

}  // namespace

extern const InputDriver g_headlessInput = {"headless", HeadlessKeyDown, HeadlessSetCursorVisible};

namespace scripted_keys {

void SetKey(int virtualKey, bool down)
{
    std::uint64_t now = virtual_clock::Elapsed();
    Script& script = TheScript();
    std::lock_guard<std::mutex> guard(script.lock);
    if (down)
        script.holds.push_back({virtualKey, now, kForever});
    else
        Release(script, virtualKey, now);
}

void HoldBetween(int virtualKey, std::uint64_t fromMs, std::uint64_t untilMs)
{
    Script& script = TheScript();
    std::lock_guard<std::mutex> guard(script.lock);
    script.holds.push_back({virtualKey, fromMs, untilMs == 0 ? kForever : untilMs});
}

void Reset()
{
    Script& script = TheScript();
    std::lock_guard<std::mutex> guard(script.lock);
    script.holds.clear();
}

}  // namespace scripted_keys
}  // namespace fennic::backend
