// The stream list and the stream lock that guards it and the buffers it names.
#include <condition_variable>
#include <mutex>

#include "sound/fxDSStreamBuffer.h"
#include "sound/fxDSStreamLock.h"

CObArray& g_fxdsStreams = *new CObArray;  // lives as long as any worker might read it

namespace fennic::stream {
namespace {

struct StreamLock {
    std::mutex lock;
    std::condition_variable changed;
};

StreamLock& TheLock()
{
    // Never destroyed: a worker may still let go of its last buffer while the process ends.
    static StreamLock* lock = new StreamLock;
    return *lock;
}

thread_local int t_depth = 0;

}  // namespace

LockScope::LockScope()
{
    if (t_depth++ == 0)
        TheLock().lock.lock();
}

LockScope::~LockScope()
{
    if (--t_depth == 0)
        TheLock().lock.unlock();
}

void WaitUnlocked(const std::function<bool()>& done)
{
    StreamLock& lock = TheLock();
    std::unique_lock<std::mutex> held(lock.lock, std::adopt_lock);
    const int depth = t_depth;
    t_depth = 0;
    lock.changed.wait(held, done);
    t_depth = depth;
    held.release();
}

void NotifyChange() { TheLock().changed.notify_all(); }

void ForgetStream(FxDSStreamBuffer* buffer)
{
    LockScope lock;
    for (INT i = g_fxdsStreams.GetSize() - 1; i >= 0; --i)
        if (g_fxdsStreams.GetAt(i) == buffer)
            g_fxdsStreams.RemoveAt(i);
}

}  // namespace fennic::stream

void FxDSAddStream(FxDSStreamBuffer* pBuffer)
{
    ASSERT(pBuffer != nullptr);
    if (!pBuffer)
        return;
    fennic::stream::LockScope lock;
    g_fxdsStreams.Add(pBuffer);
    TRACE("Fennic> Thread item size: %d\n", static_cast<int>(g_fxdsStreams.GetSize()));
}

void FxDSRemoveStream(FxDSStreamBuffer* pBuffer)
{
    ASSERT(pBuffer != nullptr);
    fennic::stream::LockScope lock;
    for (INT i = 0; i < g_fxdsStreams.GetSize(); ++i) {
        ASSERT(g_fxdsStreams.GetAt(i) != nullptr);
        if (g_fxdsStreams.GetAt(i) == pBuffer) {
            g_fxdsStreams.RemoveAt(i);
            return;
        }
    }
}

INT FxDSStreamCount()
{
    fennic::stream::LockScope lock;
    return g_fxdsStreams.GetSize();
}

FxDSStreamBuffer* FxDSGetStream(INT nIndex)
{
    fennic::stream::LockScope lock;
    return static_cast<FxDSStreamBuffer*>(g_fxdsStreams.GetAt(nIndex));
}
