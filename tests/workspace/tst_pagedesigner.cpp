#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/TabMapping.h"

#include "base/Messages.h"
#include "storage/PageDesigns.h"

#include <QTest>

using namespace lc;
using namespace lc::workspace;

// The worked example: a window of 1200 × 800 gives a notebook of 1040 × 698.
class TestPageDesigner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fourFieldsSquares();
    void oneFieldHidesTheRestAndKeepsTheCaption();
    void freeformClipsStoredRectangles();
    void fullPageView();
    void swappedFieldsAreFoundByTheirNewNames();
    void captionsKeepTheirTabOrder_data();
    void captionsKeepTheirTabOrder();

private:
    std::unique_ptr<Notebook> m_notebook;
    PageLayouts m_layouts{};
    TabMapping m_tabs;
    std::unique_ptr<PageDesigner> m_designer;
    messages::Recorder *m_recorder = nullptr;
};

void TestPageDesigner::init()
{
    m_recorder = new messages::Recorder;
    m_notebook = std::make_unique<Notebook>();
    m_notebook->resize(1040, 698);
    m_layouts = {};
    m_tabs = TabMapping();
    m_tabs.loadPages({"one", "two"});
    m_designer = std::make_unique<PageDesigner>(*m_notebook, m_layouts, m_tabs);
    const auto values = pagemodel::computeLayoutValues(800, 1200, 800, 1080);
    QCOMPARE(values.notebookWidth, 1040);
    QCOMPARE(values.notebookHeight, 698);
    m_designer->setLayoutValues(values);
}

void TestPageDesigner::cleanup()
{
    m_designer.reset();
    m_notebook.reset();
    delete m_recorder;
}

void TestPageDesigner::fourFieldsSquares()
{
    m_designer->makePageDesign(1, FOUR_FIELDS_SQUARES);
    QCOMPARE(m_notebook->element("page1Title")->geometry(), QRect(5, 3, 1030, 35));
    const QList<QRect> fields{{5, 87, 510, 279}, {530, 87, 505, 279}, {5, 419, 510, 275}, {530, 419, 505, 275}};
    const QList<QRect> captions{{5, 49, 510, 31}, {530, 49, 505, 31}, {5, 381, 510, 31}, {530, 381, 505, 31}};
    for (int i = 1; i <= 4; ++i) {
        QWidget *field = m_notebook->element(QStringLiteral("page1rich%1").arg(i));
        QWidget *caption = m_notebook->element(QStringLiteral("page1de%1").arg(i));
        QVERIFY(field && caption);
        QCOMPARE(field->geometry(), fields[i - 1]);
        QCOMPARE(caption->geometry(), captions[i - 1]);
        QVERIFY(field->isVisibleTo(m_notebook->notebookPage(1)));
        QVERIFY(caption->isVisibleTo(m_notebook->notebookPage(1)));
    }
    QCOMPARE(m_designer->getPageDesign(1), int(FOUR_FIELDS_SQUARES));
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestPageDesigner::oneFieldHidesTheRestAndKeepsTheCaption()
{
    m_designer->makePageDesign(1, FOUR_FIELDS_SQUARES);
    m_notebook->lineElement("page1de1")->setText("Caption");
    m_notebook->textField("page1rich3")->setPlainText("kept");
    m_designer->makePageDesign(1, ONE_FIELD);
    QWidget *page = m_notebook->notebookPage(1);
    QCOMPARE(m_notebook->element("page1rich1")->geometry(), QRect(5, 52, 1030, 642));
    QVERIFY(!m_notebook->element("page1de1")->isVisibleTo(page));
    for (int i = 2; i <= 4; ++i) {
        QVERIFY(!m_notebook->element(QStringLiteral("page1rich%1").arg(i))->isVisibleTo(page));
        QVERIFY(!m_notebook->element(QStringLiteral("page1de%1").arg(i))->isVisibleTo(page));
    }
    QCOMPARE(m_notebook->textField("page1rich3")->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(m_notebook->lineElement("page1Title")->text(), QStringLiteral("Caption"));
}

void TestPageDesigner::freeformClipsStoredRectangles()
{
    m_designer->makePageDesign(1, TWO_FIELDS_VERTICAL);
    PageLayout &layout = m_layouts[0];
    layout.field(1) = {true, true, QRect(9000, 9000, 5000, 5000)};
    layout.field(2) = {false, true, QRect(0, 0, 0, 0)};
    m_designer->makePageDesign(1, FREEFORM);
    QCOMPARE(m_notebook->element("page1rich1")->geometry(), QRect(936, 628, 104, 70));
    QCOMPARE(m_notebook->element("page1rich2")->geometry(), QRect(0, 0, 52, 35));
    QWidget *page = m_notebook->notebookPage(1);
    QVERIFY(m_notebook->element("page1de1")->isVisibleTo(page));
    QVERIFY(!m_notebook->element("page1de2")->isVisibleTo(page));
}

void TestPageDesigner::fullPageView()
{
    bool locked = false;
    QList<bool> deleteIcon;
    m_designer->setHooks({[&] { locked = true; }, [&] { locked = false; }, [&](bool on) { deleteIcon.append(on); },
                          [] { return false; }});
    m_designer->makePageDesign(1, FOUR_FIELDS_SQUARES);
    m_designer->makePageDesign(2, ONE_FIELD);

    m_designer->TurnMaximizeModeOn(m_notebook->element("page1Title")); // a title line: nothing
    QVERIFY(!m_designer->maximizeMode());
    m_designer->TurnMaximizeModeOn(m_notebook->element("page1de3")); // its text field goes full page
    QVERIFY(m_designer->maximizeMode());
    QCOMPARE(m_notebook->element("page1rich3")->geometry(), QRect(5, 45, 1030, 649));
    QCOMPARE(m_notebook->element("page1de3")->geometry(), QRect(5, 3, 1030, 35));
    QVERIFY(locked);

    m_designer->MaximizeFieldToFullScreen(m_notebook->textField("page1rich1"));
    QCOMPARE(m_recorder->texts().size(), 1);
    QVERIFY(m_recorder->texts().first().startsWith("Error! Maximize Mode already on! This is - likely"));

    m_designer->TurnMaximizeModeOff();
    QVERIFY(!m_designer->maximizeMode());
    QVERIFY(!locked);
    QCOMPARE(m_notebook->element("page1rich3")->geometry(), QRect(5, 419, 510, 275));
    QCOMPARE(m_notebook->element("page1Title")->geometry(), QRect(5, 3, 1030, 35));
    QCOMPARE(deleteIcon.last(), true);
    QVERIFY(!deleteIcon.first());

    // A field that already fills the page area does not switch the view on.
    m_designer->MaximizeFieldToFullScreen(m_notebook->textField("page2rich1"));
    QVERIFY(!m_designer->maximizeMode());
}

void TestPageDesigner::swappedFieldsAreFoundByTheirNewNames()
{
    m_designer->makePageDesign(1, FOUR_FIELDS_SQUARES);
    QWidget *first = m_notebook->element("page1rich1");
    QWidget *third = m_notebook->element("page1rich3");
    QWidget *caption3 = m_notebook->element("page1de3");
    m_notebook->switchFieldsAndDescriptionLines(1, 1, 3);
    QCOMPARE(m_notebook->element("page1rich1"), third);
    QCOMPARE(m_notebook->element("page1rich3"), first);
    QCOMPARE(m_notebook->element("page1de1"), caption3);
    QVERIFY(!m_notebook->element("page1rich1renamed"));
    // Reading order puts them back: field 1 is the top-left one again.
    QVERIFY(m_notebook->bringAllTextFieldsInTheRightSequence(1));
    QCOMPARE(m_notebook->element("page1rich1"), first);
    QCOMPARE(m_notebook->element("page1rich3"), third);
}

namespace {

// The title and captions of page N in the order Tab visits them, starting at the title.
QStringList tabStopsOfPage(Notebook &notebook, int page)
{
    QStringList names;
    QWidget *title = notebook.element(QStringLiteral("page%1Title").arg(page));
    if (!title)
        return names;
    const QString prefix = QStringLiteral("page%1").arg(page);
    QWidget *w = title;
    do {
        if (qobject_cast<LineElement *>(w) && w->objectName().startsWith(prefix)
            && !w->objectName().mid(prefix.size()).front().isDigit())
            names.append(w->objectName());
        w = w->nextInFocusChain();
    } while (w && w != title);
    return names;
}

} // namespace

void TestPageDesigner::captionsKeepTheirTabOrder_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("fields swapped") << "swap";
    QTest::newRow("renumbered in reading order") << "reading order";
    QTest::newRow("captions made out of order") << "made out of order";
    QTest::newRow("design changed") << "design";
}

// Tab goes title, caption 1, caption 2, ... by field number after the names moved between
// the controls, and whatever order the controls were made in.
void TestPageDesigner::captionsKeepTheirTabOrder()
{
    QFETCH(QString, change);
    const QStringList fourFields{"page1Title", "page1de1", "page1de2", "page1de3", "page1de4"};
    m_designer->makePageDesign(1, FOUR_FIELDS_SQUARES);
    QCOMPARE(tabStopsOfPage(*m_notebook, 1), fourFields);
    if (change == u"swap") {
        m_notebook->switchFieldsAndDescriptionLines(1, 1, 4);
        m_notebook->switchFieldsAndDescriptionLines(1, 2, 3);
    } else if (change == u"reading order") {
        // Field 4 moved to the top left, field 1 to the bottom right: renumbering swaps them.
        QWidget *first = m_notebook->element("page1rich1");
        QWidget *fourth = m_notebook->element("page1rich4");
        const QRect topLeft = first->geometry();
        first->setGeometry(fourth->geometry());
        fourth->setGeometry(topLeft);
        QVERIFY(m_notebook->bringAllTextFieldsInTheRightSequence(1));
        QCOMPARE(m_notebook->element("page1rich1"), fourth);
    } else if (change == u"made out of order") {
        for (const int m : {3, 1, 4, 2})
            QVERIFY(m_notebook->getDescriptionLineIfMissingCreate(2, m));
        QVERIFY(m_notebook->getTitleLineOfPageIfMissingCreate(2));
        QCOMPARE(tabStopsOfPage(*m_notebook, 2),
                 (QStringList{"page2Title", "page2de1", "page2de2", "page2de3", "page2de4"}));
    } else {
        m_designer->makePageDesign(1, SIX_FIELDS_TWO_COLUMNS);
        QCOMPARE(tabStopsOfPage(*m_notebook, 1), (fourFields + QStringList{"page1de5", "page1de6"}));
        m_notebook->switchFieldsAndDescriptionLines(1, 2, 6);
        m_designer->makePageDesign(1, FOUR_FIELDS_SQUARES);
    }
    QStringList expected = tabStopsOfPage(*m_notebook, 1);
    expected.removeIf([](const QString &name) { return name == u"page1de5" || name == u"page1de6"; });
    QCOMPARE(expected, fourFields);
}

QTEST_MAIN(TestPageDesigner)
#include "tst_pagedesigner.moc"
