// The show's application object.
#include "app/LumivaneApp.h"

#include <cstdio>

#include "app/DxWnd.h"
#include "platform/backend/backend.h"
#include "platform/win32/interrupt.h"
#include "platform/win32/window.h"

BEGIN_MESSAGE_MAP(LumivaneApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

LumivaneApp::LumivaneApp() : CWinApp(nullptr), m_pShowWnd(nullptr), m_nSteps(0) {}

LumivaneApp::~LumivaneApp() { delete m_pShowWnd; }

BOOL LumivaneApp::InitInstance()
{
    Enable3dControls();
    LoadStdProfileSettings(4);

    m_pShowWnd = new DxWnd;
    m_pShowWnd->SetFolder(m_options.folder);
    // Virtual time costs nothing to wait for, and a headless run stays the same with or without it.
    m_pShowWnd->SetLowCpu(m_options.lowCpu && fennic::backend::Current() != fennic::backend::Kind::Headless);
    m_pShowWnd->SetStreamMusic(m_options.streamMusic ? TRUE : FALSE);
    if (!m_pShowWnd->Create(m_options.windowed ? FALSE : TRUE)) {
        // Nothing half made may run a frame step: take down what exists and stop here.
        m_strFailure = m_pShowWnd->GetFailure();
        std::fprintf(stderr, "lumivane: %s\n", m_strFailure.c_str());
        m_pShowWnd->DestroyWindow();
        return FALSE;
    }
    if (m_options.steps < 0 && fennic::backend::Current() == fennic::backend::Kind::Headless)
        std::fputs("lumivane: running headless until Ctrl+C (give --steps N to stop after N steps)\n", stderr);
    m_pMainWnd = m_pShowWnd;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    return TRUE;
}

BOOL LumivaneApp::OnIdle(LONG)
{
    if (!m_pMainWnd || !m_pShowWnd)
        return TRUE;
    bool limited = m_options.steps >= 0;
    // Ctrl+C on a headless run closes the show as a close from the system would.
    if ((limited && m_nSteps >= m_options.steps) || fennic::win32::InterruptRequested()) {
        m_pShowWnd->SendMessage(WM_CLOSE, 0, 0);
        return TRUE;
    }
    m_pShowWnd->UpdateFrame();
    ++m_nSteps;
    // A limited run ends as Escape would, after the last step's present.
    if (limited && m_nSteps >= m_options.steps && m_pMainWnd)
        m_pShowWnd->SendMessage(WM_CLOSE, 0, 0);
    return TRUE;
}

int LumivaneApp::ExitInstance()
{
    delete m_pShowWnd;
    m_pShowWnd = nullptr;
    m_pMainWnd = nullptr;
    return CWinApp::ExitInstance();
}
