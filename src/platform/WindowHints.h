#pragma once

class QWindow;

namespace lc::platform {

// Keeps a window's button off the taskbar (the tray mode) or puts it back. On X11 this is the
// window manager's skip-taskbar state; elsewhere nothing happens. Works on shown windows; call
// it again after each show, since some window managers forget the state on unmapping.
void setSkipTaskbar(QWindow *window, bool skip);

} // namespace lc::platform
