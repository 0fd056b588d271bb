// The show's application object: makes the main window, runs its frame step when idle, and ends it.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "platform/afx/afxWin.h"
#include "common/progress.h"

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
    // Frame steps run so far.
    long long GetStepCount() const { return m_nSteps; }
    // Why the start failed, or empty.
    const std::string& GetFailure() const { return m_strFailure; }
    // Frame steps after which the show closes (--steps, --once), or -1 when it runs until closed.
    long long GetStepLimit() const;

    // Frame steps of one full turn: the black first cycle and one cycle for each of the 21 pictures.
    static constexpr long long TURN_STEPS = 22 * 87;

    DECLARE_MESSAGE_MAP()

private:
    ShowOptions m_options;
    // The window object, owned here from InitInstance to ExitInstance: the framework forgets its main
    // window when the window goes, and the object must still be deleted to release the sound.
    DxWnd* m_pShowWnd;
    long long m_nSteps;
    std::string m_strFailure;
    std::unique_ptr<progress::Line> m_pProgress;  // headless runs with an end or a capture, on a terminal
};
