#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

class QTextDocument;
class QTextEdit;

// Protected text of the text fields: it may be edited, but an edit that touches it lifts the
// protection from the whole field.
namespace lc::workspace {

bool hasProtectedText(const QTextDocument *document);
// `rtfOnProtectChange`: the edit is allowed and protection is lifted from the whole field; the
// caret stays where it is, the selection is cleared. Returns allow, set to true.
bool rtfOnProtectChange(QTextEdit *field, bool allow = true);

// Watches a field for edits that touch protected text and then lifts the protection (right
// after the edit, when the document is consistent again). While suspended (the category is
// being loaded) changes only update what is protected.
class ProtectedTextGuard final : public QObject
{
    Q_OBJECT

public:
    explicit ProtectedTextGuard(QTextEdit *field);
    void setSuspendedWhen(std::function<bool()> suspended) { m_suspended = std::move(suspended); }
    // Re-reads which text is protected (after the field's content was replaced).
    void rescan();

Q_SIGNALS:
    void protectionLifted(QTextEdit *field);

private:
    void onContentsChange(int position, int removed, int added);
    bool touchesProtected(int position, int removed) const;

    QPointer<QTextEdit> m_field;
    std::function<bool()> m_suspended;
    // [start, end) in document positions, as they were before the edit being reported: the
    // document has already changed when it tells, so removed protected text is only found here.
    QList<std::pair<int, int>> m_ranges;
    bool m_liftPending = false;
};

} // namespace lc::workspace
