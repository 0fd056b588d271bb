// The show's application object: makes the main window, runs its frame step when idle, and ends it.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "common/progress.h"
#include "common/showFormat.h"
#include "platform/afx/afxWin.h"

class DxWnd;

class LumivaneApp : public CWinApp {
public:
    LumivaneApp();
    ~LumivaneApp() override;

    BOOL InitInstance() override;
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;

    // What the command line asked of the show; set before the framework starts.
    void SetOptions(const ShowOptions& options) { m_options = options; }
    // The show's pictures and pace, from the folder's format file; the classic show unless set.
    void SetFormat(const lumivane::ShowFormat& format) { m_format = format; }
    const lumivane::ShowFormat& GetFormat() const { return m_format; }
    // Frame steps run so far.
    long long GetStepCount() const { return m_nSteps; }
    // Why the start failed, or empty.
    const std::string& GetFailure() const { return m_strFailure; }
    // Frame steps after which the show closes (--steps, or --once: one turn), or -1 when it runs until closed.
    long long GetStepLimit() const;

    DECLARE_MESSAGE_MAP()

private:
    ShowOptions m_options;
    lumivane::ShowFormat m_format;
    // The window object, owned here from InitInstance to ExitInstance: the framework forgets its main
    // window when the window goes, and the object must still be deleted to release the sound.
    DxWnd* m_pShowWnd;
    long long m_nSteps;
    std::string m_strFailure;
    std::unique_ptr<progress::Line> m_pProgress;  // headless runs with an end or a capture, on a terminal
};
