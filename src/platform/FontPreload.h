#pragma once

#include <thread>

namespace lc::platform {

// Reads the system's font configuration on a thread of its own while the program connects to
// the display. On a Linux desktop the first text the window measures would otherwise wait for it
// (3-4 ms of parsing /etc/fonts); the connection spends much of its time waiting for the display
// server, so the reading costs the start almost nothing there. Where the windowing system does
// not use fontconfig this does nothing.
class FontPreload
{
public:
    FontPreload();
    ~FontPreload();
    FontPreload(const FontPreload &) = delete;
    FontPreload &operator=(const FontPreload &) = delete;

    // Call before the first text is measured, so the program never reads the configuration
    // twice at once.
    void wait();

private:
    std::thread m_thread;
};

} // namespace lc::platform
