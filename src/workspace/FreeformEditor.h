#pragma once

#include "FieldNavigation.h"

#include "pagemodel/FreeformGeometry.h"
#include "pagemodel/PageLayout.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace lc {
class TabMapping;
}

namespace lc::workspace {

class CategoryView;
class FreeformPanel;
class LineElement;
class Notebook;
class PageDesigner;
class TextFieldElement;

// Which command pictures are active; the others show their deactivated twins.
struct FreeformCommands {
    bool insert = false;
    bool split = false;
    bool deleteField = false;
    bool toggleDescription = false;
    friend bool operator==(const FreeformCommands &, const FreeformCommands &) = default;
};

// freeformMinWidth and freeformMinHeight: an eighth of the field area, allowing seven gaps of
// three grid units, plus one grid unit.
QSize freeformMinimumSize(const pagemodel::LayoutValues &values);

// The rectangle shape "MyShape" + i around field i while the mode is on. It lies beneath the
// page's elements, so only its frame shows; it hands its mouse input to the editor.
class FreeformShape final : public QWidget
{
    Q_OBJECT

public:
    enum class Pen { Black, Red, Blue };

    FreeformShape(int number, QWidget *page);

    int number() const { return m_number; }
    void setPen(Pen pen);
    Pen pen() const { return m_pen; }

Q_SIGNALS:
    void pressed(FreeformShape *shape, QMouseEvent *event);
    void moved(FreeformShape *shape, QMouseEvent *event);
    void released(FreeformShape *shape, QMouseEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_number = 0;
    Pen m_pen = Pen::Black;
};

// Freeform mode on the shown notebook page: the shapes, dragging and resizing within the
// neighbours, the four commands, and Ok and Cancel. The window's part (lock, panel placement,
// tab strip, window size) stays with the window; it starts the editor after taking the lock
// and finishes its own part when modeEnded arrives.
class FreeformEditor final : public QObject
{
    Q_OBJECT

public:
    FreeformEditor(Notebook &notebook, PageLayouts &pageLayouts, const TabMapping &tabs, PageDesigner &designer,
                   CategoryView &view, QObject *parent = nullptr);
    ~FreeformEditor() override;

    // The panel's pictures follow commands(); its signals run the commands.
    void setPanel(FreeformPanel *panel);

    bool freeformMode() const { return m_active; }
    // The page the mode works on (the shown page when it started).
    int pageNumber() const { return m_page; }

    // Shapes around the visible fields of the shown page, elements disabled, minimum sizes
    // and command pictures set (the editor's steps of DisplayFreeformPanel).
    void start();
    void createFreeformShapes();
    void destroyFreeformShapes();
    FreeformShape *shape(int number) const;

    // Mouse input of a shape; x, y relative to it, global in screen coordinates.
    void shpOnMouseDown(FreeformShape *shape, Qt::MouseButton button, QPoint local, QPoint global);
    void shpOnMouseMove(FreeformShape *shape, QPoint local, QPoint global);
    void shpOnMouseUp(FreeformShape *shape, Qt::MouseButton button);
    // A release over the page itself ends a drag.
    void ntbNotebookMouseUp();

    int getShapeHitZone(const FreeformShape *shape, int x, int y) const;
    void computeDragLimits(const FreeformShape *shape);
    pagemodel::DragLimits dragLimits() const { return m_limits; }
    int mouseDragMode() const { return m_mouseDragMode; }
    int freeformMinWidth() const { return m_minWidth; }
    int freeformMinHeight() const { return m_minHeight; }

    FreeformShape *selectedShape() const { return m_selectedShape; }
    TextFieldElement *selectedTextField() const;
    TextFieldElement *getTextFieldByShapes();
    int getNumberOfVisibleShapes() const;
    bool isFreeSpaceAtPoint(double x, double y) const;

    FreeformCommands commands() const { return m_commands; }

    void imgFreeformInsertFieldClick();
    void imgFreeformSplitFieldClick();
    void imgFreeformDeleteFieldClick();
    void imgFreeformToggleDescriptionClick();
    // Ok: renumber in reading order, store the arrangement as the page's FREEFORM layout.
    void xpbFreeformOkayClick();
    // Cancel: the page as it was laid out before the mode.
    void xpbFreeformCancelClick();

    // The keys of the mode (Enter, Delete, Backspace, Insert, Home, End, Escape); a command
    // key acts only while its picture is active. True when the key did something.
    bool handleFreeformKey(int key);

Q_SIGNALS:
    void commandsChanged(const FreeformCommands &commands);
    // A left press on a shape: a search waiting at a hit is over (the window's searchState).
    void shapePressed();
    // The mode ended through Ok (accepted) or Cancel. The layout of the page changed either
    // way (a deleted field stays cleared), so the category is to be marked changed; the window
    // then does its part: hide the panel, enable the tab strip and page icons, unlock the size.
    void modeEnded(bool accepted);
    // Renumbering found an element missing: the program must end without saving.
    void fatalElementMissing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *shownPage() const;
    TextFieldElement *field(int number) const;
    LineElement *descriptionLine(int number) const;
    QList<QRect> visibleShapeRects() const;
    void setCommands(const FreeformCommands &commands);
    void commandsAfterFieldChange(int visibleShapes);
    void fitShapeAroundField(int number);
    void freezeElement(QWidget *element);
    void releaseElement(QWidget *element);
    TextFieldElement *chooseNewField();
    void leave();
    void clearSelection();

    Notebook &m_notebook;
    PageLayouts &m_pageLayouts;
    const TabMapping &m_tabs;
    PageDesigner &m_designer;
    CategoryView &m_view;
    FieldNavigation m_navigation;
    QPointer<FreeformPanel> m_panel;

    bool m_active = false;
    int m_page = 0;
    QPointer<QWidget> m_pageWidget;
    QPointer<FreeformShape> m_selectedShape;
    QPointer<TextFieldElement> m_selectedTextField;
    QPointer<LineElement> m_selectedDescriptionLine;
    int m_mouseDragMode = 0;
    QPoint m_lastMousePoint;
    pagemodel::DragLimits m_limits;
    int m_minWidth = 0;
    int m_minHeight = 0;
    FreeformCommands m_commands;
};

} // namespace lc::workspace
