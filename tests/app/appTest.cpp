// The application object: start-up, the idle-driven steps, every way the show ends, and its exit code.
#include "tests/app/showFixture.h"

#include "app/LumivaneApp.h"
#include "platform/backend/headless/headlessInput.h"
#include "platform/win32/window.h"

namespace fennic::test {
namespace {

namespace headless = backend::headless;

// Acts at the n-th present of the run: holds a key (Escape unless told), or asks the window system to close
// the window.
struct Trigger {
    std::uint32_t at = 0;
    bool escape = true;
    std::uint32_t presents = 0;
    int key = 0x1B;
};

void OnPresent(void* context, const headless::Frame&)
{
    Trigger* trigger = static_cast<Trigger*>(context);
    if (++trigger->presents != trigger->at)
        return;
    if (trigger->escape) {
        backend::scripted_keys::SetKey(trigger->key, true);
    } else if (CWnd* main = AfxGetApp()->m_pMainWnd) {
        headless::InjectWindowEvent(main->m_hWnd->backend, backend::WindowEventType::CloseRequested);
    }
}

class AppTest : public ShowTest {
protected:
    int RunApp(LumivaneApp& app, const ShowOptions& options)
    {
        app.SetOptions(options);
        char name[] = "lumivane";
        char* argv[] = {name, nullptr};
        return AfxWinMain(1, argv);
    }
    ShowOptions InFolder(const std::vector<int>& missing = {})
    {
        WriteShowFolder(m_dir.Path().string(), missing);
        ShowOptions options;
        options.folder = m_dir.Path().string();
        return options;
    }
    // After a run: the display was given back, so a new show can take it in full screen at once.
    void ExpectDisplayGivenBack()
    {
        DxWnd again;
        again.SetFolder(m_dir.Path().string());
        EXPECT_TRUE(again.Create(TRUE)) << again.GetFailure();
        again.DestroyWindow();
    }
};

TEST_F(AppTest, EscapeEndsTheRunAfterThatStepsPresentWithExitCodeZero)
{
    ShowOptions options = InFolder();
    Trigger trigger{40, true};
    headless::SetFrameListener(OnPresent, &trigger);
    trace::Capture trace;
    LumivaneApp app;
    EXPECT_EQ(RunApp(app, options), 0);
    EXPECT_EQ(trigger.presents, 40u);
    EXPECT_EQ(app.GetStepCount(), 40);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_FALSE(backend::CursorVisible());
    EXPECT_EQ(trace.Text().find("Fennic> Error"), std::string::npos);
    EXPECT_EQ(app.GetRecentFileCapacity(), 4u);
    headless::SetFrameListener(nullptr, nullptr);
    backend::scripted_keys::Reset();
    ExpectDisplayGivenBack();
}

TEST_F(AppTest, QEndsTheRunAsEscapeDoes)
{
    ShowOptions options = InFolder();
    Trigger trigger{12, true, 0, 'Q'};
    headless::SetFrameListener(OnPresent, &trigger);
    LumivaneApp app;
    EXPECT_EQ(RunApp(app, options), 0);
    EXPECT_EQ(trigger.presents, 12u);
    EXPECT_EQ(app.GetStepCount(), 12);
    headless::SetFrameListener(nullptr, nullptr);
    backend::scripted_keys::Reset();
    ExpectDisplayGivenBack();
}

TEST_F(AppTest, OnceEndsAfterOneFullTurnOfThePicturesOrEarlierSteps)
{
    struct Case {
        long long steps;
        long long ran;
    } cases[] = {{-1, 22 * 87}, {100, 100}, {5000, 22 * 87}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        ShowOptions options = InFolder();
        options.once = true;
        options.steps = c.steps;
        Trigger trigger;  // counts the presents only
        headless::SetFrameListener(OnPresent, &trigger);
        LumivaneApp app;
        EXPECT_EQ(app.GetStepLimit(), -1);  // nothing set yet
        app.SetOptions(options);
        EXPECT_EQ(app.GetStepLimit(), c.ran);
        EXPECT_EQ(RunApp(app, options), 0);
        EXPECT_EQ(app.GetStepCount(), c.ran);
        EXPECT_EQ(trigger.presents, static_cast<std::uint32_t>(c.ran));
        headless::SetFrameListener(nullptr, nullptr);
    }
}

TEST_F(AppTest, ACloseFromTheSystemEndsTheRunTheSameWay)
{
    ShowOptions options = InFolder();
    Trigger trigger{25, false};
    headless::SetFrameListener(OnPresent, &trigger);
    LumivaneApp app;
    EXPECT_EQ(RunApp(app, options), 0);
    EXPECT_EQ(trigger.presents, 25u);  // the close waited for the step to end, and no step ran after it
    EXPECT_EQ(app.GetStepCount(), 25);
    headless::SetFrameListener(nullptr, nullptr);
    ExpectDisplayGivenBack();
}

TEST_F(AppTest, ALimitedRunClosesAfterItsLastStep)
{
    for (long long steps : {0LL, 1LL, 90LL}) {
        ShowOptions options = InFolder();
        options.steps = steps;
        std::uint32_t before = headless::PresentedFrames();
        LumivaneApp app;
        EXPECT_EQ(RunApp(app, options), 0);
        EXPECT_EQ(app.GetStepCount(), steps);
        EXPECT_EQ(headless::PresentedFrames() - before, static_cast<std::uint32_t>(steps));
    }
}

TEST_F(AppTest, WithoutTheMusicTheStartFailsSaysWhyAndRunsNoStep)
{
    ShowOptions options = InFolder();
    std::filesystem::remove(m_dir.File("bgm.wav"));
    LumivaneApp app;
    EXPECT_NE(RunApp(app, options), 0);
    EXPECT_EQ(headless::PresentedFrames(), 0u);
    EXPECT_EQ(app.GetStepCount(), 0);
    EXPECT_NE(app.GetFailure().find("bgm.wav"), std::string::npos);
    EXPECT_NE(app.GetFailure().find(m_dir.Path().string()), std::string::npos);
    WriteMusic(m_dir.File("bgm.wav"), 500);
    ExpectDisplayGivenBack();
}

TEST_F(AppTest, AMusicFileThatIsNoWaveIsToldApartFromAMissingOne)
{
    struct Case {
        const char* what;
        bool folder;  // bgm.wav made as a folder, else as a file of these bytes
        std::vector<std::uint8_t> bytes;
        const char* said;
    } cases[] = {
        {"not a wave", false, {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'},
         "cannot be played: it is not a RIFF WAVE file; the show plays 8- or 16-bit PCM, "
         "mono or stereo"},
        {"a folder", true, {}, "is not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowOptions options = InFolder();
        std::filesystem::remove_all(m_dir.File("bgm.wav"));
        if (c.folder)
            std::filesystem::create_directory(m_dir.File("bgm.wav"));
        else
            WriteFileBytes(m_dir.File("bgm.wav"), c.bytes);
        const std::uint32_t before = headless::PresentedFrames();
        LumivaneApp app;
        EXPECT_NE(RunApp(app, options), 0);
        EXPECT_EQ(headless::PresentedFrames(), before);
        EXPECT_NE(app.GetFailure().find(c.said), std::string::npos) << app.GetFailure();
    }
    std::filesystem::remove_all(m_dir.File("bgm.wav"));
    WriteMusic(m_dir.File("bgm.wav"), 500);
}

TEST_F(AppTest, TheStandardNewCommandGoesThroughTheCommandMap)
{
    LumivaneApp app;
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_NEW));
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_OPEN));
    EXPECT_FALSE(app.OnCmdMsg(0x4321));
}

}  // namespace
}  // namespace fennic::test
