// The segmented encoder: segments cut as the frames come, each encoded whole by one of a pool of
// threads, and written in order by whichever thread finds the next one ready.
#include "app/videoSegments.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

#include "app/videoCodecs.h"

namespace {

struct Segment {
    std::int64_t index = 0;
    std::int64_t feedEnd = 0;  // the number of the frame after the last it is given
    std::vector<AVFrame*> frames;
    // The packets kept, by their pts: those of the frames given only to settle or to look ahead are not.
    std::int64_t keepFrom = std::numeric_limits<std::int64_t>::min();
    std::int64_t keepTo = std::numeric_limits<std::int64_t>::max();
    std::vector<AVPacket*> packets;
    bool encoded = false;

    ~Segment()
    {
        for (AVFrame*& frame : frames)
            av_frame_free(&frame);
        for (AVPacket*& packet : packets)
            av_packet_free(&packet);
    }
};

}  // namespace

struct SegmentedEncoder::State {
    Shape shape;
    Opener open;
    Writer write;
    std::int64_t framesAdded = 0;                // on the adding thread only, as are the two below
    std::deque<std::unique_ptr<Segment>> filling;  // cut, still taking frames
    std::deque<AVFrame*> recent;                   // the last `before` frames, for the next segment

    std::mutex lock;
    std::condition_variable changed;
    std::map<std::int64_t, std::unique_ptr<Segment>> pending;  // handed to the pool and not yet written
    std::deque<Segment*> waiting;                              // of those, the ones no thread has taken
    std::int64_t nextToWrite = 0;
    bool writing = false;  // one thread writes at a time, the others leave their segments to it
    bool closing = false;
    std::string failure;
    std::vector<std::thread> threads;

    ~State()
    {
        for (AVFrame*& frame : recent)
            av_frame_free(&frame);
    }

    void Fail(const std::string& why)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (failure.empty())
            failure = why;
        changed.notify_all();
    }

    bool Failed(std::string* error)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (failure.empty())
            return false;
        *error = failure;
        return true;
    }

    // The whole segment through a new encoder, its frames let go as they are sent.
    bool Encode(Segment& segment, std::string* error)
    {
        AVCodecContext* codec = open(error);
        if (!codec)
            return false;
        const std::string name = codec->codec->name;
        AVPacket* packet = av_packet_alloc();
        bool ok = packet != nullptr;
        if (!ok)
            *error = "out of memory for the " + name + " encoder";
        for (std::size_t i = 0; ok && i <= segment.frames.size(); ++i) {
            AVFrame* frame = i < segment.frames.size() ? segment.frames[i] : nullptr;
            int result = avcodec_send_frame(codec, frame);
            if (frame)
                av_frame_free(&segment.frames[i]);
            if (result < 0) {
                *error = "the " + name + " encoder refused a frame: " + AvError(result);
                ok = false;
            }
            while (ok) {
                result = avcodec_receive_packet(codec, packet);
                if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                    break;
                if (result < 0) {
                    *error = "the " + name + " encoder failed: " + AvError(result);
                    ok = false;
                    break;
                }
                if (packet->pts < segment.keepFrom || packet->pts >= segment.keepTo) {
                    av_packet_unref(packet);
                    continue;
                }
                AVPacket* kept = av_packet_alloc();
                if (!kept) {
                    *error = "out of memory for the " + name + " encoder";
                    ok = false;
                    break;
                }
                av_packet_move_ref(kept, packet);
                segment.packets.push_back(kept);
            }
        }
        segment.frames.clear();
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        return ok;
    }

    // Writes the segments that are next in turn and encoded, unless another thread is at it.
    void WriteReady(std::unique_lock<std::mutex>& guard)
    {
        while (!writing && failure.empty()) {
            const auto next = pending.find(nextToWrite);
            if (next == pending.end() || !next->second->encoded)
                return;
            std::unique_ptr<Segment> segment = std::move(next->second);
            pending.erase(next);
            writing = true;
            guard.unlock();
            std::string why;
            bool ok = true;
            for (AVPacket* packet : segment->packets)
                if (!(ok = write(packet, &why)))
                    break;
            segment.reset();
            guard.lock();
            writing = false;
            ++nextToWrite;
            if (!ok && failure.empty())
                failure = why;
            changed.notify_all();
        }
    }

    void Work()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            changed.wait(guard, [&] { return !waiting.empty() || closing || !failure.empty(); });
            if (!failure.empty() || waiting.empty())
                return;
            Segment* segment = waiting.front();
            waiting.pop_front();
            guard.unlock();
            std::string why;
            const bool ok = Encode(*segment, &why);
            guard.lock();
            segment->encoded = true;
            if (!ok && failure.empty())
                failure = why;
            changed.notify_all();
            WriteReady(guard);
        }
    }

    // Gives a whole segment to the pool, waiting while as many as it can hold are not yet written.
    bool Hand(std::unique_ptr<Segment> segment, std::string* error)
    {
        std::unique_lock<std::mutex> guard(lock);
        const std::size_t room = static_cast<std::size_t>(shape.workers) + 1;
        changed.wait(guard, [&] { return pending.size() < room || !failure.empty(); });
        if (!failure.empty()) {
            *error = failure;
            return false;
        }
        Segment* given = segment.get();
        pending[segment->index] = std::move(segment);
        waiting.push_back(given);
        changed.notify_all();
        return true;
    }

    // A copy of the frame for one segment alone. No two threads share a buffer: FFmpeg's own count of
    // a buffer's holders is not one the thread checker sees, and the copies cost little beside encoding.
    // A frame that repeats the one before shares that one's copy inside the segment.
    bool Take(std::vector<AVFrame*>& into, const AVFrame* frame, bool repeat, std::string* error)
    {
        AVFrame* copy = nullptr;
        if (repeat && !into.empty()) {
            copy = av_frame_clone(into.back());
            if (copy)
                copy->pts = frame->pts;
        } else if ((copy = av_frame_alloc())) {
            copy->format = frame->format;
            copy->width = frame->width;
            copy->height = frame->height;
            copy->nb_samples = frame->nb_samples;
            copy->sample_rate = frame->sample_rate;
            if (av_channel_layout_copy(&copy->ch_layout, &frame->ch_layout) < 0 || av_frame_get_buffer(copy, 0) < 0 ||
                av_frame_copy(copy, frame) < 0 || av_frame_copy_props(copy, frame) < 0)
                av_frame_free(&copy);
        }
        if (!copy) {
            *error = "out of memory for the frames to encode";
            return false;
        }
        into.push_back(copy);
        return true;
    }
};

SegmentedEncoder::SegmentedEncoder(const Shape& shape, Opener open, Writer write) : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.shape = shape;
    s.shape.frames = std::max(shape.frames, 1);
    // Frames to settle or to look ahead come from the segments beside only.
    s.shape.before = std::clamp(shape.before, 0, s.shape.frames);
    s.shape.after = std::clamp(shape.after, 0, s.shape.frames);
    s.shape.workers = std::max(shape.workers, 1);
    s.open = std::move(open);
    s.write = std::move(write);
    for (int i = 0; i < s.shape.workers; ++i)
        s.threads.emplace_back([&s] { s.Work(); });
}

SegmentedEncoder::~SegmentedEncoder()
{
    State& s = *m_state;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.closing = true;
        if (s.failure.empty())
            s.failure = "abandoned";
        s.changed.notify_all();
    }
    for (std::thread& thread : s.threads)
        if (thread.joinable())
            thread.join();
}

bool SegmentedEncoder::Add(const AVFrame* frame, bool repeat, std::string* error)
{
    State& s = *m_state;
    if (s.Failed(error))
        return false;
    const Shape& shape = s.shape;
    const std::int64_t number = s.framesAdded++;
    if (number % shape.frames == 0) {
        auto segment = std::make_unique<Segment>();
        segment->index = number / shape.frames;
        segment->feedEnd = number + shape.frames + shape.after;
        // Its packets begin with its own first frame's; the segment before keeps those that come earlier.
        if (segment->index > 0 && shape.before > 0)
            segment->keepFrom = frame->pts - shape.delay;
        if (!s.filling.empty() && shape.after > 0)
            s.filling.back()->keepTo = frame->pts - shape.delay;
        for (const AVFrame* earlier : s.recent)
            if (!s.Take(segment->frames, earlier, false, error))
                return false;
        s.filling.push_back(std::move(segment));
    }
    for (const std::unique_ptr<Segment>& segment : s.filling)
        if (!s.Take(segment->frames, frame, repeat, error))
            return false;
    if (shape.before > 0) {
        std::vector<AVFrame*> copy;
        if (!s.Take(copy, frame, false, error))
            return false;
        s.recent.push_back(copy.front());
        if (s.recent.size() > static_cast<std::size_t>(shape.before)) {
            av_frame_free(&s.recent.front());
            s.recent.pop_front();
        }
    }
    while (!s.filling.empty() && s.filling.front()->feedEnd == number + 1) {
        std::unique_ptr<Segment> whole = std::move(s.filling.front());
        s.filling.pop_front();
        if (!s.Hand(std::move(whole), error))
            return false;
    }
    return true;
}

bool SegmentedEncoder::Finish(std::string* error)
{
    State& s = *m_state;
    while (!s.filling.empty()) {
        std::unique_ptr<Segment> last = std::move(s.filling.front());
        s.filling.pop_front();
        if (!s.Hand(std::move(last), error))
            return false;
    }
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.closing = true;
        s.changed.notify_all();
    }
    for (std::thread& thread : s.threads)
        thread.join();
    s.threads.clear();
    // Each thread wrote what it could before it left: the last one to finish wrote the rest.
    return !s.Failed(error);
}
