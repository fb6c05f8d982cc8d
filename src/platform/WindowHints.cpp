#include "WindowHints.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef LC_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace lc::platform {

#ifdef LC_HAVE_XCB
namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

} // namespace
#endif

namespace {

std::optional<WindowControls> &controlsOverride()
{
    static std::optional<WindowControls> controls;
    return controls;
}

} // namespace

WindowControls windowControlsFor(QStringView platformName)
{
    // "wayland", "wayland-egl", "wayland-brcm": every Wayland flavour of Qt's plugins.
    if (platformName.startsWith(u"wayland"))
        return {false, false, false, false};
    return {};
}

WindowControls windowControls()
{
    if (const std::optional<WindowControls> &controls = controlsOverride())
        return *controls;
    return windowControlsFor(QGuiApplication::platformName());
}

void setWindowControlsOverride(std::optional<WindowControls> controls)
{
    controlsOverride() = controls;
}

void setSkipTaskbar(QWindow *window, bool skip)
{
#ifdef LC_HAVE_XCB
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!window || !x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    // The window manager's protocol for a mapped window: a client message to the root window.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom(connection, "_NET_WM_STATE");
    event.data.data32[0] = skip ? 1 : 0; // add or remove
    event.data.data32[1] = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    event.data.data32[2] = 0;
    event.data.data32[3] = 1; // a normal application
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
#else
    Q_UNUSED(window);
    Q_UNUSED(skip);
#endif
}

void useActivationToken(const QByteArray &token)
{
    // Qt's Wayland plugin hands the token in this variable to the compositor at the next
    // QWindow::requestActivate() and clears it.
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith(u"wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", token);
}

} // namespace lc::platform
