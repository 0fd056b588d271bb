/// The stream lock: guards the stream list and every stream buffer against the caller's thread and the workers.
/// \file
#pragma once

#include <functional>

class FxDSStreamBuffer;

namespace fennic::stream {

/// Holds the stream lock; a thread that already holds it may take it again.
class LockScope {
public:
    LockScope();
    ~LockScope();
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;
};

/// With the lock held: lets it go completely, waits until done() is true (checked under the lock)
/// and takes it back as deeply as before.
void WaitUnlocked(const std::function<bool()>& done);
/// Takes every list entry of the buffer away.
void ForgetStream(FxDSStreamBuffer* buffer);

/// Wakes the threads in WaitUnlocked to look again.
void NotifyChange();

}  // namespace fennic::stream
