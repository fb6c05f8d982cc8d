#pragma once

#include <QList>
#include <QTextCharFormat>

class QTextDocument;
class QTextEdit;

// Small helpers the text field commands share: the formatted runs of a stretch of a document
// and putting the caret back after a command rewrote formats.
namespace lc::workspace {

struct TextRun {
    int position;
    int length;
    QTextCharFormat format;
};

// The formatted runs of [start, end) of the document.
QList<TextRun> runsOf(const QTextDocument *document, int start, int end);

// Caret to position (clamped to the document), without a selection.
void restoreCaret(QTextEdit *field, int position);

} // namespace lc::workspace
