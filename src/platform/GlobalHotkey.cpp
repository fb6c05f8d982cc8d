#include "GlobalHotkey.h"

#include "HotkeyTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#include <utility>

#if defined(LC_HAVE_PORTAL_HOTKEY)
#include "GlobalHotkeyPortal.h"
#endif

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

#if !defined(Q_OS_WIN)
// Where no global hot key can work: every registration fails and says why.
class UnavailableGlobalHotkey final : public GlobalHotkey
{
public:
    using GlobalHotkey::GlobalHotkey;
    bool registerHotkey(int value) override
    {
        const QString problem = hotkeyKeyForValue(value) ? noGlobalHotkeyMessage() : QString();
        if (problem != m_problem) {
            m_problem = problem;
            Q_EMIT statusChanged();
        }
        return false;
    }
    void unregisterHotkey() override
    {
        if (!std::exchange(m_problem, QString()).isEmpty())
            Q_EMIT statusChanged();
    }
    int registeredValue() const override { return 0; }
    QString problem() const override { return m_problem; }

private:
    QString m_problem;
};

// An X11 program on a Wayland desktop (XWayland): its key grabs see only the keys typed into
// its own windows.
bool onXWayland()
{
    return QGuiApplication::platformName() == u"xcb"
           && (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland");
}

std::unique_ptr<GlobalHotkey> createDesktopBoundHotkey(QObject *parent)
{
#if defined(LC_HAVE_PORTAL_HOTKEY)
    return std::make_unique<GlobalHotkeyPortal>(QDBusConnection::sessionBus(), parent);
#else
    // Built without the portal's interface description.
    return std::make_unique<UnavailableGlobalHotkey>(parent);
#endif
}
#endif

} // namespace

QString toggleCommandLine()
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString name = QFileInfo(self).fileName();
    const QString found = QStandardPaths::findExecutable(name);
    QString program = !found.isEmpty() && QFileInfo(found).canonicalFilePath() == QFileInfo(self).canonicalFilePath()
                          ? name
                          : self;
    if (program.contains(u' '))
        program = u'"' + program + u'"';
    return program + QStringLiteral(" --toggle");
}

QString noGlobalHotkeyMessage()
{
    return QStringLiteral("This desktop does not let programs set a global hot key, so the hot key of "
                          "Leafcupboard does nothing here.\r\n\r\n"
                          "To show and hide Leafcupboard with a key, bind this command to the key in the "
                          "desktop's keyboard settings (custom shortcuts):\r\n\r\n")
           + toggleCommandLine();
}

QString hotkeyRefusedMessage()
{
    return QStringLiteral("The desktop did not bind the hot key of Leafcupboard (it was refused or "
                          "cancelled), so the hot key does nothing here.\r\n\r\n"
                          "To show and hide Leafcupboard with a key, bind this command to the key in the "
                          "desktop's keyboard settings (custom shortcuts):\r\n\r\n")
           + toggleCommandLine();
}

std::unique_ptr<GlobalHotkey> createNullGlobalHotkey(QObject *parent)
{
    return std::make_unique<NullGlobalHotkey>(parent);
}

std::unique_ptr<GlobalHotkey> createGlobalHotkey(QObject *parent)
{
#if defined(Q_OS_WIN)
    return std::make_unique<GlobalHotkeyWin>(parent);
#else
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(u"wayland") || onXWayland() || qEnvironmentVariable("LEAFCUPBOARD_HOTKEY") == u"portal")
        return createDesktopBoundHotkey(parent);
#if defined(LC_HAVE_XCB)
    if (platform == u"xcb") {
        if (auto x11 = GlobalHotkeyX11::create(parent))
            return x11;
    }
#endif
    return createNullGlobalHotkey(parent);
#endif
}

} // namespace lc::platform
