// The video thread: starts and stops SDL video, runs the other threads' video calls, shows frames
// handed over, and waits for SDL's events (or the others' calls) so the window answers while the
// program works.
#include "platform/backend/sdl/sdlVideo.h"

#include "platform/backend/sdl/sdlLibrary.h"
#include "platform/backend/sdl/sdlLoad.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace fennic::backend::sdl_detail {
namespace {

// While no window is open SDL cannot wake its own wait, so events are pumped this often; often enough
// for keys and window events to feel immediate, rare enough to cost nothing.
constexpr auto kPumpPeriod = std::chrono::milliseconds(4);
// With a window, the thread waits in SDL: X events and the others' calls wake it. The timeout only
// bounds how long anything SDL does without an event could wait.
constexpr int kEventWaitMs = 50;

struct Job {
    const std::function<void()>* work;
    bool finished = false;
};

struct VideoThread {
    std::mutex usersLock;  // held across start and stop, so they never overlap
    int users = 0;

    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable finished;
    std::deque<Job*> jobs;
    bool frameWanted = false;
    bool stopping = false;
    bool waitingInSdl = false;  // the thread waits for SDL's events: an event of wakeType wakes it
    std::atomic<Uint32> wakeType{0};
    bool running = false;
    std::thread::id id;
    std::thread* thread = nullptr;  // left behind at exit if still running: no joinable destructor then
};

VideoThread& Self()
{
    static VideoThread* self = new VideoThread;
    return *self;
}

// Called with self.lock held; the event to push is pushed after it is let go.
bool NeedsSdlWake(const VideoThread& self) { return self.waitingInSdl; }

// Wakes the thread from its wait in SDL (SDL_PushEvent may be called from any thread). A wake that
// comes after the thread has left the wait only makes its next wait return at once.
void PushWake(VideoThread& self)
{
    SDL_Event event{};
    event.type = self.wakeType.load();
    if (event.type != 0)
        SDL_PushEvent(&event);
}

void Loop(VideoThread& self)
{
    std::unique_lock<std::mutex> guard(self.lock);
    for (;;) {
        SDL_Event first;
        bool haveFirst = false;
        const auto pending = [&] { return !self.jobs.empty() || self.frameWanted || self.stopping; };
        if (!pending()) {
            if (AnyWindowOpen() && self.wakeType.load() != 0) {
                self.waitingInSdl = true;
                guard.unlock();
                haveFirst = SDL_WaitEventTimeout(&first, kEventWaitMs) == 1;
                guard.lock();
                self.waitingInSdl = false;
            } else {
                self.wake.wait_for(guard, kPumpPeriod, pending);
            }
        }
        std::deque<Job*> jobs;
        jobs.swap(self.jobs);
        self.frameWanted = false;
        const bool stop = self.stopping;
        guard.unlock();
        for (Job* job : jobs) {
            (*job->work)();
            std::lock_guard<std::mutex> done(self.lock);
            job->finished = true;
        }
        if (!jobs.empty())
            self.finished.notify_all();
        if (stop) {
            guard.lock();
            if (self.jobs.empty()) {
                self.running = false;  // from here on calls are refused rather than left waiting
                return;
            }
            continue;
        }
        TakeWindowEvents(haveFirst ? &first : nullptr);
        NoteKeyboardState();
        ShowWaitingFrame();
        guard.lock();
    }
}

// Without a display SDL falls back to drivers that show nothing (offscreen, dummy); a show there would
// run unseen and fail later for another reason. They are used only when SDL_VIDEODRIVER names them.
bool ShowsNothing()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || !std::strstr(asked, driver);
}

// Starts SDL's video on a real display; false with the reason.
bool StartVideo(std::string* why)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *why = SDL_GetError();
        return false;
    }
    if (ShowsNothing()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        *why = (x11 && *x11) || (wayland && *wayland) ? "SDL found no display driver that can reach it"
                                                      : "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    return true;
}

void Run(VideoThread& self, std::string* error, bool* started, bool* answered)
{
    std::string why;
    const bool ok = StartVideo(&why);
    {
        std::lock_guard<std::mutex> guard(self.lock);
        if (!ok && error)
            *error = kNoDisplay + why;
        *started = ok;
        *answered = true;
        self.running = ok;
    }
    self.finished.notify_all();
    if (!ok)
        return;
    const Uint32 wakeType = SDL_RegisterEvents(1);
    self.wakeType.store(wakeType == static_cast<Uint32>(-1) ? 0 : wakeType);
    Loop(self);
    ForgetWindowEvents();
    ForgetKeyboardState();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

bool AcquireVideo(std::string* error)
{
    VideoThread& self = Self();
    std::lock_guard<std::mutex> users(self.usersLock);
    if (self.users > 0) {
        ++self.users;
        return true;
    }
    if (!LoadSdl(error))
        return false;
    bool started = false;
    bool answered = false;
    {
        std::lock_guard<std::mutex> guard(self.lock);
        self.stopping = false;
        self.frameWanted = false;
    }
    self.thread = new std::thread(Run, std::ref(self), error, &started, &answered);
    {
        std::unique_lock<std::mutex> guard(self.lock);
        self.id = self.thread->get_id();
        self.finished.wait(guard, [&] { return answered; });
    }
    if (!started) {
        self.thread->join();
        delete self.thread;
        self.thread = nullptr;
        return false;
    }
    self.users = 1;
    return true;
}

void ReleaseVideo()
{
    VideoThread& self = Self();
    std::lock_guard<std::mutex> users(self.usersLock);
    if (self.users == 0 || --self.users > 0)
        return;
    bool inSdl = false;
    {
        std::lock_guard<std::mutex> guard(self.lock);
        self.stopping = true;
        inSdl = NeedsSdlWake(self);
    }
    self.wake.notify_all();
    if (inSdl)
        PushWake(self);
    self.thread->join();
    delete self.thread;
    self.thread = nullptr;
    std::lock_guard<std::mutex> guard(self.lock);
    self.id = std::thread::id();
}

bool VideoRunning()
{
    VideoThread& self = Self();
    std::lock_guard<std::mutex> guard(self.lock);
    return self.running;
}

bool IsVideoThread()
{
    VideoThread& self = Self();
    std::lock_guard<std::mutex> guard(self.lock);
    return self.running && self.id == std::this_thread::get_id();
}

bool RunOnVideoThread(const std::function<void()>& job)
{
    VideoThread& self = Self();
    std::unique_lock<std::mutex> guard(self.lock);
    if (!self.running)
        return false;
    if (self.id == std::this_thread::get_id()) {
        guard.unlock();
        job();
        return true;
    }
    Job waiting{&job};
    self.jobs.push_back(&waiting);
    if (NeedsSdlWake(self)) {
        guard.unlock();
        PushWake(self);
        guard.lock();
    }
    self.wake.notify_all();
    self.finished.wait(guard, [&] { return waiting.finished; });
    return true;
}

void WakeVideoThread()
{
    VideoThread& self = Self();
    bool inSdl = false;
    {
        std::lock_guard<std::mutex> guard(self.lock);
        if (!self.running)
            return;
        self.frameWanted = true;
        inSdl = NeedsSdlWake(self);
    }
    self.wake.notify_all();
    if (inSdl)
        PushWake(self);
}

}  // namespace fennic::backend::sdl_detail
