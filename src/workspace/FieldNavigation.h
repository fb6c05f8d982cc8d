#pragma once

#include "pagemodel/Neighbours.h"

#include <QList>
#include <QRect>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace lc {
class TabMapping;
}

namespace lc::workspace {

class Notebook;
class PageDesigner;

// Where a key press in an element leaves it for a neighbour, decided from the key and where
// the caret stands; no widgets involved.
enum class MovementAction {
    None,    // the key goes on to the element
    Up,      // to the element above
    Down,    // to the element below
    Left,    // to the element on the left
    Right,   // to the element on the right
    Swallow, // consumed, nothing happens (Page Up on the first line, Page Down on the last)
};

struct CaretPlace {
    bool isLine = false;              // title or description line (one line only)
    bool onFirstLine = false;         // always for lines
    bool onLastLine = false;          // always for lines
    bool beforeEmptyLastLine = false; // on the line before a last line that is empty or one blank
    bool atVeryStart = false;         // first line, first column
    bool atVeryEnd = false;           // last line, at or after its end
};

// searchIdle: no search is running or paused (Enter in a line then moves down).
MovementAction decideMovement(int key, Qt::KeyboardModifiers modifiers, const CaretPlace &caret, bool searchIdle);

// The spatial neighbours of the elements of the shown page, and the movement keys built on
// them.
class FieldNavigation final
{
public:
    FieldNavigation(Notebook &notebook, const TabMapping &tabs, const PageDesigner &designer);

    // None when there is no shown element on that side.
    QWidget *getUpperLeafcupboardElement(QWidget *element);
    QWidget *getLowerLeafcupboardElement(QWidget *element);
    QWidget *getLeftLeafcupboardElement(QWidget *element);
    QWidget *getRightLeafcupboardElement(QWidget *element);
    QWidget *neighbour(QWidget *element, pagemodel::Direction direction);

    // The shape variants for freeform dragging: the reference is the shape's rectangle, the
    // band is widened by the shape tolerance, and the dragged field and its caption are never
    // neighbours.
    QWidget *neighbourOfShape(const QRect &shape, pagemodel::Direction direction, const QWidget *selectedTextField,
                              const QWidget *selectedDescriptionLine);
    // Above the shape, upwards over captions and the title line to the first text field.
    QWidget *upperTextFieldOfShape(const QRect &shape, const QWidget *selectedTextField,
                                   const QWidget *selectedDescriptionLine);

    // Puts the focus into element: a text field with the caret at its start, a line with the
    // caret at its end. Nothing for none.
    static void activateNextTextField(QWidget *element);

    // The caret of a title line, description line or text field, as decideMovement reads it.
    static CaretPlace caretPlaceOf(QWidget *element);

    // The movement keys of an element outside freeform mode: moves the focus to the neighbour
    // and answers true when the key is consumed (its character is then not typed).
    bool handleMovementKey(QWidget *element, QKeyEvent *event, bool searchIdle = true);

    // Title line, description lines 1.., text fields 1.. of the shown page, as long as they
    // exist, in the order the search compares them.
    QList<QWidget *> candidateElements();

private:
    QWidget *find(const QRect &ref, pagemodel::Direction direction, int tolerance,
                  const std::function<bool(const QWidget *)> &excluded);

    Notebook &m_notebook;
    const TabMapping &m_tabs;
    const PageDesigner &m_designer;
};

} // namespace lc::workspace
