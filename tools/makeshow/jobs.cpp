// Picture jobs side by side within a shared memory budget, and the budget the machine allows.
#include "tools/makeshow/jobs.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <thread>

#include "image/fxPcxEncoder.h"
#include "tools/makeshow/pictureRead.h"

namespace makeshow {

std::uint64_t MemoryBudget::Take(std::uint64_t bytes)
{
    bytes = std::min(bytes, m_total);
    std::unique_lock<std::mutex> guard(m_lock);
    m_freed.wait(guard, [&] { return Fits(bytes); });
    m_held += bytes;
    return bytes;
}

bool MemoryBudget::TryTake(std::uint64_t bytes, std::uint64_t* taken)
{
    bytes = std::min(bytes, m_total);
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Fits(bytes))
        return false;
    m_held += bytes;
    *taken = bytes;
    return true;
}

void MemoryBudget::Give(std::uint64_t taken)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_held -= std::min(taken, m_held);
    }
    m_freed.notify_all();
}

std::uint64_t MemoryBudget::Held() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_held;
}

namespace {

constexpr std::uint64_t kMiB = 1024ull * 1024;
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// A "Name: N kB" line of a /proc file, in bytes; kUnlimited when it is not there.
std::uint64_t ProcKilobytes(const char* file, const std::string& name)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + ":", 0) == 0)
            return std::strtoull(line.c_str() + name.size() + 1, nullptr, 10) * 1024;
    }
    return kUnlimited;
}

// A file that holds one number of bytes (or "max"); kUnlimited when it holds none.
std::uint64_t NumberIn(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string text;
    if (!(in >> text) || text.empty() || text[0] < '0' || text[0] > '9')
        return kUnlimited;
    return std::strtoull(text.c_str(), nullptr, 10);
}

// Room left under a resource limit, for a use of `used` bytes.
std::uint64_t UnderLimit(int resource, std::uint64_t used)
{
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || used == kUnlimited)
        return kUnlimited;
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

// Room left under the control group's memory limit (cgroup v2).
std::uint64_t UnderGroupLimit()
{
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("0::", 0) != 0)
            continue;
        const std::filesystem::path group = std::filesystem::path("/sys/fs/cgroup") / line.substr(3).substr(1);
        const std::uint64_t most = NumberIn(group / "memory.max");
        const std::uint64_t used = NumberIn(group / "memory.current");
        if (most == kUnlimited || used == kUnlimited)
            return kUnlimited;
        return most > used ? most - used : 0;
    }
    return kUnlimited;
}

}  // namespace

std::uint64_t MachineMemoryBudget()
{
    std::uint64_t room = ProcKilobytes("/proc/meminfo", "MemAvailable");
    if (room == kUnlimited) {
        const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
        room = pages > 0 && size > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size) : 1024 * kMiB;
    }
    room = std::min(room, UnderLimit(RLIMIT_AS, ProcKilobytes("/proc/self/status", "VmSize")));
    room = std::min(room, UnderLimit(RLIMIT_DATA, ProcKilobytes("/proc/self/status", "VmData")));
    room = std::min(room, UnderGroupLimit());
    // Half: the estimates leave out the decoders' own tables, the threads' stacks and the allocator's slack.
    return std::max<std::uint64_t>(room / 2, 64 * kMiB);
}

bool AddressSpaceLimited()
{
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            return true;
    }
    return false;
}

bool ParseMemorySize(const std::string& text, std::uint64_t& bytes)
{
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0]))))
        return false;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    const std::string unit = end;
    double scale = 1;
    if (unit == "K" || unit == "k" || unit == "KiB")
        scale = 1024.0;
    else if (unit == "M" || unit == "m" || unit == "MiB")
        scale = 1024.0 * 1024;
    else if (unit == "G" || unit == "g" || unit == "GiB")
        scale = 1024.0 * 1024 * 1024;
    else if (unit == "T" || unit == "t" || unit == "TiB")
        scale = 1024.0 * 1024 * 1024 * 1024;
    else if (!unit.empty())
        return false;
    const double value = number * scale;
    if (!std::isfinite(value) || value < static_cast<double>(kMiB) || value > 1024.0 * 1024 * 1024 * 1024 * 1024)
        return false;
    bytes = static_cast<std::uint64_t>(value);
    return true;
}

std::string MemoryText(std::uint64_t bytes)
{
    char text[32];
    if (bytes >= 1024 * kMiB)
        std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(bytes) / static_cast<double>(1024 * kMiB));
    else
        std::snprintf(text, sizeof text, "%llu MiB", static_cast<unsigned long long>((bytes + kMiB / 2) / kMiB));
    return text;
}

bool RanOutOfMemory(const std::string& reason) { return reason.find("not enough memory") != std::string::npos; }

namespace {

// How the show maker reads a picture: for the show's frame.
ReadOptions ReadingFor(const ConvertOptions& options)
{
    ReadOptions reading;
    reading.frameWidth = kShowWidth;
    reading.frameHeight = kShowHeight;
    reading.mode = options.mode;
    return reading;
}

// Reads and converts one picture with `taken` bytes of the budget held, and packs it as its PCX file
// here, on the job's thread, rather than one after another when the show is written.
bool ConvertOne(const std::string& path, const ConvertOptions& options, Converted& result)
{
    std::vector<std::uint8_t> frame;
    result.pcx.clear();
    result.reason.clear();
    {
        ReadPicture read;  // gone before the packing, which needs only the frame
        if (!ReadPictureFile(path, read, result.reason, ReadingFor(options)) ||
            !ConvertPicture(read, options, frame, result.reason))
            return false;
    }
    FxPcxEncoder encoder;
    if (!encoder.PackRGB24(result.pcx, frame.data(), kShowWidth, kShowHeight)) {
        result.reason = encoder.GetError();
        return false;
    }
    return true;
}

// What reading and converting the picture will take, from its header alone.
std::uint64_t EstimateOf(const std::string& path, const ConvertOptions& options)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    const std::uint64_t fileBytes = ec ? 0 : static_cast<std::uint64_t>(size);
    PictureHeader header;
    std::string reason;
    // A file whose header is refused is refused by the reader as soon: little memory.
    if (!ReadPictureHeader(path, header, reason))
        return fileBytes + 8 * kMiB;
    return ReadMemoryEstimate(header, fileBytes, ReadingFor(options));
}

}  // namespace

int UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int DefaultJobs(std::size_t pictures)
{
    const int processors = UsableProcessors();
    return pictures > static_cast<std::size_t>(processors) && pictures <= 2 * static_cast<std::size_t>(processors)
               ? static_cast<int>(pictures)
               : processors;
}

std::vector<Converted> ConvertBatch(const std::vector<std::string>& files, std::size_t first, std::size_t last,
                                    const ConvertOptions& options, int jobs, MemoryBudget& budget,
                                    const BatchHooks& hooks)
{
    std::vector<Converted> results(last - first);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < results.size();) {
            if (hooks.stop && hooks.stop())
                return;
            Converted& result = results[i];
            const std::string& path = files[first + i];
            const std::uint64_t need = EstimateOf(path, options);
            std::uint64_t taken = budget.Take(need);
            const bool alone = taken == budget.Total();
            result.ok = ConvertOne(path, options, result);
            budget.Give(taken);
            // Memory that ran out beside other jobs may be there alone: once more, with the whole budget.
            if (!result.ok && RanOutOfMemory(result.reason) && !alone) {
                taken = budget.Take(budget.Total());
                result.ok = ConvertOne(path, options, result);
                budget.Give(taken);
            }
            result.outOfMemory = !result.ok && RanOutOfMemory(result.reason);
            if (hooks.done)
                hooks.done(i, result);
        }
    };
    RunOnThreads(static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), results.size())),
                 work, hooks.started);
    return results;
}

void RunOnThreads(int threads, const std::function<void()>& work, const std::function<void()>& started)
{
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    if (started)
        started();
    work();
    for (std::thread& thread : pool)
        thread.join();
}

}  // namespace makeshow
