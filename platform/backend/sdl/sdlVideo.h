// SDL's video on a thread of its own, shared by the window, display and input services (private to
// the SDL backend). Every SDL video call runs there, so the program's thread never waits for the
// X server: a present hands its frame over and returns.
#pragma once

#include <functional>

union SDL_Event;
#include <string>

namespace fennic::backend::sdl_detail {

// Starts the video thread and SDL video on it for one more user; false when no display can be opened,
// with kNoDisplay and the reason (SDL's, or that no display is set). Never called on the video thread.
bool AcquireVideo(std::string* error);
inline constexpr const char* kNoDisplay = "no display can be opened: ";
// One user fewer; with the last one SDL video stops and the thread ends. Never called on the video thread.
void ReleaseVideo();
bool VideoRunning();

// Runs job on the video thread and returns once it has run; at once when called there. The caller
// holds no lock that the video thread's own work takes. False, without running it, when video is off.
bool RunOnVideoThread(const std::function<void()>& job);
// Asks the video thread to show the display's waiting frame soon; returns at once.
void WakeVideoThread();
bool IsVideoThread();

// The video thread's rounds, each done by the service that owns the state.
void ShowWaitingFrame();       // display: puts a new frame handed over, or one the window lost, on the screen
// windows: pumps SDL's events and keeps those that matter; first, when given, was taken by a wait
void TakeWindowEvents(const SDL_Event* first);
bool AnyWindowOpen();          // windows: whether SDL has a window (its event wait can be woken then)
void NoteKeyboardState();      // input: the keys held after the pump
// input: puts the cursor state asked for on every window again. SDL sets a hidden cursor only on the
// windows that exist at the time, and a renderer may make the native window anew; called after both.
void ApplyCursorState();
// Video is stopping: nothing waiting is delivered, no key stays held.
void ForgetWindowEvents();
void ForgetKeyboardState();

}  // namespace fennic::backend::sdl_detail
