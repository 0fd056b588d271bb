// The show's main window: owns the display, the sound, the pages and the music, and runs the frame step.
#pragma once

#include <string>

#include "common/showFormat.h"
#include "gfx/fxDD.h"
#include "gfx/fxPage.h"
#include "gfx/fxSurfacePage.h"
#include "platform/afx/afxWin.h"
#include "sound/fxDS.h"
#include "sound/fxDSBuffer.h"
#include "sound/fxDSStreamBuffer.h"

class DxWnd : public CWnd {
public:
    enum {
        SCREEN_WIDTH = 640,
        SCREEN_HEIGHT = 480,
        SCREEN_BITS = 16,
        ROW_BYTES = SCREEN_WIDTH * 2,
        PAGE_BYTES = ROW_BYTES * SCREEN_HEIGHT,
        BAND_GROUPS = 32,
        GROUP_ROWS = 3,
        SILENCE = -10000,
    };

    DxWnd();
    ~DxWnd() override;

    // Makes the window and everything the show needs; FALSE at the first step that fails (see Failure).
    BOOL Create(BOOL bFullScreen);
    // One frame step: the viewer's keys, music, compose, wait out 50 ms, present, and close on Escape or q.
    // Always TRUE.
    BOOL UpdateFrame();
    // One wipe or hold step of the slideshow into the page on show.
    void ComposeFrame();

    // Whether each step sleeps through most of its wait and spins only at its end; off, it busy-waits.
    void SetLowCpu(BOOL bLowCpu) { m_bLowCpu = bLowCpu; }
    // How many pictures and how many steps each; the classic show unless set. Set before Create.
    void SetFormat(const lumivane::ShowFormat& format) { m_format = format; }
    const lumivane::ShowFormat& GetFormat() const { return m_format; }
    // Where the pictures and the music are read from; empty for the working folder. Set before Create.
    void SetFolder(const std::string& folder) { m_strFolder = folder; }
    const std::string& GetFolder() const { return m_strFolder; }
    // TRUE: bgm.wav is streamed from disk instead of read whole. Set before Create.
    void SetStreamMusic(BOOL bStream) { m_pMusic = bStream ? static_cast<FxDSBuffer*>(&m_bgmStream) : &m_bgm; }
    BOOL IsStreamingMusic() const { return m_pMusic == &m_bgmStream; }
    // After Create: what the show changed on its own to go on (music streamed as too long), or empty.
    const std::string& GetNotice() const { return m_strNotice; }
    // After a failed Create: what failed and how to mend it, in one line.
    const std::string& GetFailure() const { return m_strFailure; }
    // TRUE between a successful Create and the window's destruction.
    BOOL IsReady() const { return m_bReady; }

    // Puts the slideshow at a step of a cycle and a next picture, for tests and benchmarks.
    void SeekSequence(INT nFrame, INT nSlide)
    {
        m_nFrame = nFrame;
        m_nSlide = nSlide;
    }
    INT GetFrame() const { return m_nFrame; }
    // Space pauses: the picture is held and the music paused until Space again.
    BOOL IsPaused() const { return m_bPaused; }
    // The picture being wiped in or held, or -1 in the black first cycle.
    INT GetShownPicture() const { return m_nShown; }
    INT GetSlide() const { return m_nSlide; }
    FxPage& GetScreenPage() { return m_screenPage; }
    FxPage& GetNextPage() { return m_nextPage; }
    FxDSBuffer& GetMusic() { return *m_pMusic; }
    FxDD& GetDisplay() { return m_dd; }

protected:
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    void FadeMusic(INT nFrame);
    void PlayMusic(BOOL bLooping);
    void WipeStep(INT nFrame);
    void HoldStep(INT nFrame);
    void LoadNextSlide();
    // The incoming picture, whole, onto the screen page.
    void PutUpIncoming();
    // The viewer's keys (DxWndKeys.cpp): Space, Right and Left, each acted on once a press.
    void ReadViewerKeys();
    BOOL KeyPressed(int nKey, BOOL& bWasDown);
    void SetPaused(BOOL bPaused);
    void GoToPicture(INT nPicture);
    void RestartMusic();
    void WaitOutStep(DWORD t0);
    void Present();
    std::string PathOf(const char* fileName) const;
    BOOL Fail(const std::string& failure);

    FxDD m_dd;
    FxDS m_ds;
    FxSurfacePage m_backPage;
    FxPage m_screenPage;
    FxPage m_nextPage;
    FxDSBuffer m_bgm;
    FxDSStreamBuffer m_bgmStream;
    INT m_nFrame;
    INT m_nSlide;
    INT m_nShown;  // the picture in the incoming page, -1 before the first

    lumivane::ShowFormat m_format;
    std::string m_strFolder;
    std::string m_strFailure;
    std::string m_strNotice;
    FxDSBuffer* m_pMusic;  // m_bgm, or m_bgmStream when the music is streamed
    LONG m_lVolume;  // the volume last set, for a step whose volume cannot be read back
    BOOL m_bReady;
    BOOL m_bLowCpu;
    BOOL m_bPaused;
    BOOL m_bMusicHeld;     // paused while playing: resumed with the show
    BOOL m_bMusicLooping;  // ... and then in a loop
    BOOL m_bSpaceDown, m_bRightDown, m_bLeftDown;  // at the last step, so that a held key acts once
};
