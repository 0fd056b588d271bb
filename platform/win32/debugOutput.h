// The debugger output channel: where trace lines go, kept byte for byte, and how tests capture them.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/winTypes.h"

// Writes text to the channel unchanged. Silent unless a destination was chosen:
// FENNIC_TRACE=stderr, FENNIC_TRACE=<file>, or fennic::trace::SetDestination.
void OutputDebugStringA(LPCSTR text);

namespace fennic::trace {

// "stderr", a file path, or an empty string for silence. Replaces what FENNIC_TRACE said.
// Returns false (and stays silent) when the file cannot be opened for appending.
bool SetDestination(const std::string& destination);

// Whether text written now reaches anything (a destination or a capture); cheap, for callers that
// would otherwise format text that nobody receives.
bool Heard();

// Converts CP949 text (ASCII passes unchanged) to UTF-8; bytes that are not CP949 are kept as they are.
std::string Cp949ToUtf8(const std::string& text);

// Collects every byte written to the channel while it lives, whatever the destination.
// Captures may nest; each sees the text written during its own lifetime.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::string Text() const;
    // The text cut after each newline; a last piece without one is kept as it is.
    std::vector<std::string> Lines() const;
    void Clear();

private:
    friend void Deliver(const char* text, std::size_t length);
    std::string m_text;
};

}  // namespace fennic::trace
