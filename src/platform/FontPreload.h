#pragma once

#include "platform/WorkAhead.h"

#include <QStringList>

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

// Once the application object exists: the first use of the given font families, made on a
// thread of its own while the window is being built. Loaded fonts are kept per thread, so the
// window still loads its own; what this prepares is shared by all threads and is most of a
// family's first use: the list of installed fonts, the family's styles and its fallback
// families. The font tables guard themselves: the window never waits longer for them than it
// would have spent building them.
WorkAhead warmUpFontFamilies(const QStringList &families);

} // namespace lc::platform
