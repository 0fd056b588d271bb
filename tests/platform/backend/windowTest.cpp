// Windows on the headless backend: geometry of the two kinds, the user slot, and injected events.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/headless/headlessControl.h"
#include "platform/win32/window.h"

namespace {

using fennic::backend::WindowEvent;
using fennic::backend::WindowEventType;

struct Seen {
    std::vector<WindowEvent> events;
};

void Collect(void* context, const WindowEvent& event) { static_cast<Seen*>(context)->events.push_back(event); }

struct WindowTest : testing::Test {
    void TearDown() override { fennic::backend::headless::DropInjectedWindowEvents(); }
};

TEST_F(WindowTest, PopUpClientAreaIsTheWholeWindow)
{
    HWND window = CreateWindowExA(0, "cls", "Lumivane example", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    RECT client{}, outer{};
    ASSERT_TRUE(GetClientRect(window, &client));
    ASSERT_TRUE(GetWindowRect(window, &outer));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.right, 640);
    POINT origin{0, 0};
    ASSERT_TRUE(ClientToScreen(window, &origin));
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(window->backend->fullScreen);
    ReleaseWindowHandle(window);
}

TEST_F(WindowTest, OverlappedWindowKeepsItsOuterSizeAndLosesTheFrame)
{
    HWND window = CreateWindowExA(0, "cls", "w", WS_OVERLAPPEDWINDOW, 10, 20, 640, 480, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    RECT client{}, outer{};
    ASSERT_TRUE(GetClientRect(window, &client));
    ASSERT_TRUE(GetWindowRect(window, &outer));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.right, 624);
    EXPECT_EQ(client.bottom, 441);
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.top, 20);
    EXPECT_EQ(outer.right, 650);
    EXPECT_EQ(outer.bottom, 500);
    POINT point{5, 6};
    ASSERT_TRUE(ClientToScreen(window, &point));
    EXPECT_EQ(point.x, 10 + 8 + 5);
    EXPECT_EQ(point.y, 20 + 31 + 6);
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(window));
    ReleaseWindowHandle(window);
}

TEST_F(WindowTest, UserSlotAndHandleLifetime)
{
    HWND window = CreateWindowExA(0, nullptr, nullptr, WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 99), 1234);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 99);
    EXPECT_EQ(WindowFromBackend(window->backend), window);
    ReleaseWindowHandle(window);
    EXPECT_FALSE(IsWindow(window));
    RECT rect{};
    EXPECT_FALSE(GetClientRect(window, &rect));
    ReleaseWindowHandle(window);  // a second release of a dead handle does nothing
}

TEST_F(WindowTest, BadSizeFailsWithAReason)
{
    EXPECT_EQ(CreateWindowExA(0, "c", "t", WS_POPUP, 0, 0, 0, 480, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_FALSE(LastWindowError().empty());
}

TEST_F(WindowTest, InjectedEventsArriveInOrderWithTheirOwner)
{
    HWND window = CreateWindowExA(0, "c", "t", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    namespace headless = fennic::backend::headless;
    headless::InjectWindowEvent(window->backend, WindowEventType::KeyDown, fennic::backend::vk::Escape);
    headless::InjectWindowEvent(window->backend, WindowEventType::KeyUp, fennic::backend::vk::Escape);
    headless::InjectWindowEvent(window->backend, WindowEventType::CloseRequested);
    Seen seen;
    fennic::backend::PumpWindowEvents(Collect, &seen);
    ASSERT_EQ(seen.events.size(), 3u);
    EXPECT_EQ(seen.events[0].type, WindowEventType::KeyDown);
    EXPECT_EQ(seen.events[0].virtualKey, 0x1B);
    EXPECT_EQ(seen.events[1].type, WindowEventType::KeyUp);
    EXPECT_EQ(seen.events[2].type, WindowEventType::CloseRequested);
    EXPECT_EQ(seen.events[2].owner, window);
    seen.events.clear();
    fennic::backend::PumpWindowEvents(Collect, &seen);
    EXPECT_TRUE(seen.events.empty());
    ReleaseWindowHandle(window);
}

// A sink that destroys the window on the first event must not hear the rest for it.
TEST_F(WindowTest, EventsOfAWindowDestroyedDuringThePumpAreDropped)
{
    HWND window = CreateWindowExA(0, "c", "t", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    namespace headless = fennic::backend::headless;
    headless::InjectWindowEvent(window->backend, WindowEventType::CloseRequested);
    headless::InjectWindowEvent(window->backend, WindowEventType::KeyDown, 'A');
    int heard = 0;
    struct Context {
        HWND window;
        int* heard;
    } context{window, &heard};
    fennic::backend::PumpWindowEvents(
        [](void* raw, const WindowEvent& event) {
            auto* c = static_cast<Context*>(raw);
            ++*c->heard;
            if (event.type == WindowEventType::CloseRequested)
                ReleaseWindowHandle(static_cast<HWND>(event.owner));
        },
        &context);
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
