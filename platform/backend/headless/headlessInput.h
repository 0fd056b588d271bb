// The headless keyboard: keys held by a script against the virtual clock.
#pragma once

#include <cstdint>


namespace fennic::backend {

// The headless keyboard: keys held by a script. Times are virtual-clock milliseconds
// (virtual_clock::Elapsed), so a script plays out the same on every run.
namespace scripted_keys {

// Holds or releases a key from now on.
void SetKey(int virtualKey, bool down);
// Holds a key from virtual time fromMs (inclusive) until untilMs (exclusive; 0 means for ever).
void HoldBetween(int virtualKey, std::uint64_t fromMs, std::uint64_t untilMs = 0);
// Releases every key and forgets every script.
void Reset();

}  // namespace scripted_keys
}  // namespace fennic::backend
