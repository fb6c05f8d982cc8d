/*
 * Finds which element of the shown page lies above, below, left or right of a given element or
 * freeform shape, and moves the keyboard focus there. decideMovement is a pure rule table from
 * key, modifiers and a CaretPlace. caretPlaceOf fills that CaretPlace from a line edit or text
 * field. handleMovementKey chains caretPlaceOf, decideMovement, a neighbour search and
 * activateNextTextField. Every search goes through find: candidateElements lists the title line,
 * the description lines and the text fields, and pagemodel's findNeighbour picks an index into
 * that list. A throw during the search becomes a bug report named after the operation and yields
 * no neighbour.
 */
#include "FieldNavigation.h"

#include "Elements.h"
#include "Notebook.h"
#include "PageDesigner.h"
#include "TabMapping.h"

#include "base/Messages.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/PageLayout.h"

#include <QKeyEvent>
#include <QTextCursor>

namespace lc::workspace {

using namespace lc::pagemodel;

namespace {

// The main Return key and the keypad Enter key count alike.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The operation name a failed search reports under.
QStringView operationName(Direction direction, bool byShape)
{
    switch (direction) {
    case Direction::Up:
        // The name this operation has always reported under, doubled suffix included.
        return byShape ? u"getUpperLeafcupboardElementByShapeByShape" : u"getUpperLeafcupboardElement";
    case Direction::Down:
        return byShape ? u"getLowerLeafcupboardElementByShape" : u"getLowerLeafcupboardElement";
    case Direction::Left:
        return byShape ? u"getLeftLeafcupboardElementByShape" : u"getLeftLeafcupboardElement";
    case Direction::Right:
        return byShape ? u"getRightLeafcupboardElementByShape" : u"getRightLeafcupboardElement";
    }
    // Reached only for a value outside the four enumerators; the report then carries an empty
    // name.
    return u"";
}

// Works on a copy passed by value, so the caller's cursor keeps its place. It selects from the
// start to the end of the line the copy stands on and returns that text.
QString lineText(QTextCursor cursor)
{
    cursor.movePosition(QTextCursor::StartOfLine);
    cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

} // namespace

MovementAction decideMovement(int key, Qt::KeyboardModifiers modifiers, const CaretPlace &caret, bool searchIdle)
{
    // The keypad flag is stripped, so numeric-keypad arrows count as plain ones. For example, Down
    // carrying only KeypadModifier passes the NoModifier test below.
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    const bool shift = m.testFlag(Qt::ShiftModifier);
    const bool ctrl = m.testFlag(Qt::ControlModifier);
    const bool alt = m.testFlag(Qt::AltModifier);
    // Order matters: Shift+Enter goes up before the Enter-down rule is tried. Plain Enter in a
    // text field (isLine false) falls through to None and reaches the field.
    if (isEnter(key) && shift)
        return MovementAction::Up;
    if (key == Qt::Key_Up && !ctrl && !alt && caret.onFirstLine)
        return MovementAction::Up;
    if (isEnter(key) && caret.isLine && searchIdle)
        return MovementAction::Down;
    // Down needs no modifier at all, so Shift+Down stays in the element. beforeEmptyLastLine lets
    // Down leave from the last line that holds text.
    if (key == Qt::Key_Down && m == Qt::NoModifier && (caret.onLastLine || caret.beforeEmptyLastLine))
        return MovementAction::Down;
    if (key == Qt::Key_Left && !alt && caret.atVeryStart)
        return MovementAction::Left;
    if (key == Qt::Key_Right && !alt && !shift && caret.atVeryEnd)
        return MovementAction::Right;
    // Page keys at the edge are consumed without moving the focus; Shift+PageDown on the last line
    // is passed on.
    if (key == Qt::Key_PageUp && caret.onFirstLine)
        return MovementAction::Swallow;
    if (key == Qt::Key_PageDown && !shift && caret.onLastLine)
        return MovementAction::Swallow;
    return MovementAction::None;
}

FieldNavigation::FieldNavigation(Notebook &notebook, const TabMapping &tabs, const PageDesigner &designer)
    : m_notebook(notebook)
    , m_tabs(tabs)
    , m_designer(designer)
{}

QList<QWidget *> FieldNavigation::candidateElements()
{
    // shownPage counts from 0, while element names number pages from 1.
    const int page = m_tabs.shownPage() + 1;
    QList<QWidget *> elements;
    // The title line is created when missing and is always candidate 0; a null result makes find
    // throw.
    elements.append(m_notebook.getTitleLineOfPageIfMissingCreate(page));
    for (int m = 1; m <= kMaxFields; ++m) {
        // Numbering stops at the first gap: a missing line m ends the list even if line m+1
        // exists.
        QWidget *line = m_notebook.lineElement(descriptionLineName(page, m));
        if (!line)
            break;
        elements.append(line);
    }
    for (int m = 1; m <= kMaxFields; ++m) {
        QWidget *field = m_notebook.textField(textFieldName(page, m));
        if (!field)
            break;
        elements.append(field);
    }
    return elements;
}

QWidget *FieldNavigation::find(const QRect &ref, Direction direction, int tolerance,
                               const std::function<bool(const QWidget *)> &excluded)
{
    const QList<QWidget *> elements = candidateElements();
    QList<NeighbourCandidate> candidates;
    candidates.reserve(elements.size());
    for (QWidget *e : elements) {
        // Only the title line can be null here, because both loops stop before appending a null.
        if (!e)
            throw std::runtime_error("title line missing");
        // findNeighbour returns an index in this same order, so elements.at(found) maps it back to
        // the widget.
        candidates.append({e->geometry(), shownOnPage(e), excluded(e)});
    }
    const int found = findNeighbour(ref, candidates, direction, tolerance);
    return found < 0 ? nullptr : elements.at(found);
}

QWidget *FieldNavigation::neighbour(QWidget *element, Direction direction)
{
    if (!element)
        return nullptr;
    try {
        // Tolerance 0, and only the element itself is excluded from being its own neighbour.
        return find(element->geometry(), direction, 0, [element](const QWidget *e) { return e == element; });
    } catch (...) {
        messages::showBugReport(operationName(direction, false));
        return nullptr;
    }
}

QWidget *FieldNavigation::getUpperLeafcupboardElement(QWidget *element)
{
    return neighbour(element, Direction::Up);
}

QWidget *FieldNavigation::getLowerLeafcupboardElement(QWidget *element)
{
    return neighbour(element, Direction::Down);
}

QWidget *FieldNavigation::getLeftLeafcupboardElement(QWidget *element)
{
    return neighbour(element, Direction::Left);
}

QWidget *FieldNavigation::getRightLeafcupboardElement(QWidget *element)
{
    return neighbour(element, Direction::Right);
}

QWidget *FieldNavigation::neighbourOfShape(const QRect &shape, Direction direction, const QWidget *selectedTextField,
                                           const QWidget *selectedDescriptionLine)
{
    try {
        // The selected caption is compared with the lines, the selected field with the fields;
        // either way, neither is ever a neighbour of its own shape.
        return find(shape, direction, shapeBandTolerance(m_designer.layoutValues(), direction),
                    [&](const QWidget *e) { return e == selectedTextField || e == selectedDescriptionLine; });
    } catch (...) {
        messages::showBugReport(operationName(direction, true));
        return nullptr;
    }
}

QWidget *FieldNavigation::upperTextFieldOfShape(const QRect &shape, const QWidget *selectedTextField,
                                                const QWidget *selectedDescriptionLine)
{
    QWidget *found = neighbourOfShape(shape, Direction::Up, selectedTextField, selectedDescriptionLine);
    // Upwards over captions and the title line; a page holds at most 1 + 64 lines.
    for (int steps = 0; found && !qobject_cast<TextFieldElement *>(found) && steps <= kMaxFields + 1; ++steps)
        found = getUpperLeafcupboardElement(found);
    // If the walk ran out on a caption or the title line, the cast yields null.
    return qobject_cast<TextFieldElement *>(found);
}

void FieldNavigation::activateNextTextField(QWidget *element)
{
    if (!element)
        return;
    // The focus is set first, then the caret is placed in the focused widget.
    element->setFocus(Qt::OtherFocusReason);
    if (auto *field = qobject_cast<TextFieldElement *>(element)) {
        QTextCursor cursor = field->textCursor();
        cursor.movePosition(QTextCursor::Start);
        field->setTextCursor(cursor);
    } else if (auto *line = qobject_cast<QLineEdit *>(element)) {
        line->deselect();
        // The selection is cleared and the caret stands after the last character.
        line->setCursorPosition(int(line->text().size()));
    }
}

CaretPlace FieldNavigation::caretPlaceOf(QWidget *element)
{
    CaretPlace place;
    if (auto *line = qobject_cast<QLineEdit *>(element)) {
        // One line only; its column is the selection start.
        const int column = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        place.isLine = true;
        place.onFirstLine = true;
        place.onLastLine = true;
        place.atVeryStart = column == 0;
        // >= also covers a cursor reported past the text size.
        place.atVeryEnd = column >= line->text().size();
        return place;
    }
    auto *field = qobject_cast<TextFieldElement *>(element);
    if (!field)
        return place;
    field->ensureLoaded();
    const QTextCursor cursor = field->textCursor();
    // Lines are the lines shown, wrapped ones included: a cursor that cannot move up or down
    // stands on the first or the last of them.
    QTextCursor probe = cursor;
    // movePosition returns false when it cannot move, which marks the first displayed line.
    place.onFirstLine = !probe.movePosition(QTextCursor::Up);
    probe = cursor;
    place.onLastLine = !probe.movePosition(QTextCursor::Down);
    // probe already stands one line down. If it cannot go down again, it is on the last line, and
    // its text decides. Example: text "abc" followed by a line end, caret on "abc": probe lands on
    // the empty last line, so beforeEmptyLastLine is true and Down leaves the field.
    if (!place.onLastLine) {
        QTextCursor last = probe;
        if (!last.movePosition(QTextCursor::Down)) {
            const QString text = lineText(probe);
            place.beforeEmptyLastLine = text.isEmpty() || text == u" ";
        }
    }
    place.atVeryStart = cursor.position() == 0;
    // atEnd alone is not enough; the caret must also be on the last displayed line.
    place.atVeryEnd = place.onLastLine && cursor.atEnd();
    return place;
}

bool FieldNavigation::handleMovementKey(QWidget *element, QKeyEvent *event, bool searchIdle)
{
    if (!element || !event)
        return false;
    // For an element that is neither a line edit nor a text field, the place is all false, so only
    // Shift+Enter moves it.
    const MovementAction action = decideMovement(event->key(), event->modifiers(), caretPlaceOf(element), searchIdle);
    switch (action) {
    case MovementAction::None:
        return false;
    case MovementAction::Swallow:
        return true;
    case MovementAction::Up:
        // The key counts as consumed even when there is no neighbour; activateNextTextField does
        // nothing for null.
        activateNextTextField(getUpperLeafcupboardElement(element));
        return true;
    case MovementAction::Down:
        activateNextTextField(getLowerLeafcupboardElement(element));
        return true;
    case MovementAction::Left:
        activateNextTextField(getLeftLeafcupboardElement(element));
        return true;
    case MovementAction::Right:
        activateNextTextField(getRightLeafcupboardElement(element));
        return true;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

} // namespace lc::workspace
