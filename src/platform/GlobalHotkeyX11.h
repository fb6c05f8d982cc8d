#pragma once

#include "GlobalHotkey.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace lc::platform {

// Grabs the key on every root window of the X server, once plain and once with each of
// Caps Lock and Num Lock so that the lock keys do not switch the hot key off, and watches the
// key presses that the grabs send to this client. A changed keymap (xmodmap, setxkbmap, a layout
// switch) is followed by a fresh grab, so the hot key stays on the key the user chose.
class GlobalHotkeyX11 final : public GlobalHotkey, public QAbstractNativeEventFilter
{
public:
    // Nothing when the application does not run on an X server.
    static std::unique_ptr<GlobalHotkeyX11> create(QObject *parent = nullptr);
    ~GlobalHotkeyX11() override;

    bool registerHotkey(int value) override;
    void unregisterHotkey() override;
    int registeredValue() const override { return m_value; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    GlobalHotkeyX11(xcb_connection_t *connection, QObject *parent);

    struct LockMasks {
        std::uint16_t numLock;
        std::uint16_t super;
    };
    // The server's keyboard and modifier mappings, as far as the grab needs them.
    struct KeyboardTables {
        int firstKeycode = 0;
        int keysymsPerKeycode = 0;
        std::vector<std::uint32_t> keysyms;
        int keycodesPerModifier = 0;
        std::vector<std::uint8_t> modifierKeycodes; // 8 modifiers of keycodesPerModifier each
    };
    KeyboardTables readKeyboardTables() const;
    static LockMasks modifierMasks(const KeyboardTables &tables);
    static std::vector<std::uint8_t> keycodesFor(const KeyboardTables &tables, std::uint32_t keysym);
    void ungrabAll();
    // Whether the event says the keyboard mapping changed: the core MappingNotify, or XKB's
    // new-keyboard and map notifications (an XKB-aware client such as Qt gets only those when
    // a whole keymap is loaded, e.g. by setxkbmap).
    bool isKeymapChange(const void *xcbEvent) const;
    void regrabSoon();

    xcb_connection_t *m_connection;
    std::vector<std::uint32_t> m_roots;
    std::vector<std::uint8_t> m_keycodes;
    std::uint16_t m_modifiers = 0;    // the X modifier mask the key needs
    std::uint16_t m_relevantMask = 0; // the modifiers compared on a key press
    std::vector<std::uint16_t> m_grabbedVariants;
    int m_value = 0;
    // The key the user chose, kept while a keymap without it is loaded, so that it comes back
    // with the next keymap that has it.
    int m_wantedValue = 0;
    std::uint8_t m_xkbFirstEvent = 0; // 0 without the XKB extension
    bool m_regrabQueued = false;
};

} // namespace lc::platform
