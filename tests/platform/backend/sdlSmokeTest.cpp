// The SDL display on a private X server: a known frame, full screen and windowed, read back off the screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gfx/fxDD.h"
#include "gfx/fxSurfacePage.h"
#include "platform/backend/backend.h"
#include "platform/backend/display.h"
#include "platform/backend/input.h"
#include "platform/win32/window.h"
#include "tests/support/testFiles.h"
#include "tests/support/xServer.h"

namespace fennic::test {
namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// The whole screen as RGB bytes, read by xwd and converted by ImageMagick.
bool ReadScreen(const std::string& display, std::vector<std::uint8_t>* rgb, std::string* why)
{
    static ScratchDir scratch;
    const std::string xwd = FindProgram("xwd");
    const std::string convert = "/usr/bin/convert";
    if (xwd.empty() || access(convert.c_str(), X_OK) != 0) {
        *why = "xwd (x11-apps) or /usr/bin/convert (imagemagick) is missing";
        return false;
    }
    const std::string dump = scratch.File("screen.xwd");
    const std::string raw = scratch.File("screen.rgb");
    if (RunProgram({xwd, "-root", "-silent", "-display", display, "-out", dump}) != 0 ||
        RunProgram({convert, "xwd:" + dump, "-depth", "8", "rgb:" + raw}) != 0) {
        *why = "the screen could not be read";
        return false;
    }
    *rgb = ReadFileBytes(raw);
    return rgb->size() == static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3;
}

struct Channel {
    int shift = 0;
    int bits = 0;
};

Channel ChannelOf(std::uint32_t mask)
{
    Channel channel;
    for (int bit = 0; bit < 16; ++bit)
        if (mask & (1u << bit)) {
            if (!channel.bits)
                channel.shift = bit;
            ++channel.bits;
        }
    return channel;
}

// A test card: eight bars of pure and mixed colours over the top, a ramp below.
std::uint16_t CardPixel(int x, int y, const backend::PixelMasks& masks)
{
    const std::uint32_t all[3] = {masks.red, masks.green, masks.blue};
    if (y < 240) {
        const int bar = x * 8 / 640;
        std::uint32_t pixel = 0;
        for (int c = 0; c < 3; ++c)
            if (bar & (4 >> c))
                pixel |= all[c];
        return static_cast<std::uint16_t>(pixel);
    }
    const std::uint32_t level = static_cast<std::uint32_t>(x * 32 / 640);
    std::uint32_t pixel = 0;
    for (std::uint32_t mask : all) {
        int shift = 0;
        while (shift < 16 && !(mask & (1u << shift)))
            ++shift;
        pixel |= ((level << shift) & mask);
    }
    return static_cast<std::uint16_t>(pixel);
}

// Compares the screen area at (left, top) with the colours the pixels stand for, each channel
// shifted up to 8 bits. SDL may widen by repeating the high bits instead, so a channel of n bits
// may come out up to 2^(8-n) - 1 brighter.
bool ScreenShows(const std::vector<std::uint8_t>& screen, int left, int top, int width, int height,
                 const std::vector<std::uint16_t>& expected, const backend::PixelMasks& masks, std::string* first)
{
    const std::uint32_t channelMasks[3] = {masks.red, masks.green, masks.blue};
    Channel channels[3];
    for (int c = 0; c < 3; ++c)
        channels[c] = ChannelOf(channelMasks[c]);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint16_t pixel = expected[static_cast<std::size_t>(y) * width + x];
            const std::uint8_t* got = &screen[(static_cast<std::size_t>(top + y) * kScreenWidth + left + x) * 3];
            for (int c = 0; c < 3; ++c) {
                const int wanted = static_cast<int>(((pixel & channelMasks[c]) >> channels[c].shift)
                                                    << (8 - channels[c].bits));
                const int slack = (1 << (8 - channels[c].bits)) - 1;
                if (got[c] < wanted || got[c] > wanted + slack) {
                    *first = "at " + std::to_string(x) + "," + std::to_string(y) + " channel " + std::to_string(c) +
                             ": screen " + std::to_string(got[c]) + ", frame " + std::to_string(wanted);
                    return false;
                }
            }
        }
    return true;
}

// The one X server of this run, started on first use and stopped at exit; null, with the reason,
// when none can start. SDL is pointed at it.
const XServer* TheServer(std::string* why)
{
    static std::unique_ptr<XServer> server;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        server = std::make_unique<XServer>();
        if (server->Start(kScreenWidth, kScreenHeight, &failure)) {
            setenv("DISPLAY", server->Display().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        } else {
            server.reset();
        }
    }
    *why = failure;
    return server.get();
}

// Skips the test unless it runs with the SDL backend on our own X server.
#define SKIP_WITHOUT_X_SERVER()                                                              \
    do {                                                                                     \
        if (backend::Current() != backend::Kind::Sdl)                                        \
            GTEST_SKIP() << "runs in its own test case with FENNIC_BACKEND=sdl";             \
        std::string why;                                                                     \
        if (!TheServer(&why))                                                                \
            GTEST_SKIP() << "no X server could be started: " << why;                         \
    } while (false)

class SdlSmoke : public testing::TestWithParam<backend::PixelLayout> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_X_SERVER();
        std::string why;
        m_server = TheServer(&why);
        backend::ChoosePixelLayout(GetParam());
        m_masks = backend::MasksOf(GetParam());
    }

    void TearDown() override { backend::ForgetPixelLayoutChoice(); }

    // Where a frame should be on the screen and what it should hold.
    struct Expected {
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<std::uint16_t> pixels;  // width x height, rows without gaps
    };

    // Presents until the screen shows the frame (the server may take a moment to map and place
    // the window); present returns where the frame should be this time.
    void ExpectOnScreen(const std::function<Expected()>& present)
    {
        std::string first = "nothing read";
        std::vector<std::uint8_t> screen;
        for (int attempt = 0; attempt < 40; ++attempt) {
            const Expected expected = present();
            backend::PumpWindowEvents(nullptr, nullptr);
            std::string why;
            const bool placed = expected.width > 0 && expected.height > 0 && expected.left >= 0 &&
                                expected.top >= 0 && expected.left + expected.width <= kScreenWidth &&
                                expected.top + expected.height <= kScreenHeight;
            if (!placed) {
                first = "the frame lies off the screen at " + std::to_string(expected.left) + "," +
                        std::to_string(expected.top) + " size " + std::to_string(expected.width) + "x" +
                        std::to_string(expected.height);
            } else if (!ReadScreen(m_server->Display(), &screen, &why)) {
                if (!why.empty())
                    GTEST_SKIP() << why;
            } else if (ScreenShows(screen, expected.left, expected.top, expected.width, expected.height,
                                   expected.pixels, m_masks, &first)) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the screen never showed the frame; last difference " << first;
    }

    const XServer* m_server = nullptr;
    backend::PixelMasks m_masks{};
};


void DrawCard(FxSurfacePage& page, const backend::PixelMasks& masks)
{
    BYTE* bits = page.Lock();
    ASSERT_NE(bits, nullptr);
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x) {
            const std::uint16_t value = CardPixel(x, y, masks);
            std::memcpy(bits + y * page.GetPitch() + 2 * x, &value, 2);
        }
    page.Unlock();
}

TEST_P(SdlSmoke, FullScreenFlipShowsTheFrame)
{
    HWND window = CreateWindowExA(0, "c", "Lumivane example", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr) << LastWindowError();
    {
        FxDD dd;
        ASSERT_TRUE(dd.CreateDirectDraw()) << DirectDrawFailureReason();
        ASSERT_TRUE(dd.CreateDisplay(window, 640, 480, 16, TRUE));
        FxSurfacePage page;
        ASSERT_TRUE(page.Attach(dd.GetBackSurface()));
        Expected card;
        card.width = 640;
        card.height = 480;
        card.pixels.resize(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                card.pixels[y * 640 + x] = CardPixel(x, y, m_masks);
        ExpectOnScreen([&]() {
            DrawCard(page, m_masks);
            dd.Flip(DDFLIP_WAIT);
            return card;
        });
        page.Detach();
        dd.ReleaseDisplay();
        EXPECT_FALSE(IsWindowVisible(window));  // the screen is given back
    }
    ReleaseWindowHandle(window);
}

TEST_P(SdlSmoke, WindowedBlitShowsTheFrameInTheClientArea)
{
    HWND window = CreateWindowExA(0, "c", "Lumivane example", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr) << LastWindowError();
    {
        FxDD dd;
        ASSERT_TRUE(dd.CreateDirectDraw()) << DirectDrawFailureReason();
        ASSERT_TRUE(dd.CreateDisplay(window, 640, 480, 16, FALSE));
        FxSurfacePage page;
        ASSERT_TRUE(page.Attach(dd.GetBackSurface()));
        ExpectOnScreen([&]() {
            DrawCard(page, m_masks);
            RECT client{};
            POINT origin{0, 0};
            GetClientRect(window, &client);
            ClientToScreen(window, &origin);
            RECT onScreen{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
            dd.BltToPrimary(&onScreen, page.GetSurface(), nullptr, DDBLT_WAIT, nullptr);
            // The card shrunk into the client area, nearest pixel centres.
            Expected shrunk;
            shrunk.left = origin.x;
            shrunk.top = origin.y;
            shrunk.width = client.right;
            shrunk.height = client.bottom;
            shrunk.pixels.resize(static_cast<std::size_t>(client.right) * client.bottom);
            for (int y = 0; y < client.bottom; ++y)
                for (int x = 0; x < client.right; ++x) {
                    const int sx = static_cast<int>(((2LL * x + 1) * 640) / (2LL * client.right));
                    const int sy = static_cast<int>(((2LL * y + 1) * 480) / (2LL * client.bottom));
                    shrunk.pixels[static_cast<std::size_t>(y) * client.right + x] = CardPixel(sx, sy, m_masks);
                }
            return shrunk;
        });
        page.Detach();
    }
    ReleaseWindowHandle(window);
}

// Tells the X server to give the keyboard focus to the window with this title.
bool FocusWindowNamed(const std::string& title)
{
    const std::string xdotool = FindProgram("xdotool");
    return !xdotool.empty() && RunProgram({xdotool, "search", "--name", title, "windowfocus"}) == 0;
}

bool XFocusIsOn(const std::string& title)
{
    std::string name;
    return RunProgram({FindProgram("xdotool"), "getwindowfocus", "getwindowname"}, &name) == 0 &&
           name.substr(0, name.find('\n')) == title;
}

// What the program last heard of each window's focus.
struct FocusLog {
    std::vector<std::pair<void*, bool>> heard;
    static void Sink(void* context, const backend::WindowEvent& event)
    {
        if (event.type == backend::WindowEventType::FocusGained || event.type == backend::WindowEventType::FocusLost)
            static_cast<FocusLog*>(context)->heard.emplace_back(event.owner,
                                                                event.type == backend::WindowEventType::FocusGained);
    }
    void Pump() { backend::PumpWindowEvents(Sink, this); }
    bool Focused(HWND window) const
    {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->first == window)
                return it->second;
        return false;
    }
};

// Gives the window the focus and waits until both the X server and the program agree it has it,
// so that no focus change still on its way can undo the next step.
bool GiveFocus(FocusLog& log, const std::string& title, HWND window)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        FocusWindowNamed(title);
        for (int wait = 0; wait < 15; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            log.Pump();
            if (log.Focused(window) && XFocusIsOn(title))
                return true;
        }
    }
    return false;
}

// Flips until the flip gives the wanted result, hearing the window events meanwhile.
bool FlipComesTo(FocusLog& log, FxDD& dd, BOOL wanted)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        log.Pump();
        if (dd.Flip(DDFLIP_WAIT) == wanted)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Another window taking the focus takes the full-screen surfaces away until the focus comes back.
TEST(SdlFocus, FocusLossLosesTheSurfacesUntilTheFocusReturns)
{
    SKIP_WITHOUT_X_SERVER();
    if (FindProgram("xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    backend::ChoosePixelLayout(backend::PixelLayout::Rgb565);
    HWND show = CreateWindowExA(0, "c", "fennic-show", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                nullptr, nullptr);
    HWND other = CreateWindowExA(0, "c", "fennic-other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(show, nullptr);
    ASSERT_NE(other, nullptr);
    {
        FxDD dd;
        FocusLog log;
        ASSERT_TRUE(dd.CreateDirectDraw());
        ASSERT_TRUE(dd.CreateDisplay(show, 640, 480, 16, TRUE));
        ASSERT_TRUE(GiveFocus(log, "fennic-show", show));
        ASSERT_TRUE(FlipComesTo(log, dd, TRUE));
        ASSERT_TRUE(GiveFocus(log, "fennic-other", other));
        EXPECT_TRUE(FlipComesTo(log, dd, FALSE));
        EXPECT_EQ(dd.GetResult(), DDERR_SURFACELOST);
        // While the focus is away the surfaces cannot be given back.
        EXPECT_FALSE(dd.Flip(DDFLIP_WAIT));
        ASSERT_TRUE(GiveFocus(log, "fennic-show", show));
        EXPECT_TRUE(FlipComesTo(log, dd, TRUE));
    }
    ReleaseWindowHandle(other);
    ReleaseWindowHandle(show);
    backend::ForgetPixelLayoutChoice();
}

// Keys reach the program while it is busy and pumps nothing itself: the backend keeps the window
// answering on its own.
TEST(SdlKeys, AHeldKeyIsSeenWithoutTheProgramPumping)
{
    SKIP_WITHOUT_X_SERVER();
    const std::string xdotool = FindProgram("xdotool");
    if (xdotool.empty())
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    HWND window = CreateWindowExA(0, "c", "fennic-keys", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr) << LastWindowError();
    FocusLog log;
    ASSERT_TRUE(GiveFocus(log, "fennic-keys", window));
    auto keyComesTo = [](bool held) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (backend::KeyDown(backend::vk::Escape) == held)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    ASSERT_EQ(RunProgram({xdotool, "keydown", "Escape"}), 0);
    EXPECT_TRUE(keyComesTo(true));
    ASSERT_EQ(RunProgram({xdotool, "keyup", "Escape"}), 0);
    EXPECT_TRUE(keyComesTo(false));
    ReleaseWindowHandle(window);
}

// A mode of another shape than the screen is scaled to fit and centred, with black bars: 640 x 400
// on the 640 x 480 screen leaves 40 rows above and below.
TEST(SdlLetterbox, ModeOfAnotherShapeIsCentredBetweenBars)
{
    SKIP_WITHOUT_X_SERVER();
    std::string why;
    const XServer* server = TheServer(&why);
    backend::ChoosePixelLayout(backend::PixelLayout::Rgb565);
    const backend::PixelMasks masks = backend::MasksOf(backend::PixelLayout::Rgb565);
    HWND window = CreateWindowExA(0, "c", "letterbox", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr) << LastWindowError();
    std::vector<std::uint16_t> expected(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            expected[static_cast<std::size_t>(y + 40) * kScreenWidth + x] = CardPixel(x, y, masks);
    std::string first = "nothing read";
    bool shown = false;
    {
        FxDD dd;
        ASSERT_TRUE(dd.CreateDirectDraw());
        ASSERT_TRUE(dd.CreateDisplay(window, 640, 400, 16, TRUE));
        FxSurfacePage page;
        ASSERT_TRUE(page.Attach(dd.GetBackSurface()));
        ASSERT_EQ(page.GetHeight(), 400);
        std::vector<std::uint8_t> screen;
        for (int attempt = 0; attempt < 40 && !shown; ++attempt) {
            DrawCard(page, masks);
            dd.Flip(DDFLIP_WAIT);
            backend::PumpWindowEvents(nullptr, nullptr);
            if (!ReadScreen(server->Display(), &screen, &why)) {
                if (!why.empty())
                    GTEST_SKIP() << why;
                continue;
            }
            shown = ScreenShows(screen, 0, 0, kScreenWidth, kScreenHeight, expected, masks, &first);
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        page.Detach();
    }
    ReleaseWindowHandle(window);
    backend::ForgetPixelLayoutChoice();
    EXPECT_TRUE(shown) << "the letterboxed picture never appeared; last difference " << first;
}

// A frame presented again unchanged is not drawn again, so what keeps it on the screen is drawing it
// when the window lost it: unmapped and mapped again, the window shows the frame with no present.
TEST(SdlExpose, AFrameHiddenAndShownAgainComesBackWithoutAPresent)
{
    SKIP_WITHOUT_X_SERVER();
    if (FindProgram("xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    std::string why;
    const XServer* server = TheServer(&why);
    backend::ChoosePixelLayout(backend::PixelLayout::Rgb565);
    const backend::PixelMasks masks = backend::MasksOf(backend::PixelLayout::Rgb565);
    HWND window =
        CreateWindowExA(0, "c", "exposed", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr) << LastWindowError();
    std::vector<std::uint16_t> expected(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            expected[static_cast<std::size_t>(y) * kScreenWidth + x] = CardPixel(x, y, masks);
    // Reads the screen until it shows the card (each round presenting it again, when asked to).
    auto cardShown = [&](const std::function<void()>& round, std::string* first) {
        std::vector<std::uint8_t> screen;
        for (int attempt = 0; attempt < 40; ++attempt) {
            round();
            backend::PumpWindowEvents(nullptr, nullptr);
            if (ReadScreen(server->Display(), &screen, &why) &&
                ScreenShows(screen, 0, 0, kScreenWidth, kScreenHeight, expected, masks, first))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    {
        FxDD dd;
        ASSERT_TRUE(dd.CreateDirectDraw());
        ASSERT_TRUE(dd.CreateDisplay(window, 640, 480, 16, TRUE));
        FxSurfacePage page;
        ASSERT_TRUE(page.Attach(dd.GetBackSurface()));
        std::string first = "nothing read";
        ASSERT_TRUE(cardShown(
            [&] {
                DrawCard(page, masks);
                dd.Flip(DDFLIP_WAIT);
            },
            &first))
            << first;
        if (!why.empty())
            GTEST_SKIP() << why;
        // Unmapped, the window's pixels are gone from the screen; mapped again, only a redraw brings them back.
        const std::string xdotool = FindProgram("xdotool");
        ASSERT_EQ(RunProgram({xdotool, "search", "--name", "exposed", "windowunmap", "--sync"}), 0);
        std::vector<std::uint8_t> screen;
        bool gone = false;
        for (int attempt = 0; attempt < 40 && !gone; ++attempt) {
            backend::PumpWindowEvents(nullptr, nullptr);
            std::string difference;
            gone = ReadScreen(server->Display(), &screen, &why) &&
                   !ScreenShows(screen, 0, 0, kScreenWidth, kScreenHeight, expected, masks, &difference);
            if (!gone)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_EQ(RunProgram({xdotool, "search", "--name", "exposed", "windowmap", "--sync"}), 0);
        EXPECT_TRUE(gone) << "the unmapped window's frame stayed on the screen";
        EXPECT_TRUE(cardShown([] {}, &first)) << "the frame was not drawn again; " << first;
        page.Detach();
    }
    ReleaseWindowHandle(window);
    backend::ForgetPixelLayoutChoice();
}

INSTANTIATE_TEST_SUITE_P(Layouts, SdlSmoke,
                         testing::Values(backend::PixelLayout::Rgb565, backend::PixelLayout::Rgb555,
                                         backend::PixelLayout::Rgb655, backend::PixelLayout::Rgb4444,
                                         backend::PixelLayout::Bgr555),
                         [](const testing::TestParamInfo<backend::PixelLayout>& info) {
                             return std::string("Layout") + backend::PixelLayoutName(info.param);
                         });

}  // namespace
}  // namespace fennic::test
