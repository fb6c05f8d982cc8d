// The hot key bound by the desktop through its portal, against a portal of the test's own on a
// private session bus: the session, the binding with the chosen key, the key presses, and what
// is said when the desktop refuses or offers no such portal.
#include "PortalFake.h"

#include "platform/GlobalHotkeyPortal.h"

#include <QSignalSpy>
#include <QtTest>

using namespace lc::platform;

class TestGlobalHotkeyPortal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void bindsTheChosenKey_data();
    void bindsTheChosenKey();
    void pressesOfTheBoundShortcutOnly();
    void anotherKeyTakesANewSession();
    void theUserRebindsInTheDesktop();
    void refusalIsSaidInPlainWords_data();
    void refusalIsSaidInPlainWords();

private:
    // Registers and waits until the portal answered the binding (or refused).
    void registerAndWait(GlobalHotkey &hotkey, int value);

    std::unique_ptr<PrivateSessionBus> m_bus;
    int m_round = 0;
    std::unique_ptr<QDBusConnection> m_desktopSide;
    std::unique_ptr<QDBusConnection> m_programSide;
    std::unique_ptr<PortalFake> m_portal;
};

void TestGlobalHotkeyPortal::initTestCase()
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        QSKIP("No dbus-daemon on this machine");
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->errorString()));
}

void TestGlobalHotkeyPortal::init()
{
    // Fresh connections each time: a portal's name and objects go with its connection.
    ++m_round;
    m_desktopSide = std::make_unique<QDBusConnection>(m_bus->connect(QString("desktop%1").arg(m_round)));
    m_programSide = std::make_unique<QDBusConnection>(m_bus->connect(QString("program%1").arg(m_round)));
    QVERIFY(m_desktopSide->isConnected());
    QVERIFY(m_programSide->isConnected());
    m_portal = std::make_unique<PortalFake>();
}

void TestGlobalHotkeyPortal::cleanup()
{
    m_portal.reset();
    QDBusConnection::disconnectFromBus(m_desktopSide->name());
    QDBusConnection::disconnectFromBus(m_programSide->name());
}

void TestGlobalHotkeyPortal::registerAndWait(GlobalHotkey &hotkey, int value)
{
    QSignalSpy status(&hotkey, &GlobalHotkey::statusChanged);
    hotkey.registerHotkey(value);
    QTRY_VERIFY_WITH_TIMEOUT(!hotkey.boundTrigger().isEmpty() || !hotkey.problem().isEmpty(), 5000);
}

void TestGlobalHotkeyPortal::bindsTheChosenKey_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("trigger");
    QTest::newRow("F11") << 12 << "F11";
    QTest::newRow("Ctrl+Page Down") << 30 << "CTRL+Page_Down";
    QTest::newRow("Win+F3") << 60 << "LOGO+F3";
    QTest::newRow("Shift+Esc") << 44 << "SHIFT+Escape";
}

void TestGlobalHotkeyPortal::bindsTheChosenKey()
{
    QFETCH(int, value);
    QFETCH(QString, trigger);
    QVERIFY(m_portal->serve(*m_desktopSide));
    GlobalHotkeyPortal hotkey(*m_programSide);
    QVERIFY(hotkey.registerHotkey(value));
    QCOMPARE(hotkey.registeredValue(), value);
    QTRY_VERIFY_WITH_TIMEOUT(!hotkey.boundTrigger().isEmpty(), 5000);

    // One session, asked for with tokens; the shortcut bound in it with the key as preferred.
    QCOMPARE(m_portal->createdSessions.size(), 1);
    QVERIFY(!m_portal->createdSessions.first().value("handle_token").toString().isEmpty());
    QVERIFY(!m_portal->createdSessions.first().value("session_handle_token").toString().isEmpty());
    QCOMPARE(m_portal->bindings.size(), 1);
    const PortalFake::Binding &binding = m_portal->bindings.first();
    QCOMPARE(binding.session, m_portal->sessions.first());
    QCOMPARE(binding.shortcuts.size(), 1);
    QCOMPARE(binding.shortcuts.first().first, GlobalHotkeyPortal::shortcutId());
    QCOMPARE(binding.shortcuts.first().second.value("preferred_trigger").toString(), trigger);
    QVERIFY(!binding.shortcuts.first().second.value("description").toString().isEmpty());
    // What the desktop says it bound is what the program shows.
    QCOMPARE(hotkey.boundTrigger(), trigger + " (desktop)");
    QCOMPARE(hotkey.problem(), QString());
    QCOMPARE(hotkey.registeredValue(), value);
}

void TestGlobalHotkeyPortal::pressesOfTheBoundShortcutOnly()
{
    QVERIFY(m_portal->serve(*m_desktopSide));
    GlobalHotkeyPortal hotkey(*m_programSide);
    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);
    QSignalSpy tokens(&hotkey, &GlobalHotkey::activationTokenReceived);
    registerAndWait(hotkey, 12);
    QVERIFY(!hotkey.boundTrigger().isEmpty());

    // Another shortcut id and another session are not ours.
    m_portal->activate("other");
    m_portal->activate(GlobalHotkeyPortal::shortcutId(), {}, "/org/freedesktop/portal/desktop/session/x/y");
    m_portal->activate(GlobalHotkeyPortal::shortcutId(), {{"activation_token", QString("focus-please")}});
    QVERIFY(activated.wait(5000));
    QTest::qWait(200);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(tokens.count(), 1);
    QCOMPARE(tokens.first().first().toByteArray(), QByteArray("focus-please"));

    // No key: the desktop's presses go nowhere.
    hotkey.unregisterHotkey();
    QTRY_COMPARE(m_portal->closedSessions.size(), 1);
    m_portal->activate(GlobalHotkeyPortal::shortcutId());
    QTest::qWait(300);
    QCOMPARE(activated.count(), 1);
}

void TestGlobalHotkeyPortal::anotherKeyTakesANewSession()
{
    QVERIFY(m_portal->serve(*m_desktopSide));
    GlobalHotkeyPortal hotkey(*m_programSide);
    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);
    registerAndWait(hotkey, 12);
    const QString first = m_portal->sessions.first();
    // A session binds its shortcuts once: the new key goes into a new one, the old one closes.
    registerAndWait(hotkey, 3);
    QCOMPARE(hotkey.boundTrigger(), QString("F2 (desktop)"));
    QCOMPARE(m_portal->sessions.size(), 2);
    QVERIFY(m_portal->sessions.last() != first);
    QCOMPARE(m_portal->bindings.last().session, m_portal->sessions.last());
    QTRY_COMPARE(m_portal->closedSessions, QStringList{first});
    m_portal->activate(GlobalHotkeyPortal::shortcutId(), {}, first);
    m_portal->activate(GlobalHotkeyPortal::shortcutId());
    QVERIFY(activated.wait(5000));
    QTest::qWait(200);
    QCOMPARE(activated.count(), 1);
}

void TestGlobalHotkeyPortal::theUserRebindsInTheDesktop()
{
    QVERIFY(m_portal->serve(*m_desktopSide));
    GlobalHotkeyPortal hotkey(*m_programSide);
    registerAndWait(hotkey, 12);
    QSignalSpy status(&hotkey, &GlobalHotkey::statusChanged);
    m_portal->changeTrigger(GlobalHotkeyPortal::shortcutId(), "Ctrl+Alt+N");
    QVERIFY(status.wait(5000));
    QCOMPARE(hotkey.boundTrigger(), QString("Ctrl+Alt+N"));
}

void TestGlobalHotkeyPortal::refusalIsSaidInPlainWords_data()
{
    QTest::addColumn<bool>("portalRuns");
    QTest::addColumn<uint>("createResponse");
    QTest::addColumn<uint>("bindResponse");
    QTest::addColumn<bool>("keepShortcut");
    QTest::addColumn<bool>("noPortalWords");
    QTest::newRow("no portal on the bus") << false << 0u << 0u << true << true;
    QTest::newRow("session refused") << true << 2u << 0u << true << true;
    QTest::newRow("binding cancelled by the user") << true << 0u << 1u << true << false;
    QTest::newRow("binding ended otherwise") << true << 0u << 2u << true << false;
    QTest::newRow("granted, but no shortcut bound") << true << 0u << 0u << false << false;
}

void TestGlobalHotkeyPortal::refusalIsSaidInPlainWords()
{
    QFETCH(bool, portalRuns);
    QFETCH(bool, noPortalWords);
    QFETCH(uint, createResponse);
    QFETCH(uint, bindResponse);
    QFETCH(bool, keepShortcut);
    m_portal->createSessionResponse = createResponse;
    m_portal->bindResponse = bindResponse;
    m_portal->keepShortcut = keepShortcut;
    if (portalRuns)
        QVERIFY(m_portal->serve(*m_desktopSide));
    GlobalHotkeyPortal hotkey(*m_programSide);
    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);
    registerAndWait(hotkey, 12);
    QCOMPARE(hotkey.boundTrigger(), QString());
    QCOMPARE(hotkey.registeredValue(), 0);
    QCOMPARE(hotkey.problem(), noPortalWords ? noGlobalHotkeyMessage() : hotkeyRefusedMessage());
    // The plain words name the command to bind instead.
    QVERIFY(hotkey.problem().endsWith(toggleCommandLine()));
    QVERIFY(toggleCommandLine().endsWith("tst_globalhotkey_portal --toggle"));
    if (portalRuns)
        m_portal->activate(GlobalHotkeyPortal::shortcutId());
    QTest::qWait(200);
    QCOMPARE(activated.count(), 0);
}

QTEST_GUILESS_MAIN(TestGlobalHotkeyPortal)
#include "tst_globalhotkey_portal.moc"
