// A private X server (Xvfb) for the tests that drive SDL on a real display.
#pragma once

#include <sys/types.h>

#include <string>

namespace fennic::test {

// An Xvfb of our own; it picks a free display number itself and says which. Stopped when the object goes.
class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    // Starts a server with one screen of width x height at 24 bits; false with the reason when none starts.
    bool Start(int width, int height, std::string* why);
    // ":N", once started.
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace fennic::test
