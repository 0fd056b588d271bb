// The audio output service of the backends: a device that pulls 16-bit stereo frames from a mixer.
#pragma once

#include <cstdint>
#include <string>

namespace fennic::backend {

// What the device calls. render fills count interleaved stereo frames (left, right); it runs on the
// device's own thread (SDL) or inside a virtual-clock advance (headless), never inside open or close.
// lost says the sound buffers are lost: gone is true when the device itself has gone (removed) and
// must be opened again, false for a loss injected headless while the device plays on.
struct AudioSink {
    void (*render)(void* context, std::int16_t* frames, std::uint32_t count);
    void (*lost)(void* context, bool gone);
    void* context;
};

struct AudioDriver {
    const char* name;
    // Opens the device at 44100 Hz if it can, stores the rate it really runs at, and starts pulling.
    // One device at a time. False with a reason when there is no device.
    bool (*open)(const AudioSink& sink, std::uint32_t* rate, std::string* error);
    // Stops pulling; after it returns the sink is never called again.
    void (*close)();
};

const AudioDriver& Audio();  // the driver of the backend in use (backend.h)

}  // namespace fennic::backend
