// The voice: gains from decibels, ramps, cursor moves, position events and the mixing kernels.
#include "platform/dsound/dsVoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/dsound/dsCubic.h"
#include "platform/win32/sync.h"

namespace fennic::dsound {
namespace {

constexpr std::uint64_t kUnitStep = std::uint64_t{1} << 32;
constexpr float kFractionScale = 1.0f / 4294967296.0f;

template <int Bits>
inline float SampleAt(const std::uint8_t* p)
{
    if constexpr (Bits == 16) {
        std::int16_t value;
        std::memcpy(&value, p, 2);
        return static_cast<float>(value) * (1.0f / 32768.0f);
    } else {
        return static_cast<float>(static_cast<int>(*p) - 128) * (1.0f / 128.0f);
    }
}

// Channels: 1 mono, 2 stereo, kDownmix stereo read as mono (the mean of its sides).
constexpr int kDownmix = 3;

template <int Channels, int Bits>
inline float MonoAt(const std::uint8_t* p)
{
    if constexpr (Channels == kDownmix)
        return 0.5f * (SampleAt<Bits>(p) + SampleAt<Bits>(p + Bits / 8));
    else
        return SampleAt<Bits>(p);
}

template <int Channels, int Bits>
inline void FrameAt(const std::uint8_t* p, float* out)
{
    out[0] = MonoAt<Channels, Bits>(p);
    out[1] = Channels == 2 ? SampleAt<Bits>(p + Bits / 8) : out[0];
}

// What a kernel needs to know of the sound.
struct Source {
    const std::uint8_t* data;
    std::uint32_t frames;
    std::uint32_t blockAlign;
    bool looping;
    std::uint64_t step;  // source frames per output frame, 32.32
};

// The frame at index for the interpolation window: wrapped when looping, silence past the end.
template <int Channels, int Bits>
inline void WindowFrame(const Source& source, std::uint32_t& index, float* out)
{
    if (index >= source.frames) {
        if (!source.looping) {
            out[0] = out[1] = 0.0f;
            ++index;
            return;
        }
        while (index >= source.frames)
            index -= source.frames;
    }
    FrameAt<Channels, Bits>(source.data + std::size_t{index} * source.blockAlign, out);
    ++index;
}

template <int Channels, int Bits>
void Prime(const Source& source, Cursor& cursor)
{
    std::uint32_t index = cursor.frame;
    WindowFrame<Channels, Bits>(source, index, cursor.window[1]);
    cursor.window[0][0] = cursor.window[1][0];
    cursor.window[0][1] = cursor.window[1][1];
    WindowFrame<Channels, Bits>(source, index, cursor.window[2]);
    WindowFrame<Channels, Bits>(source, index, cursor.window[3]);
    cursor.fetch = index;
    cursor.primed = true;
}

// Rates that match: the samples as they are, scaled by the gains. count stays within the sound.
template <int Channels, int Bits, bool Ramp>
void MixExact(const Source& source, Cursor& cursor, Gains& gains, float* out, std::uint32_t count)
{
    const std::uint8_t* p = source.data + std::size_t{cursor.frame} * source.blockAlign;
    float left = gains.current[0], right = gains.current[1];
    const float dLeft = gains.delta[0], dRight = gains.delta[1];
    for (std::uint32_t k = 0; k < count; ++k) {
        float frame[2];
        FrameAt<Channels, Bits>(p, frame);
        out[2 * k] += frame[0] * left;
        out[2 * k + 1] += frame[1] * right;
        if constexpr (Ramp) {
            left += dLeft;
            right += dRight;
        }
        p += source.blockAlign;
    }
    gains.current[0] = left;
    gains.current[1] = right;
    cursor.frame += count;
    cursor.primed = false;
}

// Catmull-Rom through w0..w3, as a cubic in t between w1 and w2: ((a t + b) t + c) t + w1.
struct Cubic {
    float a, b, c, d;
};

inline Cubic CatmullRom(float w0, float w1, float w2, float w3)
{
    return {-0.5f * w0 + 1.5f * w1 - 1.5f * w2 + 0.5f * w3, w0 - 2.5f * w1 + 2.0f * w2 - 0.5f * w3,
            0.5f * (w2 - w0), w1};
}

inline float Evaluate(const Cubic& cubic, float t) { return ((cubic.a * t + cubic.b) * t + cubic.c) * t + cubic.d; }

// The frames the window takes in next, from cursor.fetch on, as floats: wrapped or silent past the end
// as the window has them.
template <int Channels, int Bits>
void FetchFrames(const Source& source, std::uint32_t& fetch, float* left, float* right, std::uint32_t count)
{
    std::uint32_t k = 0;
    while (k < count) {
        if (fetch >= source.frames) {
            float frame[2];
            WindowFrame<Channels, Bits>(source, fetch, frame);
            left[k] = frame[0];
            right[k] = frame[1];
            ++k;
            continue;
        }
        const std::uint32_t n = std::min(count - k, source.frames - fetch);
        const std::uint8_t* p = source.data + std::size_t{fetch} * source.blockAlign;
        constexpr std::uint32_t kFrameBytes = (Channels == 1 ? 1 : 2) * Bits / 8;
        if (Channels == 1 && Bits == 16 && source.blockAlign == kFrameBytes) {
            Samples16Avx2(p, left + k, n);  // only where the processor has AVX2 (MixCubicRuns)
        } else if (source.blockAlign == kFrameBytes) {
            for (std::uint32_t j = 0; j < n; ++j) {
                left[k + j] = MonoAt<Channels, Bits>(p + std::size_t{j} * kFrameBytes);
                if constexpr (Channels == 2)
                    right[k + j] = SampleAt<Bits>(p + std::size_t{j} * kFrameBytes + Bits / 8);
            }
        } else {
            for (std::uint32_t j = 0; j < n; ++j, p += source.blockAlign) {
                left[k + j] = MonoAt<Channels, Bits>(p);
                if constexpr (Channels == 2)
                    right[k + j] = SampleAt<Bits>(p + Bits / 8);
            }
        }
        fetch += n;
        k += n;
    }
}

// The cubic kernel in runs, where the processor has AVX2: the frames a run passes are fetched first,
// then interpolated eight output frames at a time. The same samples as the frame-by-frame kernel below;
// a ramp's gains are worked out per frame instead of summed up, within a rounding of them.
template <int Channels, int Bits, bool Ramp>
void MixCubicRuns(const Source& source, Cursor& cursor, Gains& gains, float* out, std::uint32_t count)
{
    constexpr std::uint32_t kMostFrames = 1024;  // fetched per run
    float left[kMostFrames + 4], rightFrames[Channels == 2 ? kMostFrames + 4 : 1];
    float* right = Channels == 2 ? rightFrames : left;
    while (count > 0) {
        const std::uint64_t room = (std::uint64_t{kMostFrames} << 32) - cursor.fraction;
        const std::uint32_t n = count <= (1u << 24) && std::uint64_t{count} * source.step <= room
                                    ? count
                                    : static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                          count, std::max<std::uint64_t>(1, room / source.step)));
        const std::uint64_t end = cursor.fraction + n * source.step;
        const auto advance = static_cast<std::uint32_t>(end >> 32);
        for (int i = 0; i < 4; ++i) {
            left[i] = cursor.window[i][0];
            right[i] = cursor.window[i][1];
        }
        FetchFrames<Channels, Bits>(source, cursor.fetch, left + 4, right + 4, advance);
        const CubicRun frames{left,
                              right,
                              cursor.fraction,
                              source.step,
                              {gains.current[0], gains.current[1]},
                              {Ramp ? gains.delta[0] : 0.0f, Ramp ? gains.delta[1] : 0.0f}};
        CubicRunAvx2(frames, out, n);
        if constexpr (Ramp) {
            gains.current[0] += gains.delta[0] * static_cast<float>(n);
            gains.current[1] += gains.delta[1] * static_cast<float>(n);
        }
        for (int i = 0; i < 4; ++i) {
            cursor.window[i][0] = left[advance + i];
            cursor.window[i][1] = right[advance + i];
        }
        cursor.frame += advance;
        cursor.fraction = static_cast<std::uint32_t>(end);
        out += 2 * std::size_t{n};
        count -= n;
    }
}

// Another rate: cubic interpolation through the window. count keeps cursor.frame within the sound
// until its last output frame. The cubic is worked out again only when the window moves.
template <int Channels, int Bits, bool Ramp>
void MixCubic(const Source& source, Cursor& cursor, Gains& gains, float* out, std::uint32_t count)
{
    if (!cursor.primed)
        Prime<Channels, Bits>(source, cursor);
    if (CubicUsesAvx2()) {
        MixCubicRuns<Channels, Bits, Ramp>(source, cursor, gains, out, count);
        return;
    }
    float w[4][2];
    std::memcpy(w, cursor.window, sizeof w);
    std::uint32_t fraction = cursor.fraction;
    std::uint32_t frame = cursor.frame;
    std::uint32_t fetch = cursor.fetch;
    const std::uint32_t stepWhole = static_cast<std::uint32_t>(source.step >> 32);
    const std::uint32_t stepFraction = static_cast<std::uint32_t>(source.step);
    float left = gains.current[0], right = gains.current[1];
    const float dLeft = gains.delta[0], dRight = gains.delta[1];
    Cubic cl = CatmullRom(w[0][0], w[1][0], w[2][0], w[3][0]);
    Cubic cr = Channels == 2 ? CatmullRom(w[0][1], w[1][1], w[2][1], w[3][1]) : cl;
    for (std::uint32_t k = 0; k < count; ++k) {
        const float t = static_cast<float>(fraction) * kFractionScale;
        const float l = Evaluate(cl, t);
        const float r = Channels == 2 ? Evaluate(cr, t) : l;
        out[2 * k] += l * left;
        out[2 * k + 1] += r * right;
        if constexpr (Ramp) {
            left += dLeft;
            right += dRight;
        }
        const std::uint32_t before = fraction;
        fraction += stepFraction;
        std::uint32_t advance = stepWhole + (fraction < before ? 1u : 0u);
        if (advance == 0)
            continue;
        frame += advance;
        do {
            w[0][0] = w[1][0];
            w[1][0] = w[2][0];
            w[2][0] = w[3][0];
            if constexpr (Channels == 2) {
                w[0][1] = w[1][1];
                w[1][1] = w[2][1];
                w[2][1] = w[3][1];
            }
            if (fetch < source.frames) [[likely]] {
                const std::uint8_t* p = source.data + std::size_t{fetch} * source.blockAlign;
                w[3][0] = MonoAt<Channels, Bits>(p);
                if constexpr (Channels == 2)
                    w[3][1] = SampleAt<Bits>(p + Bits / 8);
                ++fetch;
            } else {
                WindowFrame<Channels, Bits>(source, fetch, w[3]);
            }
        } while (--advance);
        cl = CatmullRom(w[0][0], w[1][0], w[2][0], w[3][0]);
        if constexpr (Channels == 2)
            cr = CatmullRom(w[0][1], w[1][1], w[2][1], w[3][1]);
        else
            cr = cl;
    }
    if constexpr (Channels != 2) {
        for (auto& f : w)
            f[1] = f[0];
    }
    std::memcpy(cursor.window, w, sizeof w);
    cursor.fraction = fraction;
    cursor.frame = frame;
    cursor.fetch = fetch;
    gains.current[0] = left;
    gains.current[1] = right;
}

using Kernel = void (*)(const Source&, Cursor&, Gains&, float*, std::uint32_t);

template <int Channels>
constexpr Kernel kKernelsOf[2][2][2] = {
    {{MixExact<Channels, 8, false>, MixExact<Channels, 8, true>},
     {MixCubic<Channels, 8, false>, MixCubic<Channels, 8, true>}},
    {{MixExact<Channels, 16, false>, MixExact<Channels, 16, true>},
     {MixCubic<Channels, 16, false>, MixCubic<Channels, 16, true>}},
};

// [mono, stereo, stereo mixed to mono][16-bit][cubic][ramp]
constexpr const Kernel (*kKernels[3])[2][2] = {kKernelsOf<1>, kKernelsOf<2>, kKernelsOf<kDownmix>};

// Output frames until the cursor reaches frame end (at least 1), or limit when that comes first. The
// division is skipped when the limit is plainly nearer (a glide asks every 32 frames).
std::uint32_t FramesToEnd(const Cursor& cursor, std::uint32_t end, std::uint64_t step, std::uint32_t limit)
{
    std::uint64_t distance = (std::uint64_t{end - cursor.frame} << 32) - cursor.fraction;
    if (step <= (std::uint64_t{1} << 38) && limit <= (1u << 24) && std::uint64_t{limit} * step < distance)
        return limit;
    std::uint64_t count = (distance + step - 1) / step;
    count = count > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::max<std::uint32_t>(1, static_cast<std::uint32_t>(count));
    return std::min<std::uint32_t>(limit, static_cast<std::uint32_t>(count));
}

// Where a cursor stops. A sound played once through the cubic rings on for one frame past its last, as
// the same samples followed by silence do (a stream's buffer): that frame is still in the window.
std::uint32_t EndOf(const Source& source, bool exact)
{
    return source.looping || exact ? source.frames : source.frames + 1;
}

// A step in 32.32 rounded half away from zero, as llround does for these positive values (whose
// halves are exact in a double), without the library call that a glide makes every 32 frames.
std::uint64_t RoundedStep(double scaled)
{
    if (!(scaled < 18446744073709549568.0))
        return scaled > 0 ? ~std::uint64_t{0} : 0;
    return scaled <= 0 ? 0 : static_cast<std::uint64_t>(scaled + 0.5);
}

// Mixes one cursor for up to count frames. Returns the frames mixed; fewer when a sound played
// once came to its end (then *ended is set). passed hears each stretch of bytes the cursor covered.
template <typename Passed>
std::uint32_t MixCursor(const Source& source, const SampleLayout& layout, bool downmix, Cursor& cursor,
                        Gains& gains, float* out, std::uint32_t count, bool* ended, Passed passed)
{
    *ended = false;
    const int stereo = layout.channels == 2 ? (downmix ? 2 : 1) : 0;
    const int wide = layout.bits == 16 ? 1 : 0;
    const std::uint32_t lastByte = source.frames * source.blockAlign;
    std::uint32_t done = 0;
    while (done < count) {
        bool exact = source.step == kUnitStep && cursor.fraction == 0;
        if (cursor.frame >= EndOf(source, exact)) {  // a cursor left in a trailing part frame, or rung out
            if (!source.looping) {
                *ended = true;
                break;
            }
            cursor.MoveTo(0);
            exact = source.step == kUnitStep;
        }
        const std::uint32_t end = EndOf(source, exact);
        std::uint32_t n = count - done;
        n = exact ? std::min(n, end - cursor.frame) : FramesToEnd(cursor, end, source.step, n);
        const bool ramp = gains.rampLeft > 0;
        if (ramp)
            n = std::min(n, gains.rampLeft);
        const std::uint32_t fromByte = std::min(cursor.frame * source.blockAlign, lastByte);
        kKernels[stereo][wide][exact ? 0 : 1][ramp ? 1 : 0](source, cursor, gains, out + 2 * std::size_t{done}, n);
        done += n;
        if (ramp) {
            gains.rampLeft -= n;
            if (gains.rampLeft == 0)
                gains.Jump(gains.target[0], gains.target[1]);
        }
        if (cursor.frame >= source.frames) {
            if (fromByte < lastByte)
                passed(fromByte, lastByte, true);
            if (!source.looping) {
                if (cursor.frame < end)
                    continue;  // ringing on
                *ended = true;
                break;
            }
            cursor.frame %= source.frames;
        } else {
            passed(fromByte, cursor.frame * source.blockAlign, false);
        }
    }
    return done;
}

}  // namespace

float GainFromMillibels(LONG millibels)
{
    if (millibels <= -10000)
        return 0.0f;
    if (millibels >= 0)
        return 1.0f;
    return static_cast<float>(std::pow(10.0, millibels / 2000.0));
}

void PanGains(LONG pan, float* left, float* right)
{
    *left = pan > 0 ? GainFromMillibels(-pan) : 1.0f;
    *right = pan < 0 ? GainFromMillibels(pan) : 1.0f;
}

void Gains::RampTo(float left, float right, std::uint32_t frames)
{
    if (frames == 0 || (left == current[0] && right == current[1])) {
        Jump(left, right);
        return;
    }
    target[0] = left;
    target[1] = right;
    delta[0] = (left - current[0]) / static_cast<float>(frames);
    delta[1] = (right - current[1]) / static_cast<float>(frames);
    rampLeft = frames;
}

void Gains::Jump(float left, float right)
{
    current[0] = target[0] = left;
    current[1] = target[1] = right;
    delta[0] = delta[1] = 0.0f;
    rampLeft = 0;
}

void Cursor::MoveTo(std::uint32_t newFrame)
{
    frame = newFrame;
    fraction = 0;
    primed = false;
}

void Voice::TargetGains(float* left, float* right) const
{
    float gain = GainFromMillibels(volume);
    float panLeft, panRight;
    PanGains(pan, &panLeft, &panRight);
    *left = gain * panLeft * spatial[0];
    *right = gain * panRight * spatial[1];
}

void Voice::UpdateGains(std::uint32_t rampFrames)
{
    float left, right;
    TargetGains(&left, &right);
    if (playing)
        gains.RampTo(left, right, rampFrames);
    else
        gains.Jump(left, right);
}

void Voice::Start(bool loop, std::uint32_t rampFrames)
{
    looping = loop;
    if (playing)
        return;
    playing = true;
    float left, right;
    TargetGains(&left, &right);
    if (cursor.frame == 0 && cursor.fraction == 0) {
        gains.Jump(left, right);
    } else {
        gains.Jump(0.0f, 0.0f);
        gains.RampTo(left, right, rampFrames);
    }
    cursor.primed = false;
}

void Voice::Stop(std::uint32_t rampFrames)
{
    if (!playing)
        return;
    playing = false;
    if (gains.current[0] != 0.0f || gains.current[1] != 0.0f) {
        tailCursor = cursor;
        tailGains = gains;
        tailGains.RampTo(0.0f, 0.0f, rampFrames);
        tailActive = true;
    }
    SignalStop();
}

void Voice::SetPosition(std::uint32_t frame, std::uint32_t rampFrames)
{
    if (playing && frame != cursor.frame) {
        if (gains.current[0] != 0.0f || gains.current[1] != 0.0f) {
            tailCursor = cursor;
            tailGains = gains;
            tailGains.RampTo(0.0f, 0.0f, rampFrames);
            tailActive = true;
        }
        float left, right;
        TargetGains(&left, &right);
        gains.Jump(0.0f, 0.0f);
        gains.RampTo(left, right, rampFrames);
    }
    cursor.MoveTo(frame);
}

void Voice::Lose()
{
    tailActive = false;
    lost = true;
    if (playing) {
        playing = false;
        SignalStop();
    }
}

void Voice::SignalStop() const
{
    for (const PositionEvent& entry : notifications)
        if (entry.offset == kOffsetStop)
            SetEvent(entry.event);
}

void Voice::SignalPassed(std::uint32_t fromByte, std::uint32_t toByte, bool atEnd) const
{
    for (const PositionEvent& entry : notifications) {
        if (entry.offset == kOffsetStop)
            continue;
        bool passed = entry.offset > fromByte && (entry.offset <= toByte || atEnd);
        if (atEnd && looping && entry.offset == 0)
            passed = true;
        if (passed)
            SetEvent(entry.event);
    }
}

void Voice::Place(float left, float right, double newPitch, bool mono, std::uint32_t rampFrames)
{
    spatial[0] = left;
    spatial[1] = right;
    downmix = mono && layout.channels == 2;
    pitchTarget = newPitch > 0.0 ? newPitch : 1.0;
    if (!playing || rampFrames == 0 || pitchTarget == pitch) {
        pitch = pitchTarget;
        pitchLeft = 0;
    } else {
        pitchDelta = (pitchTarget - pitch) / rampFrames;
        pitchLeft = rampFrames;
    }
    UpdateGains(rampFrames);
}

void Voice::Mix(float* accumulator, std::uint32_t count, std::uint32_t outputRate)
{
    // A gliding pitch moves in short steps; each step is mixed at one rate.
    constexpr std::uint32_t kGlideStep = 32;
    while (pitchLeft > 0 && count > 0) {
        const std::uint32_t n = std::min({count, kGlideStep, pitchLeft});
        MixAtPitch(accumulator, n, outputRate);
        accumulator += 2 * std::size_t{n};
        count -= n;
        pitchLeft -= n;
        pitch = pitchLeft == 0 ? pitchTarget : pitch + pitchDelta * n;
    }
    if (count > 0)
        MixAtPitch(accumulator, count, outputRate);
}

void Voice::MixAtPitch(float* accumulator, std::uint32_t count, std::uint32_t outputRate)
{
    if (frames == 0 || !memory || (!playing && !tailActive))
        return;
    double ratio = static_cast<double>(frequency) * pitch / static_cast<double>(outputRate);
    std::uint64_t step =
        pitch == 1.0 ? (std::uint64_t{frequency} << 32) / outputRate : RoundedStep(ratio * 4294967296.0);
    step = std::clamp<std::uint64_t>(step, 1, std::uint64_t{64} << 32);
    Source source{memory->bytes.get(), frames, layout.blockAlign, looping, step};
    bool ended = false;
    if (tailActive) {
        std::uint32_t tailCount = std::min(count, tailGains.rampLeft);
        std::uint32_t mixed = MixCursor(source, layout, downmix, tailCursor, tailGains, accumulator, tailCount, &ended,
                                        [](std::uint32_t, std::uint32_t, bool) {});
        (void)mixed;
        if (ended || tailGains.rampLeft == 0)
            tailActive = false;
    }
    if (playing) {
        MixCursor(source, layout, downmix, cursor, gains, accumulator, count, &ended,
                  [this](std::uint32_t from, std::uint32_t to, bool atEnd) { SignalPassed(from, to, atEnd); });
        if (ended) {
            playing = false;
            cursor.MoveTo(0);
            SignalStop();
        }
    }
}

}  // namespace fennic::dsound
