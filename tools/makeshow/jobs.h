// The show maker's picture jobs: pictures read and converted side by side, within a memory budget that
// they share, so that a job waits for memory rather than fails for want of it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tools/makeshow/pictureConvert.h"

namespace makeshow {

// Bytes that jobs hold together, at most the total; a job larger than the whole total runs alone.
class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t total) : m_total(total > 0 ? total : 1) {}

    // Waits until `bytes` fit beside what the other jobs hold, or until no job holds any; returns what
    // was taken (at most the total), to be given back.
    std::uint64_t Take(std::uint64_t bytes);
    // The same without waiting: false, taking nothing, when it would wait.
    bool TryTake(std::uint64_t bytes, std::uint64_t* taken);
    void Give(std::uint64_t taken);

    std::uint64_t Total() const { return m_total; }
    std::uint64_t Held() const;

private:
    bool Fits(std::uint64_t bytes) const { return m_held == 0 || m_held + bytes <= m_total; }

    const std::uint64_t m_total;
    std::uint64_t m_held = 0;
    mutable std::mutex m_lock;
    std::condition_variable m_freed;
};

// The budget the machine allows this process now: half of the least of its free memory, the room left
// under its address-space and data limits and under its control group's limit; at least 64 MiB.
std::uint64_t MachineMemoryBudget();
// Whether the process has an address-space or data limit, which the libraries it loads count against.
bool AddressSpaceLimited();

// "512M", "2G", "1.5G", "800K" or a number of bytes (K, M, G, T are powers of 1024). False unless it is
// at least 1 MiB and at most 1 PiB.
bool ParseMemorySize(const std::string& text, std::uint64_t& bytes);
// "315 MiB", "1.5 GiB".
std::string MemoryText(std::uint64_t bytes);

// Whether a reader's or converter's reason says that memory ran out.
bool RanOutOfMemory(const std::string& reason);

struct Converted {
    bool ok = false;
    bool outOfMemory = false;  // memory ran out even when the picture was worked on alone
    std::vector<std::uint8_t> pcx;  // the picture of the show as its PCX file, made by the job
    std::string reason;
};

// The processors this process may run on (its affinity mask, as `taskset` sets it); at least 1.
int UsableProcessors();

// The jobs for converting this many pictures when none are asked for: one a processor, or one a
// picture when there are at most twice as many pictures as processors, so that the processors share
// them all and they end together, rather than a second round of a few pictures leaving most idle.
int DefaultJobs(std::size_t pictures);

// Runs `work` on up to `threads` threads, this one among them, and returns when every one has ended;
// `started`, when given, is called once the others are begun. Without room for another thread (an
// address-space limit) the ones begun do the work.
void RunOnThreads(int threads, const std::function<void()>& work, const std::function<void()>& started = {});

// What a batch tells and asks as it goes.
struct BatchHooks {
    // Each picture as it ends (its index in the batch and its result), on the job's thread.
    std::function<void(std::size_t, const Converted&)> done;
    // Once this says so, the pictures not begun are left undone (not ok, no reason).
    std::function<bool()> stop;
    // Once every job's thread has begun (threads begun later may wait for a library being loaded).
    std::function<void()> started;
};

// Reads and converts files[first, last) on up to `jobs` threads within the budget; results in the
// files' order.
std::vector<Converted> ConvertBatch(const std::vector<std::string>& files, std::size_t first, std::size_t last,
                                    const ConvertOptions& options, int jobs, MemoryBudget& budget,
                                    const BatchHooks& hooks);

}  // namespace makeshow
