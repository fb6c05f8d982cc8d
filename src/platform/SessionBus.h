#pragma once

#include <memory>

class QThread;

namespace lc::platform {

// Connects to the desktop's session bus on a thread of its own while the window is being built.
// The window's first accessible name starts the screen-reader bridge, whose first step is this
// connection: some milliseconds of waiting on the bus that would otherwise hold up the window.
// Made ahead, the bridge finds it ready. Does nothing without a session bus (the bridge then
// decides for itself) and where screen readers are not reached over the bus.
class SessionBusAhead
{
public:
    SessionBusAhead(); // once the application object exists
    ~SessionBusAhead();
    SessionBusAhead(const SessionBusAhead &) = delete;
    SessionBusAhead &operator=(const SessionBusAhead &) = delete;

    void wait();

private:
    std::unique_ptr<QThread> m_thread;
};

} // namespace lc::platform
