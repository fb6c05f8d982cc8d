/*
 * Checks FieldNavigation, which moves the focus between a page's title line, captions and text
 * fields. Window builds one notebook, designer, tab mapping and navigation on fixed layout values.
 * Key tests feed a single key event to handleMovementKey and check whether it was consumed and
 * where the focus ended. Neighbour searches are checked against small geometry helpers (onSide,
 * inBand, distance) over every page design, and then for tie-breaking, hidden elements, the
 * selected page and dragged shapes. The last test covers decideMovement directly.
 */
#include "workspace/Elements.h"
#include "workspace/FieldNavigation.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/TabMapping.h"

#include "base/Messages.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/PageDesignGeometry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace lc;
using namespace lc::workspace;
using namespace lc::pagemodel;

// Lets Direction be stored in a QVariant; initTestCase also registers it at run time.
Q_DECLARE_METATYPE(Direction)

namespace {

// The controls of one window at the worked example's size: notebook 1040 × 698.
struct Window {
    // Members are built in declaration order, and designer and navigation take references to the
    // earlier ones, so this order must stay.
    Notebook notebook;
    PageLayouts layouts{};
    TabMapping tabs;
    PageDesigner designer{notebook, layouts, tabs};
    FieldNavigation navigation{notebook, tabs, designer};

    Window()
    {
        notebook.resize(1040, 698);
        // The layout values are set before any test calls makePageDesign, so every design is built
        // with the same sizes.
        designer.setLayoutValues(computeLayoutValues(800, 1200, 800, 1080));
        // Two pages, so that tab 1 exists for the test that switches to the second page.
        tabs.loadPages({QStringLiteral("one"), QStringLiteral("two")});
    }
    QWidget *element(const QString &name) const { return notebook.element(name); }
    // Visibility is judged relative to the parent, so it works while the window itself is never
    // shown; a null widget counts as not shown.
    bool shown(const QWidget *w) const { return w && w->isVisibleTo(w->parentWidget()); }
};

int rightOf(const QRect &r)
{
    // left + width lies one past QRect::right(), so edges that touch compare equal, not
    // overlapping.
    return r.left() + r.width();
}

int bottomOf(const QRect &r)
{
    return r.top() + r.height();
}

// The comparisons are strict, so touching is not on a side: a ref spanning 0 to 99 has rightOf
// 100, and c.left() == 100 fails Right.
bool onSide(const QRect &c, const QRect &ref, Direction d)
{
    switch (d) {
    case Direction::Up:
        return bottomOf(c) < ref.top();
    case Direction::Down:
        return bottomOf(ref) < c.top();
    case Direction::Left:
        return rightOf(c) < ref.left();
    case Direction::Right:
        return rightOf(ref) < c.left();
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

// The element shares some of ref's columns (up, down) or rows (left, right).
bool inBand(const QRect &c, const QRect &ref, Direction d)
{
    const bool vertical = d == Direction::Up || d == Direction::Down;
    const int a = vertical ? ref.left() : ref.top();
    const int b = vertical ? rightOf(ref) : bottomOf(ref);
    const int c1 = vertical ? c.left() : c.top();
    const int c2 = vertical ? rightOf(c) : bottomOf(c);
    // The ends are closed: ref columns 100 to 200 and c from 0 with width 100 give c2 = 100 ≥ 100,
    // so an element that merely touches the band counts.
    return c1 <= b && c2 >= a;
}

// How far c lies from ref in direction d (its facing edge).
int distance(const QRect &c, const QRect &ref, Direction d)
{
    // The gap between facing edges; it is positive for every element that onSide accepts.
    switch (d) {
    case Direction::Up:
        return ref.top() - bottomOf(c);
    case Direction::Down:
        return c.top() - bottomOf(ref);
    case Direction::Left:
        return ref.left() - rightOf(c);
    case Direction::Right:
        return c.left() - rightOf(ref);
    }
    return 0;
}

const char *directionName(Direction d)
{
    static const char *names[] = {"up", "down", "left", "right"};
    // Indexing by the enumerator's integer value requires the names to follow Direction's order.
    return names[int(d)];
}

} // namespace

// Runs the navigation checks; each test builds its own Window, so no state is carried from one
// test to the next.
class TestFieldNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void movementKeys_data();
    void movementKeys();
    void wrappedLinesCountAsLines();
    void everyDesignGivesTheExpectedNeighbour();
    void collectionOrderAndTheShownPage();
    void shapeVariantsUseTheBandAndSkipTheDraggedField();
    void decideMovementModifiers();
};

void TestFieldNavigation::initTestCase()
{
    qRegisterMetaType<Direction>();
}

void TestFieldNavigation::movementKeys_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret"); // -1: at the end
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("searchIdle");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QString>("to"); // where the focus ends
    const QString f1 = QStringLiteral("page1rich1"), f2 = QStringLiteral("page1rich2"),
                  f3 = QStringLiteral("page1rich3"), d1 = QStringLiteral("page1de1"), d2 = QStringLiteral("page1de2"),
                  d3 = QStringLiteral("page1de3"), title = QStringLiteral("page1Title");
    const QString two = QStringLiteral("ab\ncd"), three = QStringLiteral("ab\ncd\nef");
    // Modifiers are kept as ints because that is how they are stored in the data columns.
    const int none = int(Qt::NoModifier), shift = int(Qt::ShiftModifier), alt = int(Qt::AltModifier),
              ctrl = int(Qt::ControlModifier);
    // Field 1 of FOUR_FIELDS_SQUARES: caption 1 above, field 2 right, caption 3 below, nothing left.
    QTest::newRow("right at the very end") << f1 << two << -1 << int(Qt::Key_Right) << none << true << true << f2;
    // The text "ab\ncd" ends at position 5, so a caret at 4 is not at the very end and Right stays
    // inside the field.
    QTest::newRow("right before the end") << f1 << two << 4 << int(Qt::Key_Right) << none << true << false << f1;
    QTest::newRow("shift+right at the end") << f1 << two << -1 << int(Qt::Key_Right) << shift << true << false << f1;
    QTest::newRow("right from caption 1")
        << d1 << QStringLiteral("Cap") << -1 << int(Qt::Key_Right) << none << true << true << d2;
    QTest::newRow("down on the last line") << f1 << two << 4 << int(Qt::Key_Down) << none << true << true << d3;
    // The caret at 3 is on "cd"; an empty last line does not count, so Down leaves the field.
    QTest::newRow("down before an empty last line")
        << f1 << QStringLiteral("ab\ncd\n") << 3 << int(Qt::Key_Down) << none << true << true << d3;
    QTest::newRow("down before a blank last line")
        << f1 << QStringLiteral("ab\ncd\n ") << 3 << int(Qt::Key_Down) << none << true << true << d3;
    // With three lines, the caret at 3 is on the middle line, so Down moves within the text.
    QTest::newRow("down in the middle") << f1 << three << 3 << int(Qt::Key_Down) << none << true << false << f1;
    QTest::newRow("shift+down on the last line") << f1 << two << 4 << int(Qt::Key_Down) << shift << true << false << f1;
    // Shift does not stop Up on the first line, unlike Shift with Down or Right.
    QTest::newRow("up on the first line") << f1 << two << 1 << int(Qt::Key_Up) << shift << true << true << d1;
    QTest::newRow("up on the second line") << f1 << two << 4 << int(Qt::Key_Up) << none << true << false << f1;
    QTest::newRow("ctrl+up on the first line") << f1 << two << 1 << int(Qt::Key_Up) << ctrl << true << false << f1;
    QTest::newRow("up from caption 1 to the title")
        << d1 << QStringLiteral("Cap") << 1 << int(Qt::Key_Up) << none << true << true << title;
    // Nothing lies above the title, yet the key is still consumed and the focus stays.
    QTest::newRow("up from the title: nothing, consumed")
        << title << QStringLiteral("T") << 0 << int(Qt::Key_Up) << none << true << true << title;
    QTest::newRow("left at the start, nothing there")
        << f1 << two << 0 << int(Qt::Key_Left) << none << true << true << f1;
    QTest::newRow("left at the start of field 2") << f2 << two << 0 << int(Qt::Key_Left) << none << true << true << f1;
    QTest::newRow("alt+left at the start") << f2 << two << 0 << int(Qt::Key_Left) << alt << true << false << f2;
    QTest::newRow("left after the start") << f2 << two << 1 << int(Qt::Key_Left) << none << true << false << f2;
    QTest::newRow("enter in a caption") << d1 << QStringLiteral("Cap") << 1 << int(Qt::Key_Return) << none << true
                                        << true << f1;
    QTest::newRow("enter in the title") << title << QStringLiteral("T") << 0 << int(Qt::Key_Enter) << none << true
                                        << true << d1;
    // While a search is not idle, Enter in a caption is neither consumed nor moves the focus.
    QTest::newRow("enter in a caption while a search waits")
        << d1 << QStringLiteral("Cap") << 1 << int(Qt::Key_Return) << none << false << false << d1;
    QTest::newRow("enter in a text field") << f1 << two << 1 << int(Qt::Key_Return) << none << true << false << f1;
    // Shift+Enter moves up to the field's own caption even from the middle line.
    QTest::newRow("shift+enter in a text field")
        << f3 << three << 4 << int(Qt::Key_Return) << shift << true << true << d3;
    // Page Up and Page Down at the matching edge are consumed but leave the focus where it is.
    QTest::newRow("page up on the first line") << f1 << two << 1 << int(Qt::Key_PageUp) << none << true << true << f1;
    QTest::newRow("page up on the second line") << f1 << two << 4 << int(Qt::Key_PageUp) << none << true << false << f1;
    QTest::newRow("page down on the last line")
        << f1 << two << 4 << int(Qt::Key_PageDown) << none << true << true << f1;
    QTest::newRow("shift+page down on the last line")
        << f1 << two << 4 << int(Qt::Key_PageDown) << shift << true << false << f1;
}

void TestFieldNavigation::movementKeys()
{
    QFETCH(QString, from);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, searchIdle);
    QFETCH(bool, consumed);
    QFETCH(QString, to);
    Window w;
    // The design is made before the window is shown.
    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    w.notebook.show();
    w.notebook.activateWindow();
    // The window must be active for setFocus to take effect and for focusWidget to be meaningful.
    QVERIFY(QTest::qWaitForWindowActive(&w.notebook));
    // Giving the neighbours text makes entering at the start distinguishable from entering at the
    // end in the checks below.
    w.notebook.lineElement(QStringLiteral("page1de2"))->setText(QStringLiteral("Other"));
    w.notebook.textField(QStringLiteral("page1rich2"))->setPlainText(QStringLiteral("second"));

    QWidget *element = w.element(from);
    element->setFocus();
    if (auto *field = qobject_cast<TextFieldElement *>(element)) {
        field->setPlainText(text);
        QTextCursor cursor = field->textCursor();
        // characterCount counts the trailing paragraph separator, so for "ab\ncd" it is 6 and the
        // last caret position is 5.
        cursor.setPosition(caret < 0 ? field->document()->characterCount() - 1 : caret);
        field->setTextCursor(cursor);
    } else {
        auto *line = qobject_cast<QLineEdit *>(element);
        line->setText(text);
        line->setCursorPosition(caret < 0 ? int(text.size()) : caret);
    }
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    // The return value tells whether the key was consumed.
    QCOMPARE(w.navigation.handleMovementKey(element, &event, searchIdle), consumed);
    QWidget *target = w.element(to);
    QCOMPARE(QApplication::focusWidget(), target);
    if (target == element)
        return;
    // A text field is entered at its start, a line at its end.
    if (auto *field = qobject_cast<TextFieldElement *>(target)) {
        QCOMPARE(field->textCursor().position(), 0);
    } else {
        auto *line = qobject_cast<QLineEdit *>(target);
        QCOMPARE(line->cursorPosition(), int(line->text().size()));
        QVERIFY(!line->hasSelectedText());
    }
}

void TestFieldNavigation::wrappedLinesCountAsLines()
{
    // One long paragraph shown on several lines: Up leaves the field only from the first of them.
    Window w;
    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    w.notebook.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.notebook));
    auto *field = w.notebook.textField(QStringLiteral("page1rich1"));
    field->setPlainText(QStringLiteral("word ").repeated(200));
    // Processing events lets the field lay out its text at its real width before the line count is
    // read.
    QCoreApplication::processEvents();
    QVERIFY(field->document()->firstBlock().layout()->lineCount() > 2);
    QTextCursor cursor = field->textCursor();
    cursor.movePosition(QTextCursor::End);
    field->setTextCursor(cursor);
    // The caret place is judged by layout lines, not by paragraphs.
    CaretPlace place = FieldNavigation::caretPlaceOf(field);
    QVERIFY(!place.onFirstLine && place.onLastLine && place.atVeryEnd);
    cursor.setPosition(3);
    field->setTextCursor(cursor);
    place = FieldNavigation::caretPlaceOf(field);
    QVERIFY(place.onFirstLine && !place.onLastLine && !place.atVeryStart);
}

void TestFieldNavigation::everyDesignGivesTheExpectedNeighbour()
{
    // The recorder collects messages; at the end it must be empty, so no design and no search
    // reported anything.
    messages::Recorder recorder;
    const Direction directions[] = {Direction::Up, Direction::Down, Direction::Left, Direction::Right};
    // The loop relies on the design ids being consecutive from ONE_FIELD to
    // NINE_FIELDS_THREE_COLUMNS.
    for (int design = ONE_FIELD; design <= NINE_FIELDS_THREE_COLUMNS; ++design) {
        Window w;
        w.designer.makePageDesign(1, design);
        const LayoutValues &v = w.designer.layoutValues();
        // B is the bottom of the fields area and R is the right edge of the page, starting from
        // gridStepX; fields touching these edges have no neighbour beyond them.
        const int B = v.fieldsTop + v.fieldsHeight, R = v.gridStepX + v.pageWidth;
        QList<QWidget *> shown;
        for (QWidget *e : w.navigation.candidateElements())
            if (w.shown(e))
                shown.append(e);
        auto isField = [](const QWidget *e) { return qobject_cast<const TextFieldElement *>(e) != nullptr; };
        auto isTitle = [](const QWidget *e) { return e->objectName().contains(u"Title"); };
        auto captionOf = [&](const QWidget *field) -> QWidget * {
            // This call creates a caption if there is none, so only a shown caption counts as the
            // field's caption.
            QWidget *d = w.notebook.getDescriptionByTextFieldIfMissingCreate(const_cast<QWidget *>(field));
            return w.shown(d) ? d : nullptr;
        };
        for (QWidget *e : shown) {
            const QRect ref = e->geometry();
            for (const Direction d : directions) {
                QWidget *found = w.navigation.neighbour(e, d);
                const QByteArray where = QByteArray("design ") + QByteArray::number(design) + ", "
                                         + e->objectName().toLatin1() + " " + directionName(d) + " gave "
                                         + (found ? found->objectName().toLatin1() : QByteArray("none"));
                // Whatever is found lies on that side, shares the band, and nothing lies nearer.
                if (found) {
                    QVERIFY2(w.shown(found) && found != e, where.constData());
                    QVERIFY2(onSide(found->geometry(), ref, d) && inBand(found->geometry(), ref, d), where.constData());
                }
                // Every shown element on that side and in the band must be at least as far away as
                // the one found, and it proves that something should have been found at all.
                for (QWidget *c : shown) {
                    if (c == e || !onSide(c->geometry(), ref, d) || !inBand(c->geometry(), ref, d))
                        continue;
                    QVERIFY2(found, where.constData());
                    QVERIFY2(distance(c->geometry(), ref, d) >= distance(found->geometry(), ref, d), where.constData());
                }
                // What a person expects of the page.
                if (isTitle(e) && d != Direction::Down)
                    QVERIFY2(!found, where.constData());
                if (isField(e) && d == Direction::Up && captionOf(e))
                    QVERIFY2(found == captionOf(e), where.constData());
                if (!isField(e) && !isTitle(e) && d == Direction::Down)
                    QVERIFY2(found == w.notebook.getTextFieldByDescriptionOrTitleIfMissingCreate(e), where.constData());
                // A field is in the first row when its top equals fieldsTop; any other element
                // counts as first row when it lies above fieldsTop.
                const bool firstRow = isField(e) ? ref.top() == v.fieldsTop : ref.top() < v.fieldsTop;
                // A first-row element with no caption of its own goes up to the title.
                if (!isTitle(e) && firstRow && d == Direction::Up && !(isField(e) && captionOf(e)))
                    QVERIFY2(found && isTitle(found), where.constData());
                if (isField(e) && d == Direction::Left && ref.left() == v.gridStepX)
                    QVERIFY2(!found, where.constData());
                if (isField(e) && d == Direction::Right && rightOf(ref) == R)
                    QVERIFY2(!found, where.constData());
                if (isField(e) && d == Direction::Down && bottomOf(ref) == B)
                    QVERIFY2(!found, where.constData());
                if (!isField(e))
                    continue;
                // Along a row of equal fields: the next field of the row; down a column of equal
                // fields: the next one's caption, or the field itself without one.
                QWidget *rowNext = nullptr;
                QWidget *columnNext = nullptr;
                for (QWidget *g : shown) {
                    const QRect r = g->geometry();
                    if (!isField(g) || g == e)
                        continue;
                    // rowNext is the nearest field on that side with the same top and height.
                    if (r.top() == ref.top() && r.height() == ref.height() && onSide(r, ref, d)
                        && (d == Direction::Left || d == Direction::Right)
                        && (!rowNext || distance(r, ref, d) < distance(rowNext->geometry(), ref, d)))
                        rowNext = g;
                    // columnNext is the highest field below with the same left and width.
                    if (d == Direction::Down && r.left() == ref.left() && r.width() == ref.width() && onSide(r, ref, d)
                        && (!columnNext || r.top() < columnNext->geometry().top()))
                        columnNext = g;
                }
                if (rowNext)
                    QVERIFY2(found == rowNext, where.constData());
                if (columnNext)
                    QVERIFY2(found == (captionOf(columnNext) ? captionOf(columnNext) : columnNext), where.constData());
            }
        }
    }
    QVERIFY(recorder.entries().isEmpty());
}

void TestFieldNavigation::collectionOrderAndTheShownPage()
{
    Window w;
    w.designer.makePageDesign(1, TWO_FIELDS_VERTICAL);
    w.designer.makePageDesign(2, TWO_FIELDS_VERTICAL);
    // On page 1: below a field, the title line (placed there for the test) and caption 2 at the
    // same distance and centre: the title, collected first, stays.
    QWidget *field1 = w.element(QStringLiteral("page1rich1"));
    // The field spans x 100 to 300 and y 100 to 150. Both the title and caption 2 start at y 200,
    // a gap of 50, with the same centre, so the earlier-collected title wins the tie.
    field1->setGeometry(100, 100, 200, 50);
    w.element(QStringLiteral("page1Title"))->setGeometry(150, 200, 100, 20);
    w.element(QStringLiteral("page1de2"))->setGeometry(150, 200, 100, 20);
    w.element(QStringLiteral("page1rich2"))->setGeometry(600, 600, 100, 20);
    QCOMPARE(w.navigation.getLowerLeafcupboardElement(field1), w.element(QStringLiteral("page1Title")));
    // A covering field at the same distance beats both, though collected last.
    w.element(QStringLiteral("page1rich2"))->setGeometry(50, 200, 400, 20);
    QCOMPARE(w.navigation.getLowerLeafcupboardElement(field1), w.element(QStringLiteral("page1rich2")));
    // Touching is not below; hidden elements do not count.
    w.element(QStringLiteral("page1rich2"))->setGeometry(50, 150, 400, 20);
    QCOMPARE(w.navigation.getLowerLeafcupboardElement(field1), w.element(QStringLiteral("page1Title")));
    // With the title hidden, the caption is what remains.
    w.element(QStringLiteral("page1Title"))->hide();
    QCOMPARE(w.navigation.getLowerLeafcupboardElement(field1), w.element(QStringLiteral("page1de2")));

    // The search looks at the page the selected tab shows.
    QVERIFY(w.tabs.selectTab(1));
    QWidget *field2OnPage2 = w.element(QStringLiteral("page2rich2"));
    QCOMPARE(w.navigation.getLeftLeafcupboardElement(field2OnPage2), w.element(QStringLiteral("page2rich1")));
    QCOMPARE(w.navigation.getUpperLeafcupboardElement(field2OnPage2), w.element(QStringLiteral("page2de2")));
    QVERIFY(!w.navigation.candidateElements().contains(field1));
}

void TestFieldNavigation::shapeVariantsUseTheBandAndSkipTheDraggedField()
{
    Window w;
    w.designer.makePageDesign(1, TWO_FIELDS_VERTICAL);
    QWidget *dragged = w.element(QStringLiteral("page1rich1"));
    QWidget *draggedCaption = w.element(QStringLiteral("page1de1"));
    QWidget *other = w.element(QStringLiteral("page1rich2"));
    QWidget *otherCaption = w.element(QStringLiteral("page1de2"));
    otherCaption->hide();
    w.element(QStringLiteral("page1Title"))->hide();
    // The other field ends one pixel inside the shape's columns, above it.
    const QRect shape(100, 300, 100, 50);
    // The other field spans x 0 to 101, one pixel into the shape's columns 100 to 200, and ends at
    // y 150, above the shape's top of 300.
    other->setGeometry(0, 100, 101, 50);
    // The dragged field lies inside the shape and is passed in to be skipped, along with its
    // caption.
    dragged->setGeometry(100, 305, 100, 40);
    draggedCaption->setGeometry(100, 200, 100, 30); // above, but the dragged field's own caption
    // Wide notebook: the band is widened by round(2 × 5.2) − 5 = 5.
    QCOMPARE(w.navigation.neighbourOfShape(shape, Direction::Up, dragged, draggedCaption), other);
    QCOMPARE(w.navigation.upperTextFieldOfShape(shape, dragged, draggedCaption), other);
    // Below 450 pixels the tolerance is negative: the band is narrower than the shape.
    LayoutValues narrow = computeLayoutValues(500, 500, 460, 1080);
    QVERIFY(narrow.notebookWidth < 450);
    w.designer.setLayoutValues(narrow);
    // With the narrow layout, one pixel of overlap no longer reaches the band, but two pixels do.
    QCOMPARE(w.navigation.neighbourOfShape(shape, Direction::Up, dragged, draggedCaption), nullptr);
    other->setGeometry(0, 100, 102, 50);
    QCOMPARE(w.navigation.neighbourOfShape(shape, Direction::Up, dragged, draggedCaption), other);
    // The plain search from an element of the shape's rectangle sees the caption.
    QCOMPARE(w.navigation.getUpperLeafcupboardElement(dragged), draggedCaption);
}

void TestFieldNavigation::decideMovementModifiers()
{
    // Keypad keys count as the plain ones.
    CaretPlace last;
    last.onLastLine = true;
    // The keypad modifier is ignored, while Alt blocks the movement.
    QCOMPARE(decideMovement(Qt::Key_Down, Qt::KeypadModifier, last, true), MovementAction::Down);
    QCOMPARE(decideMovement(Qt::Key_Down, Qt::AltModifier, last, true), MovementAction::None);
    // Shift+Enter maps to Up.
    QCOMPARE(decideMovement(Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier, last, true), MovementAction::Up);
    // Ctrl+Enter in a line still moves down; ctrl+right at the end moves right.
    CaretPlace line{true, true, true, false, false, true};
    // Ctrl does not block Return in a line, nor Right at the end, unlike Ctrl+Up in a text field.
    QCOMPARE(decideMovement(Qt::Key_Return, Qt::ControlModifier, line, true), MovementAction::Down);
    QCOMPARE(decideMovement(Qt::Key_Right, Qt::ControlModifier, line, true), MovementAction::Right);
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestFieldNavigation)
#include "tst_fieldnavigation.moc"
