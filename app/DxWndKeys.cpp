// The viewer's keys of the show's window: Space pauses and resumes, Right and Left go to the next and
// the previous picture with its wipe.
#include "app/DxWnd.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/input.h"

BOOL DxWnd::KeyPressed(int nKey, BOOL& bWasDown)
{
    const BOOL bDown = (GetAsyncKeyState(nKey) & 0x8000) ? TRUE : FALSE;
    const BOOL bPressed = bDown && !bWasDown;
    bWasDown = bDown;
    return bPressed;
}

void DxWnd::ReadViewerKeys()
{
    if (KeyPressed(VK_SPACE, m_bSpaceDown))
        SetPaused(!m_bPaused);
    const BOOL bRight = KeyPressed(VK_RIGHT, m_bRightDown);
    const BOOL bLeft = KeyPressed(VK_LEFT, m_bLeftDown);
    if (bRight && !bLeft)
        GoToPicture(m_nSlide);
    // Before the first picture there is none before it.
    else if (bLeft && !bRight && m_nShown >= 0)
        GoToPicture((m_nShown + m_format.pictures - 1) % m_format.pictures);
}

void DxWnd::SetPaused(BOOL bPaused)
{
    if (bPaused == m_bPaused)
        return;
    m_bPaused = bPaused;
    FxDSBuffer& music = *m_pMusic;
    if (!music.m_pDSB)
        return;
    if (IsStreamingMusic()) {
        // A stream that stops is rewound and loses its worker: it plays on silenced instead.
        music.SetVolume(bPaused ? SILENCE : m_lVolume);
        return;
    }
    if (bPaused) {
        DWORD status = 0;
        m_bMusicHeld = SUCCEEDED(music.m_pDSB->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
        m_bMusicLooping = (status & DSBSTATUS_LOOPING) ? TRUE : FALSE;
        if (m_bMusicHeld)
            music.m_pDSB->Stop();  // the play position stays where it is
    } else if (m_bMusicHeld) {
        music.m_pDSB->Play(0, 0, m_bMusicLooping ? DSBPLAY_LOOPING : 0);
        m_bMusicHeld = FALSE;
    }
}

void DxWnd::RestartMusic()
{
    FxDSBuffer& music = *m_pMusic;
    music.Stop();
    if (!m_bPaused || IsStreamingMusic()) {
        PlayMusic(FALSE);
        if (m_bPaused && music.m_pDSB)
            music.SetVolume(SILENCE);
        return;
    }
    // Paused: it starts from the beginning when the show resumes.
    m_bMusicHeld = TRUE;
    m_bMusicLooping = FALSE;
}

void DxWnd::GoToPicture(INT nPicture)
{
    // A cycle that adjusts the music and is left before its restart restarts it now, and the fade-in
    // it would have made is cut short, so that a jump never leaves the show silent until its next round.
    const BOOL bMusicCycle = m_nSlide == 0;
    if (bMusicCycle && m_nFrame <= m_format.MusicRestartStep() && m_pMusic->m_pDSB)
        RestartMusic();
    if (bMusicCycle) {
        m_lVolume = 0;
        if (m_pMusic->m_pDSB && !(m_bPaused && IsStreamingMusic()))
            m_pMusic->SetVolume(0);
    }

    // The picture coming in is put up whole; the new one is wiped in over it, or put up at once while
    // paused, and the cycle goes on from its hold.
    PutUpIncoming();
    m_nSlide = nPicture;
    LoadNextSlide();
    if (m_bPaused) {
        PutUpIncoming();
        m_nFrame = m_format.WipeSteps();
    }
}
