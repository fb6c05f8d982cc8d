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

    // Where the desktop binds the key on the program's behalf (the portal): the key it bound,
    // in its own words; empty until then and where the program grabs the key itself.
    virtual QString boundTrigger() const { return {}; }
    // Why the chosen hot key cannot work on this desktop, in plain words with the command to
    // bind instead; empty while it works or may still work.
    virtual QString problem() const { return {}; }

Q_SIGNALS:
    void activated();
    // boundTrigger() or problem() changed.
    void statusChanged();
    // The desktop passed a token with the key press that lets the window take the focus
    // (Wayland's xdg-activation); comes before activated().
    void activationTokenReceived(const QByteArray &token);
};

// The command that shows or hides the running copy, as the user binds it to a key in the
// desktop's keyboard settings: the program's name where the search path finds this program,
// its full path otherwise.
QString toggleCommandLine();
// Said where no global hot key can work (no portal, or a Wayland desktop without the shortcuts
// interface, or an X11 program on a Wayland desktop).
QString noGlobalHotkeyMessage();
// Said where the desktop's portal refused to bind the key, or bound none.
QString hotkeyRefusedMessage();

// The backend for the running platform: X11 on an X server, RegisterHotKey on Windows, the
// desktop portal's global shortcuts on Wayland (and for an X11 program on a Wayland desktop,
// whose grabs see only its own windows' keys), and one that registers nothing elsewhere
// (offscreen tests). LEAFCUPBOARD_HOTKEY=portal asks for the portal on X11 too.
// Needs a QGuiApplication.
std::unique_ptr<GlobalHotkey> createGlobalHotkey(QObject *parent = nullptr);

// The backend that registers nothing; every registration fails.
std::unique_ptr<GlobalHotkey> createNullGlobalHotkey(QObject *parent = nullptr);

} // namespace lc::platform
