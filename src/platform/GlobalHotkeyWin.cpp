#include "GlobalHotkeyWin.h"

#include "HotkeyTable.h"

#include <QCoreApplication>

#include <qt_windows.h>

namespace lc::platform {

namespace {

constexpr int hotkeyIdentifier = 1;

} // namespace

GlobalHotkeyWin::GlobalHotkeyWin(QObject *parent)
    : GlobalHotkey(parent)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotkeyWin::~GlobalHotkeyWin()
{
    unregisterHotkey();
}

bool GlobalHotkeyWin::registerHotkey(int value)
{
    unregisterHotkey();
    const std::optional<HotkeyKey> key = hotkeyKeyForValue(value);
    if (!key)
        return false;
    if (!RegisterHotKey(nullptr, hotkeyIdentifier, key->windowsModifiers, key->windowsVirtualKey))
        return false;
    m_value = value;
    return true;
}

void GlobalHotkeyWin::unregisterHotkey()
{
    if (m_value != 0)
        UnregisterHotKey(nullptr, hotkeyIdentifier);
    m_value = 0;
}

bool GlobalHotkeyWin::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // Thread messages reach the dispatcher's filter, window messages the generic one.
    if (m_value == 0 || (eventType != "windows_dispatcher_MSG" && eventType != "windows_generic_MSG"))
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message != WM_HOTKEY || msg->wParam != WPARAM(hotkeyIdentifier))
        return false;
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT activated(); }, Qt::QueuedConnection);
    return true;
}

} // namespace lc::platform
