// Pages and tabs with the mouse, as a user works them: the insert icon, renaming in place by a
// double click, dragging tabs, the delete icon with its question; then the saved order.
#include "E2eHarness.h"
#include "WindowAtOrigin.h"

#include "pagemodel/LayoutValues.h"
#include "richtext/RichText.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "base/Trace.h"
#include "storage/UserFile.h"
#include "workspace/TabStrip.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextDocument>
#include <QThread>

using namespace lc;
using namespace lc::e2e;

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
const QString kCategoryFile = QStringLiteral("01-01-Category.lcw");

TUser user()
{
    return userAtOrigin();
}

QByteArray columnFile()
{
    return columnNaming({QStringLiteral("Pages")});
}

QString plain(const CategoryField &field)
{
    if (field.contentEmpty)
        return {};
    QTextDocument document;
    richtext::readRtf(field.rtf, &document);
    return richtext::plainText(document).trimmed();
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

} // namespace

class TestPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertRenameDragDelete();

private:
    // Where tab `tab` is when the strip shows captions: a strip like the program's, with the
    // same place, font and margins, measures it.
    QPoint tabPoint(const QStringList &captions, int tab);
};

QPoint TestPages::tabPoint(const QStringList &captions, int tab)
{
    static AdvTabSet *strip = [] {
        auto *s = new AdvTabSet;
        s->applyLayout(layout());
        QFont font = QApplication::font();
        font.setFamily(user().userFontMain);
        s->setFont(font);
        s->applyFontSize(layout(), user().userFontSizePageTabs);
        return s;
    }();
    strip->setTabs(captions, tab);
    const QRect r = strip->tabRect(tab);
    return strip->geometry().topLeft() + r.center();
}

void TestPages::insertRenameDragDelete()
{
    XSession x(kScreenWidth, kScreenHeight);
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    AppRun app(x);
    app.putFile("UserLite.xml", serializeUser(user()));
    app.putFile("Column1.xml", columnFile());
    CategoryDocument doc;
    doc.pages = {onePage("Alpha", "a1"), onePage("Beta", "b1"), onePage("Gamma", "g1")};
    app.putFile(kCategoryFile, serializeCategory(doc, "Pages"));
    QVERIFY(app.start());
    QVERIFY2(!app.waitForWindow("Leafcupboard 1.4 Lite (64bit)").isEmpty(), qPrintable(app.output()));
    QVERIFY(app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer"));
    app.activate();

    const QPoint insertIcon = pagemodel::getControlBounds(layout(), u"pnlNewTab").center();
    const QPoint deleteIcon = pagemodel::getControlBounds(layout(), u"pnlDeleteTab").center();
    QStringList tabs{"Alpha", "Beta", "Gamma"};
    const auto clickTab = [&](int tab) {
        app.click(tabPoint(tabs, tab));
        settle();
    };
    const auto rename = [&](int tab, const QString &text) {
        app.click(tabPoint(tabs, tab), 1, 2);
        settle();
        app.key("ctrl+a");
        if (text.isEmpty())
            app.key("BackSpace");
        else
            app.type(text);
        app.key("Return");
        settle();
        tabs[tab] = text.isEmpty() ? QStringLiteral("-") : text;
    };
    const auto drag = [&](int from, int to) {
        app.drag(tabPoint(tabs, from), tabPoint(tabs, to));
        settle();
        tabs.move(from, to);
    };

    // Insert after the selected first page: an empty "-" page at position 1, and the lock.
    app.click(insertIcon);
    settle();
    tabs.insert(1, "-");
    QVERIFY(!(QFile::permissions(app.filePath(kCategoryFile)) & QFileDevice::WriteOwner));
    rename(1, "Delta"); // its empty title line takes the name
    clickTab(3);
    app.click(insertIcon);
    settle();
    tabs.insert(4, "-");
    rename(4, "Epsilon");
    QCOMPARE(tabs, QStringList({"Alpha", "Delta", "Beta", "Gamma", "Epsilon"}));

    // Drags over several positions, right and left.
    drag(0, 3);
    drag(4, 1);
    QCOMPARE(tabs, QStringList({"Delta", "Epsilon", "Beta", "Gamma", "Alpha"}));

    // Deleting a page with content asks; Yes deletes it, No keeps it.
    clickTab(2);
    app.click(deleteIcon);
    QCOMPARE(app.answerDialog("Return"), QStringLiteral("Confirm"));
    settle();
    tabs.removeAt(2);
    clickTab(2);
    app.click(deleteIcon);
    QCOMPARE(app.answerDialog("Escape"), QStringLiteral("Confirm"));
    settle();
    // An empty page goes without a question.
    app.click(insertIcon);
    settle();
    app.click(deleteIcon);
    settle();
    QCOMPARE(app.traceMessages(), QStringList({"Do you really want to delete the Page 'Beta'?",
                                               "Do you really want to delete the Page 'Gamma'?"}));

    // A title line with text keeps it; an empty name becomes "-".
    rename(2, "Zeta");
    rename(3, QString());
    QCOMPARE(tabs, QStringList({"Delta", "Epsilon", "Zeta", "-"}));

    app.closeWindow();
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
    const CategoryParseResult saved = parseCategoryFileBytes(app.fileBytes(kCategoryFile));
    QCOMPARE(saved.state, RESULT_LOADSAVEOKAY);
    QStringList captions, titles, texts;
    for (const CategoryPage &page : saved.document.pages) {
        captions << page.caption;
        titles << page.title.text;
        texts << (page.fields.isEmpty() ? QString() : plain(page.fields.first()));
    }
    QCOMPARE(captions, tabs);
    QCOMPARE(titles, QStringList({"Delta", "Epsilon", "Gamma notes", "Alpha notes"}));
    QCOMPARE(texts, QStringList({"", "", "g1", "a1"}));
    QVERIFY(QFile::permissions(app.filePath(kCategoryFile)) & QFileDevice::WriteOwner);
}

int main(int argc, char *argv[])
{
    // The test's own application only measures the tabs; the program runs on Xvfb.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_pages.moc"
