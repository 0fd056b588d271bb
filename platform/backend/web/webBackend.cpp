// The web backend's record: the page's canvas, keys, WebAudio and clock, for the show in a browser.
// It has: memory surfaces presented on a <canvas> (putImageData), the page's key events (held and
// pressed-since-asked), WebAudio pulling the mixer, performance.now() and waits that return to the
// browser (ASYNCIFY). It lacks: display modes and surface loss (a page has neither), threads unless
// the page is cross-origin isolated, and windows beyond records (the page is the one window).
#include "platform/backend/backend.h"

namespace fennic::backend {

extern const DisplayDriver g_webDisplay;
extern const WindowDriver g_headlessWindows;
extern const InputDriver g_webInput;
extern const AudioDriver g_webAudio;
extern const ClockDriver g_webClock;

extern const Backend g_webBackend = {Kind::Web,   "web",       &g_webDisplay, &g_headlessWindows,
                                     &g_webInput, &g_webAudio, &g_webClock};

}  // namespace fennic::backend
