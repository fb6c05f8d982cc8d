#include "platform/GlobalHotkey.h"
#include "platform/HotkeyTable.h"

#include <QGuiApplication>
#include <QSet>
#include <QtTest>

using namespace lc::platform;

class TestHotkeyTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyForValue_data();
    void keyForValue();
    void valuesOutsideTheTable_data();
    void valuesOutsideTheTable();
    void everyValueIsADifferentKey();
    void nullBackendRegistersNothing();
};

void TestHotkeyTable::keyForValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<uint>("keysym");
    QTest::addColumn<uint>("vk");
    QTest::addColumn<uint>("winModifiers");
    QTest::addColumn<QString>("portalTrigger");

    const int none = int(Qt::NoModifier);
    const int ctrl = int(Qt::ControlModifier);
    const int alt = int(Qt::AltModifier);
    const int shift = int(Qt::ShiftModifier);
    const int meta = int(Qt::MetaModifier);
    // X keysyms from keysymdef.h, virtual keys and MOD_ bits from winuser.h.
    QTest::newRow("1 Esc") << 1 << "Esc" << int(Qt::Key_Escape) << none << 0xff1bu << 0x1bu << 0u << QString("Escape");
    QTest::newRow("2 F1") << 2 << "F1" << int(Qt::Key_F1) << none << 0xffbeu << 0x70u << 0u << QString("F1");
    QTest::newRow("12 F11") << 12 << "F11" << int(Qt::Key_F11) << none << 0xffc8u << 0x7au << 0u << QString("F11");
    QTest::newRow("13 F12") << 13 << "F12" << int(Qt::Key_F12) << none << 0xffc9u << 0x7bu << 0u << QString("F12");
    QTest::newRow("14 Print") << 14 << "Print Screen" << int(Qt::Key_Print) << none << 0xff61u << 0x2cu << 0u << QString("Print");
    QTest::newRow("15 Scroll") << 15 << "Scroll Lock" << int(Qt::Key_ScrollLock) << none << 0xff14u << 0x91u << 0u << QString("Scroll_Lock");
    QTest::newRow("16 Pause") << 16 << "Pause" << int(Qt::Key_Pause) << none << 0xff13u << 0x13u << 0u << QString("Pause");
    QTest::newRow("17 Ctrl+F1") << 17 << "Ctrl+F1" << int(Qt::Key_F1) << ctrl << 0xffbeu << 0x70u << 2u << QString("CTRL+F1");
    QTest::newRow("28 Ctrl+F12") << 28 << "Ctrl+F12" << int(Qt::Key_F12) << ctrl << 0xffc9u << 0x7bu << 2u << QString("CTRL+F12");
    QTest::newRow("29 Ctrl+PgUp") << 29 << "Ctrl+Page Up" << int(Qt::Key_PageUp) << ctrl << 0xff55u << 0x21u << 2u << QString("CTRL+Page_Up");
    QTest::newRow("30 Ctrl+PgDn") << 30 << "Ctrl+Page Down" << int(Qt::Key_PageDown) << ctrl << 0xff56u << 0x22u << 2u << QString("CTRL+Page_Down");
    QTest::newRow("31 Alt+Esc") << 31 << "Alt+Esc" << int(Qt::Key_Escape) << alt << 0xff1bu << 0x1bu << 1u << QString("ALT+Escape");
    QTest::newRow("32 Alt+F1") << 32 << "Alt+F1" << int(Qt::Key_F1) << alt << 0xffbeu << 0x70u << 1u << QString("ALT+F1");
    QTest::newRow("43 Alt+F12") << 43 << "Alt+F12" << int(Qt::Key_F12) << alt << 0xffc9u << 0x7bu << 1u << QString("ALT+F12");
    QTest::newRow("44 Shift+Esc") << 44 << "Shift+Esc" << int(Qt::Key_Escape) << shift << 0xff1bu << 0x1bu << 4u << QString("SHIFT+Escape");
    QTest::newRow("45 Shift+F1") << 45 << "Shift+F1" << int(Qt::Key_F1) << shift << 0xffbeu << 0x70u << 4u << QString("SHIFT+F1");
    QTest::newRow("56 Shift+F12") << 56 << "Shift+F12" << int(Qt::Key_F12) << shift << 0xffc9u << 0x7bu << 4u << QString("SHIFT+F12");
    QTest::newRow("57 Win+Esc") << 57 << "Win+Esc" << int(Qt::Key_Escape) << meta << 0xff1bu << 0x1bu << 8u << QString("LOGO+Escape");
    QTest::newRow("58 Win+F1") << 58 << "Win+F1" << int(Qt::Key_F1) << meta << 0xffbeu << 0x70u << 8u << QString("LOGO+F1");
    QTest::newRow("60 Win+F3") << 60 << "Win+F3" << int(Qt::Key_F3) << meta << 0xffc0u << 0x72u << 8u << QString("LOGO+F3");
    QTest::newRow("69 Win+F12") << 69 << "Win+F12" << int(Qt::Key_F12) << meta << 0xffc9u << 0x7bu << 8u << QString("LOGO+F12");
}

void TestHotkeyTable::keyForValue()
{
    QFETCH(int, value);
    const std::optional<HotkeyKey> key = hotkeyKeyForValue(value);
    QVERIFY(key);
    QCOMPARE(key->value, value);
    QTEST(key->description(), "description");
    QTEST(int(key->key), "key");
    QTEST(int(key->modifiers), "modifiers");
    QTEST(uint(key->x11Keysym), "keysym");
    QTEST(uint(key->windowsVirtualKey), "vk");
    QTEST(uint(key->windowsModifiers), "winModifiers");
    QTEST(key->portalTrigger(), "portalTrigger");
}

void TestHotkeyTable::valuesOutsideTheTable_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("0 no hot key") << 0;
    QTest::newRow("70") << 70;
    QTest::newRow("-1") << -1;
    QTest::newRow("large") << 100000;
}

void TestHotkeyTable::valuesOutsideTheTable()
{
    QFETCH(int, value);
    QVERIFY(!hotkeyKeyForValue(value));
}

void TestHotkeyTable::everyValueIsADifferentKey()
{
    // Overlapping runs would make two menu values grab the same key.
    QSet<QString> descriptions;
    QSet<QPair<uint, uint>> windowsKeys;
    for (int value = 1; value <= 69; ++value) {
        const std::optional<HotkeyKey> key = hotkeyKeyForValue(value);
        QVERIFY2(key, qPrintable(QString::number(value)));
        descriptions.insert(key->description());
        windowsKeys.insert({key->windowsVirtualKey, key->windowsModifiers});
    }
    QCOMPARE(descriptions.size(), 69);
    QCOMPARE(windowsKeys.size(), 69);
}

void TestHotkeyTable::nullBackendRegistersNothing()
{
    // The tests run offscreen, where no program can own a global key.
    const std::unique_ptr<GlobalHotkey> hotkey = createGlobalHotkey();
    QVERIFY(!hotkey->registerHotkey(12));
    QCOMPARE(hotkey->registeredValue(), 0);
    hotkey->unregisterHotkey();
}

QTEST_MAIN(TestHotkeyTable)
#include "tst_hotkeytable.moc"
