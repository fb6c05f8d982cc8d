/*
 * Checks the rules behind the category column: colour codes with their faces, backgrounds and menu
 * tags, the range check on a selected category, button placing, renaming, the context menu, the
 * hint text and drag limits. Each check calls a function from CategoryColumn.h with plain values,
 * so no widget is built, and the table-driven checks take their rows from the matching _data slot.
 */
#include "base/Messages.h"
#include "workspace/CategoryColumn.h"

#include <QTest>

using namespace lc;
using namespace lc::categorycolumn;

class TestCategoryColumn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colors_data();
    void colors();
    void selectionRange();
    void placing();
    void rename_data();
    void rename();
    void menu();
    void hint();
    void dragLimits_data();
    void dragLimits();
};

void TestCategoryColumn::colors_data()
{
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("face"); // -1: unchanged
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("tag");
    // Known colours 1 to 8 have face and tag color + 1, while NORMAL has face 0 and tag 1; unknown
    // colours get no face and fall back to NORMAL's background and tag.
    QTest::newRow("NORMAL") << 0 << 0 << 0 << 144 << 255 << 1;
    QTest::newRow("RED") << 1 << 2 << 255 << 0 << 0 << 2;
    QTest::newRow("GREEN") << 2 << 3 << 0 << 255 << 0 << 3;
    QTest::newRow("BLUE") << 3 << 4 << 0 << 0 << 255 << 4;
    QTest::newRow("YELLOW") << 4 << 5 << 255 << 255 << 0 << 5;
    QTest::newRow("ORANGE") << 5 << 6 << 255 << 128 << 0 << 6;
    QTest::newRow("GRAY") << 6 << 7 << 192 << 192 << 192 << 7;
    QTest::newRow("PURPLE") << 7 << 8 << 255 << 0 << 255 << 8;
    QTest::newRow("AQUA") << 8 << 9 << 0 << 255 << 255 << 9;
    QTest::newRow("unknown 9") << 9 << -1 << 0 << 144 << 255 << 1;
    QTest::newRow("unknown -1") << -1 << -1 << 0 << 144 << 255 << 1;
}

void TestCategoryColumn::colors()
{
    QFETCH(int, color);
    QFETCH(int, face);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, tag);
    QCOMPARE(buttonFace(color), face < 0 ? std::nullopt : std::optional<int>(face));
    QCOMPARE(renameBackground(color, false), (Rgb{red, green, blue}));
    // With the second argument true the rename background is white whatever the colour.
    QCOMPARE(renameBackground(color, true), (Rgb{255, 255, 255}));
    QCOMPARE(menuTagOfColor(color), tag);
    // The round trip from tag back to colour holds only for known colours: an unknown colour's tag
    // 1 leads back to 0.
    if (face >= 0)
        QCOMPARE(colorOfMenuTag(tag), color);
}

void TestCategoryColumn::selectionRange()
{
    messages::Recorder recorder;
    // Categories 1 to 20 pass unchanged and silently; anything outside returns the second argument
    // and records one error per call, so 0 gives 5 and 21 gives 7, with two identical texts.
    QCOMPARE(checkedCategory(1, 5), 1);
    QCOMPARE(checkedCategory(20, 5), 20);
    QVERIFY(recorder.entries().isEmpty());
    QCOMPARE(checkedCategory(0, 5), 5);
    QCOMPARE(checkedCategory(21, 7), 7);
    const QString text = "Unexpected Bug! Category selected is out of Range (1-20). Please report this bug to "
                         + messages::kSupportEmail.toString() + "!";
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), QStringList({text, text}));
}

void TestCategoryColumn::placing()
{
    // Read from the expected rects: the selected button's x is 900 and the others' 910, the first
    // top is 97, the size 95 x 30 and the gap 7, so button k starts at 97 + 37 (k - 1).
    const ColumnLayout layout{900, 910, 97, 95, 30, 7};
    QCOMPARE(categoryButtonRect(1, 3, layout), QRect(910, 97, 95, 30));
    // Buttons 30 high with gaps of 7: the third starts at 171, the twentieth at 800; the selected
    // one stands out to the left.
    QCOMPARE(categoryButtonRect(3, 3, layout), QRect(900, 171, 95, 30));
    QCOMPARE(categoryButtonRect(20, 3, layout), QRect(910, 800, 95, 30));
}

void TestCategoryColumn::rename_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("nameTab");
    // changed follows an exact, case-sensitive comparison of the new name with the caption, so a
    // trailing space counts; the tab takes the name only when the name changed, is not empty, and
    // the tab title is blank or a dash with spaces around it.
    QTest::newRow("same") << "Work"
                          << "Work"
                          << "-" << false << false;
    QTest::newRow("case differs") << "work"
                                  << "Work"
                                  << "Page" << true << false;
    QTest::newRow("tab unnamed") << "Work"
                                 << ""
                                 << "-" << true << true;
    QTest::newRow("tab blank") << "Work"
                               << ""
                               << "  " << true << true;
    QTest::newRow("tab dash with spaces") << "Work"
                                          << "Old"
                                          << " - " << true << true;
    QTest::newRow("tab named") << "Work"
                               << "Old"
                               << "Notes" << true << false;
    QTest::newRow("emptied") << ""
                             << "Old"
                             << "-" << true << false;
    QTest::newRow("trailing space is new") << "Work "
                                           << "Work"
                                           << "-" << true << true;
}

void TestCategoryColumn::rename()
{
    QFETCH(QString, newName);
    QFETCH(QString, caption);
    QFETCH(QString, tab);
    QFETCH(bool, changed);
    QFETCH(bool, nameTab);
    const CategoryRename r = finishCategoryRename(newName, caption, tab);
    QCOMPARE(r.changed, changed);
    QCOMPARE(r.nameSelectedTab, nameTab);
    QVERIFY(titleTakesName(" \t"));
    QVERIFY(!titleTakesName(" x "));
}

void TestCategoryColumn::menu()
{
    // With the first argument false every action is on and the checked tag is color + 1 (4 gives
    // 5); a false second argument turns paste off.
    const CategoryMenuState normal = categoryMenuState(false, true, 4);
    QVERIFY(normal.rename && normal.deleteCategory && normal.color && normal.paste && normal.copy && normal.openFolder);
    QCOMPARE(normal.checkedColorTag, 5);
    QVERIFY(!categoryMenuState(false, false, 0).paste);
    // With the first argument true, rename, delete, colour and paste are off while copy and open
    // folder stay, and the unknown colour 12 checks tag 1.
    const CategoryMenuState freeform = categoryMenuState(true, true, 12);
    QVERIFY(!freeform.rename && !freeform.deleteCategory && !freeform.color && !freeform.paste);
    QVERIFY(freeform.copy && freeform.openFolder);
    QCOMPARE(freeform.checkedColorTag, 1);
    QCOMPARE(clearCategoryQuestion("Work"), "Do you really want to delete the Category 'Work' with all pages?");
}

void TestCategoryColumn::hint()
{
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    const QDateTime time(QDate(2024, 3, 9), QTime(7, 5, 2));
    // The hint holds the number, a path built from the folder and the two-digit number, and a
    // last-modified line, with the date in the locale's short format and the time in its long one.
    const QString head = "Category No. 7\r\n(/data/01-07-Category.lcw)\r\n\r\nLast modified: \r\n";
    QCOMPARE(categoryButtonHint(7, "/data/", time, locale), head + locale.toString(time.date(), QLocale::ShortFormat)
                                                                + " "
                                                                + locale.toString(time.time(), QLocale::LongFormat));
    QVERIFY(categoryButtonHint(7, "/data/", time, locale).contains("09/03/2024 07:05:02"));
    // Without a time the hint stops after the empty last-modified line.
    QCOMPARE(categoryButtonHint(7, "/data/", std::nullopt, locale), head);
    QVERIFY(categoryButtonHint(12, "/d/", std::nullopt).startsWith("Category No. 12\r\n(/d/01-12-Category.lcw)"));
}

void TestCategoryColumn::dragLimits_data()
{
    // Frame from x 900, 120 wide: L = 900, R = 1010; client 800 high: T = 10, B = 790.
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("result");
    QTest::newRow("free move") << QRect(905, 100, 90, 30) << QPoint(3, 40) << QRect(908, 140, 90, 30);
    // A move that would bring an edge onto a limit is refused whole, not clamped: 905 - 5 gives
    // 900, which is L itself, so the rect stays.
    QTest::newRow("stops at the left") << QRect(905, 100, 90, 30) << QPoint(-5, 0) << QRect(905, 100, 90, 30);
    QTest::newRow("stops at the right") << QRect(905, 100, 90, 30) << QPoint(15, 0) << QRect(905, 100, 90, 30);
    QTest::newRow("stops at the top") << QRect(905, 20, 90, 30) << QPoint(0, -10) << QRect(905, 20, 90, 30);
    QTest::newRow("stops at the bottom") << QRect(905, 750, 90, 30) << QPoint(0, 10) << QRect(905, 750, 90, 30);
    // The bottom edge must stay under B: 750 + 30 + 9 = 789 passes where + 10 reached 790.
    QTest::newRow("just inside the bottom") << QRect(905, 750, 90, 30) << QPoint(0, 9) << QRect(905, 759, 90, 30);
    // The current button starts at the frame's left edge: only that edge is pulled in.
    QTest::newRow("left edge pulled in") << QRect(895, 100, 90, 30) << QPoint(0, 50) << QRect(900, 150, 85, 30);
    // An edge already past a limit is set onto it and the width shrinks: 905 + 110 = 1015 is cut
    // back to R = 1010, giving width 105.
    QTest::newRow("right edge pulled in") << QRect(905, 100, 110, 30) << QPoint(0, 0) << QRect(905, 100, 105, 30);
}

void TestCategoryColumn::dragLimits()
{
    QFETCH(QRect, bounds);
    QFETCH(QPoint, delta);
    QFETCH(QRect, result);
    QCOMPARE(draggedButtonRect(bounds, delta, 900, 120, 800), result);
}

QTEST_GUILESS_MAIN(TestCategoryColumn)
#include "tst_categorycolumn.moc"
