// Control of the headless audio device: capture of the mixed output and injected device loss.
#pragma once

#include <cstdint>
#include <vector>

namespace fennic::backend::headless_audio {

// The headless device renders exactly the frames that virtual time has covered since it opened:
// rate / 1000 frames per virtual millisecond, the fraction carried on.
constexpr std::uint32_t kRate = 44100;

bool IsOpen();
// Frames rendered since the device opened.
std::uint64_t FramesRendered();

// Starts keeping every rendered frame (interleaved left, right), dropping what was kept before.
void StartCapture();
// Hands over the frames kept so far; capture goes on with an empty store.
std::vector<std::int16_t> TakeCapture();
void StopCapture();

// The device reports that it has gone: every sound buffer becomes lost until it is restored.
// Does nothing when the device is closed.
void InjectLoss();

// The device is removed, as when a headset is unplugged: every sound buffer becomes lost and nothing
// is rendered until the device is opened again (restoring a buffer does that).
void InjectRemoval();
bool IsRemoved();

}  // namespace fennic::backend::headless_audio
