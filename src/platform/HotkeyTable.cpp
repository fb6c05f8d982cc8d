#include "HotkeyTable.h"

namespace lc::platform {

namespace {

// X keysyms and Windows virtual keys, written out so the table compiles the same everywhere.
constexpr std::uint32_t xkEscape = 0xff1b;
constexpr std::uint32_t xkF1 = 0xffbe;
constexpr std::uint32_t xkPrint = 0xff61;
constexpr std::uint32_t xkScrollLock = 0xff14;
constexpr std::uint32_t xkPause = 0xff13;
constexpr std::uint32_t xkPageUp = 0xff55;
constexpr std::uint32_t xkPageDown = 0xff56;

constexpr std::uint32_t vkEscape = 0x1b;
constexpr std::uint32_t vkF1 = 0x70;
constexpr std::uint32_t vkSnapshot = 0x2c;
constexpr std::uint32_t vkScroll = 0x91;
constexpr std::uint32_t vkPause = 0x13;
constexpr std::uint32_t vkPrior = 0x21;
constexpr std::uint32_t vkNext = 0x22;

constexpr std::uint32_t modAlt = 0x1;
constexpr std::uint32_t modControl = 0x2;
constexpr std::uint32_t modShift = 0x4;
constexpr std::uint32_t modWin = 0x8;

struct PlainKey {
    Qt::Key key;
    std::uint32_t keysym;
    std::uint32_t vk;
};

PlainKey escapeKey()
{
    return {Qt::Key_Escape, xkEscape, vkEscape};
}

// n = 1..12
PlainKey functionKey(int n)
{
    return {Qt::Key(Qt::Key_F1 + (n - 1)), xkF1 + std::uint32_t(n - 1), vkF1 + std::uint32_t(n - 1)};
}

HotkeyKey make(int value, PlainKey plain, Qt::KeyboardModifiers modifiers, std::uint32_t windowsModifiers)
{
    HotkeyKey k;
    k.value = value;
    k.key = plain.key;
    k.modifiers = modifiers;
    k.x11Keysym = plain.keysym;
    k.windowsVirtualKey = plain.vk;
    k.windowsModifiers = windowsModifiers;
    return k;
}

// Each modifier owns a run of 13 values: Esc then F1..F12 (Ctrl has Page Up/Down instead of Esc).
std::optional<HotkeyKey> escOrFunctionKey(int value, int escValue, Qt::KeyboardModifiers modifiers,
                                          std::uint32_t windowsModifiers)
{
    if (value == escValue)
        return make(value, escapeKey(), modifiers, windowsModifiers);
    return make(value, functionKey(value - escValue), modifiers, windowsModifiers);
}

} // namespace

std::optional<HotkeyKey> hotkeyKeyForValue(int value)
{
    if (value < firstHotkeyValue || value > lastHotkeyValue)
        return std::nullopt;
    if (value <= 13)
        return escOrFunctionKey(value, 1, Qt::NoModifier, 0);
    switch (value) {
    case 14:
        return make(value, {Qt::Key_Print, xkPrint, vkSnapshot}, Qt::NoModifier, 0);
    case 15:
        return make(value, {Qt::Key_ScrollLock, xkScrollLock, vkScroll}, Qt::NoModifier, 0);
    case 16:
        return make(value, {Qt::Key_Pause, xkPause, vkPause}, Qt::NoModifier, 0);
    case 29:
        return make(value, {Qt::Key_PageUp, xkPageUp, vkPrior}, Qt::ControlModifier, modControl);
    case 30:
        return make(value, {Qt::Key_PageDown, xkPageDown, vkNext}, Qt::ControlModifier, modControl);
    default:
        break;
    }
    if (value <= 28)
        return make(value, functionKey(value - 16), Qt::ControlModifier, modControl);
    if (value <= 43)
        return escOrFunctionKey(value, 31, Qt::AltModifier, modAlt);
    if (value <= 56)
        return escOrFunctionKey(value, 44, Qt::ShiftModifier, modShift);
    return escOrFunctionKey(value, 57, Qt::MetaModifier, modWin);
}

QString HotkeyKey::description() const
{
    QString text;
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (modifiers & Qt::MetaModifier)
        text += QStringLiteral("Win+");
    switch (key) {
    case Qt::Key_Escape:
        return text + QStringLiteral("Esc");
    case Qt::Key_Print:
        return text + QStringLiteral("Print Screen");
    case Qt::Key_ScrollLock:
        return text + QStringLiteral("Scroll Lock");
    case Qt::Key_Pause:
        return text + QStringLiteral("Pause");
    case Qt::Key_PageUp:
        return text + QStringLiteral("Page Up");
    case Qt::Key_PageDown:
        return text + QStringLiteral("Page Down");
    default:
        return text + u'F' + QString::number(key - Qt::Key_F1 + 1);
    }
}

QString HotkeyKey::portalTrigger() const
{
    QString text;
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("CTRL+");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("ALT+");
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("SHIFT+");
    if (modifiers & Qt::MetaModifier)
        text += QStringLiteral("LOGO+");
    switch (key) {
    case Qt::Key_Escape:
        return text + QStringLiteral("Escape");
    case Qt::Key_Print:
        return text + QStringLiteral("Print");
    case Qt::Key_ScrollLock:
        return text + QStringLiteral("Scroll_Lock");
    case Qt::Key_Pause:
        return text + QStringLiteral("Pause");
    case Qt::Key_PageUp:
        return text + QStringLiteral("Page_Up");
    case Qt::Key_PageDown:
        return text + QStringLiteral("Page_Down");
    default:
        return text + u'F' + QString::number(key - Qt::Key_F1 + 1);
    }
}

} // namespace lc::platform
