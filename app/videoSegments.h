// One stream encoded in independent segments on a pool of threads: each segment by an encoder of its own,
// opened with the same settings, and its packets handed on in the stream's order. For encoders that use
// only a few cores each (VP9 at small sizes, AAC), so that the export uses the machine's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

class SegmentedEncoder {
public:
    // An encoder for one segment, opened as the stream's first; null with the reason.
    using Opener = std::function<AVCodecContext*(std::string* error)>;
    // One packet, in the stream's order, its times in the encoder's time base. False with the reason.
    using Writer = std::function<bool(AVPacket* packet, std::string* error)>;

    struct Shape {
        int frames = 100;  // each segment's own frames
        // Frames before its own that its encoder is given to settle (a sound encoder's state), and after
        // them to look ahead as one encoder would; the packets they make are dropped.
        int before = 0;
        int after = 0;
        // How far before its frame the encoder's packet begins (its initial padding), in the time base.
        std::int64_t delay = 0;
        int workers = 1;
    };

    SegmentedEncoder(const Shape& shape, Opener open, Writer write);
    ~SegmentedEncoder();  // stops the threads; what is not written yet is dropped
    SegmentedEncoder(const SegmentedEncoder&) = delete;
    SegmentedEncoder& operator=(const SegmentedEncoder&) = delete;

    // The next frame, its pts set, copied; repeat when its picture is the one before's. Waits while the
    // segments not yet written fill the pool. False with the first failure of any segment.
    bool Add(const AVFrame* frame, bool repeat, std::string* error);
    // Encodes and writes what is left, and stops the threads. False with the reason.
    bool Finish(std::string* error);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
