// The page's sound: WebAudio pulls our mixer's 16-bit stereo frames through a ScriptProcessor node.
#include <emscripten.h>

#include <vector>

#include "platform/backend/audio.h"

namespace fennic::backend {
namespace {

AudioSink g_sink{};
bool g_open = false;
std::vector<std::int16_t> g_frames;

// Makes the page's audio context and node; the rate it runs at, or 0 (and no sound) when the page
// has no WebAudio. The node pulls lumivane_web_render while the device is open.
EM_JS(int, PageAudioOpen, (int rate), { return Module.lumivane ? Module.lumivane.audioOpen(rate) : 0; });
EM_JS(void, PageAudioClose, (), {
    if (Module.lumivane)
        Module.lumivane.audioClose();
});

bool Open(const AudioSink& sink, std::uint32_t* rate, std::string* error)
{
    if (g_open) {
        if (error)
            *error = "the page's sound is already open";
        return false;
    }
    g_sink = sink;
    g_open = true;
    const int got = PageAudioOpen(44100);
    if (got <= 0) {
        g_open = false;
        if (error)
            *error = "this browser gives the page no WebAudio";
        return false;
    }
    *rate = static_cast<std::uint32_t>(got);
    return true;
}

void Close()
{
    if (!g_open)
        return;
    PageAudioClose();
    g_open = false;
}

}  // namespace

extern const AudioDriver g_webAudio = {"web", Open, Close};

}  // namespace fennic::backend

// Called by the page's audio node for count stereo frames; the frames it is to play, interleaved.
extern "C" EMSCRIPTEN_KEEPALIVE const std::int16_t* lumivane_web_render(int count)
{
    using namespace fennic::backend;
    if (count <= 0 || count > 1 << 16)
        return nullptr;
    g_frames.assign(static_cast<std::size_t>(count) * 2, 0);
    if (g_open)
        g_sink.render(g_sink.context, g_frames.data(), static_cast<std::uint32_t>(count));
    return g_frames.data();
}
