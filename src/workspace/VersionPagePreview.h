#pragma once

#include "storage/CategoryChanges.h"
#include "storage/CategoryDocument.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QTextEdit;

namespace lc::workspace {

// One page of a kept version, shown read-only the way the window shows a page: its design's
// geometry, its title line, the fields' captions and rich text with their colours. The parts that
// differ from the category as it is now are framed, and say so to a screen reader.
class VersionPagePreview final : public QWidget
{
    Q_OBJECT

public:
    explicit VersionPagePreview(QWidget *parent = nullptr);

    // marks: what differs; markAll frames the whole page (a page no longer in the category).
    void showPage(const CategoryPage &page, const changes::PageDifferences &marks, bool markAll);
    void clearPage();

    // The frame colour of a changed part.
    static QColor changeColor();

    // The shown parts (tests, the window's Tab order).
    QLineEdit *titleLine() const { return m_title; }
    const QList<QTextEdit *> &fieldEdits() const { return m_fields; }
    const QList<QLineEdit *> &captionLines() const { return m_captions; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    CategoryPage m_page;
    bool m_hasPage = false;
    QLineEdit *m_title = nullptr;
    QList<QTextEdit *> m_fields;
    QList<QLineEdit *> m_captions;
    QList<int> m_fieldNumbers;
};

} // namespace lc::workspace
