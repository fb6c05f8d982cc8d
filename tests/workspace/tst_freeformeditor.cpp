/*
 * Exercises the freeform page editor through a Window helper that wires a notebook, page layouts,
 * tab mapping, page designer, category view and editor together at a fixed notebook size of 1040 ×
 * 698. Each test lays out page 1, from a stock design or from pixel rectangles, then calls
 * editor.start() to enter freeform mode. It then drives the editor through its shape mouse
 * handlers, keys, command clicks or the panel. start() frames each field with a shape; Ok or
 * Cancel end the mode, emit modeEnded with a flag and remove the shapes. A messages::Recorder made
 * in init() and deleted in cleanup() collects every message and supplies scripted answers, so
 * tests assert on messages instead of showing dialogs.
 */
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "workspace/CategoryView.h"
#include "workspace/Elements.h"
#include "workspace/FreeformEditor.h"
#include "workspace/FreeformPanel.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/TabMapping.h"

#include "base/Messages.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/FreeformGeometry.h"
#include "pagemodel/PageDesignGeometry.h"
#include "storage/CategoryDocument.h"

#include <QSignalSpy>
#include <QTest>

using namespace lc;
using namespace lc::workspace;
using namespace lc::pagemodel;

namespace {

// Name of text field m on page 1; de() below gives the name of its caption line.
QString rich(int m)
{
    return textFieldName(1, m);
}

QString de(int m)
{
    return descriptionLineName(1, m);
}

// The controls of one window at the worked example's size: notebook 1040 × 698.
struct Window {
    // Members are constructed in declaration order, so each reference handed to designer, view and
    // editor points to an object already built. Reordering them would pass on objects not yet
    // constructed.
    Notebook notebook;
    PageLayouts layouts{};
    TabMapping tabs;
    PageDesigner designer{notebook, layouts, tabs};
    CategoryView view{notebook, layouts, tabs, designer};
    FreeformEditor editor{notebook, layouts, tabs, designer, view};

    // The notebook size fixes the pixel space in which every expected rectangle here is measured.
    // The layout values set here are the ones read back through designer.layoutValues() for grid
    // snapping, and the two tab names give two pages.
    Window()
    {
        notebook.resize(1040, 698);
        designer.setLayoutValues(computeLayoutValues(800, 1200, 800, 1080));
        tabs.loadPages({QStringLiteral("one"), QStringLiteral("two")});
    }

    QWidget *page() const { return notebook.notebookPage(1); }
    TextFieldElement *field(int m) const { return notebook.textField(rich(m)); }
    LineElement *caption(int m) const { return notebook.lineElement(de(m)); }
    FreeformShape *shape(int m) const { return editor.shape(m); }
    // Visibility is judged relative to the page, so it works while the window is never shown, as
    // in most tests; a null widget counts as not shown.
    bool shown(const QWidget *w) const { return w && w->isVisibleTo(page()); }

    // A FREEFORM page of the given pixel rectangles (caption flags alongside).
    void freeformPage(const QList<QRect> &fields, const QList<bool> &captions)
    {
        // layouts[0] is the layout of page 1. Each field gets its caption flag and the in-use
        // flag, and its rectangle is converted to relative units against the 1040 × 698 notebook.
        // A missing caption flag reads as false through QList::value. makePageDesign applies the
        // page as FREEFORM only once every field is set.
        PageLayout &layout = layouts[0];
        for (int i = 1; i <= fields.size(); ++i) {
            notebook.getTextFieldIfMissingCreate(1, i);
            layout.field(i) = {captions.value(i - 1), true, pixelRectToRelative(fields[i - 1], 1040, 698, false)};
        }
        designer.makePageDesign(1, FREEFORM);
    }

    // Mouse input as the shape receives it: local to the shape, global from a fixed origin so
    // that the shape moving under the mouse does not change the deltas.
    QPoint origin;
    void press(int m, QPoint local)
    {
        // For example, a press at (100, 100) gives origin (900, 900) and global (1000, 1000). A
        // later dragTo at (107, 109) gives global (1007, 1009), a delta of 7, 9, whatever the
        // shape has done meanwhile.
        origin = QPoint(1000, 1000) - local;
        editor.shpOnMouseDown(shape(m), Qt::LeftButton, local, origin + local);
    }
    void dragTo(int m, QPoint local) { editor.shpOnMouseMove(shape(m), local, origin + local); }
    void release(int m) { editor.shpOnMouseUp(shape(m), Qt::LeftButton); }
};

} // namespace

class TestFreeformEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startFramesTheVisibleFields();
    void pressAnywhereInTheFrameReachesTheShape();
    void hitZonesAndCursors_data();
    void hitZonesAndCursors();
    void dragLimitsFromTheNeighbours();
    void rightEdgeStopsAtTheNeighbourOrTheMargin();
    void shrinkingStopsAtTheMinimum();
    void releaseSnapsFieldAndCaption();
    void insertReusesTheHighestHiddenField();
    void insertWithoutSpace();
    void split_data();
    void split();
    void deleteAsksForContentAndNeedsTwoFields();
    void toggleCaptionKeepsTheFrame();
    void missingFieldOfTheSelectedShape();
    void sixtyFourFieldsOfferNoInsertOrSplit();
    void okRenumbersInReadingOrder();
    void okRenumbersAReversedPage();
    void okOnAnUnchangedDesignStoresItsRectangles();
    void okSurvivesSavingAndLoading();
    void cancelRestoresTheLayout();
    void panelFollowsTheCommands();

private:
    // Created in init() and deleted in cleanup(), so each test starts with no recorded messages
    // and no scripted answers.
    messages::Recorder *m_recorder = nullptr;
};

void TestFreeformEditor::init()
{
    m_recorder = new messages::Recorder;
}

void TestFreeformEditor::cleanup()
{
    delete m_recorder;
}

void TestFreeformEditor::startFramesTheVisibleFields()
{
    Window w;
    // FOUR_FIELDS_SQUARES gives four captioned fields. Later tests show them at (5, 87, 510, 279),
    // (530, 87, 505, 279), (5, 419, 510, 275) and (530, 419, 505, 275), each caption 31 high and
    // its top 38 above the field.
    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    w.editor.start();
    QVERIFY(w.editor.freeformMode());
    QCOMPARE(w.editor.freeformMinWidth(), 120);
    // These minimums are what the shrink and insert tests below run into.
    QCOMPARE(w.editor.freeformMinHeight(), 73);
    // Frames 5 pixels out around field and caption.
    QCOMPARE(w.shape(1)->geometry(), QRect(0, 44, 520, 327));
    // Shape 1 traces from caption 1 at (5, 49) and field 1 ending at 87 + 279 = 366. That gives
    // top 49 − 5 = 44, width 510 + 10 = 520 and height 366 + 5 − 44 = 327. Shape 4 starts at 381 −
    // 5 = 376, where 381 = 419 − 38 is the top of caption 4.
    QCOMPARE(w.shape(4)->geometry(), QRect(525, 376, 515, 38 + 275 + 10));
    // All 64 shapes exist as soon as the mode starts, but only those of shown fields are visible.
    for (int i = 1; i <= 64; ++i) {
        QVERIFY(w.shape(i));
        QCOMPARE(w.shown(w.shape(i)), i <= 4);
    }
    QCOMPARE(w.editor.getNumberOfVisibleShapes(), 4);
    // Beneath the elements, which are disabled; so is the title line.
    const QObjectList children = w.page()->children();
    // Qt paints later siblings on top, so a lower index keeps the shape beneath its field and
    // caption.
    QVERIFY(children.indexOf(w.shape(1)) < children.indexOf(w.field(1)));
    QVERIFY(children.indexOf(w.shape(1)) < children.indexOf(w.caption(1)));
    QVERIFY(!w.field(1)->isEnabled() && !w.caption(1)->isEnabled());
    QVERIFY(!w.notebook.element(titleLineName(1))->isEnabled());
    // With nothing selected, only insert is offered. The flags run insert, split, delete and
    // caption toggle, as the later checks bear out.
    QCOMPARE(w.editor.commands(), (FreeformCommands{true, false, false, false}));

    QSignalSpy ended(&w.editor, &FreeformEditor::modeEnded);
    // Cancel ends the mode: modeEnded fires once, the shapes are gone, and the elements, their
    // mouse input and the title line are back.
    w.editor.xpbFreeformCancelClick();
    QCOMPARE(ended.size(), 1);
    QVERIFY(!w.editor.freeformMode());
    QVERIFY(!w.shape(1));
    QVERIFY(w.field(1)->isEnabled() && w.caption(1)->isEnabled());
    QVERIFY(!w.field(1)->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(w.notebook.element(titleLineName(1))->isEnabled());
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestFreeformEditor::pressAnywhereInTheFrameReachesTheShape()
{
    // Real input through the window: over the (disabled) field and over its caption the press
    // arrives at the shape beneath, in the shape's coordinates.
    Window w;
    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    w.notebook.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.notebook));
    w.editor.start();
    QWindow *window = w.notebook.windowHandle();

    // Field 2 starts at x 530 and y 87, so window point (700, 200) is well inside it, and the
    // press gives zone 9, the inside zone that moves the shape.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(700, 200)); // inside field 2
    QCOMPARE(w.editor.selectedShape(), w.shape(2));
    QCOMPARE(w.editor.mouseDragMode(), 9);
    // Red while pressed. After the release the shape stays selected in blue, and selecting another
    // shape turns it black.
    QCOMPARE(w.shape(2)->pen(), FreeformShape::Pen::Red);
    QCOMPARE(w.editor.selectedTextField(), w.field(2));
    // In front of the other shapes, still beneath every element.
    const QObjectList children = w.page()->children();
    // The pressed shape is raised above the other shapes but kept beneath every field and caption.
    for (int i = 1; i <= 4; ++i) {
        QVERIFY(children.indexOf(w.shape(2)) < children.indexOf(w.field(i)));
        QVERIFY(children.indexOf(w.shape(2)) < children.indexOf(w.caption(i)));
        if (i != 2)
            QVERIFY(children.indexOf(w.shape(2)) > children.indexOf(w.shape(i)));
    }
    QTest::mouseMove(window, QPoint(700, 230));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(700, 230));
    QCOMPARE(w.editor.mouseDragMode(), 0);
    QCOMPARE(w.shape(2)->pen(), FreeformShape::Pen::Blue);

    // Shape 3 starts at x 0, so window x 10 is local x 10, inside the left band that the hit-zone
    // rows show running from 0 to 20.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(10, 400)); // on caption 3, near the left edge
    QCOMPARE(w.editor.selectedShape(), w.shape(3));
    QCOMPARE(w.editor.mouseDragMode(), 8); // 10 pixels right of the shape's left edge
    QCOMPARE(w.shape(2)->pen(), FreeformShape::Pen::Black);
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(10, 400));
    w.editor.xpbFreeformCancelClick();
}

// Zones run clockwise from 1 at the top-left corner to 8 on the left edge; 9 is the inside and 0
// means no drag. The rows sit on the band boundaries: the top and left bands end at 20, and the
// right band starts 25 from the right edge (495 of 520). The bottom row puts y 307, 20 above the
// bottom of 327, in the bottom band.
void TestFreeformEditor::hitZonesAndCursors_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("cursor");
    // Shape 1 of FOUR_FIELDS_SQUARES: 520 × 327.
    QTest::newRow("20, 20 top-left") << QPoint(20, 20) << 1 << int(Qt::SizeFDiagCursor);
    QTest::newRow("21, 20 top") << QPoint(21, 20) << 2 << int(Qt::SizeVerCursor);
    QTest::newRow("20, 21 left") << QPoint(20, 21) << 8 << int(Qt::SizeHorCursor);
    QTest::newRow("21, 21 inside") << QPoint(21, 21) << 9 << int(Qt::PointingHandCursor);
    QTest::newRow("25 from the right, top") << QPoint(495, 20) << 3 << int(Qt::SizeBDiagCursor);
    QTest::newRow("25 from the right") << QPoint(495, 150) << 4 << int(Qt::SizeHorCursor);
    QTest::newRow("26 from the right") << QPoint(494, 150) << 9 << int(Qt::PointingHandCursor);
    QTest::newRow("bottom-right") << QPoint(510, 310) << 5 << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom") << QPoint(260, 307) << 6 << int(Qt::SizeVerCursor);
    QTest::newRow("bottom-left") << QPoint(3, 326) << 7 << int(Qt::SizeBDiagCursor);
}

void TestFreeformEditor::hitZonesAndCursors()
{
    QFETCH(QPoint, at);
    QFETCH(int, zone);
    QFETCH(int, cursor);
    Window w;
    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    w.editor.start();
    QCOMPARE(w.shape(1)->size(), QSize(520, 327));
    // A move with no press only sets the hover cursor; the press that follows is what fixes the
    // drag zone.
    w.editor.shpOnMouseMove(w.shape(1), at, at); // hovering, no drag
    QCOMPARE(int(w.shape(1)->cursor().shape()), cursor);
    w.press(1, at);
    QCOMPARE(w.editor.mouseDragMode(), zone);
}

void TestFreeformEditor::dragLimitsFromTheNeighbours()
{
    Window w;
    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    w.editor.start();
    // Shape 1: the margins left and above (no text field above the caption and the title), the
    // gap before field 2, and 5 above caption 3 below.
    w.press(1, {100, 100});
    // Here 0 and 44 are where shape 1 already sits. 519 = 530 − 11 stops before field 2, and 376 =
    // 381 − 5, where 381 = 419 − 38 is the top of caption 3.
    QCOMPARE(w.editor.dragLimits(), (DragLimits{0, 44, 519, 376}));
    w.release(1);
    // Shape 4: past field 3 on the left, below field 2 above, the margins right and below.
    w.press(4, {100, 100});
    // 526 = 515 + 11, with field 3 ending at 5 + 510, and 371 = 87 + 279 + 5 below field 2. 1040
    // is the notebook width and 699 is one past its height.
    QCOMPARE(w.editor.dragLimits(), (DragLimits{526, 371, 1040, 699}));
    w.release(4);
}

void TestFreeformEditor::rightEdgeStopsAtTheNeighbourOrTheMargin()
{
    Window w;
    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    w.editor.start();
    const LayoutValues &v = w.designer.layoutValues();
    auto right = [&](int m) { return w.shape(m)->x() + w.shape(m)->width(); };
    // Shape 1 has field 2 on its right: the limit is the gap before it, 530 − (16 − 5).
    w.press(1, {510, 150});
    QCOMPARE(w.editor.dragLimits().right, 519);
    w.dragTo(1, {310, 150}); // shrinking: the field follows at once
    // Pressed at local x 510 and dragged to 310, the right edge moves 200 left, from 520 to 320.
    // The field is the shape less 5 on each side, 310 wide before snapping.
    QCOMPARE(right(1), 320);
    QCOMPARE(w.field(1)->width(), v.snapToGridX(310));
    QCOMPARE(w.caption(1)->width(), w.field(1)->width());
    // One pixel per move is how the drag reaches the limit here, and the edge comes to rest at
    // 518, one short of 519.
    for (int x = 311; x <= 700; ++x) // growing pixel by pixel, as the mouse moves
        w.dragTo(1, {x, 150});
    QCOMPARE(right(1), 518);                           // the edge stays short of the limit
    QCOMPARE(w.field(1)->width(), v.snapToGridX(310)); // growing waits for the release
    w.release(1);
    // On release the field takes the shape less 5 on each side, 518 − 10 = 508 before snapping,
    // and after snapping it is 510 wide again, with the caption matching its left and width.
    QCOMPARE(w.field(1)->geometry(), QRect(5, 87, 510, 279));
    QCOMPARE(w.caption(1)->geometry(), QRect(5, 49, 510, 31));

    // Shape 2 has nothing on its right: L + W + 5.
    w.press(2, {500, 150});
    QCOMPARE(w.editor.dragLimits().right, 5 + 1030 + 5);
    w.dragTo(2, {300, 150});
    for (int x = 301; x <= 700; ++x)
        w.dragTo(2, {x, 150});
    // Shrunk to local 300 and grown back pixel by pixel, the edge again ends one short of its
    // limit, at 1039.
    QCOMPARE(right(2), 1039);
    w.release(2);
    // Shape 2 starts at 525, so its field begins at 530 = 525 + 5 and is 1039 − 525 − 10 wide
    // before snapping.
    QCOMPARE(w.field(2)->geometry(), QRect(530, 87, v.snapToGridX(1039 - 525 - 10), 279));
}

void TestFreeformEditor::shrinkingStopsAtTheMinimum()
{
    Window w;
    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    w.editor.start();
    const LayoutValues &v = w.designer.layoutValues();
    // Dragging the right edge far past the left edge must stop at freeformMinWidth 120, leaving
    // the field 110 before snapping.
    w.press(1, {510, 150}); // right edge
    w.dragTo(1, {-600, 150});
    QCOMPARE(w.shape(1)->geometry(), QRect(0, 44, 120, 327));
    QCOMPARE(w.field(1)->width(), v.snapToGridX(110));
    w.release(1);
    // Local 5 lies in the left band. The comparison below amounts to width == 120, so dragging the
    // left edge also stops at the minimum.
    w.press(1, {5, 150}); // left edge, back towards the right
    w.dragTo(1, {400, 150});
    QCOMPARE(w.shape(1)->x(), w.shape(1)->x() + w.shape(1)->width() - 120);
    w.release(1);
    // Local y 320 of the 323-high shape 4 lies in the bottom band. Dragging it up to −300 stops at
    // freeformMinHeight 73, with the top kept at 376.
    w.press(4, {200, 320}); // bottom edge of shape 4, upwards
    w.dragTo(4, {200, -300});
    QCOMPARE(w.shape(4)->height(), 73);
    QCOMPARE(w.shape(4)->y(), 376);
    // With its caption the field starts below it and ends 5 above the shape's bottom.
    QCOMPARE(w.field(4)->y(), v.snapToGridY(376 + 38 + 5));
    QCOMPARE(w.field(4)->height(), v.snapToGridY(376 + 73 - w.field(4)->y() - 5));
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestFreeformEditor::releaseSnapsFieldAndCaption()
{
    Window w;
    // One captioned field at (100, 200, 300, 200). Its caption top is 200 − 38 = 162, so the frame
    // starts at 157 and ends 5 below the field, 400 + 5 − 157 = 248 high.
    w.freeformPage({{100, 200, 300, 200}}, {true});
    w.editor.start();
    const LayoutValues &v = w.designer.layoutValues();
    QCOMPARE(w.shape(1)->geometry(), QRect(95, 157, 310, 248));
    w.press(1, {200, 200}); // move by 7, 9: the field waits for the release
    w.dragTo(1, {207, 209});
    QCOMPARE(w.field(1)->geometry(), QRect(100, 200, 300, 200));
    // Only the shape follows the drag, from (95, 157) to (102, 166).
    QCOMPARE(w.shape(1)->geometry(), QRect(102, 166, 310, 248));
    w.release(1);
    // On release the caption lands 5 below the moved shape's top and the field 5 inside its left,
    // at 107, both snapped. The field keeps its 38 offset below the caption and its snapped size.
    const int captionTop = v.snapToGridY(166 + 5);
    QCOMPARE(w.caption(1)->geometry(), QRect(v.snapToGridX(107), captionTop, v.snapToGridX(300), 31));
    QCOMPARE(w.field(1)->geometry(),
             QRect(v.snapToGridX(107), captionTop + 38, v.snapToGridX(300), v.snapToGridY(200)));
    // The frame is then rebuilt from the snapped field and caption, not kept where the drag left
    // it.
    QCOMPARE(w.shape(1)->geometry(), shapeFrameForField(v, w.field(1)->geometry(), true, w.caption(1)->geometry()));
    QCOMPARE(w.shape(1)->pen(), FreeformShape::Pen::Blue);
    // A release over the page itself also ends a drag.
    w.press(1, {200, 200});
    QCOMPARE(w.editor.mouseDragMode(), 9);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(w.page(), &up);
    QCOMPARE(w.editor.mouseDragMode(), 0);
}

void TestFreeformEditor::insertReusesTheHighestHiddenField()
{
    Window w;
    // Fields 3 and 4 were hidden by a change of layout and keep their text; the top-left
    // corner is free.
    w.freeformPage({{600, 100, 300, 200}, {600, 400, 300, 200}, {5, 400, 300, 200}, {5, 600, 300, 90}},
                   {true, true, true, true});
    // The texts are set before the fields are taken out of use, so hiding must keep them. The
    // second makePageDesign applies the changed in-use flags.
    w.field(3)->setPlainText(QStringLiteral("three"));
    w.field(4)->setPlainText(QStringLiteral("four"));
    w.caption(4)->setText(QStringLiteral("Four"));
    w.layouts[0].field(3).fieldInUse = false;
    w.layouts[0].field(4).fieldInUse = false;
    w.designer.makePageDesign(1, FREEFORM);
    QVERIFY(!w.shown(w.field(4)));
    w.editor.start();
    w.press(1, {100, 100});
    // With a shape pressed and unused fields left, all four commands are offered.
    QCOMPARE(w.editor.commands(), (FreeformCommands{true, true, true, true}));
    w.release(1);

    w.editor.imgFreeformInsertFieldClick();
    // Left = sx(L), Top = sy(T + do), freeformMinWidth × freeformMinHeight − do.
    QCOMPARE(w.field(4)->geometry(), QRect(5, 91, 120, 35));
    // Height 35 is freeformMinHeight 73 less the 38 from caption top to field top. The caption
    // sits 38 above, at y 53, and the frame is 5 out on each side, 130 wide.
    QVERIFY(w.shown(w.field(4)) && w.shown(w.caption(4)));
    QCOMPARE(w.caption(4)->geometry(), QRect(5, 53, 120, 31));
    // Field 4 is reused, not cleared, so its text comes back with it, and it stays disabled like
    // the other fields in freeform mode.
    QCOMPARE(w.field(4)->toPlainText(), QStringLiteral("four"));
    QVERIFY(!w.field(4)->isEnabled());
    QCOMPARE(w.shape(4)->geometry(), QRect(0, 48, 130, 38 + 35 + 10));
    QVERIFY(w.shown(w.shape(4)));
    QVERIFY(!w.shown(w.field(3)));
    // The selection is gone; only insert stays offered.
    QVERIFY(!w.editor.selectedShape());
    // Black marks shape 1 as no longer selected after the insert.
    QCOMPARE(w.shape(1)->pen(), FreeformShape::Pen::Black);
    QCOMPARE(w.editor.commands(), (FreeformCommands{true, false, false, false}));
    // The next insert takes field 3, the next free place further right.
    QVERIFY(w.editor.handleFreeformKey(Qt::Key_Insert));
    // Field 3, the remaining hidden one, comes next, on the same row at y 91 and to the right of
    // field 4, which ends at 5 + 120 = 125.
    QVERIFY(w.shown(w.field(3)));
    QCOMPARE(w.field(3)->y(), 91);
    QVERIFY(w.field(3)->x() > 125);
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestFreeformEditor::insertWithoutSpace()
{
    Window w;
    // The stock design leaves no free place, so insert only posts an information message, keeps
    // four shapes and creates no fifth field.
    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    w.editor.start();
    w.editor.imgFreeformInsertFieldClick();
    QCOMPARE(m_recorder->texts(messages::Recorder::Kind::Information), QStringList{kNoSpaceForFieldMessage.toString()});
    QCOMPARE(w.editor.getNumberOfVisibleShapes(), 4);
    QVERIFY(!w.notebook.textField(rich(5)));
}

void TestFreeformEditor::split_data()
{
    QTest::addColumn<QRect>("before");
    QTest::addColumn<bool>("caption");
    QTest::addColumn<QRect>("after");
    QTest::addColumn<QRect>("added");
    // Traces: 142 + 16 + 142 = 300 side by side, so the new field starts at 100 + 142 + 16 = 258.
    // Stacked, 195 + 10 + 195 = 400, so the new field starts at 200 + 195 + 10 = 405. The wide
    // field is split side by side and the tall one stacked.
    QTest::newRow("300 × 80 side by side")
        << QRect(100, 200, 300, 80) << false << QRect(100, 200, 142, 80) << QRect(258, 200, 142, 80);
    QTest::newRow("200 × 400 one above the other")
        << QRect(100, 200, 200, 400) << false << QRect(100, 200, 200, 195) << QRect(100, 405, 200, 195);
    // With a caption the lower field leaves room for its own.
    QTest::newRow("with caption") << QRect(100, 200, 200, 400) << true << QRect(100, 200, 200, 176)
                                  << QRect(100, 200 + 176 + 10 + 38, 200, 176);
    // With a caption the parts trace as 176 + 10 + 38 + 176 = 400. In the too-small row the field
    // stays as it was, and a null rectangle marks that no field is added.
    QTest::newRow("too small") << QRect(100, 200, 150, 80) << false << QRect(100, 200, 150, 80) << QRect();
}

void TestFreeformEditor::split()
{
    QFETCH(QRect, before);
    QFETCH(bool, caption);
    QFETCH(QRect, after);
    QFETCH(QRect, added);
    Window w;
    w.freeformPage({before}, {caption});
    QCOMPARE(w.field(1)->geometry(), before);
    w.field(1)->setPlainText(QStringLiteral("kept"));
    // The yellow background is what the added field is expected to take over.
    setElementColors(w.field(1), colors::clBlack, colors::clYellow);
    w.editor.start();
    w.press(1, {60, 40}); // selected by the press (a release would snap it to the grid)
    // Key_End is the split key. The field keeps its text whether or not the split happens.
    QVERIFY(w.editor.handleFreeformKey(Qt::Key_End));
    QCOMPARE(w.field(1)->geometry(), after);
    QCOMPARE(w.field(1)->toPlainText(), QStringLiteral("kept"));
    // A null added rectangle is the too-small row: only a message, no field 2, and the shape stays
    // selected.
    if (added.isNull()) {
        QCOMPARE(m_recorder->texts(messages::Recorder::Kind::Information),
                 QStringList{kFieldTooSmallToSplitMessage.toString()});
        QVERIFY(!w.notebook.textField(rich(2)));
        QCOMPARE(w.editor.selectedShape(), w.shape(1));
        return;
    }
    QVERIFY(m_recorder->entries().isEmpty());
    QCOMPARE(w.field(2)->geometry(), added);
    QCOMPARE(elementBackground(w.field(2)), colors::clYellow);
    QCOMPARE(w.shown(w.caption(2)), caption);
    const LayoutValues &v = w.designer.layoutValues();
    // Both frames must match what shapeFrameForField derives from the final field and caption
    // geometry.
    for (int i = 1; i <= 2; ++i)
        QCOMPARE(w.shape(i)->geometry(),
                 shapeFrameForField(v, w.field(i)->geometry(), caption, w.caption(i)->geometry()));
    QVERIFY(!w.editor.selectedShape());
    QCOMPARE(w.editor.commands(), (FreeformCommands{true, false, false, false}));
}

void TestFreeformEditor::deleteAsksForContentAndNeedsTwoFields()
{
    Window w;
    // Two stacked fields. Field 1 has text, so deleting it asks first, and the scripted false
    // answer declines.
    w.designer.makePageDesign(1, TWO_FIELDS_VERTICAL);
    w.field(1)->setPlainText(QStringLiteral("text"));
    w.editor.start();
    w.press(1, {100, 100});
    w.release(1);
    // The recorder answers the next confirmation with the scripted value instead of showing a
    // dialog.
    m_recorder->scriptAnswers({false});
    QVERIFY(w.editor.handleFreeformKey(Qt::Key_Delete));
    QCOMPARE(m_recorder->texts(messages::Recorder::Kind::Confirmation),
             QStringList{QStringLiteral("The field is not empty. Do you really want to delete it?")});
    QVERIFY(w.shown(w.field(1)));
    QCOMPARE(w.field(1)->toPlainText(), QStringLiteral("text"));

    // An empty field goes without asking; its caption is emptied too.
    m_recorder->clear();
    w.press(2, {100, 100});
    w.release(2);
    // Backspace deletes just as Delete does.
    QVERIFY(w.editor.handleFreeformKey(Qt::Key_Backspace));
    QVERIFY(m_recorder->entries().isEmpty());
    QVERIFY(!w.shown(w.field(2)) && !w.shown(w.caption(2)) && !w.shown(w.shape(2)));
    QCOMPARE(w.editor.commands(), (FreeformCommands{true, false, false, false}));

    // One field left: delete is not offered.
    w.press(1, {100, 100});
    // With one shown field left, delete (the third flag) is off, while insert, split and toggle
    // stay on. Both the key and the click then change nothing.
    QCOMPARE(w.editor.commands(), (FreeformCommands{true, true, false, true}));
    QVERIFY(!w.editor.handleFreeformKey(Qt::Key_Delete));
    w.editor.imgFreeformDeleteFieldClick();
    QVERIFY(w.shown(w.field(1)));
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestFreeformEditor::toggleCaptionKeepsTheFrame()
{
    Window w;
    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    w.editor.start();
    w.press(1, {100, 100});
    w.release(1);
    const QRect frame = w.shape(1)->geometry();
    // Key_Home toggles the caption. The field grows up into the caption's place, from y 87 to 49
    // and from 279 to 317 high, while the frame stays as it was.
    QVERIFY(w.editor.handleFreeformKey(Qt::Key_Home));
    QVERIFY(!w.shown(w.caption(1)));
    QCOMPARE(w.field(1)->geometry(), QRect(5, 49, 510, 317));
    QCOMPARE(w.shape(1)->geometry(), frame);
    // A background set on the field while the caption is hidden is taken over by the caption when
    // it returns, disabled like the other elements in freeform mode.
    setElementColors(w.field(1), colors::clBlack, colors::clAqua);
    w.editor.imgFreeformToggleDescriptionClick();
    QVERIFY(w.shown(w.caption(1)));
    QVERIFY(!w.caption(1)->isEnabled());
    QCOMPARE(elementBackground(w.caption(1)), colors::clAqua);
    QCOMPARE(w.field(1)->geometry(), QRect(5, 87, 510, 279));
    QCOMPARE(w.caption(1)->geometry(), QRect(5, 49, 510, 31));
}

void TestFreeformEditor::missingFieldOfTheSelectedShape()
{
    Window w;
    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    w.editor.start();
    w.press(1, {100, 100});
    w.release(1);
    // After the rename, shape 1 no longer finds a field under the expected name. The split
    // therefore reports a bug-report error and creates nothing.
    w.notebook.renameElement(w.field(1), QStringLiteral("elsewhere"));
    w.editor.imgFreeformSplitFieldClick();
    QCOMPARE(m_recorder->texts(messages::Recorder::Kind::Error),
             QStringList{messages::bugReportTextWithHead(u"Missing Textfield in getTextFieldByShapes: ")});
    QVERIFY(!w.notebook.textField(rich(5)));
}

void TestFreeformEditor::sixtyFourFieldsOfferNoInsertOrSplit()
{
    Window w;
    QList<QRect> fields;
    QList<bool> captions;
    // An 8 × 8 grid: columns 128 apart from x 5, rows 80 apart from y 52, each field 120 × 75 and
    // without a caption. This makes 64 fields, as many as there are shapes.
    for (int i = 0; i < 64; ++i) {
        fields.append(QRect(5 + (i % 8) * 128, 52 + (i / 8) * 80, 120, 75));
        captions.append(false);
    }
    w.freeformPage(fields, captions);
    w.editor.start();
    QCOMPARE(w.editor.getNumberOfVisibleShapes(), 64);
    QCOMPARE(w.editor.commands().insert, false);
    w.press(10, {60, 40});
    w.release(10);
    // At 64 fields insert and split are off even with a shape selected; delete and toggle stay on.
    QCOMPARE(w.editor.commands(), (FreeformCommands{false, false, true, true}));
    // The keys report these commands as not handled and the clicks change nothing: still 64
    // shapes, and field 10 still 120 wide.
    QVERIFY(!w.editor.handleFreeformKey(Qt::Key_Insert));
    QVERIFY(!w.editor.handleFreeformKey(Qt::Key_End));
    w.editor.imgFreeformInsertFieldClick();
    w.editor.imgFreeformSplitFieldClick();
    QCOMPARE(w.editor.getNumberOfVisibleShapes(), 64);
    QCOMPARE(w.field(10)->width(), 120);
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestFreeformEditor::okRenumbersInReadingOrder()
{
    Window w;
    // Fields are numbered against reading order: 1 top right, 2 top left, 3 the wide one below and
    // uncaptioned. Reading order is therefore 2, 1, 3.
    w.freeformPage({{600, 100, 300, 200}, {5, 100, 300, 200}, {5, 400, 600, 200}}, {true, true, false});
    const QStringList names{QStringLiteral("top right"), QStringLiteral("top left"), QStringLiteral("bottom")};
    for (int i = 1; i <= 3; ++i) {
        w.field(i)->setPlainText(names[i - 1]);
        w.caption(i)->setText(names[i - 1]);
    }
    w.editor.start();
    QSignalSpy ended(&w.editor, &FreeformEditor::modeEnded);
    // Return acts as Ok, so the mode ends with true.
    QVERIFY(w.editor.handleFreeformKey(Qt::Key_Return));
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(0).toBool(), true);
    QVERIFY(!w.editor.freeformMode());
    // Field i now holds what field order[i − 1] held, since texts and captions move with their
    // rectangles.
    const QList<int> order{2, 1, 3};
    for (int i = 1; i <= 3; ++i) {
        const QString name = names[order[i - 1] - 1];
        QCOMPARE(w.field(i)->toPlainText(), name);
        QCOMPARE(w.caption(i)->text(), i == 3 ? QString() : name); // a hidden caption is emptied
        QVERIFY(w.field(i)->isEnabled());
    }
    // Field 1 now has the old field 2 rectangle, with its caption 38 above.
    QCOMPARE(w.field(1)->geometry(), QRect(5, 100, 300, 200));
    QCOMPARE(w.caption(1)->geometry(), QRect(5, 62, 300, 31));
    QCOMPARE(w.designer.getPageDesign(1), int(FREEFORM));
    const PageLayout &layout = w.layouts[0];
    // The layout stores the new numbering in relative units, and field 3's caption stays recorded
    // as not shown.
    QCOMPARE(layout.field(1).freeformRect, pixelRectToRelative(QRect(5, 100, 300, 200), 1040, 698, false));
    QCOMPARE(layout.field(2).freeformRect, pixelRectToRelative(QRect(600, 100, 300, 200), 1040, 698, false));
    QCOMPARE(layout.field(3).descriptionShown, false);
    QVERIFY(layout.field(1).descriptionShown && layout.field(1).fieldInUse && layout.field(3).fieldInUse);
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestFreeformEditor::okRenumbersAReversedPage()
{
    // Twelve fields in reverse reading order: every field and caption moves, with its text.
    Window w;
    QList<QRect> fields;
    for (int i = 0; i < 12; ++i) {
        // Field i + 1 goes to slot 11 − i, with slots filled four per row from the top left. Field
        // 12 therefore comes first in reading order and field 1 last.
        const int slot = 11 - i;
        fields.append(QRect(5 + (slot % 4) * 250, 100 + (slot / 4) * 200, 200, 100));
    }
    w.freeformPage(fields, QList<bool>(12, true));
    for (int i = 1; i <= 12; ++i) {
        w.field(i)->setPlainText(QStringLiteral("text %1").arg(i));
        w.caption(i)->setText(QStringLiteral("caption %1").arg(i));
    }
    w.editor.start();
    // After Ok, field k holds text 13 − k and takes the rectangle of slot k − 1, fields[12 − k],
    // with its caption 38 above.
    w.editor.xpbFreeformOkayClick();
    for (int k = 1; k <= 12; ++k) {
        QCOMPARE(w.field(k)->toPlainText(), QStringLiteral("text %1").arg(13 - k));
        QCOMPARE(w.caption(k)->text(), QStringLiteral("caption %1").arg(13 - k));
        QCOMPARE(w.field(k)->geometry(), fields[12 - k]);
        QCOMPARE(w.caption(k)->y(), fields[12 - k].y() - 38);
    }
    // QVERIFY2 prints the offending name on failure; after all these moves, no element may keep a
    // name containing "renamed".
    for (QObject *child : w.page()->children())
        QVERIFY2(!child->objectName().contains(u"renamed"), qPrintable(child->objectName()));
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestFreeformEditor::okOnAnUnchangedDesignStoresItsRectangles()
{
    Window w;
    // Ok on an untouched stock design still switches page 1 to FREEFORM and stores each field's
    // rectangle in relative units, leaving the pixel geometry as it was. Field 5, never shown,
    // stays out of use.
    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    w.editor.start();
    w.editor.xpbFreeformOkayClick();
    QCOMPARE(w.designer.getPageDesign(1), int(FREEFORM));
    const QList<QRect> fields{{5, 87, 510, 279}, {530, 87, 505, 279}, {5, 419, 510, 275}, {530, 419, 505, 275}};
    const QList<QRect> stored{
        {48, 1246, 4904, 3997}, {5096, 1246, 4856, 3997}, {48, 6003, 4904, 3940}, {5096, 6003, 4856, 3940}};
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(w.layouts[0].field(i).freeformRect, stored[i - 1]);
        QVERIFY(w.layouts[0].field(i).descriptionShown);
        QCOMPARE(w.field(i)->geometry(), fields[i - 1]);
    }
    QVERIFY(!w.layouts[0].field(5).fieldInUse);
}

void TestFreeformEditor::okSurvivesSavingAndLoading()
{
    Window w;
    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    w.designer.makePageDesign(2, ONE_FIELD);
    w.field(2)->setPlainText(QStringLiteral("two"));
    w.editor.start();
    w.press(1, {510, 150}); // narrow field 1, then split field 2 beside it
    w.dragTo(1, {300, 150});
    w.release(1);
    // Selecting field 2 and splitting it adds a field; the loop below checks fields 1 to 5, shown
    // or hidden alike.
    w.press(2, {100, 100});
    w.release(2);
    w.editor.imgFreeformSplitFieldClick();
    w.press(3, {100, 20}); // no caption for field 3
    w.release(3);
    w.editor.imgFreeformToggleDescriptionClick();
    w.editor.xpbFreeformOkayClick();

    // collectDocument(true) gathers the category, and serializeCategory turns it into file bytes.
    // A fresh window is cleared, then parses and shows them.
    const QByteArray saved = serializeCategory(w.view.collectDocument(true), QStringLiteral("Name"));
    Window loaded;
    loaded.view.ClearWholeCategory();
    loaded.view.showDocument(parseCategoryFileBytes(saved).document);
    QCOMPARE(loaded.designer.getPageDesign(1), int(FREEFORM));
    // Shown state and geometry must match for each field. Caption geometry is compared only where
    // the caption is shown.
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(loaded.shown(loaded.field(i)), w.shown(w.field(i)));
        QCOMPARE(loaded.field(i)->geometry(), w.field(i)->geometry());
        QCOMPARE(loaded.shown(loaded.caption(i)), w.shown(w.caption(i)));
        if (w.shown(w.caption(i)))
            QCOMPARE(loaded.caption(i)->geometry(), w.caption(i)->geometry());
        // Text is compared only after ensureLoaded on the loaded field.
        loaded.field(i)->ensureLoaded();
        QCOMPARE(loaded.field(i)->toPlainText(), w.field(i)->toPlainText());
    }
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestFreeformEditor::cancelRestoresTheLayout()
{
    Window w;
    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    // The text put into field 2 is lost by the confirmed delete below and does not return with
    // cancel.
    w.field(2)->setPlainText(QStringLiteral("gone"));
    w.editor.start();
    w.press(1, {510, 150});
    w.dragTo(1, {300, 150});
    w.release(1);
    QVERIFY(w.field(1)->width() < 510);
    w.press(4, {100, 100});
    w.dragTo(4, {100, 150});
    w.release(4);
    w.press(2, {100, 100});
    w.release(2);
    // The scripted true confirms deleting the non-empty field 2.
    m_recorder->scriptAnswers({true});
    w.editor.imgFreeformDeleteFieldClick();
    QVERIFY(!w.shown(w.field(2)));

    QSignalSpy ended(&w.editor, &FreeformEditor::modeEnded);
    // Escape cancels: modeEnded carries false, and the stock design, its rectangles and field 2
    // are restored while the shapes are removed.
    QVERIFY(w.editor.handleFreeformKey(Qt::Key_Escape));
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(0).toBool(), false);
    QCOMPARE(w.designer.getPageDesign(1), int(FOUR_FIELDS_SQUARES));
    QCOMPARE(w.field(1)->geometry(), QRect(5, 87, 510, 279));
    QCOMPARE(w.field(4)->geometry(), QRect(530, 419, 505, 275));
    // The deleted field comes back, cleared.
    QVERIFY(w.shown(w.field(2)));
    QVERIFY(w.field(2)->toPlainText().isEmpty());
    QVERIFY(!w.shape(1));
}

void TestFreeformEditor::panelFollowsTheCommands()
{
    Window w;
    // The panel is placed from the layout values before any mode starts. Its Ok button lands at x
    // 1030 − 82, 2 from the top, 80 × 21.
    FreeformPanel panel;
    w.editor.setPanel(&panel);
    panel.placeControls(w.designer.layoutValues());
    QCOMPARE(panel.geometry(), QRect(30, 30, 1040, 51));
    QCOMPARE(panel.okayButton()->geometry(), QRect(1030 - 82, 2, 80, 21));
    QCOMPARE(panel.okayButton()->text(), QStringLiteral("Ok"));
    QCOMPARE(panel.cancelButton()->text(), QStringLiteral("Cancel"));
    // Each picture has a Deactivated twin at the same place, whose tooltip asks the user to select
    // a field.
    QCOMPARE(panel.picture(u"imgFreeformSplitFieldDeactivated")->geometry(),
             panel.picture(u"imgFreeformSplitField")->geometry());
    QCOMPARE(panel.picture(u"imgFreeformDeleteFieldDeactivated")->toolTip(),
             QStringLiteral("Please select a field in the area below to use this button"));

    w.designer.makePageDesign(1, FOUR_FIELDS_SQUARES);
    w.editor.start();
    // Returns 1 when only the active picture is shown and 0 when only its Deactivated twin is. It
    // returns −1 for both or neither, which no expectation allows.
    auto shownPair = [&](QStringView name) {
        const bool active = !panel.picture(name)->isHidden();
        const bool twin = !panel.picture(QString(name.toString() + u"Deactivated"))->isHidden();
        return active && !twin ? 1 : !active && twin ? 0 : -1;
    };
    QCOMPARE(shownPair(u"imgFreeformInsertField"), 1);
    QCOMPARE(shownPair(u"imgFreeformSplitField"), 0);
    w.press(1, {100, 100});
    w.release(1);
    QCOMPARE(shownPair(u"imgFreeformSplitField"), 1);
    QCOMPARE(shownPair(u"imgFreeformDeleteField"), 1);
    QCOMPARE(shownPair(u"imgFreeformToggleDescription"), 1);
    // A click on an active picture runs its command; Ok ends the mode.
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, {});
    // A mouse release on the active picture is enough to run the caption toggle.
    QCoreApplication::sendEvent(panel.picture(u"imgFreeformToggleDescription"), &click);
    QVERIFY(!w.shown(w.caption(1)));
    QSignalSpy ended(&w.editor, &FreeformEditor::modeEnded);
    // Ok through the panel ends the mode and stores the hidden caption in the layout.
    panel.okayButton()->click();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(w.layouts[0].field(1).descriptionShown, false);
}

QTEST_MAIN(TestFreeformEditor)
#include "tst_freeformeditor.moc"
