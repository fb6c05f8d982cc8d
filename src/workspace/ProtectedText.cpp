#include "ProtectedText.h"

#include "RichTextConventions.h"
#include "TextRuns.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace lc::workspace {

namespace {

// Walks the fragments without collecting them: asked after every load for the whole document.
bool protectedIn(const QTextDocument *document, int from, int to)
{
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        // Positions are counted on: asking each fragment for its own is a search every time.
        int position = block.position();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (position >= to)
                break;
            const int length = fragment.length();
            if (position + length > from && fragment.charFormat().boolProperty(kProtectedProperty))
                return true;
            position += length;
        }
    }
    return false;
}

} // namespace

bool hasProtectedText(const QTextDocument *document)
{
    return protectedIn(document, 0, document->characterCount());
}

bool rtfOnProtectChange(QTextEdit *field, bool allow)
{
    Q_UNUSED(allow)
    try {
        if (field) {
            const int caret = field->textCursor().position();
            richtext::liftProtection(field->document());
            QTextCharFormat typing = field->currentCharFormat();
            restoreCaret(field, caret);
            if (typing.hasProperty(kProtectedProperty)) {
                typing.clearProperty(kProtectedProperty);
                field->setCurrentCharFormat(typing);
            }
        }
    } catch (...) {
    }
    return true;
}

ProtectedTextGuard::ProtectedTextGuard(QTextEdit *field)
    : QObject(field)
    , m_field(field)
{
    connect(field->document(), &QTextDocument::contentsChange, this, &ProtectedTextGuard::onContentsChange);
    rescan();
}

void ProtectedTextGuard::rescan()
{
    m_ranges.clear();
    if (!m_field)
        return;
    const QTextDocument *document = m_field->document();
    for (const TextRun &run : runsOf(document, 0, document->characterCount())) {
        if (!run.format.boolProperty(kProtectedProperty))
            continue;
        if (!m_ranges.isEmpty() && m_ranges.last().second == run.position)
            m_ranges.last().second = run.position + run.length;
        else
            m_ranges.append({run.position, run.position + run.length});
    }
}

bool ProtectedTextGuard::touchesProtected(int position, int removed) const
{
    for (const auto &[start, end] : m_ranges) {
        // A removal or format change over protected text, or typing that continues it (new
        // text takes the format of the character before).
        if (removed > 0 && position < end && position + removed > start)
            return true;
        if (position > start && position <= end)
            return true;
    }
    return false;
}

void ProtectedTextGuard::onContentsChange(int position, int removed, int added)
{
    if (m_liftPending || !m_field)
        return;
    if ((m_suspended && m_suspended()) || !touchesProtected(position, removed)) {
        // Only the changed stretch can have brought protection in; keeps typing cheap in long
        // fields without any.
        if (!m_ranges.isEmpty() || protectedIn(m_field->document(), position, position + added))
            rescan();
        return;
    }
    // The document is still inside the user's edit; lift right after it.
    m_liftPending = true;
    QTimer::singleShot(0, this, [this] {
        m_liftPending = false;
        if (!m_field)
            return;
        QTextDocument *document = m_field->document();
        // An undo brings protected text back together with the text it had before; lifting
        // again would make that undo impossible. (Any new edit empties the redo stack.)
        if (document->isRedoAvailable()) {
            rescan();
            return;
        }
        m_liftPending = true; // our own format changes are no user edits
        // One undo step with the edit that caused it where that edit was a block of its own.
        QTextCursor join(document);
        join.joinPreviousEditBlock();
        rtfOnProtectChange(m_field, true);
        join.endEditBlock();
        m_liftPending = false;
        m_ranges.clear();
        Q_EMIT protectionLifted(m_field);
    });
}

} // namespace lc::workspace
