// Why the last attempt to make a machine service failed, kept for the program's messages.
#pragma once

#include <mutex>
#include <string>

namespace fennic::win32 {

// The one pattern of the stand-ins' "last error" calls (DirectDrawFailureReason, LastDeviceError,
// LastWindowError): each service that opens something of the machine (the display, the sound device,
// a window) keeps one of these. A failed attempt records the reason in words for the user (never
// empty), a successful one clears it, and the program reads it to say how to mend a failed start.
// One per process, under its own lock, so any thread may record or read it.
class LastError {
public:
    void Fail(const std::string& reason, const char* otherwise)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_reason = reason.empty() ? otherwise : reason;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_reason.clear();
    }
    std::string Reason() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_reason;
    }

private:
    mutable std::mutex m_lock;
    std::string m_reason;
};

}  // namespace fennic::win32
