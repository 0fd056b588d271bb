// One playing sound of the software mixer: its controls, its play cursor and the mixing kernels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/win32/largeBlock.h"
#include "platform/win32/winTypes.h"

namespace fennic::dsound {

// Sample bytes of a sound; duplicates of a buffer share one block.
struct SoundMemory {
    // The size a block was allocated with, for large_block::Free; 0 for a block from malloc.
    struct Free {
        Free() noexcept : allocated(0) {}
        explicit Free(std::size_t bytes) noexcept : allocated(bytes) {}
        std::size_t allocated;
        void operator()(std::uint8_t* bytes) const { large_block::Free(bytes, allocated); }
    };
    // From large_block::Allocate, zeroed: a large silent block comes from zero pages put in at once.
    std::unique_ptr<std::uint8_t[], Free> bytes;
    std::uint32_t size = 0;
};

struct SampleLayout {
    std::uint16_t channels = 2;    // 1 or 2
    std::uint16_t bits = 16;       // 8 (unsigned) or 16 (signed)
    std::uint32_t blockAlign = 4;  // bytes per frame
};

// Gain per output channel and where it is heading. A ramp moves the gains linearly to their target.
struct Gains {
    float current[2] = {1.0f, 1.0f};
    float target[2] = {1.0f, 1.0f};
    float delta[2] = {0.0f, 0.0f};
    std::uint32_t rampLeft = 0;

    void RampTo(float left, float right, std::uint32_t frames);
    void Jump(float left, float right);
};

// A read position in frames (integer and 32-bit fraction) with the cubic interpolation window: the
// frames at position-1, position, position+1 and position+2, and the next frame to fetch. The window
// is filled going forwards only, so the mixer never reads behind the cursor.
struct Cursor {
    std::uint32_t frame = 0;
    std::uint32_t fraction = 0;
    std::uint32_t fetch = 0;
    bool primed = false;
    float window[4][2] = {};

    void MoveTo(std::uint32_t newFrame);
};

struct PositionEvent {
    DWORD offset;  // bytes, or kOffsetStop
    HANDLE event;
};
constexpr DWORD kOffsetStop = 0xFFFFFFFFu;

// Gains from the API's units: hundredths of a decibel; -10000 (and below) is exact silence.
float GainFromMillibels(LONG millibels);
// Balance: the side away from the pan keeps 0 dB, the other loses |pan| hundredths of a decibel.
void PanGains(LONG pan, float* left, float* right);

struct Voice {
    // Fixed at creation.
    std::shared_ptr<SoundMemory> memory;
    SampleLayout layout;
    std::uint32_t frames = 0;  // whole frames in the memory

    // Controls, under the mixer's lock.
    bool playing = false;
    bool looping = false;
    bool lost = false;
    DWORD frequency = 44100;
    LONG volume = 0;
    LONG pan = 0;
    // Per-voice spatial adjustment for a 3D model: gain per side and pitch factor (Doppler), which
    // glides to pitchTarget over a ramp. A placed stereo sound is mixed to mono first (downmix).
    float spatial[2] = {1.0f, 1.0f};
    double pitch = 1.0;
    double pitchTarget = 1.0;
    double pitchDelta = 0.0;
    std::uint32_t pitchLeft = 0;
    bool downmix = false;

    Cursor cursor;
    Gains gains;

    // A stopped or moved voice fades out from where it was on a copy of its cursor.
    bool tailActive = false;
    Cursor tailCursor;
    Gains tailGains;

    std::vector<PositionEvent> notifications;  // replaced only while the voice is stopped

    // What the controls ask of the gains now (volume, pan and the spatial adjustment together).
    void TargetGains(float* left, float* right) const;
    // Volume, pan or spatial changes: a short ramp while playing, at once while stopped.
    void UpdateGains(std::uint32_t rampFrames);
    // The 3D model's result: gains and pitch ramp while playing and are set at once while stopped.
    void Place(float left, float right, double newPitch, bool mono, std::uint32_t rampFrames);
    // Starts playing. From the very start of the sound the gains are set at once; elsewhere they
    // fade in, so that a resumed sound does not click.
    void Start(bool loop, std::uint32_t rampFrames);
    // Stops where it is; the sound fades out on a tail. Signals the stop events when it was playing.
    void Stop(std::uint32_t rampFrames);
    // Moves the play cursor (a whole frame); a playing sound crossfades from the old place.
    void SetPosition(std::uint32_t frame, std::uint32_t rampFrames);
    // The device has gone: stops at once, no tail, and marks the voice lost.
    void Lose();
    // Drops the fading tail (before the sound's memory is written, so nothing reads it meanwhile).
    void CancelTail() { tailActive = false; }

    // Within the sound also while a sound played once rings on past its last frame.
    std::uint32_t PlayByte() const { return std::min(cursor.frame, frames > 0 ? frames - 1 : 0) * layout.blockAlign; }

    // Adds count frames of this voice into accumulator (interleaved stereo floats), moving the
    // cursor, signalling position events as they are passed and stopping at the end of a sound
    // played once.
    void Mix(float* accumulator, std::uint32_t count, std::uint32_t outputRate);

private:
    void MixAtPitch(float* accumulator, std::uint32_t count, std::uint32_t outputRate);
    void SignalStop() const;
    void SignalPassed(std::uint32_t fromByte, std::uint32_t toByte, bool atEnd) const;
};

}  // namespace fennic::dsound
