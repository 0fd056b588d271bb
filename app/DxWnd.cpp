// The show's main window: start-up, the slideshow's wipe and hold, the music fade and the frame step.
#include "app/DxWnd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/bandBlend.h"
#include "app/folderReport.h"
#include "image/fxPcxDecoder.h"
#include "platform/ddraw/ddraw.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/fileSystem.h"
#include "platform/win32/input.h"
#include "platform/win32/stockObjects.h"
#include "platform/win32/sync.h"
#include "platform/win32/window.h"
#include "sound/fxWave.h"

namespace {

// The wipe's band of blended rows starts this many rows above the screen and moves down by
// WIPE_TRAVEL / (wipe steps) rows a step, so that after the wipe steps its top reaches the bottom edge.
constexpr int WIPE_LEAD = 120;
constexpr int WIPE_TRAVEL = DxWnd::SCREEN_HEIGHT + WIPE_LEAD;

// " (why)", or nothing when no reason is known.
std::string InBrackets(const std::string& why) { return why.empty() ? std::string() : " (" + why + ")"; }

}  // namespace

BEGIN_MESSAGE_MAP(DxWnd, CWnd)
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

DxWnd::DxWnd()
    : m_nFrame(0), m_nSlide(0), m_nShown(-1), m_pMusic(&m_bgm), m_lVolume(SILENCE), m_bReady(FALSE),
      m_bLowCpu(FALSE), m_bPaused(FALSE), m_bMusicHeld(FALSE), m_bMusicLooping(FALSE), m_bSpaceDown(FALSE),
      m_bRightDown(FALSE), m_bLeftDown(FALSE)
{
}

DxWnd::~DxWnd()
{
    // A window still open is taken down while the members it releases still exist.
    if (m_hWnd)
        DestroyWindow();
}

std::string DxWnd::PathOf(const char* fileName) const
{
    if (m_strFolder.empty())
        return fileName;
    return (std::filesystem::path(m_strFolder) / fileName).string();
}

BOOL DxWnd::Fail(const std::string& failure)
{
    m_strFailure = failure;
    return FALSE;
}

BOOL DxWnd::Create(BOOL bFullScreen)
{
    m_strFailure.clear();
    LPCSTR className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                                           static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)), nullptr);
    DWORD style = bFullScreen ? (WS_POPUP | WS_VISIBLE) : WS_OVERLAPPEDWINDOW;
    if (!CreateEx(0, className, "Lumivane example", style, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, nullptr, nullptr,
                  nullptr))
        return Fail("cannot make the window" + InBrackets(LastWindowError()) +
                    "; run with --headless to show without a display");
    if (!m_dd.CreateDirectDraw()) {
        return Fail("cannot open the display device" + InBrackets(DirectDrawFailureReason()) +
                    "; run with --headless to show without a display");
    }
    if (!m_dd.CreateDisplay(m_hWnd, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS, bFullScreen))
        return Fail(std::string("cannot set up the display at 640 x 480 with 16 bits per pixel") +
                    (bFullScreen ? "; try --windowed, or --headless" : "; try --headless"));
    if (!m_ds.Create(m_hWnd, 8, 22050))
        return Fail("cannot open the sound device for 44100 Hz 16-bit stereo" +
                    InBrackets(fennic::dsound::LastDeviceError()) +
                    "; check the audio output (SDL_AUDIODRIVER), or run with --no-sound to show it silently");
    if (!m_dd.GetBackSurface() || !m_backPage.Attach(m_dd.GetBackSurface()))
        return Fail("cannot reach the display's back buffer; try --windowed, or --headless");
    if (!m_screenPage.Create(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS) ||
        !m_nextPage.Create(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS))
        return Fail("not enough memory for two 640 x 480 pages");

    std::string music = PathOf(lumivane::kMusicFile);
    m_strNotice.clear();
    BOOL loaded = m_pMusic->Load(&m_ds, music.c_str());
    if (!loaded && !IsStreamingMusic() && std::strcmp(WaveFileFailureReason(), "toolarge") == 0) {
        // Music longer than a loaded sound holds plays from disk, as --stream-music would have it.
        m_strNotice = "bgm.wav is too long to load whole: " + std::string(WaveFileFailureText()) +
                      "; it is streamed from disk, as with --stream-music";
        SetStreamMusic(TRUE);
        loaded = m_pMusic->Load(&m_ds, music.c_str());
    }
    if (!loaded) {
        const std::string loadProblem = WaveFileFailureText();
        std::string folder = m_strFolder.empty() ? "the working folder" : "the folder \"" + m_strFolder + "\"";
        std::error_code error;
        const std::string found = fennic::win32::ResolveNameCase(music);  // BGM.WAV is bgm.wav here too
        if (!std::filesystem::exists(found, error))
            return Fail("there is no bgm.wav in " + folder +
                        "; put the show's music there, or name the show's folder on the command line");
        if (!std::filesystem::is_regular_file(found, error))
            return Fail("bgm.wav in " + folder + " is not a file; the show's music must be a RIFF WAVE file");
        std::string problem = MusicProblem(found);
        if (problem.empty())
            problem = loadProblem;
        if (problem.empty())
            return Fail("bgm.wav in " + folder +
                        " cannot be loaded; it must be a readable RIFF WAVE file of PCM samples");
        const std::string hint = MusicConverterHint();
        return Fail("bgm.wav in " + folder + " cannot be played: " + problem +
                    "; the show plays 8- or 16-bit PCM, mono or stereo" + (hint.empty() ? "" : "; " + hint));
    }
    m_pMusic->SetVolume(SILENCE);
    m_lVolume = SILENCE;
    PlayMusic(TRUE);

    m_nFrame = 0;
    m_nSlide = 0;
    m_nShown = -1;
    m_bPaused = FALSE;
    ShowCursor(FALSE);

    // Pages come uncleared; the first cycle shows black.
    for (FxPage* page : {&m_screenPage, &m_nextPage}) {
        if (BYTE* bits = page->Lock())
            std::memset(bits, 0, PAGE_BYTES);
        page->Unlock();
    }
    m_bReady = TRUE;
    return TRUE;
}

BOOL DxWnd::OnEraseBkgnd(CDC*)
{
    // The picture comes only from the frame step; the class brush must never paint over it.
    return TRUE;
}

void DxWnd::OnDestroy()
{
    CWnd::OnDestroy();
    m_bReady = FALSE;
    m_screenPage.Free();
    m_nextPage.Free();
    m_backPage.Detach();
    m_dd.ReleaseDisplay();
}

BOOL DxWnd::UpdateFrame()
{
    // Never a step over a show that was not made, or is already taken down.
    if (!m_bReady)
        return TRUE;
    DWORD t0 = GetTickCount();
    ReadViewerKeys();
    // Paused, the screen keeps its picture and the cycle its step.
    if (!m_bPaused) {
        INT c = m_nFrame;
        if (m_nSlide == 0)
            FadeMusic(c);
        ComposeFrame();
    }
    WaitOutStep(t0);
    Present();
    // q ends the show as Escape does, for users who expect it of a viewer.
    if ((GetAsyncKeyState(VK_ESCAPE) & 0x8000) || (GetAsyncKeyState('Q') & 0x8000))
        SendMessage(WM_CLOSE, 0, 0);
    return TRUE;
}

void DxWnd::WaitOutStep(DWORD t0)
{
    // With low-cpu the wait sleeps to just before the step's last tick (an absolute deadline, so a late
    // wake-up is not carried on) and spins only what is left; without it the whole wait is spun.
    if (m_bLowCpu)
        SleepUntilTick(t0 + static_cast<DWORD>(lumivane::kStepMs));
    while (GetTickCount() - t0 < static_cast<DWORD>(lumivane::kStepMs)) {
    }
}

void DxWnd::FadeMusic(INT c)
{
    // A lost music buffer whose file could not be read again has no buffer left; the show goes on
    // without music instead of calling into a sound that is not there.
    FxDSBuffer& music = *m_pMusic;
    if (!music.m_pDSB)
        return;
    LONG v;
    if (!music.GetVolume(&v))
        v = m_lVolume;
    const INT restart = m_format.MusicRestartStep();
    if (c < restart) {
        if (v > SILENCE)
            v -= static_cast<LONG>(std::sqrt(static_cast<double>(v - SILENCE)));
    } else if (c == restart) {
        RestartMusic();
    } else {
        if (v < 0)
            v += -v / 2;
    }
    if (music.m_pDSB)  // the restart above may have found the buffer lost for good
        music.SetVolume(v);
    m_lVolume = v;
}

void DxWnd::PlayMusic(BOOL bLooping)
{
    if (IsStreamingMusic())
        m_bgmStream.PlayStream(bLooping);
    else
        m_bgm.Play(bLooping ? DSBPLAY_LOOPING : 0);
}

void DxWnd::Present()
{
    BYTE* source = m_screenPage.Lock();
    BYTE* target = m_backPage.Lock();
    // A back buffer that cannot be locked (lost, say) gets no copy; the flip or blit below still runs,
    // as that is where lost surfaces are restored for the next step.
    if (source && target && m_backPage.GetWidth() == SCREEN_WIDTH && m_backPage.GetHeight() == SCREEN_HEIGHT &&
        m_backPage.GetBits() == SCREEN_BITS) {
        LONG pitch = m_backPage.GetPitch();
        if (pitch == ROW_BYTES) {
            std::memcpy(target, source, PAGE_BYTES);
        } else if (pitch > ROW_BYTES) {
            for (int y = 0; y < SCREEN_HEIGHT; ++y)
                std::memcpy(target + static_cast<std::size_t>(y) * pitch, source + y * ROW_BYTES, ROW_BYTES);
        }
    }
    m_backPage.Unlock();
    m_screenPage.Unlock();

    if (m_dd.IsFullScreen()) {
        m_dd.Flip(DDFLIP_WAIT);
    } else {
        RECT rect;
        GetClientRect(&rect);
        POINT origin = {0, 0};
        ClientToScreen(&origin);
        rect.left += origin.x;
        rect.right += origin.x;
        rect.top += origin.y;
        rect.bottom += origin.y;
        m_dd.BltToPrimary(&rect, m_backPage.GetSurface(), nullptr, DDBLT_WAIT, nullptr);
    }
}

void DxWnd::ComposeFrame()
{
    INT c = m_nFrame;
    if (c < m_format.WipeSteps())
        WipeStep(c);
    else
        HoldStep(c);
}

void DxWnd::WipeStep(INT c)
{
    BYTE* d = m_screenPage.Lock();
    BYTE* s = m_nextPage.Lock();
    if (d && s) {
        WORD* screen = reinterpret_cast<WORD*>(d);
        const WORD* next = reinterpret_cast<const WORD*>(s);
        int top = c * WIPE_TRAVEL / m_format.WipeSteps() - WIPE_LEAD;
        if (top > 0)
            std::memcpy(d, s, static_cast<std::size_t>(top) * ROW_BYTES);
        for (int g = 0; g < BAND_GROUPS; ++g) {
            const INT level = BAND_GROUPS - 1 - g;
            for (int r = 0; r < GROUP_ROWS; ++r) {
                int y = top + g * GROUP_ROWS + r;
                if (y >= 0 && y < SCREEN_HEIGHT)
                    BlendBandRow(screen + y * SCREEN_WIDTH, next + y * SCREEN_WIDTH, SCREEN_WIDTH, level);
            }
        }
    }
    m_nFrame = c + 1;
    m_screenPage.Unlock();
    m_nextPage.Unlock();
}

void DxWnd::HoldStep(INT c)
{
    PutUpIncoming();
    m_nFrame = c + 1;
    if (c >= m_format.LoadStep())
        LoadNextSlide();
}

void DxWnd::PutUpIncoming()
{
    BYTE* d = m_screenPage.Lock();
    BYTE* s = m_nextPage.Lock();
    if (d && s)
        std::memcpy(d, s, PAGE_BYTES);
    m_screenPage.Unlock();
    m_nextPage.Unlock();
}

void DxWnd::LoadNextSlide()
{
    INT n = m_nSlide;
    m_nSlide = n + 1;
    m_nShown = n;
    std::string path = PathOf(m_format.PictureName(n).c_str());
    {
        // A picture that is missing or refused leaves the incoming page as it was.
        FxPcxDecoder decoder;
        decoder.DecodeFile(&m_nextPage, path.c_str(), nullptr);
    }
    m_nFrame = 0;
    if (m_nSlide >= m_format.pictures)
        m_nSlide = 0;
}
