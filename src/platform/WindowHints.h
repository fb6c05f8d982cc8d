#pragma once

#include <QByteArray>

class QWindow;

namespace lc::platform {

// Keeps a window's button off the taskbar (the tray mode) or puts it back. On X11 this is the
// window manager's skip-taskbar state; elsewhere nothing happens. Works on shown windows; call
// it again after each show, since some window managers forget the state on unmapping.
void setSkipTaskbar(QWindow *window, bool skip);

// On Wayland a window may take the focus only with a token the desktop gave out for it (to
// the start of another copy, for instance): the next activation request uses this one. Does
// nothing with an empty token, and on X11, where no token is needed.
void useActivationToken(const QByteArray &token);

} // namespace lc::platform
