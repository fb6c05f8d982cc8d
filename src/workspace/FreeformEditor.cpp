/*
 * Runs freeform page editing on the shown page. start disables every shown text field and its
 * caption, makes them transparent for the mouse, and fits a FreeformShape frame around each. The
 * shapes' mouse signals drive the editing: a press selects a shape and its field and caption and
 * bounds the drag through FieldNavigation's neighbour searches; moves apply dragShapeStep; a
 * release snaps with releaseShape. Panel buttons and keys insert, split, delete or toggle
 * captions, each requiring start to have run (m_active). Okay writes the geometry into the
 * PageLayout and rebuilds the page as FREEFORM; Cancel rebuilds the previous design. leave deletes
 * the shapes and re-enables everything.
 */
#include "FreeformEditor.h"

#include "CategoryView.h"
#include "Elements.h"
#include "FreeformPanel.h"
#include "Notebook.h"
#include "PageDesigner.h"
#include "TabMapping.h"

#include "base/Messages.h"
#include "base/Trace.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/PageDesignGeometry.h"
#include "storage/CategoryDocument.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace lc::workspace {

using namespace lc::pagemodel;

namespace {

// Shape object names are this prefix plus the field number. shape() finds shapes by that name, and
// getTextFieldByShapes rewrites the prefix to reach the field.
const QString kShapePrefix = QStringLiteral("MyShape");

// Maps a hit zone from getShapeHitZone to a cursor: 1/5 and 3/7 give the two diagonal sizing
// cursors, 2/6 vertical, 4/8 horizontal, 9 a pointing hand, and 0 or anything else the arrow.
Qt::CursorShape cursorForZone(int zone)
{
    switch (zone) {
    case 1:
    case 5:
        return Qt::SizeFDiagCursor;
    case 3:
    case 7:
        return Qt::SizeBDiagCursor;
    case 2:
    case 6:
        return Qt::SizeVerCursor;
    case 4:
    case 8:
        return Qt::SizeHorCursor;
    case 9:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// The hourglass while a command searches the page.
struct WaitCursor {
    // The destructor restores the cursor on every return path of the command that made it.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    Q_DISABLE_COPY_MOVE(WaitCursor)
};

// Only the background changes; the element keeps its font color.
void setBackground(QWidget *element, TColor background)
{
    setElementColors(element, elementFontColor(element), background);
}

} // namespace

QSize freeformMinimumSize(const LayoutValues &v)
{
    const double gx = v.gridUnitX;
    const double gy = v.gridUnitY;
    // Example with pageWidth 800 and gridUnitX 8: (800 - 168) / 8 + 8 = 87, which snapToGridX then
    // snaps; the height follows the same way from fieldsHeight and gridUnitY.
    return QSize(v.snapToGridX((v.pageWidth - 21 * gx) / 8 + gx), v.snapToGridY((v.fieldsHeight - 21 * gy) / 8 + gy));
}

// ---------------------------------------------------------------------------------------------

FreeformShape::FreeformShape(int number, QWidget *page)
    : QWidget(page)
    , m_number(number)
{
    setObjectName(kShapePrefix + QString::number(number));
    setMouseTracking(true); // the cursor follows the zone under the mouse
    setAttribute(Qt::WA_NoSystemBackground);
}

void FreeformShape::setPen(Pen pen)
{
    // A repeated pen causes no repaint.
    if (m_pen == pen)
        return;
    m_pen = pen;
    update();
}

void FreeformShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor color(Qt::black);
    if (m_pen == Pen::Red)
        color = QColor(255, 0, 0);
    else if (m_pen == Pen::Blue)
        color = QColor(0, 0, 255);
    QPen pen(color, 5);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // A grey hatched brush fills the inside of the frame.
    painter.setBrush(QBrush(QColor(128, 128, 128), Qt::BDiagPattern));
    // The pen lies inside the bounds, so the frame fills the 5-pixel margin around the field.
    painter.drawRect(QRectF(2.5, 2.5, width() - 5, height() - 5));
}

void FreeformShape::mousePressEvent(QMouseEvent *event)
{
    // Mouse events leave the shape only as signals; createFreeformShapes connects them to the
    // editor's handlers.
    Q_EMIT pressed(this, event);
}

void FreeformShape::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT moved(this, event);
}

void FreeformShape::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT released(this, event);
}

// ---------------------------------------------------------------------------------------------

FreeformEditor::FreeformEditor(Notebook &notebook, PageLayouts &pageLayouts, const TabMapping &tabs,
                               PageDesigner &designer, CategoryView &view, QObject *parent)
    : QObject(parent)
    , m_notebook(notebook)
    , m_pageLayouts(pageLayouts)
    , m_tabs(tabs)
    , m_designer(designer)
    , m_view(view)
    , m_navigation(notebook, tabs, designer)
{}

FreeformEditor::~FreeformEditor()
{
    // Removes the filter in case the editor is destroyed while still active.
    if (m_pageWidget)
        m_pageWidget->removeEventFilter(this);
}

void FreeformEditor::setPanel(FreeformPanel *panel)
{
    // The old panel's signals are cut off, so its clicks no longer reach this editor.
    if (m_panel)
        disconnect(m_panel, nullptr, this, nullptr);
    m_panel = panel;
    if (!panel)
        return;
    connect(panel, &FreeformPanel::insertClicked, this, &FreeformEditor::imgFreeformInsertFieldClick);
    connect(panel, &FreeformPanel::splitClicked, this, &FreeformEditor::imgFreeformSplitFieldClick);
    connect(panel, &FreeformPanel::deleteClicked, this, &FreeformEditor::imgFreeformDeleteFieldClick);
    connect(panel, &FreeformPanel::toggleDescriptionClicked, this, &FreeformEditor::imgFreeformToggleDescriptionClick);
    connect(panel, &FreeformPanel::okayClicked, this, &FreeformEditor::xpbFreeformOkayClick);
    connect(panel, &FreeformPanel::cancelClicked, this, &FreeformEditor::xpbFreeformCancelClick);
    // A new panel is shown the current command state at once.
    panel->setCommands(m_commands);
}

QWidget *FreeformEditor::shownPage() const
{
    return m_pageWidget;
}

TextFieldElement *FreeformEditor::field(int number) const
{
    return m_notebook.textField(textFieldName(m_page, number));
}

LineElement *FreeformEditor::descriptionLine(int number) const
{
    return m_notebook.lineElement(descriptionLineName(m_page, number));
}

FreeformShape *FreeformEditor::shape(int number) const
{
    if (!m_pageWidget)
        return nullptr;
    // Only direct children of the page are searched, so shapes are matched by name on this page
    // alone.
    return m_pageWidget->findChild<FreeformShape *>(kShapePrefix + QString::number(number), Qt::FindDirectChildrenOnly);
}

TextFieldElement *FreeformEditor::selectedTextField() const
{
    return m_selectedTextField;
}

void FreeformEditor::freezeElement(QWidget *element)
{
    if (!element)
        return;
    // Disabled and transparent for the mouse: a press over the field reaches its shape beneath.
    element->setEnabled(false);
    element->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void FreeformEditor::releaseElement(QWidget *element)
{
    if (!element)
        return;
    element->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    element->setEnabled(true);
}

void FreeformEditor::setCommands(const FreeformCommands &commands)
{
    m_commands = commands;
    if (m_panel)
        m_panel->setCommands(commands);
    Q_EMIT commandsChanged(commands);
}

void FreeformEditor::commandsAfterFieldChange(int visibleShapes)
{
    // Insert is offered while fewer than kMaxFields shapes are visible; split, delete and caption
    // toggle stay off until a shape is selected again.
    setCommands({visibleShapes < kMaxFields, false, false, false});
    if (m_panel)
        m_panel->setFocus(Qt::OtherFocusReason);
}

void FreeformEditor::start()
{
    trace::Scope scope(u"DisplayFreeformPanel");
    if (m_active)
        return;
    // The page number is fixed here and used by every later call until leave.
    m_page = m_tabs.shownPage() + 1;
    if (m_notebook.pagesCreated() < m_page)
        m_notebook.createPage(m_page);
    m_pageWidget = m_notebook.notebookPage(m_page);
    // Without a page widget the editor stays inactive, and every command returns at once.
    if (!m_pageWidget)
        return;
    m_active = true;
    m_mouseDragMode = 0;
    // A hidden shape exists for every field number; only shown fields get theirs fitted and shown
    // below.
    createFreeformShapes();
    int count = 0;
    for (int i = 1; i <= kMaxFields; ++i) {
        TextFieldElement *f = field(i);
        if (!f)
            break;
        // A hidden field is skipped, but numbering goes on; a missing field ends the loop.
        if (!shownOnPage(f))
            continue;
        freezeElement(f);
        // The caption is created when missing so that it too is frozen.
        freezeElement(m_notebook.getDescriptionByTextFieldIfMissingCreate(f));
        ++count;
        fitShapeAroundField(i);
    }
    clearSelection();
    if (LineElement *title = m_notebook.lineElement(titleLineName(m_page)))
        title->setEnabled(false);
    const QSize minimum = freeformMinimumSize(m_designer.layoutValues());
    m_minWidth = minimum.width();
    m_minHeight = minimum.height();
    setCommands({count < kMaxFields, false, false, false});
    // The page filter catches a release outside any shape and ends the drag there.
    m_pageWidget->installEventFilter(this);
}

void FreeformEditor::fitShapeAroundField(int number)
{
    FreeformShape *s = shape(number);
    TextFieldElement *f = field(number);
    if (!s || !f)
        return;
    LineElement *d = descriptionLine(number);
    const bool captionShown = shownOnPage(d);
    // The caption's rectangle enters the frame only when the caption is shown.
    s->setGeometry(shapeFrameForField(m_designer.layoutValues(), f->geometry(), captionShown,
                                      captionShown ? d->geometry() : QRect()));
    s->setPen(FreeformShape::Pen::Black);
    s->show();
}

void FreeformEditor::createFreeformShapes()
{
    if (!m_pageWidget)
        return;
    for (int i = 1; i <= kMaxFields; ++i) {
        FreeformShape *s = nullptr;
        // Each shape is made in its own try, so a failure drops that number and the loop goes on
        // to the next.
        try {
            s = new FreeformShape(i, m_pageWidget);
            s->hide();
            // Beneath every element of the page, so only the frame shows around a field.
            s->lower();
            connect(s, &FreeformShape::pressed, this, [this](FreeformShape *shape, QMouseEvent *event) {
                shpOnMouseDown(shape, event->button(), event->position().toPoint(), event->globalPosition().toPoint());
            });
            connect(s, &FreeformShape::moved, this, [this](FreeformShape *shape, QMouseEvent *event) {
                shpOnMouseMove(shape, event->position().toPoint(), event->globalPosition().toPoint());
            });
            connect(s, &FreeformShape::released, this,
                    [this](FreeformShape *shape, QMouseEvent *event) { shpOnMouseUp(shape, event->button()); });
        } catch (...) {
            delete s;
        }
    }
}

void FreeformEditor::destroyFreeformShapes()
{
    for (int k = 1; k <= kMaxFields; ++k) {
        FreeformShape *s = shape(k);
        // Deletion stops at the first missing number, matching the order of creation.
        if (!s)
            break;
        delete s;
    }
    // The selected shape was just deleted, so the pointer is cleared.
    m_selectedShape = nullptr;
}

int FreeformEditor::getShapeHitZone(const FreeformShape *shape, int x, int y) const
{
    return shape ? pagemodel::getShapeHitZone(x, y, shape->width(), shape->height()) : 0;
}

int FreeformEditor::getNumberOfVisibleShapes() const
{
    int count = 0;
    for (int k = 1; k <= kMaxFields; ++k) {
        FreeformShape *s = shape(k);
        if (!s)
            break;
        if (shownOnPage(s))
            ++count;
    }
    return count;
}

QList<QRect> FreeformEditor::visibleShapeRects() const
{
    QList<QRect> rects;
    for (int k = 1; k <= kMaxFields; ++k) {
        FreeformShape *s = shape(k);
        if (!s)
            break;
        if (shownOnPage(s))
            rects.append(s->geometry());
    }
    return rects;
}

bool FreeformEditor::isFreeSpaceAtPoint(double x, double y) const
{
    return pagemodel::isFreeSpaceAtPoint(x, y, visibleShapeRects());
}

void FreeformEditor::clearSelection()
{
    if (m_selectedShape)
        m_selectedShape->setPen(FreeformShape::Pen::Black);
    m_selectedShape = nullptr;
    m_selectedTextField = nullptr;
    m_selectedDescriptionLine = nullptr;
}

TextFieldElement *FreeformEditor::getTextFieldByShapes()
{
    if (!m_selectedShape)
        return nullptr;
    QString name = m_selectedShape->objectName();
    // Example: on page 2, shape "MyShape3" becomes "page2rich3".
    name.replace(kShapePrefix, u"page" + QString::number(m_page) + u"rich");
    TextFieldElement *found = m_notebook.textField(name);
    if (!found)
        messages::showBugReportWithHead(u"Missing Textfield in getTextFieldByShapes: ");
    return found;
}

void FreeformEditor::shpOnMouseDown(FreeformShape *shape, Qt::MouseButton button, QPoint local, QPoint global)
{
    if (!m_active || !shape || button != Qt::LeftButton)
        return;
    // Zone 0 means the press hit no zone: only shapePressed is emitted, and nothing is selected or
    // dragged.
    m_mouseDragMode = getShapeHitZone(shape, local.x(), local.y());
    Q_EMIT shapePressed();
    if (m_mouseDragMode == 0)
        return;
    // To the front of the shapes, yet still beneath every element, so that no shape covers a
    // field it is moved over.
    for (QObject *child : m_pageWidget->children()) {
        auto *element = qobject_cast<QWidget *>(child);
        if (element && element != shape && !qobject_cast<FreeformShape *>(element)) {
            shape->stackUnder(element);
            break;
        }
    }
    // Deltas are taken in screen coordinates, which stay steady while the shape moves under the
    // mouse.
    m_lastMousePoint = global;
    int visible = 0;
    for (int k = 1; k <= kMaxFields; ++k) {
        FreeformShape *s = this->shape(k);
        if (!s)
            break;
        // Every other shape goes back to black, and the visible shapes are counted for the
        // commands.
        s->setPen(FreeformShape::Pen::Black);
        if (shownOnPage(s))
            ++visible;
    }
    shape->setPen(FreeformShape::Pen::Red);
    m_selectedShape = shape;
    // Insert keeps its state, split needs room for another field, delete needs at least two
    // visible shapes, and toggle is always offered.
    setCommands({m_commands.insert, visible < kMaxFields, visible >= 2, true});
    m_selectedTextField = getTextFieldByShapes();
    m_selectedDescriptionLine = nullptr;
    if (m_selectedTextField) {
        // The field and its caption are raised above the other elements while their shape is
        // dragged.
        m_selectedTextField->raise();
        m_selectedDescriptionLine = m_notebook.getDescriptionByTextFieldIfMissingCreate(m_selectedTextField);
        if (m_selectedDescriptionLine)
            m_selectedDescriptionLine->raise();
    }
    computeDragLimits(shape);
}

void FreeformEditor::computeDragLimits(const FreeformShape *shape)
{
    if (!shape)
        return;
    const QRect ref = shape->geometry();
    auto rectOf = [](const QWidget *w) { return w ? std::optional<QRect>(w->geometry()) : std::nullopt; };
    const QWidget *f = m_selectedTextField;
    const QWidget *d = m_selectedDescriptionLine;
    // The first flag passed is whether the caption is hidden. The left, right and lower limits
    // come from the nearest neighbours; the upper limit comes from the nearest text field above.
    m_limits = pagemodel::computeDragLimits(m_designer.layoutValues(), !shownOnPage(d),
                                            rectOf(m_navigation.neighbourOfShape(ref, Direction::Left, f, d)),
                                            rectOf(m_navigation.upperTextFieldOfShape(ref, f, d)),
                                            rectOf(m_navigation.neighbourOfShape(ref, Direction::Right, f, d)),
                                            rectOf(m_navigation.neighbourOfShape(ref, Direction::Down, f, d)));
}

void FreeformEditor::shpOnMouseMove(FreeformShape *shape, QPoint local, QPoint global)
{
    if (!shape)
        return;
    if (m_mouseDragMode == 0) {
        shape->setCursor(cursorForZone(getShapeHitZone(shape, local.x(), local.y())));
        return;
    }
    // Example: from (100, 50) to (104, 47) gives dx 4 and dy -3.
    const int dx = global.x() - m_lastMousePoint.x();
    const int dy = global.y() - m_lastMousePoint.y();
    m_lastMousePoint = global;
    const LayoutValues &v = m_designer.layoutValues();
    LineElement *d = m_selectedDescriptionLine;
    const bool captionShown = shownOnPage(d);
    const DragStep step = dragShapeStep(v, Edges::of(shape->geometry()), m_mouseDragMode, dx, dy, m_limits, m_minWidth,
                                        m_minHeight, captionShown);
    // The field follows at once only when the shape shrinks; growing and moving wait for the
    // release.
    if (TextFieldElement *f = m_selectedTextField) {
        QRect g = f->geometry();
        if (step.fieldLeft) {
            g.moveLeft(*step.fieldLeft);
            g.setWidth(*step.fieldWidth);
        }
        if (step.fieldTop) {
            g.moveTop(*step.fieldTop);
            g.setHeight(*step.fieldHeight);
        }
        f->setGeometry(g);
        if (d) {
            QRect dg = d->geometry();
            if (step.fieldLeft) {
                dg.moveLeft(g.left());
                dg.setWidth(g.width());
            }
            if (step.descriptionTop)
                dg.moveTop(*step.descriptionTop);
            d->setGeometry(dg);
        }
    }
    // The limits are taken from the shape's bounds before this step's geometry is applied.
    computeDragLimits(shape);
    shape->setGeometry(step.shape.rect());
}

void FreeformEditor::shpOnMouseUp(FreeformShape *shape, Qt::MouseButton)
{
    if (!shape || m_mouseDragMode == 0)
        return;
    // The drag ends first, so later moves only update the cursor.
    m_mouseDragMode = 0;
    shape->setPen(FreeformShape::Pen::Blue);
    LineElement *d = m_selectedDescriptionLine;
    const bool captionShown = shownOnPage(d);
    // releaseShape returns the final, snapped rectangles of the field, the caption and the shape.
    const ReleasedShape r = releaseShape(m_designer.layoutValues(), shape->geometry(), captionShown);
    if (TextFieldElement *f = m_selectedTextField) {
        f->setGeometry(r.field);
        if (captionShown)
            d->setGeometry(r.descriptionLine.left(), r.descriptionLine.top(), r.descriptionLine.width(), d->height());
    }
    shape->setGeometry(r.shape);
}

void FreeformEditor::ntbNotebookMouseUp()
{
    m_mouseDragMode = 0;
}

bool FreeformEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A release on the page outside any shape still ends the drag.
    if (watched == m_pageWidget && event->type() == QEvent::MouseButtonRelease && m_mouseDragMode != 0)
        ntbNotebookMouseUp();
    return QObject::eventFilter(watched, event);
}

TextFieldElement *FreeformEditor::chooseNewField()
{
    const int existing = m_notebook.existingTextFieldCount(m_page);
    // A hidden existing field is reused first, highest number first. Otherwise the next number is
    // created; at kMaxFields there is none.
    for (int i = existing; i >= 1; --i) {
        TextFieldElement *f = field(i);
        if (f && !shownOnPage(f))
            return f;
    }
    if (existing >= kMaxFields)
        return nullptr;
    return m_notebook.getTextFieldIfMissingCreate(m_page, existing + 1);
}

void FreeformEditor::imgFreeformInsertFieldClick()
{
    trace::Scope scope(u"imgFreeformInsertFieldClick");
    if (!m_active)
        return;
    WaitCursor wait;
    const LayoutValues &v = m_designer.layoutValues();
    const int count = getNumberOfVisibleShapes();
    if (count >= kMaxFields)
        return;
    // The place is searched among the visible shape rectangles for a field of the minimum size; if
    // none fits, the user is told and nothing changes.
    const std::optional<QRect> place = findInsertPlace(v, m_minWidth, m_minHeight, visibleShapeRects());
    if (!place) {
        messages::information(kNoSpaceForFieldMessage.toString());
        return;
    }
    TextFieldElement *f = chooseNewField();
    if (!f)
        return;
    f->setGeometry(*place);
    freezeElement(f);
    f->raise();
    // A new field starts with a white background and a shown caption.
    setBackground(f, colors::clWhite);
    f->show();
    m_notebook.showDescriptionLineOfField(f, v.descriptionLineOffset, v.descriptionLineHeight);
    if (LineElement *d = m_notebook.getDescriptionByTextFieldIfMissingCreate(f)) {
        freezeElement(d);
        d->raise();
        setBackground(d, colors::clWhite);
    }
    // The shape number is taken from the field, so a reused field gets its own shape.
    fitShapeAroundField(Notebook::getNumberOfLeafcupboardElement(f));
    clearSelection();
    commandsAfterFieldChange(count + 1);
}

void FreeformEditor::imgFreeformSplitFieldClick()
{
    trace::Scope scope(u"imgFreeformSplitFieldClick");
    if (!m_active || !m_selectedShape)
        return;
    const int count = getNumberOfVisibleShapes();
    if (count >= kMaxFields)
        return;
    TextFieldElement *f = getTextFieldByShapes();
    if (!f)
        return;
    LineElement *d = m_notebook.getDescriptionByTextFieldIfMissingCreate(f);
    const bool captionShown = shownOnPage(d);
    const LayoutValues &v = m_designer.layoutValues();
    // splitField returns the shrunk field, its shape and the new field's rectangle. When
    // sideBySide is set, the caption's width follows the shrunk field.
    const SplitResult r =
        splitField(v, f->geometry(), m_selectedShape->geometry(), captionShown, m_minWidth, m_minHeight);
    if (r.tooSmall) {
        messages::information(kFieldTooSmallToSplitMessage.toString());
        return;
    }
    f->setGeometry(r.field);
    if (r.sideBySide && d)
        d->resize(r.field.width(), d->height());
    m_selectedShape->setGeometry(r.shape);

    TextFieldElement *g = chooseNewField();
    if (!g)
        return;
    g->setGeometry(r.newField);
    freezeElement(g);
    g->raise();
    // The new field takes the split field's background, and its caption follows the split field's
    // caption state.
    setBackground(g, elementBackground(f));
    g->show();
    if (captionShown)
        m_notebook.showDescriptionLineOfField(g, v.descriptionLineOffset, v.descriptionLineHeight);
    else
        m_notebook.hideDescriptionLineOfField(g);
    if (LineElement *gd = m_notebook.getDescriptionByTextFieldIfMissingCreate(g)) {
        freezeElement(gd);
        gd->raise();
        setBackground(gd, d ? elementBackground(d) : colors::clWhite);
    }
    fitShapeAroundField(Notebook::getNumberOfLeafcupboardElement(g));
    clearSelection();
    commandsAfterFieldChange(count + 1);
}

void FreeformEditor::imgFreeformDeleteFieldClick()
{
    trace::Scope scope(u"imgFreeformDeleteFieldClick");
    if (!m_active || !m_selectedShape || getNumberOfVisibleShapes() < 2)
        return;
    TextFieldElement *f = getTextFieldByShapes();
    if (!f)
        return;
    LineElement *d = m_notebook.getDescriptionByTextFieldIfMissingCreate(f);
    CategoryField content;
    content.contentEmpty = f->isEmptyField();
    content.descriptionShown = shownOnPage(d);
    content.descriptionText = d ? d->text() : QString();
    // A confirmation is asked only when the field or its caption holds content.
    if (!checkIfTextFieldAndDescriptionLineAreEmpty(content)
        && !messages::confirmation(QStringLiteral("The field is not empty. Do you really want to delete it?")))
        return;
    f->hide();
    m_view.clearTextField(f);
    if (d) {
        d->hide();
        d->clear();
        setBackground(d, colors::clWhite);
    }
    FreeformShape *s = m_selectedShape;
    s->hide();
    clearSelection();
    // Passing 0 offers insert again, since 0 is below kMaxFields; the other commands go off.
    commandsAfterFieldChange(0);
}

void FreeformEditor::imgFreeformToggleDescriptionClick()
{
    trace::Scope scope(u"imgFreeformToggleDescriptionClick");
    if (!m_active)
        return;
    TextFieldElement *f = getTextFieldByShapes();
    if (!f)
        return;
    LineElement *d = m_notebook.getDescriptionByTextFieldIfMissingCreate(f);
    if (!d)
        return;
    const LayoutValues &v = m_designer.layoutValues();
    const QRect g = f->geometry();
    // The shape keeps its bounds: the field and its caption fill the same frame.
    if (shownOnPage(d)) {
        d->hide();
        f->setGeometry(g.left(), g.top() - v.descriptionLineOffset, g.width(), g.height() + v.descriptionLineOffset);
    } else {
        f->setGeometry(g.left(), g.top() + v.descriptionLineOffset, g.width(), g.height() - v.descriptionLineOffset);
        setBackground(d, elementBackground(f));
        m_notebook.showDescriptionLineOfField(f, v.descriptionLineOffset, v.descriptionLineHeight);
        freezeElement(d);
        d->raise();
    }
}

void FreeformEditor::xpbFreeformOkayClick()
{
    trace::Scope scope(u"xpbFreeformOkayClick");
    if (!m_active)
        return;
    // The maximized state is reported, and saving still goes on.
    if (m_designer.maximizeMode())
        messages::showBugReportWithHead(u"Error! Freeform Mode is active while field is maximized! ");
    const int page = m_page;
    // If renumbering the fields fails, the mode ends without writing any layout, and
    // fatalElementMissing is emitted.
    if (!m_notebook.bringAllTextFieldsInTheRightSequence(page)) {
        leave();
        Q_EMIT fatalElementMissing();
        return;
    }
    const LayoutValues &v = m_designer.layoutValues();
    // Layouts are indexed from 0, pages from 1.
    PageLayout &layout = m_pageLayouts[std::size_t(page - 1)];
    for (int i = 1; i <= kMaxFields; ++i) {
        TextFieldElement *f = field(i);
        if (!f)
            break;
        FieldLayout &fl = layout.field(i);
        // A hidden field is marked unused; the loop ends at the first missing number.
        if (!shownOnPage(f)) {
            fl.fieldInUse = false;
            continue;
        }
        fl.fieldInUse = true;
        // Pixel geometry is stored relative to the notebook's size, so the design can be rebuilt
        // at another size.
        fl.freeformRect = pixelRectToRelative(f->geometry(), v.notebookWidth, v.notebookHeight, false);
        LineElement *d = m_notebook.getDescriptionByTextFieldIfMissingCreate(f);
        if (!shownOnPage(d)) {
            fl.descriptionShown = false;
            if (d) {
                // A hidden caption loses its text and returns to black on white.
                d->clear();
                setElementColors(d, colors::clBlack, colors::clWhite);
            }
        } else {
            fl.descriptionShown = true;
            m_notebook.showDescriptionLineOfField(f, v.descriptionLineOffset, v.descriptionLineHeight);
        }
    }
    m_designer.makePageDesign(page, FREEFORM);
    leave();
    Q_EMIT modeEnded(true);
}

void FreeformEditor::xpbFreeformCancelClick()
{
    trace::Scope scope(u"xpbFreeformCancelClick");
    if (!m_active)
        return;
    const int page = m_page;
    leave();
    // leave runs first; the page is then rebuilt from its stored design, which discards every
    // change made in the mode.
    m_designer.makePageDesign(page, m_designer.getPageDesign(page));
    Q_EMIT modeEnded(false);
}

void FreeformEditor::leave()
{
    // The editor goes inactive before anything else, so commands and key handling stop at once.
    m_active = false;
    m_mouseDragMode = 0;
    clearSelection();
    destroyFreeformShapes();
    for (int i = 1; i <= kMaxFields; ++i) {
        TextFieldElement *f = field(i);
        if (!f)
            break;
        releaseElement(f);
        // Each field's caption is released together with the field.
        releaseElement(descriptionLine(i));
    }
    if (LineElement *title = m_notebook.lineElement(titleLineName(m_page)))
        title->setEnabled(true);
    if (m_pageWidget)
        m_pageWidget->removeEventFilter(this);
    // Clearing the commands also tells the panel and the listeners that nothing is offered.
    setCommands({});
}

bool FreeformEditor::handleFreeformKey(int key)
{
    if (!m_active)
        return false;
    // Enter and Escape are always consumed while active; the other keys are consumed only when
    // their command is offered.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        xpbFreeformOkayClick();
        return true;
    case Qt::Key_Escape:
        xpbFreeformCancelClick();
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (!m_commands.deleteField)
            return false;
        imgFreeformDeleteFieldClick();
        return true;
    case Qt::Key_Insert:
        if (!m_commands.insert)
            return false;
        imgFreeformInsertFieldClick();
        return true;
    case Qt::Key_Home:
        if (!m_commands.toggleDescription)
            return false;
        imgFreeformToggleDescriptionClick();
        return true;
    case Qt::Key_End:
        if (!m_commands.split)
            return false;
        imgFreeformSplitFieldClick();
        return true;
    default:
        return false;
    }
}

} // namespace lc::workspace
