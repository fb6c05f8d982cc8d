// Pages and categories through the real X clipboard between two copies of the program: a page
// copied in one copy with Ctrl+Shift+C is read with xclip and pasted in the other with Ctrl+V;
// a category pasted over a category with content asks first, naming it.
#include "E2eHarness.h"
#include "WindowAtOrigin.h"

#include "richtext/RichText.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/UserFile.h"
#include "workspace/ClipboardText.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QThread>

using namespace lc;
using namespace lc::e2e;

namespace {

const QString kCategoryFile = QStringLiteral("01-01-Category.lcw");
// Two copies run at once, so neither is a single instance.
const QString kTitle = QStringLiteral("Leafcupboard Organizer");

// Colours on the page, so that a copy between programs shows whether they travel.
CategoryPage colouredPage(const QString &caption, const QString &text)
{
    CategoryPage page = onePage(caption, text);
    page.title.fontColor = colors::clRed;
    page.fields[0].background = colors::clYellow;
    return page;
}

void prepare(AppRun &app, const QString &categoryName, const CategoryDocument &doc)
{
    TUser u = userAtOrigin();
    u.userStartOneInstance = false;
    app.putFile("UserLite.xml", serializeUser(u));
    app.putFile("Column1.xml", columnNaming({categoryName}));
    app.putFile(kCategoryFile, serializeCategory(doc, categoryName));
}

bool startAndWait(AppRun &app)
{
    return app.start() && !app.waitForWindow(kTitle).isEmpty()
           && app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer");
}

QString plain(const CategoryField &field)
{
    if (field.contentEmpty)
        return {};
    QTextDocument document;
    richtext::readRtf(field.rtf, &document);
    return richtext::plainText(document).trimmed();
}

QString readClipboard(const XSession &x)
{
    return x.run(QStringLiteral("xclip"),
                 {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
}

void settle()
{
    QThread::msleep(500);
}

} // namespace

class TestE2eClipboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageFromOneCopyToAnother();
};

void TestE2eClipboard::pageFromOneCopyToAnother()
{
    XSession x;
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    AppRun a(x);
    CategoryDocument source;
    source.pages = {colouredPage("Alpha", "alpha words"), colouredPage("Beta", "beta words")};
    prepare(a, "Source", source);
    AppRun b(x);
    CategoryDocument target;
    target.pages = {colouredPage("Old", "old words")};
    prepare(b, "Target", target);

    QVERIFY2(startAndWait(a), qPrintable(a.output() + a.trace().join(u'\n')));
    a.activate();
    a.key("ctrl+shift+c");
    settle();
    QString text;
    for (int attempt = 0; attempt < 10 && !clipboard::isPageText(text); ++attempt) {
        text = readClipboard(x);
        if (!clipboard::isPageText(text))
            settle();
    }
    QVERIFY2(text.startsWith(u"<!-- Leafcupboard Page in Clipboard! -->\r\n<LeafcupboardPageCopyToClipboard>\r\n"
                             u"    <pageName>  = \"Alpha\" </pageName>\r\n"),
             qPrintable(text.left(300)));

    QVERIFY2(startAndWait(b), qPrintable(b.output()));
    b.activate();
    b.key("ctrl+v");
    settle();
    b.closeWindow();
    QVERIFY(b.waitForExit());
    QCOMPARE(b.exitCode(), 0);
    // The page with content stays; the pasted page follows it, whole.
    const CategoryDocument pasted = parseCategoryFileBytes(b.fileBytes(kCategoryFile)).document;
    QCOMPARE(pasted.pages.size(), 2);
    QCOMPARE(pasted.pages[0].caption, QStringLiteral("Old"));
    QCOMPARE(plain(pasted.pages[0].fields[0]), QStringLiteral("old words"));
    const CategoryPage &page = pasted.pages[1];
    QCOMPARE(page.caption, QStringLiteral("Alpha"));
    QCOMPARE(page.title, source.pages[0].title);
    QCOMPARE(page.design, int(ONE_FIELD));
    QCOMPARE(page.fields.size(), 1);
    QCOMPARE(page.fields[0].background, colors::clYellow);
    QCOMPARE(plain(page.fields[0]), QStringLiteral("alpha words"));
    QVERIFY(b.traceMessages().isEmpty());

    // A category over copy A's category with content: the question names it; No keeps it.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("category.txt"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        CategoryDocument other;
        other.pages = {colouredPage("New", "new words")};
        out.write(clipboard::copyCategoryText("Other", CATEGORYBLUE, serializeCategory(other, "Other")).toLatin1());
    }
    x.run(QStringLiteral("xclip"),
          {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"), file});
    QTRY_VERIFY(clipboard::isCategoryText(readClipboard(x)));
    a.activate();
    a.key("ctrl+v");
    QCOMPARE(a.answerDialog("Escape"), QStringLiteral("Confirm"));
    // The trace writes line ends as \r\n.
    QCOMPARE(a.traceMessages(), QStringList{"Do you want to insert the Category from the clipboard?\\r\\nAttention! "
                                            "The Category \"Source\"\\r\\nwith all pages will be overwritten!"});
    settle();
    a.closeWindow();
    QVERIFY(a.waitForExit());
    QCOMPARE(a.exitCode(), 0);
    // The answer No keeps the category (it was locked for the paste, so the exit writes it).
    const CategoryDocument kept = parseCategoryFileBytes(a.fileBytes(kCategoryFile)).document;
    QCOMPARE(kept.pages.size(), 2);
    QCOMPARE(kept.pages[0].title, source.pages[0].title);
    QCOMPARE(plain(kept.pages[0].fields[0]), QStringLiteral("alpha words"));
    QCOMPARE(plain(kept.pages[1].fields[0]), QStringLiteral("beta words"));
}

int main(int argc, char *argv[])
{
    // The test's own application only reads rich text; the programs run on Xvfb.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestE2eClipboard test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_e2e_clipboard.moc"
