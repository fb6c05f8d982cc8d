#pragma once

namespace lc::platform {

// Makes the toolkit's bridge to screen readers now, on the window's thread, once the application
// object exists and before the shown category is read on a thread of its own.
//
// The bridge is made by the first accessibility event, and building the window sends one with
// its first accessible name or text. On Linux its making waits on four round trips: the
// connection to the session bus, two questions to the bus and one to the display server. In the
// middle of the window's construction those waits met the threads that read the shown category,
// and the window's thread slept up to 6 ms; made first, they take about 1 ms. Where the bridge
// is cheap (Windows) this costs nothing either way.
void startScreenReaderBridge();

} // namespace lc::platform
