// Pages not shown lately give their elements back and are built again from the model collected
// from them: what the page holds, what is saved, and where the user left it must come back.
#include "PagesWithoutWindow.h"

#include "workspace/CategoryView.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/RecentPages.h"
#include "workspace/TabMapping.h"

#include "base/Messages.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/LayoutValues.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace lc;
using namespace lc::workspace;
using namespace lc::testing;
using pagemodel::descriptionLineName;
using pagemodel::textFieldName;
using pagemodel::titleLineName;

namespace {

QByteArray ownRtf(const QByteArray &text)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
           "\\viewkind4\\uc1\\pard\\f0\\fs20 "
           + text + "\\par\r\n}\r\n";
}

const QByteArray kForeignRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 older {\\b note}\\par}";

CategoryPage plainPage(int number)
{
    CategoryPage page;
    page.caption = QStringLiteral("P%1").arg(number);
    page.title.text = QStringLiteral("Page %1").arg(number);
    page.design = TWO_FIELDS_VERTICAL;
    page.fields = {field(QStringLiteral("a"), ownRtf("text " + QByteArray::number(number))), field({}, {})};
    return page;
}

// The tested page at notebook page 2 of `count`.
CategoryDocument documentWith(const CategoryPage &tested, int count = 12)
{
    CategoryDocument document;
    for (int p = 1; p <= count; ++p)
        document.pages.append(p == 2 ? tested : plainPage(p));
    return document;
}

} // namespace

class TestPageRelease : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recentPagesKeepTheLastShown();
    void releasedPageComesBackTheSame_data();
    void releasedPageComesBackTheSame();
    void releasedPageComesBackWithItsEdits();
    void editedPageKeepsItsUndoWhileRecent();
    void caretScrollAndFocusComeBack();
    void pagesLeftBuiltGoAFewAtATime();
};

void TestPageRelease::recentPagesKeepTheLastShown()
{
    RecentPages recent;
    for (int page : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
        recent.shown(page);
    recent.shown(8); // shown again: the most recent one
    QCOMPARE(recent.order().first(), 8);
    QVERIFY(recent.keeps(8, false));
    QVERIFY(recent.keeps(10, false));
    QVERIFY(recent.keeps(9, false));
    QVERIFY(!recent.keeps(7, false));
    // With an undo history, eight pages stay.
    QVERIFY(recent.keeps(7, true));
    QVERIFY(recent.keeps(3, true));
    QVERIFY(!recent.keeps(2, true));
    QVERIFY(!recent.keeps(1, true));
    recent.clear();
    QVERIFY(!recent.keeps(8, true));
}

void TestPageRelease::releasedPageComesBackTheSame_data()
{
    QTest::addColumn<CategoryPage>("page");
    QTest::addColumn<bool>("released");
    const auto page = [](int design, QList<CategoryField> fields) {
        CategoryPage p;
        p.caption = QStringLiteral("tested");
        p.design = design;
        p.title.text = QStringLiteral("T");
        p.title.fontColor = 0x0000FF;
        p.fields = fields;
        return p;
    };
    QList<CategoryField> freeform;
    for (int i = 0; i < kMaxFields; ++i) {
        CategoryField f = field(QStringLiteral("n%1").arg(i), i % 3 ? ownRtf("note " + QByteArray::number(i)) : "",
                                {(i % 8) * 1234, (i / 8) * 1171 + 333, 1111, 977});
        f.background = i % 2 ? 0xE0E0FF : colors::clWhite;
        f.descriptionBackground = i % 4 ? colors::clWhite : 0x00FFFF;
        freeform.append(f);
    }
    QTest::newRow("freeform, 64 fields") << page(FREEFORM, freeform) << true;
    // The fields the design does not show keep their text for a design that shows them.
    QList<CategoryField> savedHidden = freeform.mid(1, 9);
    for (CategoryField &f : savedHidden)
        f.descriptionShown = false;
    QTest::newRow("one field shown, nine kept") << page(ONE_FIELD, savedHidden) << true;
    QTest::newRow("nine fields, three in the file") << page(NINE_FIELDS_THREE_COLUMNS, freeform.mid(0, 3)) << true;
    QTest::newRow("older RTF, rewritten once shown")
        << page(TWO_FIELDS_VERTICAL, {field(QStringLiteral("old"), kForeignRtf)}) << true;
    QTest::newRow("no design") << page(DESIGN_UNDEFINED, freeform.mid(0, 2)) << true;
    // Captions the design hides keep their text only in their elements: such a page stays built.
    QTest::newRow("captions hidden by the design hold text") << page(ONE_FIELD, freeform.mid(1, 9)) << false;
}

void TestPageRelease::releasedPageComesBackTheSame()
{
    QFETCH(CategoryPage, page);
    QFETCH(bool, released);
    messages::Recorder recorder;
    Window window;
    window.load(documentWith(page));
    window.show(2);
    const CategoryPage before = window.view.collectPage(2, true);
    const QByteArray bytes = window.saved();
    for (int p : {3, 4, 5})
        window.show(p);
    QCOMPARE(window.notebook.hasElementsOnPage(2), !released);
    QCOMPARE(bool(window.notebook.unbuiltPage(2)), released);
    // Saved and collected from the model as from the elements, and built again the same.
    QCOMPARE(window.saved(), bytes);
    QVERIFY(window.view.collectPage(2, true) == before);
    window.show(2);
    QVERIFY(window.notebook.hasElementsOnPage(2));
    QVERIFY(window.view.collectPage(2, true) == before);
    QCOMPARE(window.saved(), bytes);
    // Pages 3 and 4 stay built; page 1 was shown longest ago.
    QVERIFY(window.notebook.hasElementsOnPage(4));
    QVERIFY(window.notebook.hasElementsOnPage(5));
    QVERIFY(!window.notebook.hasElementsOnPage(1) && window.notebook.unbuiltPage(1));
    QVERIFY(recorder.entries().isEmpty());
}

void TestPageRelease::releasedPageComesBackWithItsEdits()
{
    messages::Recorder recorder;
    Window window;
    window.load(documentWith(plainPage(2)));
    window.notebook.show();
    window.show(2);
    QSignalSpy edits(&window.notebook, &Notebook::elementChanged);
    TextFieldElement *text = window.notebook.textField(textFieldName(2, 1));
    QVERIFY(text);
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral(" typed"));
    LineElement *caption = window.notebook.lineElement(descriptionLineName(2, 2));
    caption->setText(QStringLiteral("new caption"));
    setElementColors(window.notebook.textField(textFieldName(2, 2)), colors::clBlack, 0xCCFFCC);
    window.designer.makePageDesign(2, THREE_FIELDS_BIG_LEFT);
    QVERIFY(edits.count() > 0);
    const CategoryPage before = window.view.collectPage(2, true);
    const QByteArray bytes = window.saved();
    QVERIFY(bytes.contains("typed"));

    window.view.releasePage(2);
    QVERIFY(!window.notebook.hasElementsOnPage(2));
    QCOMPARE(window.saved(), bytes);
    const int editsBefore = edits.count();
    window.show(2);
    QCOMPARE(edits.count(), editsBefore); // building it again is no edit
    text = window.notebook.textField(textFieldName(2, 1));
    QVERIFY(text->toPlainText().endsWith(u"text 2 typed"));
    QCOMPARE(window.notebook.lineElement(descriptionLineName(2, 2))->text(), QStringLiteral("new caption"));
    QCOMPARE(window.designer.getPageDesign(2), int(THREE_FIELDS_BIG_LEFT));
    QVERIFY(window.view.collectPage(2, true) == before);
    QCOMPARE(window.saved(), bytes);
    QVERIFY(recorder.entries().isEmpty());
}

void TestPageRelease::editedPageKeepsItsUndoWhileRecent()
{
    messages::Recorder recorder;
    Window window;
    window.load(documentWith(plainPage(2)));
    window.notebook.show();
    window.show(2);
    TextFieldElement *text = window.notebook.textField(textFieldName(2, 1));
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral("xyz"));
    // Beyond the three pages shown last, a page that can undo stays built.
    for (int p : {3, 4, 5, 6})
        window.show(p);
    QVERIFY(window.notebook.hasElementsOnPage(2));
    window.show(2);
    QCOMPARE(window.notebook.textField(textFieldName(2, 1)), text);
    text->undo();
    QCOMPARE(text->toPlainText(), QStringLiteral("text 2"));
    text->redo();
    // Eight pages later it gives its elements back, with its text; the undo history goes.
    for (int p : {3, 4, 5, 6, 7, 8, 9, 10, 11})
        window.show(p);
    QVERIFY(!window.notebook.hasElementsOnPage(2));
    window.show(2);
    text = window.notebook.textField(textFieldName(2, 1));
    QCOMPARE(text->toPlainText(), QStringLiteral("text 2xyz"));
    QVERIFY(!text->document()->isUndoAvailable());
    QVERIFY(recorder.entries().isEmpty());
}

void TestPageRelease::caretScrollAndFocusComeBack()
{
    messages::Recorder recorder;
    QByteArray lines;
    for (int i = 0; i < 200; ++i)
        lines += "line " + QByteArray::number(i) + "\\par\r\n";
    CategoryPage long_ = plainPage(2);
    long_.fields[0].rtf = ownRtf(lines);
    long_.title.text = QStringLiteral("A long title");
    Window window;
    window.load(documentWith(long_));
    window.notebook.show();
    window.notebook.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.notebook));
    window.show(2);
    TextFieldElement *text = window.notebook.textField(textFieldName(2, 1));
    LineElement *title = window.notebook.lineElement(titleLineName(2));
    QTextCursor cursor(text->document());
    cursor.setPosition(700);
    cursor.setPosition(705, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum() / 2);
    const int scrolled = text->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    title->setSelection(2, 4);
    text->setFocus();
    QCOMPARE(QApplication::focusWidget(), text);

    for (int p : {3, 4, 5})
        window.show(p);
    QVERIFY(!window.notebook.hasElementsOnPage(2));
    window.show(2);
    text = window.notebook.textField(textFieldName(2, 1));
    title = window.notebook.lineElement(titleLineName(2));
    QCOMPARE(text->textCursor().anchor(), 700);
    QCOMPARE(text->textCursor().position(), 705);
    QCOMPARE(text->verticalScrollBar()->value(), scrolled);
    QCOMPARE(title->selectedText(), QStringLiteral("long"));
    // The focus went with the page and comes back to the field it was in.
    QCOMPARE(QApplication::focusWidget(), text);
    QVERIFY(recorder.entries().isEmpty());
}

void TestPageRelease::pagesLeftBuiltGoAFewAtATime()
{
    // Pages built without being shown (a search walks them) give their elements back a few at
    // each page change, not all in one pause.
    messages::Recorder recorder;
    Window window;
    window.load(documentWith(plainPage(2)));
    for (int p = 3; p <= 12; ++p)
        window.notebook.preparePage(p);
    const auto built = [&] {
        int n = 0;
        for (int p = 3; p <= 12; ++p)
            n += window.notebook.hasElementsOnPage(p) ? 1 : 0;
        return n;
    };
    QCOMPARE(built(), 10);
    const QByteArray bytes = window.saved();
    window.show(2);
    QCOMPARE(built(), 10 - RecentPages::kReleasedAtOnce);
    window.show(1);
    QCOMPARE(built(), 10 - 2 * RecentPages::kReleasedAtOnce);
    QCOMPARE(window.saved(), bytes);
    QVERIFY(recorder.entries().isEmpty());
}

QTEST_MAIN(TestPageRelease)
#include "tst_pagerelease.moc"
