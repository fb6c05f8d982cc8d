// The versions window as a user meets it: a page deleted by mistake and saved comes back after a
// new start, byte for byte; a category pasted over another is taken back; a deleted word is found
// through the versions search and its page restored.
#include "E2eHarness.h"
#include "WindowAtOrigin.h"

#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/UserFile.h"
#include "storage/VersionStore.h"
#include "workspace/ClipboardText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace lc;
using namespace lc::e2e;

namespace {

const QString kCategoryFile = QStringLiteral("01-01-Category.lcw");
const QString kTitle = QStringLiteral("Leafcupboard 1.4 Lite (64bit)");

QByteArray original()
{
    CategoryDocument doc;
    doc.pages = {onePage("Alpha", "alpha words"), onePage("Beta", "the irreplaceable recipe"),
                 onePage("Gamma", "gamma words")};
    return serializeCategory(doc, "Pages");
}

void prepare(AppRun &app, int selectedPage)
{
    app.putFile("UserLite.xml", serializeUser(userAtOrigin(1, selectedPage)));
    app.putFile("Column1.xml", columnNaming({QStringLiteral("Pages")}));
    app.putFile(kCategoryFile, original());
}

bool startAndWait(AppRun &app)
{
    return app.start() && !app.waitForWindow(kTitle).isEmpty()
           && app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer");
}

// What the versions window said, for a failure's message.
QString notes(const AppRun &app)
{
    return app.trace().filter(QStringLiteral("note\t")).join(u'\n').right(3000) + u'\n' + app.traceMessages().join(u'\n');
}

// Waits until the trace holds count lines that start with kind and text.
bool waitForLines(const AppRun &app, const QString &kindAndText, int count, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        int n = 0;
        for (const QString &line : app.trace())
            n += line.startsWith(kindAndText) ? 1 : 0;
        if (n >= count)
            return true;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

// The second run of the program in the same folder (the trace goes on from the first).
bool startAgain(AppRun &app)
{
    return app.start() && !app.waitForWindow(kTitle).isEmpty()
           && waitForLines(app, QStringLiteral("leave\ttmrAnwendungStartOneSecondTimer"), 2, 30000);
}

void settle()
{
    QThread::msleep(500);
}

// The versions window, in front with the keyboard; empty when it did not come.
QString versionsWindow(const XSession &x)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        const QString id = x.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                              QStringLiteral("--name"), QStringLiteral("^Versions")})
                               .section(u'\n', 0, 0)
                               .trimmed();
        if (!id.isEmpty()) {
            x.activateWindow(id);
            return id;
        }
        QThread::msleep(250);
    }
    return {};
}

// Deletes page 2 ("Beta") with Ctrl+W and Yes, saves and leaves. Before that the category is
// saved once as the program writes it (a letter typed and taken back): that file is the one the
// restore must give back, byte for byte.
void deleteBetaAndLeave(AppRun &app, QByteArray &beforeDelete)
{
    QVERIFY2(startAndWait(app), qPrintable(app.output()));
    app.activate();
    app.type("x");
    app.key("BackSpace");
    app.key("ctrl+s");
    settle();
    beforeDelete = app.fileBytes(kCategoryFile);
    QCOMPARE(parseCategoryFileBytes(beforeDelete).document.pages.size(), 3);
    app.key("ctrl+w");
    QCOMPARE(app.answerDialog("Return"), QStringLiteral("Confirm"));
    settle();
    app.key("ctrl+s");
    settle();
    app.closeWindow();
    QVERIFY(app.waitForExit());
    const CategoryDocument after = parseCategoryFileBytes(app.fileBytes(kCategoryFile)).document;
    QCOMPARE(after.pages.size(), 2);
    QCOMPARE(after.pages[1].caption, QStringLiteral("Gamma"));
}

// The page deleted as above; then a new start (on the first page when toFirstPage) and the
// versions window opened with F9.
void openVersionsAfterDeletingBeta(const XSession &x, AppRun &app, QByteArray &beforeDelete, bool toFirstPage)
{
    prepare(app, 2);
    deleteBetaAndLeave(app, beforeDelete);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(startAgain(app), qPrintable(app.output()));
    app.activate();
    if (toFirstPage) {
        app.key("alt+Left");
        settle();
    }
    app.key("F9");
    QVERIFY2(waitForLines(app, QStringLiteral("note\tversions of category 1:"), 1), qPrintable(notes(app)));
    QVERIFY(!versionsWindow(x).isEmpty());
}

} // namespace

class TestE2eVersions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deletedPageComesBackAfterANewStart();
    void pastedCategoryIsTakenBack();
    void deletedWordIsFoundThroughTheVersions();
    // LC_E2E_VERSIONS_SHOTS=<folder>: screenshots of the list, a version with its changes framed
    // and the search, for the documentation.
    void screenshots();
};

void TestE2eVersions::deletedPageComesBackAfterANewStart()
{
    XSession x;
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    AppRun app(x);
    QByteArray beforeDelete;
    // A new start, on the first page: the page is restored after it, where it stood.
    openVersionsAfterDeletingBeta(x, app, beforeDelete, true);
    if (QTest::currentTestFailed())
        return;
    // The version before the delete opens on the page that is gone since.
    QVERIFY(waitForLines(app, QStringLiteral("note\tversion shown:"), 1));
    QVERIFY2(app.trace().filter(QStringLiteral("version shown:")).value(0).endsWith(u", page 2"), qPrintable(notes(app)));
    app.key("alt+n");
    QVERIFY(app.waitForTrace("note", "The page \"Beta\" of the version was inserted after the current page. "
                                     "\"Undo last restore\" takes it back."));
    app.key("Escape");
    settle();
    app.activate();
    app.closeWindow();
    QVERIFY(app.waitForExit());
    QCOMPARE(app.fileBytes(kCategoryFile), beforeDelete);
    QCOMPARE(app.traceMessages().size(), 1); // the delete's question
}

void TestE2eVersions::pastedCategoryIsTakenBack()
{
    XSession x;
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    AppRun app(x);
    prepare(app, 1);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("category.txt"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        CategoryDocument other;
        other.pages = {onePage("New", "new words")};
        out.write(clipboard::copyCategoryText("Other", CATEGORYBLUE, serializeCategory(other, "Other")).toLatin1());
    }
    QVERIFY2(startAndWait(app), qPrintable(app.output()));
    x.run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"), file});
    settle();
    app.activate();
    app.key("ctrl+v");
    QCOMPARE(app.answerDialog("Return"), QStringLiteral("Confirm"));
    settle();
    QCOMPARE(parseCategoryFileBytes(app.fileBytes(kCategoryFile)).document.pages.value(0).caption,
             QStringLiteral("New"));

    app.activate();
    app.key("F9");
    QVERIFY2(app.waitForTrace("note", "versions of category 1: 1"), qPrintable(notes(app)));
    QVERIFY(!versionsWindow(x).isEmpty());
    app.key("alt+w");
    QVERIFY2(waitForLines(app, QStringLiteral("note\tThe category now holds the version of"), 1), qPrintable(notes(app)));
    QCOMPARE(app.fileBytes(kCategoryFile), original());
    QCOMPARE(parseColumnFileBytes(app.fileBytes("Column1.xml")).columnCategories[0].categoryName, QStringLiteral("Pages"));

    // The restore is undone in the same window, and the undo undone again.
    app.key("alt+u");
    QVERIFY2(waitForLines(app, QStringLiteral("note\tThe last restore was undone"), 1), qPrintable(notes(app)));
    QCOMPARE(parseCategoryFileBytes(app.fileBytes(kCategoryFile)).document.pages.value(0).caption,
             QStringLiteral("New"));
    app.key("alt+u");
    QVERIFY2(waitForLines(app, QStringLiteral("note\tThe last restore was undone"), 2), qPrintable(notes(app)));
    QCOMPARE(app.fileBytes(kCategoryFile), original());
    app.key("Escape");
    settle();
    app.activate();
    app.closeWindow();
    QVERIFY(app.waitForExit());
    QCOMPARE(app.fileBytes(kCategoryFile), original());
    // Only the paste asked something; the restores and their undos ask nothing.
    QCOMPARE(app.traceMessages().size(), 1);

    // What the restores replaced (the pasted category among them) is kept marked, so that the
    // thinning of a burst of saves spares it.
    const QDir kept(app.filePath(QStringLiteral(".leafcupboard-lite/versions/01")));
    QStringList pastedKept;
    for (const QString &name : kept.entryList({QStringLiteral("*.before-restore.lcv")}, QDir::Files)) {
        QFile stored(kept.filePath(name));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const std::optional<QByteArray> bytes = VersionStore::decodeVersion(stored.readAll());
        QVERIFY(bytes);
        if (parseCategoryFileBytes(*bytes).document.pages.value(0).caption == u"New")
            pastedKept << name;
    }
    QVERIFY2(!pastedKept.isEmpty(), qPrintable(kept.entryList().join(u'\n')));
}

void TestE2eVersions::deletedWordIsFoundThroughTheVersions()
{
    XSession x;
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    AppRun app(x);
    QByteArray beforeDelete;
    openVersionsAfterDeletingBeta(x, app, beforeDelete, false);
    if (QTest::currentTestFailed())
        return;
    app.key("alt+t");
    app.type("irreplaceable");
    app.key("Return");
    QVERIFY2(app.waitForTrace("note", "versions holding \"irreplaceable\": 1"), qPrintable(notes(app)));
    // The newest hit opens at the page that holds the word: that page is restored.
    QVERIFY(app.trace().filter(QStringLiteral("version shown:")).value(1).endsWith(u", page 2"));
    app.key("alt+n");
    QVERIFY(app.waitForTrace("note", "The page \"Beta\" of the version was inserted after the current page. "
                                     "\"Undo last restore\" takes it back."));
    app.key("Escape");
    settle();
    app.activate();
    app.closeWindow();
    QVERIFY(app.waitForExit());
    const CategoryDocument after = parseCategoryFileBytes(app.fileBytes(kCategoryFile)).document;
    QCOMPARE(after.pages.size(), 3);
    QVERIFY(after.pages.value(2).caption == u"Beta" || after.pages.value(1).caption == u"Beta");
}

void TestE2eVersions::screenshots()
{
    const QString shots = qEnvironmentVariable("LC_E2E_VERSIONS_SHOTS");
    if (shots.isEmpty())
        QSKIP("LC_E2E_VERSIONS_SHOTS names no folder");
    XSession x;
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    AppRun app(x);
    prepare(app, 1);
    // A morning's work on a recipe collection, on two computers, and a phone's conflict copy.
    auto page = [](const QString &caption, const QStringList &texts, const QStringList &captions) {
        CategoryPage p;
        p.caption = caption;
        p.title.text = caption;
        p.design = texts.size() == 2 ? TWO_FIELDS_HORIZONTAL : FOUR_FIELDS_SQUARES;
        for (int i = 0; i < texts.size(); ++i) {
            CategoryField f;
            f.descriptionText = captions.value(i);
            f.contentEmpty = texts[i].isEmpty();
            f.rtf = QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs22 ")
                    + texts[i].toLatin1() + "\\par\r\n}\r\n";
            p.fields << f;
        }
        return p;
    };
    const QStringList parts{QStringLiteral("Ingredients"), QStringLiteral("Steps"), QStringLiteral("Notes"),
                            QStringLiteral("Wine")};
    auto version = [&](int stage) {
        CategoryDocument d;
        d.pages << page(QStringLiteral("Bread"), {QStringLiteral("500 g flour\\par 10 g salt\\par 7 g yeast"),
                                                  QStringLiteral("Knead ten minutes, rest an hour."),
                                                  stage >= 2 ? QStringLiteral("Bake at 230 C for 35 min") : QStringLiteral("Bake at 220 C"),
                                                  QString()},
                        parts);
        if (stage < 3)
            d.pages << page(QStringLiteral("Grandma's cake"),
                            {QStringLiteral("{\\b 250 g butter}\\par 200 g sugar\\par 4 eggs\\par the secret: cardamom"),
                             QStringLiteral("Cream butter and sugar, add eggs one by one."),
                             QStringLiteral("Never open the oven before 40 min!"), QStringLiteral("Sweet Riesling")},
                            parts);
        d.pages << page(QStringLiteral("Soup"), {QStringLiteral("Leek, potatoes, stock"),
                                                 stage >= 1 ? QStringLiteral("Simmer 25 min, blend") : QStringLiteral("Simmer")},
                        {QStringLiteral("Ingredients"), QStringLiteral("Steps")});
        return serializeCategory(d, "Pages");
    };
    {
        VersionStore store(app.folder() + u'/', QStringLiteral("laptop-id"), QStringLiteral("LAPTOP"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        store.keep(1, version(0), now.addSecs(-3 * 3600), QStringLiteral("LAPTOP"));
        store.keep(1, version(1), now.addSecs(-2 * 3600), QStringLiteral("DESKTOP"));
        store.keep(1, version(2), now.addSecs(-40 * 60), QStringLiteral("LAPTOP"));
        store.waitForWrites();
    }
    app.putFile(kCategoryFile, version(3));
    app.putFile(QStringLiteral("01-01-Category.sync-conflict-20261214-081500-PHONE42.lcw"), version(1));
    QVERIFY2(startAndWait(app), qPrintable(app.output()));
    app.activate();
    app.key("F9");
    QVERIFY2(waitForLines(app, QStringLiteral("note\tversion shown:"), 1), qPrintable(notes(app)));
    const QString id = versionsWindow(x);
    QVERIFY(!id.isEmpty());
    QThread::msleep(1500); // the changed-page counts
    QDir().mkpath(shots);
    x.run(QStringLiteral("import"), {QStringLiteral("-window"), id, shots + QStringLiteral("/versions-list.png")});
    // The oldest version: its soup page differs from now in the second field only.
    app.key("End");
    QVERIFY(waitForLines(app, QStringLiteral("note\tversion shown:"), 2));
    app.key("Tab"); // to the page tabs, where the first changed page is shown
    QThread::msleep(800);
    x.run(QStringLiteral("import"), {QStringLiteral("-window"), id, shots + QStringLiteral("/versions-preview.png")});
    app.key("alt+t");
    app.type("cardamom");
    app.key("Return");
    QVERIFY2(waitForLines(app, QStringLiteral("note\tversions holding"), 1), qPrintable(notes(app)));
    QThread::msleep(800);
    x.run(QStringLiteral("import"), {QStringLiteral("-window"), id, shots + QStringLiteral("/versions-search.png")});
    app.kill(); // the phone's conflict copy is announced in a message that nobody reads here
}

QTEST_GUILESS_MAIN(TestE2eVersions)
#include "tst_e2e_versions.moc"
