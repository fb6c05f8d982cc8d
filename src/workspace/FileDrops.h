#pragma once

#include <QObject>
#include <QStringList>
#include <QStringView>

#include <functional>

class QMimeData;
class QPoint;
class QTextEdit;
class QWidget;

// Files dropped from the desktop onto a text field: their paths are typed into the field, one
// per line, where they were dropped.
namespace lc::workspace {

inline constexpr QStringView kNoDropTargetMessage = u"Problem with Drag&Drop: No Drop Target found!";

// Sorted alphabetically without regard to case (ties in a fixed order).
void sortDroppedPaths(QStringList &paths);
// The local files of a drop, as native full paths, sorted.
QStringList droppedFilePaths(const QMimeData *mime);
// Caret to the character nearest viewportPoint, focus, then every path followed by a line end.
// Returns the number of paths inserted.
int insertDroppedPaths(QTextEdit *target, const QPoint &viewportPoint, const QStringList &paths);

// Takes file drops away from the widgets it is installed on (a field's viewport inserts URLs
// itself otherwise) and hands them to the window with the global drop point.
class FileDropFilter final : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(QWidget *receiver, const QPoint &globalPos, const QStringList &paths)>;
    explicit FileDropFilter(Handler handler, QObject *parent = nullptr);
    void setEnabled(bool on) { m_enabled = on; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler m_handler;
    bool m_enabled = true;
};

} // namespace lc::workspace
