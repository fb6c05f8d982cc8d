#pragma once

#include <QObject>

#include <memory>

namespace lc::platform {

// One system-wide hot key for the program (a single registration at a time). The key is chosen
// by its stored value 1..69 (see HotkeyTable.h); activated() arrives on the GUI thread, queued,
// so a handler may open dialogs or minimise the window.
class GlobalHotkey : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~GlobalHotkey() override = default;

    // Replaces any earlier registration by the key of value. False, with nothing registered,
    // for a value outside 1..69, when another program owns the key, or without a backend.
    virtual bool registerHotkey(int value) = 0;
    // Removes the registration; harmless when nothing is registered.
    virtual void unregisterHotkey() = 0;
    // The value registered now, 0 for none.
    virtual int registeredValue() const = 0;

Q_SIGNALS:
    void activated();
};

// The backend for the running platform: X11 on xcb, RegisterHotKey on Windows, and one that
// registers nothing elsewhere (offscreen tests, Wayland, where no client may grab keys).
// Needs a QGuiApplication.
std::unique_ptr<GlobalHotkey> createGlobalHotkey(QObject *parent = nullptr);

// The backend that registers nothing; every registration fails.
std::unique_ptr<GlobalHotkey> createNullGlobalHotkey(QObject *parent = nullptr);

} // namespace lc::platform
