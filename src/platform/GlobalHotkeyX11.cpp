#include "GlobalHotkeyX11.h"

#include "HotkeyTable.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace lc::platform {

namespace {

constexpr std::uint32_t xkNumLock = 0xff7f;
constexpr std::uint32_t xkSuperL = 0xffeb;
constexpr std::uint32_t xkSuperR = 0xffec;
// XKB event kinds (the byte after the response type): a new keymap, a changed part of it.
constexpr std::uint8_t xkbNewKeyboardNotify = 0;
constexpr std::uint8_t xkbMapNotify = 1;

} // namespace

std::unique_ptr<GlobalHotkeyX11> GlobalHotkeyX11::create(QObject *parent)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    return std::unique_ptr<GlobalHotkeyX11>(new GlobalHotkeyX11(x11->connection(), parent));
}

GlobalHotkeyX11::GlobalHotkeyX11(xcb_connection_t *connection, QObject *parent)
    : GlobalHotkey(parent)
    , m_connection(connection)
{
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem; xcb_screen_next(&it))
        m_roots.push_back(it.data->root);
    // Qt selects XKB's keymap notifications on this connection; their event code is the
    // extension's first event.
    static constexpr char xkbName[] = "XKEYBOARD";
    if (xcb_query_extension_reply_t *xkb = xcb_query_extension_reply(
            m_connection, xcb_query_extension(m_connection, sizeof xkbName - 1, xkbName), nullptr)) {
        if (xkb->present)
            m_xkbFirstEvent = xkb->first_event;
        std::free(xkb);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotkeyX11::~GlobalHotkeyX11()
{
    ungrabAll();
}

GlobalHotkeyX11::KeyboardTables GlobalHotkeyX11::readKeyboardTables() const
{
    // Both questions go out before either answer is awaited: one round trip to the server
    // instead of one for each.
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const auto keyboardCookie = xcb_get_keyboard_mapping(m_connection, setup->min_keycode, std::uint8_t(count));
    const auto modifierCookie = xcb_get_modifier_mapping(m_connection);
    KeyboardTables tables;
    tables.firstKeycode = setup->min_keycode;
    if (xcb_get_keyboard_mapping_reply_t *reply =
            xcb_get_keyboard_mapping_reply(m_connection, keyboardCookie, nullptr)) {
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
        tables.keysymsPerKeycode = reply->keysyms_per_keycode;
        tables.keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }
    if (xcb_get_modifier_mapping_reply_t *reply =
            xcb_get_modifier_mapping_reply(m_connection, modifierCookie, nullptr)) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
        tables.keycodesPerModifier = reply->keycodes_per_modifier;
        tables.modifierKeycodes.assign(codes, codes + xcb_get_modifier_mapping_keycodes_length(reply));
        std::free(reply);
    }
    return tables;
}

GlobalHotkeyX11::LockMasks GlobalHotkeyX11::modifierMasks(const KeyboardTables &tables)
{
    // Usual layout as fallback: Num Lock on Mod2, the Windows keys on Mod4.
    LockMasks masks{XCB_MOD_MASK_2, XCB_MOD_MASK_4};
    const int perModifier = tables.keycodesPerModifier;
    if (perModifier <= 0 || tables.modifierKeycodes.size() < std::size_t(8 * perModifier))
        return masks;
    const std::vector<std::uint8_t> numLockCodes = keycodesFor(tables, xkNumLock);
    std::vector<std::uint8_t> superCodes = keycodesFor(tables, xkSuperL);
    const std::vector<std::uint8_t> superR = keycodesFor(tables, xkSuperR);
    superCodes.insert(superCodes.end(), superR.begin(), superR.end());
    bool numLockFound = false;
    bool superFound = false;
    // Modifiers 0..2 are Shift, Lock and Control; only Mod1..Mod5 can carry these keys.
    for (int mod = 3; mod < 8; ++mod) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = tables.modifierKeycodes[std::size_t(mod * perModifier + i)];
            if (code == 0)
                continue;
            const auto has = [code](const std::vector<std::uint8_t> &codes) {
                return std::find(codes.begin(), codes.end(), code) != codes.end();
            };
            if (!numLockFound && has(numLockCodes)) {
                masks.numLock = std::uint16_t(1u << mod);
                numLockFound = true;
            }
            if (!superFound && has(superCodes)) {
                masks.super = std::uint16_t(1u << mod);
                superFound = true;
            }
        }
    }
    return masks;
}

std::vector<std::uint8_t> GlobalHotkeyX11::keycodesFor(const KeyboardTables &tables, std::uint32_t keysym)
{
    const int perKeycode = tables.keysymsPerKeycode;
    if (perKeycode <= 0)
        return {};
    const int available = int(tables.keysyms.size());
    const int count = available / perKeycode;
    // Keys that give the symbol unshifted come first; a key that gives it only on a higher
    // level is taken when there is no other.
    std::vector<std::uint8_t> plain;
    std::vector<std::uint8_t> shifted;
    for (int k = 0; k < count; ++k) {
        for (int level = 0; level < perKeycode; ++level) {
            if (tables.keysyms[std::size_t(k * perKeycode + level)] != keysym)
                continue;
            (level == 0 ? plain : shifted).push_back(std::uint8_t(tables.firstKeycode + k));
            break;
        }
    }
    return plain.empty() ? shifted : plain;
}

bool GlobalHotkeyX11::registerHotkey(int value)
{
    ungrabAll();
    const std::optional<HotkeyKey> key = hotkeyKeyForValue(value);
    m_wantedValue = key ? value : 0;
    if (!key)
        return false;
    const KeyboardTables tables = readKeyboardTables();
    const std::vector<std::uint8_t> keycodes = keycodesFor(tables, key->x11Keysym);
    if (keycodes.empty() || m_roots.empty())
        return false;
    const LockMasks masks = modifierMasks(tables);
    std::uint16_t modifiers = 0;
    if (key->modifiers & Qt::ShiftModifier)
        modifiers |= XCB_MOD_MASK_SHIFT;
    if (key->modifiers & Qt::ControlModifier)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (key->modifiers & Qt::AltModifier)
        modifiers |= XCB_MOD_MASK_1;
    if (key->modifiers & Qt::MetaModifier)
        modifiers |= masks.super;

    const std::uint16_t variants[] = {0, XCB_MOD_MASK_LOCK, masks.numLock,
                                      std::uint16_t(XCB_MOD_MASK_LOCK | masks.numLock)};
    // owner_events off: the presses always come reported on the root window, also while one
    // of this program's own windows has the focus, and never reach that window as typing.
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint32_t root : m_roots)
        for (const std::uint8_t code : keycodes)
            for (const std::uint16_t extra : variants)
                cookies.push_back(xcb_grab_key_checked(m_connection, 0, root, std::uint16_t(modifiers | extra), code,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    m_keycodes = keycodes;
    m_modifiers = modifiers;
    m_grabbedVariants.assign(std::begin(variants), std::end(variants));
    // A key that another client grabbed already answers BadAccess; then the key is not ours.
    bool owned = true;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            owned = false;
            std::free(error);
        }
    }
    if (!owned) {
        ungrabAll();
        return false;
    }
    m_relevantMask = std::uint16_t(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | masks.super);
    m_value = value;
    return true;
}

void GlobalHotkeyX11::unregisterHotkey()
{
    m_wantedValue = 0;
    ungrabAll();
}

void GlobalHotkeyX11::ungrabAll()
{
    if (!m_keycodes.empty()) {
        for (const std::uint32_t root : m_roots)
            for (const std::uint8_t code : m_keycodes)
                for (const std::uint16_t extra : m_grabbedVariants)
                    xcb_ungrab_key(m_connection, code, root, std::uint16_t(m_modifiers | extra));
        xcb_flush(m_connection);
    }
    m_keycodes.clear();
    m_grabbedVariants.clear();
    m_modifiers = 0;
    m_value = 0;
}

bool GlobalHotkeyX11::isKeymapChange(const void *xcbEvent) const
{
    const auto *event = static_cast<const xcb_generic_event_t *>(xcbEvent);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY)
        return reinterpret_cast<const xcb_mapping_notify_event_t *>(event)->request != XCB_MAPPING_POINTER;
    if (m_xkbFirstEvent == 0 || type != m_xkbFirstEvent)
        return false;
    const std::uint8_t xkbType = event->pad0;
    return xkbType == xkbNewKeyboardNotify || xkbType == xkbMapNotify;
}

void GlobalHotkeyX11::regrabSoon()
{
    // A new keymap comes as a burst of notifications: grab afresh once, after the burst, so
    // the hot key stays on the key the user chose (and leaves the keycode it sat on before).
    if (std::exchange(m_regrabQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_regrabQueued = false;
            if (m_wantedValue != 0)
                registerHotkey(m_wantedValue);
        },
        Qt::QueuedConnection);
}

bool GlobalHotkeyX11::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (m_wantedValue == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (isKeymapChange(event)) {
        regrabSoon();
        return false;
    }
    if (type != XCB_KEY_PRESS || m_value == 0)
        return false;
    const auto *press = static_cast<const xcb_key_press_event_t *>(message);
    if (std::find(m_roots.begin(), m_roots.end(), press->event) == m_roots.end()
        || std::find(m_keycodes.begin(), m_keycodes.end(), press->detail) == m_keycodes.end()
        || (press->state & m_relevantMask) != m_modifiers)
        return false;
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT activated(); }, Qt::QueuedConnection);
    return true;
}

} // namespace lc::platform
