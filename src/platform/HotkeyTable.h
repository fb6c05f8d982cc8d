#pragma once

#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>

namespace lc::platform {

// One entry of the hot key table: the stored setting value 1..69 and the key it stands for,
// in the forms each backend needs.
struct HotkeyKey {
    int value = 0;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    std::uint32_t x11Keysym = 0;         // X keysym of the key (modifiers apart)
    std::uint32_t windowsVirtualKey = 0; // VK_ code for RegisterHotKey
    std::uint32_t windowsModifiers = 0;  // MOD_ALT / MOD_CONTROL / MOD_SHIFT / MOD_WIN bits

    // "Ctrl+F1", "Win+Esc", "Print Screen": for hints and logs, not stored anywhere.
    QString description() const;
    // The key as the desktop portal's shortcuts are written: modifiers CTRL, ALT, SHIFT, LOGO
    // and the XKB key name ("F11", "CTRL+Page_Up", "LOGO+Escape").
    QString portalTrigger() const;
};

inline constexpr int firstHotkeyValue = 1;
inline constexpr int lastHotkeyValue = 69;

// The key of a stored hot key value; nothing for 0 and every value outside 1..69.
std::optional<HotkeyKey> hotkeyKeyForValue(int value);

} // namespace lc::platform
