// What a user meets at the edges of the program, seen from outside: a start hidden on the
// taskbar, a folder of very old data, a window stored off the screen, and the category column's
// Delete, Color and drag-move worked with the mouse in the real window. Judged by the window
// on the X server and by the files the program leaves.
#include "E2eHarness.h"
#include "WindowAtOrigin.h"

#include "pagemodel/LayoutValues.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/PageDesigns.h"
#include "storage/UserFile.h"

#include <QRegularExpression>
#include <QTest>
#include <QThread>

using namespace lc;
using namespace lc::e2e;

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
const QString kTitle = QStringLiteral("Leafcupboard Organizer"); // copies that allow others

TUser user()
{
    TUser u = userAtOrigin();
    u.userStartOneInstance = false;
    u.userShowInstance = TASKBAR;
    return u;
}

QByteArray category(const QString &name)
{
    CategoryDocument doc;
    CategoryPage page;
    page.caption = name;
    page.title.text = name + QStringLiteral(" notes");
    page.design = ONE_FIELD;
    CategoryField field;
    field.contentEmpty = false;
    field.rtf = QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 ")
                + name.toLatin1() + " text}\r\n";
    page.fields = {field};
    doc.pages = {page};
    return serializeCategory(doc, name);
}

// Categories 1 to 5 named A to E, each with a page of its own; the others empty.
void putFolder(AppRun &app, const TUser &u = user())
{
    app.putFile(QStringLiteral("UserLite.xml"), serializeUser(u));
    TColumn column;
    resetColumn(column);
    for (int n = 1; n <= 20; ++n) {
        const QString name = n <= 5 ? QString(QChar(u'A' + n - 1)) : QString();
        column.columnCategories[std::size_t(n - 1)].categoryName = name;
        app.putFile(getCategoryFilenameFromIndex1to20(n), n <= 5 ? category(name) : createdEmptyCategoryBytes());
    }
    app.putFile(QStringLiteral("Column1.xml"), serializeColumn(column));
}

const pagemodel::LayoutValues &layout()
{
    static const pagemodel::LayoutValues v =
        pagemodel::computeLayoutValues(kScreenHeight, kScreenWidth, kScreenHeight, kScreenHeight);
    return v;
}

QPoint categoryPoint(int position, int current)
{
    return pagemodel::categoryButtonRect(layout(), position, position == current).center();
}

QString titleInFile(const AppRun &app, int position)
{
    const CategoryDocument doc = parseCategoryFileBytes(app.fileBytes(getCategoryFilenameFromIndex1to20(position))).document;
    return doc.pages.isEmpty() ? QString() : doc.pages.first().title.text;
}

TColumn columnOf(const AppRun &app)
{
    return parseColumnFileBytes(app.fileBytes(QStringLiteral("Column1.xml")));
}

} // namespace

class TestEdges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hiddenStartOnTheTaskbar();
    void veryOldDataEndsTheStart();
    void windowOffTheScreenComesBack_data();
    void windowOffTheScreenComesBack();
    void deleteAndColorFromTheCategoryMenu();
    void dragMovesACategory();

private:
    void startReady(AppRun &app, const QStringList &args = {});
    QString xprop(const QString &id, const QString &property) const
    {
        return m_x->run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, property});
    }
    QPoint position(const QString &id) const;
    void exitByClose(AppRun &app);

    std::unique_ptr<XSession> m_x;
};

void TestEdges::initTestCase()
{
    m_x = std::make_unique<XSession>(kScreenWidth, kScreenHeight);
    QVERIFY2(m_x->isRunning(), qPrintable(m_x->errorString()));
}

void TestEdges::startReady(AppRun &app, const QStringList &args)
{
    QVERIFY(app.start(args));
    QVERIFY2(app.waitForTrace(QStringLiteral("leave"), QStringLiteral("tmrAnwendungStartOneSecondTimer"), 30000),
             qPrintable(app.output() + app.trace().join(u'\n')));
}

QPoint TestEdges::position(const QString &id) const
{
    const QString shell =
        m_x->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    const auto value = [&](const QString &name) {
        return QRegularExpression(u'^' + name + QStringLiteral("=(-?\\d+)"), QRegularExpression::MultilineOption)
            .match(shell)
            .captured(1)
            .toInt();
    };
    return {value(QStringLiteral("X")), value(QStringLiteral("Y"))};
}

void TestEdges::exitByClose(AppRun &app)
{
    app.closeWindow();
    QVERIFY2(app.waitForExit(), qPrintable(app.trace().join(u'\n')));
    QCOMPARE(app.exitCode(), 0);
}

// "-m" with the taskbar: the window is only a minimised taskbar button; it never shows.
void TestEdges::hiddenStartOnTheTaskbar()
{
    AppRun app(*m_x);
    putFolder(app);
    startReady(app, {QStringLiteral("-m")});
    QThread::msleep(500);
    const QString title = QRegularExpression::escape(kTitle);
    QVERIFY(m_x->run(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                .trimmed()
                .isEmpty());
    const QString id =
        m_x->run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), title})
            .split(u'\n', Qt::SkipEmptyParts)
            .value(0)
            .trimmed();
    QVERIFY2(!id.isEmpty(), "no window at all");
    QTRY_VERIFY_WITH_TIMEOUT(xprop(id, QStringLiteral("WM_STATE")).contains(QStringLiteral("Iconic")), 10000);
    QVERIFY(!xprop(id, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("SKIP_TASKBAR")));
    // The taskbar button brings it up.
    m_x->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id});
    QTRY_VERIFY_WITH_TIMEOUT(xprop(id, QStringLiteral("WM_STATE")).contains(QStringLiteral("Normal")), 10000);
    app.waitForWindow(kTitle, 10000);
    exitByClose(app);
}

// A folder of the old program: an Error message, then the program ends and writes nothing.
void TestEdges::veryOldDataEndsTheStart()
{
    AppRun app(*m_x);
    app.putFile(QStringLiteral("UserLite.xml"), serializeUser(user()));
    app.putFile(QStringLiteral("01 Site.ic3"), QByteArray("old notes"));
    const QByteArray settings = app.fileBytes(QStringLiteral("UserLite.xml"));
    QVERIFY(app.start());
    QCOMPARE(app.answerDialog(QStringLiteral("Return"), 30000), QStringLiteral("Error"));
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
    QVERIFY(app.traceMessages().join(u'\n').contains(QStringLiteral("Very old Leafcupboard Database found!")));
    QVERIFY(!app.trace().contains(QStringLiteral("enter\ttmrAnwendungStartOneSecondTimer")));
    QCOMPARE(app.fileBytes(QStringLiteral("UserLite.xml")), settings);
    for (int n = 1; n <= 20; ++n)
        QVERIFY2(!app.files().contains(getCategoryFilenameFromIndex1to20(n)), "a category file was made");
}

void TestEdges::windowOffTheScreenComesBack_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("far left, 90 % wide") << QPoint(-5000, 20) << 9000 << QPoint(20, 20);
    QTest::newRow("far left, full width") << QPoint(-5000, 20) << 10000 << QPoint(0, 20);
    QTest::newRow("below the screen") << QPoint(30, 5000) << 8000 << QPoint(30, 20);
}

// A position stored on a screen that is gone: the window comes onto this one, and the new
// place is saved.
void TestEdges::windowOffTheScreenComesBack()
{
    QFETCH(QPoint, stored);
    QFETCH(int, zoom);
    QFETCH(QPoint, expected);
    AppRun app(*m_x);
    TUser u = user();
    u.userFormPositionLeft = stored.x();
    u.userFormPositionTop = stored.y();
    u.userZoomWindowHorizontal = zoom;
    u.userZoomWindowVertical = zoom;
    putFolder(app, u);
    startReady(app);
    const QString id = app.waitForWindow(kTitle);
    QVERIFY(!id.isEmpty());
    QTRY_COMPARE(position(id), expected);
    exitByClose(app);
    const TUser saved = parseUserFileBytes(app.fileBytes(QStringLiteral("UserLite.xml")));
    QCOMPARE(QPoint(saved.userFormPositionLeft, saved.userFormPositionTop), expected);
}

// The category menu with the mouse and its accelerator keys: Color, then Delete with its
// question; the column file has the change at once, the category file at the exit.
void TestEdges::deleteAndColorFromTheCategoryMenu()
{
    AppRun app(*m_x);
    putFolder(app);
    startReady(app);
    QVERIFY(!app.waitForWindow(kTitle).isEmpty());
    app.activate();

    app.click(categoryPoint(2, 1), 3); // the menu opens on B, which becomes current
    QThread::msleep(400);
    app.key(QStringLiteral("c")); // &Color
    QThread::msleep(300);
    app.key(QStringLiteral("r")); // &Red
    QTRY_COMPARE_WITH_TIMEOUT(columnOf(app).columnCategories[1].categoryColor, CATEGORYRED, 10000);
    QCOMPARE(columnOf(app).columnCategories[1].categoryName, QStringLiteral("B"));

    app.click(categoryPoint(3, 2), 3);
    QThread::msleep(400);
    app.key(QStringLiteral("d")); // &Delete: C has notes, so it asks
    QCOMPARE(app.answerDialog(QStringLiteral("Return")), QStringLiteral("Confirm"));
    QTRY_VERIFY_WITH_TIMEOUT(columnOf(app).columnCategories[2].categoryName.isEmpty(), 10000);
    exitByClose(app);
    QVERIFY(app.traceMessages().join(u'\n').contains(QStringLiteral("Do you really want to delete the Category 'C'")));

    const CategoryParseResult cleared =
        parseCategoryFileBytes(app.fileBytes(getCategoryFilenameFromIndex1to20(3)));
    QCOMPARE(cleared.state, RESULT_LOADSAVEOKAY);
    QCOMPARE(cleared.document.pages.size(), 2);
    QVERIFY(cleared.document.pages.first().title.text.isEmpty());
    QCOMPARE(columnOf(app).columnCategories[2].categoryColor, CATEGORYNORMAL);
    // The others are as they were.
    QCOMPARE(titleInFile(app, 2), QStringLiteral("B notes"));
    QCOMPARE(titleInFile(app, 4), QStringLiteral("D notes"));
}

// Button A dragged down between the centres of C and D: A moves to position 3 in two swaps.
void TestEdges::dragMovesACategory()
{
    AppRun app(*m_x);
    putFolder(app);
    startReady(app);
    QVERIFY(!app.waitForWindow(kTitle).isEmpty());
    app.activate();
    const QPoint from = categoryPoint(1, 1);
    const int between = (categoryPoint(3, 1).y() + categoryPoint(4, 1).y()) / 2 - 2;
    app.drag(from, QPoint(from.x(), between));
    QTRY_COMPARE_WITH_TIMEOUT(titleInFile(app, 3), QStringLiteral("A notes"), 10000);
    // The column file is written once the last swap is done, a moment after the category files.
    QTRY_COMPARE_WITH_TIMEOUT(columnOf(app).columnCategories[2].categoryName, QStringLiteral("A"), 10000);
    QCOMPARE(titleInFile(app, 1), QStringLiteral("B notes"));
    QCOMPARE(titleInFile(app, 2), QStringLiteral("C notes"));
    QCOMPARE(titleInFile(app, 4), QStringLiteral("D notes"));
    const TColumn column = columnOf(app);
    QCOMPARE(column.columnCategories[0].categoryName, QStringLiteral("B"));
    QCOMPARE(column.columnCategories[2].categoryName, QStringLiteral("A"));
    exitByClose(app);
    QVERIFY2(app.traceMessages().isEmpty(), qPrintable(app.traceMessages().join(u'\n')));
    // A stays the category on screen, now at position 3.
    QCOMPARE(int(parseUserFileBytes(app.fileBytes(QStringLiteral("UserLite.xml"))).userColumn1.columnLastSelectedCategory),
             3);
}

QTEST_GUILESS_MAIN(TestEdges)
#include "tst_e2e_edges.moc"
