/*
 * Shared steps for the text field tests: select a range through the field's own cursor, read the
 * format at a position, and mark a range protected with kProtectedProperty through a separate
 * cursor that leaves the field's cursor where it was.
 */
#pragma once

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "workspace/RichTextConventions.h"

// Small steps the text field tests share.
namespace lc::workspace::testing {

inline void select(QTextEdit &field, int from, int to)
{
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    field.setTextCursor(cursor);
}

// The format of the character at position.
inline QTextCharFormat formatAt(const QTextEdit &field, int position)
{
    QTextCursor cursor(field.document());
    // A cursor's charFormat is that of the character before it, hence position + 1.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

inline void protect(QTextEdit &field, int from, int to)
{
    QTextCharFormat f;
    f.setProperty(kProtectedProperty, true);
    QTextCursor c(field.document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    c.mergeCharFormat(f);
}

} // namespace lc::workspace::testing
