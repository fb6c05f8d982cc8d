// The search as a user runs it: a word typed into the box, F3 from hit to hit across pages and
// categories, the end back where it began; Escape during a long walk; an edit made at a hit is
// in the file once the search goes on.
#include "E2eHarness.h"
#include "WindowAtOrigin.h"

#include "pagemodel/LayoutValues.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/UserFile.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace lc;
using namespace lc::e2e;

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

QByteArray rtf(const QString &text)
{
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 ") + text.toLatin1()
           + "\\par}\r\n";
}

CategoryPage page(const QString &text, const QString &hiddenDescription = {})
{
    CategoryPage p;
    p.design = ONE_FIELD;
    CategoryField field;
    if (!text.isEmpty()) {
        field.contentEmpty = false;
        field.rtf = rtf(text);
    }
    if (!hiddenDescription.isEmpty()) {
        field.descriptionShown = false;
        field.descriptionText = hiddenDescription;
    }
    p.fields = {field};
    return p;
}

QByteArray category(const QList<CategoryPage> &pages, const QString &name)
{
    CategoryDocument doc;
    doc.pages = pages;
    return serializeCategory(doc, name);
}

TUser user(int category, int page)
{
    TUser u = userAtOrigin(category, page);
    u.userClosingWithESC = true; // an Escape that reached the window would end the program
    return u;
}

QByteArray columnFile()
{
    TColumn column;
    resetColumn(column);
    for (int i = 0; i < 20; ++i)
        column.columnCategories[std::size_t(i)].categoryName = QStringLiteral("C%1").arg(i + 1);
    return serializeColumn(column);
}

const pagemodel::LayoutValues &layout()
{
    static const pagemodel::LayoutValues v =
        pagemodel::computeLayoutValues(kScreenHeight, kScreenWidth, kScreenHeight, kScreenHeight);
    return v;
}

void settle()
{
    QThread::msleep(400);
}

// Every category file, those without notes marked empty (a missing file would be searched on
// screen, and loading it waits for it to appear).
void putEmptyCategories(AppRun &app)
{
    for (int c = 1; c <= 20; ++c)
        app.putFile(categoryFileName(c), serializeCategory(defaultCategoryDocument(), QString()));
}

// The search lines of the trace.
QStringList searchTrace(const AppRun &app)
{
    QStringList lines;
    for (const QString &line : app.trace())
        if (line.startsWith(u"search\t"))
            lines.append(line.mid(7));
    return lines;
}

bool waitForSearchLines(const AppRun &app, qsizetype count)
{
    for (int i = 0; i < 300; ++i) {
        if (searchTrace(app).size() >= count)
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Pixels of the search box drawn in strong red.
int redPixelsInSearchBox(const XSession &x)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    if (!x.screenshot(file))
        return -1;
    const QImage image(file);
    const QRect box = pagemodel::getControlBounds(layout(), u"edtSearchBox");
    int red = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int xx = box.left(); xx <= box.right(); ++xx) {
            const QColor c = image.pixelColor(xx, y);
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    return red;
}

} // namespace

class TestE2eSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walkFromHitToHitAndBack();
    void escapeStopsALongWalk();
};

void TestE2eSearch::walkFromHitToHitAndBack()
{
    XSession x(kScreenWidth, kScreenHeight);
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    AppRun app(x);
    app.putFile("UserLite.xml", serializeUser(user(5, 4)));
    app.putFile("Column1.xml", columnFile());
    putEmptyCategories(app);
    app.putFile(categoryFileName(5),
                category({page("one"), page("the gold coin"), page("three"), page("four"), page("five")}, "C5"));
    app.putFile(categoryFileName(9), category({page("nine"), page("gold in nine")}, "C9"));
    app.putFile(categoryFileName(2), category({page("golden two")}, "C2"));
    app.putFile(categoryFileName(7), category({page("silver"), page("copper")}, "C7"));
    QVERIFY(app.start());
    QVERIFY2(!app.waitForWindow("Leafcupboard 1.4 Lite (64bit)").isEmpty(), qPrintable(app.output()));
    QVERIFY(app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer"));
    app.activate();

    app.key("F4");
    settle();
    app.type("gold");
    settle();
    app.key("F3");
    QVERIFY(waitForSearchLines(app, 2));
    app.key("F3");
    QVERIFY(waitForSearchLines(app, 4));
    app.key("F3");
    QVERIFY(waitForSearchLines(app, 6));
    app.key("F3");
    QVERIFY(waitForSearchLines(app, 8));
    settle();
    QCOMPARE(searchTrace(app), QStringList({
                                   "hit 5 tab 1 page2rich1 4 4",
                                   "paused 2 category 5 tab 1",
                                   "hit 9 tab 1 page2rich1 0 4",
                                   "paused 2 category 9 tab 1",
                                   "hit 2 tab 0 page1rich1 0 4",
                                   "paused 2 category 2 tab 0",
                                   "end 5 tab 3",
                                   "paused 0 category 5 tab 3",
                               }));
    QVERIFY(redPixelsInSearchBox(x) > 10);
    // Category 7 was answered from its file.
    QCOMPARE(app.trace().count(u"enter\tLoadCategory"), 1 + 3);

    // At the next hit the user types over the word; F3 writes the edit before it goes on.
    app.key("F3");
    QVERIFY(waitForSearchLines(app, 10));
    QCOMPARE(searchTrace(app).at(8), QStringLiteral("hit 5 tab 1 page2rich1 4 4"));
    app.type("GOLD-EDITED");
    settle();
    app.key("F3");
    QVERIFY(waitForSearchLines(app, 12));
    QVERIFY(app.fileBytes(categoryFileName(5)).contains("GOLD-EDITED"));

    app.closeWindow();
    QVERIFY(app.waitForExit());
}

void TestE2eSearch::escapeStopsALongWalk()
{
    XSession x(kScreenWidth, kScreenHeight);
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    AppRun app(x);
    app.putFile("UserLite.xml", serializeUser(user(1, 1)));
    app.putFile("Column1.xml", columnFile());
    putEmptyCategories(app);
    // Every other category may hold the word (its file names it so; the column, which the window
    // shows, does not), so each is loaded. Every page's text reads "zeb", a picture, "ra": from
    // the stored text it may hold the word (a picture is no break there), so every page is built
    // and its field read; on screen the picture parts the word. Each field holds it 150 times,
    // so that the walk lasts more than a second even on a fast machine: the key must arrive
    // while it runs.
    const QString pictured = QStringLiteral("zeb{\\pict\\pngblip\\picw1\\pich1\\picwgoal15\\pichgoal15 "
                                            "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c"
                                            "49444154789c63f8cfc0000003010100c9fe92ef"
                                            "0000000049454e44ae426082}ra, page %1");
    QList<CategoryPage> pages;
    for (int p = 0; p < 40; ++p)
        pages.append(page(pictured.arg(p).repeated(150)));
    for (int c = 2; c <= 20; ++c)
        app.putFile(categoryFileName(c), category(pages, QStringLiteral("zebra")));
    QVERIFY(app.start());
    QVERIFY2(!app.waitForWindow("Leafcupboard 1.4 Lite (64bit)").isEmpty(), qPrintable(app.output()));
    QVERIFY(app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer"));
    app.activate();

    app.key("F4");
    settle();
    app.type("zebra");
    app.key("Return");
    // Once the walk has left the first category, Escape.
    for (int i = 0; i < 200 && app.trace().count(u"enter\tLoadCategory") < 2; ++i)
        QThread::msleep(50);
    app.key("Escape");
    QVERIFY(waitForSearchLines(app, 2));
    settle();
    const QStringList lines = searchTrace(app);
    QCOMPARE(lines.at(0), QStringLiteral("stop"));
    QVERIFY2(lines.at(1).startsWith(u"paused 0 category "), qPrintable(lines.at(1)));
    QVERIFY(lines.at(1) != QStringLiteral("paused 0 category 1 tab 0"));
    // The program is still there, the box is back and takes keys again.
    QThread::msleep(500);
    QVERIFY(!app.trace().contains(QStringLiteral("enter\tExitLeafcupboard")));
    QVERIFY(redPixelsInSearchBox(x) == 0);
    app.closeWindow();
    QVERIFY(app.waitForExit());
}

QTEST_GUILESS_MAIN(TestE2eSearch)
#include "tst_e2e_search.moc"
