#include "GlobalHotkey.h"

#include <QGuiApplication>

#if defined(LC_HAVE_XCB)
#include "GlobalHotkeyX11.h"
#endif
#if defined(Q_OS_WIN)
#include "GlobalHotkeyWin.h"
#endif

namespace lc::platform {

namespace {

class NullGlobalHotkey final : public GlobalHotkey
{
public:
    using GlobalHotkey::GlobalHotkey;
    bool registerHotkey(int) override { return false; }
    void unregisterHotkey() override {}
    int registeredValue() const override { return 0; }
};

} // namespace

std::unique_ptr<GlobalHotkey> createNullGlobalHotkey(QObject *parent)
{
    return std::make_unique<NullGlobalHotkey>(parent);
}

std::unique_ptr<GlobalHotkey> createGlobalHotkey(QObject *parent)
{
#if defined(Q_OS_WIN)
    return std::make_unique<GlobalHotkeyWin>(parent);
#else
#if defined(LC_HAVE_XCB)
    if (QGuiApplication::platformName() == u"xcb") {
        if (auto x11 = GlobalHotkeyX11::create(parent))
            return x11;
    }
#endif
    return createNullGlobalHotkey(parent);
#endif
}

} // namespace lc::platform
