#pragma once

#include <QByteArray>
#include <QStringView>

#include <optional>

class QWindow;

namespace lc::platform {

// What the window system lets a program do with its own window. On Wayland the compositor
// places windows and reports no position, no client may put itself in front of the others or
// off the taskbar, and a minimise request may be ignored and is never confirmed; on X11 (and
// the test platforms) all of it works.
struct WindowControls {
    bool positionKnown = true; // the window's position can be set and read back
    bool stayOnTop = true;     // the window can keep itself above the others
    bool skipTaskbar = true;   // the window can keep its button off the taskbar
    bool minimiseKnown = true; // a minimise is done and reported back as the window's state
    bool operator==(const WindowControls &) const = default;
};
WindowControls windowControlsFor(QStringView platformName);
// For the running platform, or what a test set.
WindowControls windowControls();
// Tests: answer as if on another platform; nothing goes back to the real one.
void setWindowControlsOverride(std::optional<WindowControls> controls);

// Keeps a window's button off the taskbar (the tray mode) or puts it back. On X11 this is the
// window manager's skip-taskbar state; elsewhere nothing happens. Works on shown windows; call
// it again after each show, since some window managers forget the state on unmapping.
void setSkipTaskbar(QWindow *window, bool skip);

// On Wayland a window may take the focus only with a token the desktop gave out for it (to
// the start of another copy, for instance): the next activation request uses this one. Does
// nothing with an empty token, and on X11, where no token is needed.
void useActivationToken(const QByteArray &token);

} // namespace lc::platform
