// The show's application object.
#include "app/LumivaneApp.h"

#include <algorithm>
#include <cstdio>

#include "app/DxWnd.h"
#include "app/folderReport.h"
#include "platform/backend/backend.h"
#include "platform/win32/interrupt.h"
#include "platform/win32/window.h"
#include "sound/fxDSStreamBuffer.h"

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
    m_pShowWnd->SetFormat(m_format);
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
    const bool headless = fennic::backend::Current() == fennic::backend::Kind::Headless;
    if (!m_options.quiet) {
        if (!m_pShowWnd->GetNotice().empty())
            std::fprintf(stderr, "lumivane: %s\n", m_pShowWnd->GetNotice().c_str());
        for (const std::string& problem : PictureProblems(m_options.folder, m_format))
            std::fprintf(stderr, "lumivane: %s\n", problem.c_str());
        if (GetStepLimit() < 0 && headless)
            std::fputs("lumivane: running headless until Ctrl+C (give --steps N or --once to stop)\n", stderr);
        if (headless && (GetStepLimit() >= 0 || !m_options.captureDir.empty()))
            m_pProgress = std::make_unique<progress::Line>(stderr, "lumivane", std::max(GetStepLimit(), 0LL));
    }
    m_pMainWnd = m_pShowWnd;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    return TRUE;
}

long long LumivaneApp::GetStepLimit() const
{
    if (!m_options.once)
        return m_options.steps;
    const long long turn = m_format.TurnSteps();
    return m_options.steps >= 0 ? std::min(m_options.steps, turn) : turn;
}

BOOL LumivaneApp::OnIdle(LONG)
{
    if (!m_pMainWnd || !m_pShowWnd)
        return TRUE;
    const long long limit = GetStepLimit();
    bool limited = limit >= 0;
    // Ctrl+C on a headless run closes the show as a close from the system would.
    if ((limited && m_nSteps >= limit) || fennic::win32::InterruptRequested()) {
        m_pShowWnd->SendMessage(WM_CLOSE, 0, 0);
        return TRUE;
    }
    // Where no thread can start (a page without threads) the streamed music is refilled here.
    FxDSServeStreams();
    m_pShowWnd->UpdateFrame();
    ++m_nSteps;
    if (m_pProgress)
        m_pProgress->Update(m_nSteps, !m_options.captureDir.empty()   ? std::to_string(m_nSteps) + " frames captured"
                                      : !m_options.exportFile.empty() ? std::to_string(m_nSteps) + " frames encoded"
                                                                      : std::string());
    // A limited run ends as Escape would, after the last step's present.
    if (limited && m_nSteps >= limit && m_pMainWnd)
        m_pShowWnd->SendMessage(WM_CLOSE, 0, 0);
    return TRUE;
}

int LumivaneApp::ExitInstance()
{
    m_pProgress.reset();  // the line ends before anything else is said
    delete m_pShowWnd;
    m_pShowWnd = nullptr;
    m_pMainWnd = nullptr;
    return CWinApp::ExitInstance();
}
