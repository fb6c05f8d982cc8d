/*
 * Splits a stretch of a document into runs of one character format, and puts the caret back after
 * a command rewrote formats.
 */
#include "TextRuns.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace lc::workspace {

QList<TextRun> runsOf(const QTextDocument *document, int start, int end)
{
    QList<TextRun> runs;
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments at the edges are clipped to [start, end); e.g. a fragment covering 5..15
            // with start 8 and end 12 gives a run at 8 of length 4.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to)
                runs.append({from, to - from, fragment.charFormat()});
        }
    }
    return runs;
}

void restoreCaret(QTextEdit *field, int position)
{
    QTextCursor cursor = field->textCursor();
    // characterCount() includes the closing paragraph separator, so its value less one is the last
    // caret position; larger positions are clamped to it.
    cursor.setPosition(std::min(position, std::max(0, field->document()->characterCount() - 1)));
    field->setTextCursor(cursor);
}

} // namespace lc::workspace
