#include "workspace/PlaceInCategory.h"

#include "workspace/Elements.h"
#include "workspace/Notebook.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace lc::workspace {

int clampedCaret(int place, int textLength)
{
    return std::clamp(place, 0, std::max(textLength, 0));
}

PlaceInCategory rememberPlace(const Notebook &notebook, const QWidget *focus)
{
    PlaceInCategory place;
    if (!focus || !notebook.isAncestorOf(focus))
        return place;
    if (const auto *field = qobject_cast<const TextFieldElement *>(focus)) {
        const QTextCursor cursor = field->textCursor();
        place.element = field->objectName();
        place.position = cursor.position();
        place.anchor = cursor.anchor();
        place.verticalScroll = field->verticalScrollBar()->value();
        place.horizontalScroll = field->horizontalScrollBar()->value();
    } else if (const auto *line = qobject_cast<const LineElement *>(focus)) {
        place.element = line->objectName();
        place.position = line->cursorPosition();
        place.anchor = line->hasSelectedText()
                           ? (line->selectionStart() == place.position ? line->selectionEnd() : line->selectionStart())
                           : place.position;
    }
    return place;
}

QWidget *restorePlace(const PlaceInCategory &place, Notebook &notebook)
{
    if (place.element.isEmpty())
        return nullptr;
    QWidget *element = notebook.element(place.element);
    if (auto *field = qobject_cast<TextFieldElement *>(element)) {
        field->ensureLoaded();
        // The last position of a document is behind its closing paragraph mark.
        const int length = field->document()->characterCount() - 1;
        QTextCursor cursor(field->document());
        cursor.setPosition(clampedCaret(place.anchor, length));
        cursor.setPosition(clampedCaret(place.position, length), QTextCursor::KeepAnchor);
        field->setFocus(Qt::OtherFocusReason);
        field->setTextCursor(cursor);
        const auto scroll = [field, place] {
            field->verticalScrollBar()->setValue(place.verticalScroll);
            field->horizontalScrollBar()->setValue(place.horizontalScroll);
        };
        scroll();
        // A long text may be laid out only in part yet; the scroll range grows as it is.
        if (field->verticalScrollBar()->value() != place.verticalScroll)
            QTimer::singleShot(0, field, scroll);
    } else if (auto *line = qobject_cast<LineElement *>(element)) {
        const int length = int(line->text().size());
        const int anchor = clampedCaret(place.anchor, length);
        const int position = clampedCaret(place.position, length);
        line->setFocus(Qt::OtherFocusReason);
        if (anchor == position)
            line->setCursorPosition(position);
        else
            line->setSelection(anchor, position - anchor);
    }
    return element;
}

} // namespace lc::workspace
