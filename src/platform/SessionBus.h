#pragma once

#include "platform/WorkAhead.h"

namespace lc::platform {

// Connects to the desktop's session bus on a thread of its own while the window is being built.
// The window's first accessible name starts the screen-reader bridge, whose first step is this
// connection: some milliseconds of waiting on the bus that would otherwise hold up the window.
// Made ahead, the bridge finds it ready. Does nothing without a session bus (the bridge then
// decides for itself) and where screen readers are not reached over the bus.
WorkAhead connectSessionBusAhead();

} // namespace lc::platform
