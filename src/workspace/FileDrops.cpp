/*
 * Collects the local files of a drag as native paths, sorted, and types them into a text field at
 * the drop point. FileDropFilter accepts a drag only when droppedFilePaths finds at least one
 * local file. On a drop, it hands the receiving widget, the global drop point and the paths to its
 * handler, which can then call insertDroppedPaths.
 */
#include "FileDrops.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>

#include <algorithm>

namespace lc::workspace {

void sortDroppedPaths(QStringList &paths)
{
    // The order is case-insensitive first, with a case-sensitive tie-break. Example: "b.txt",
    // "a.txt", "A.txt" sort to "A.txt", "a.txt", "b.txt", because 'A' sorts before 'a' when case
    // counts.
    std::stable_sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
}

QStringList droppedFilePaths(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        // Non-file URLs such as web links are skipped, so a drop of only links gives an empty
        // list, and the filter leaves that drop alone.
        if (url.isLocalFile())
            paths.append(QDir::toNativeSeparators(url.toLocalFile()));
    }
    sortDroppedPaths(paths);
    return paths;
}

int insertDroppedPaths(QTextEdit *target, const QPoint &viewportPoint, const QStringList &paths)
{
    if (!target)
        return 0;
    int inserted = 0;
    try {
        QTextCursor cursor = target->cursorForPosition(viewportPoint);
        target->setTextCursor(cursor);
        target->setFocus();
        // Wrapping the inserts in an edit block makes the whole drop a single undo step.
        cursor.beginEditBlock();
        for (const QString &path : paths) {
            cursor.insertText(path);
            // A block break follows every path, the last included, so the caret ends on a fresh
            // line.
            cursor.insertBlock();
            ++inserted;
        }
        cursor.endEditBlock();
        target->setTextCursor(cursor);
    } catch (...) {
    }
    return inserted;
}

FileDropFilter::FileDropFilter(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{}

bool FileDropFilter::eventFilter(QObject *watched, QEvent *event)
{
    // When disabled, every event goes on to the base filter untouched.
    if (!m_enabled)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Returning false leaves drags without local files to the widget itself.
        if (droppedFilePaths(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = droppedFilePaths(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        auto *receiver = qobject_cast<QWidget *>(watched);
        if (m_handler && receiver)
            m_handler(receiver, receiver->mapToGlobal(drop->position().toPoint()), paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace lc::workspace
