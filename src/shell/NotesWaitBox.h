#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QTimer>

#include "storage/SyncedFolder.h"

class QLabel;
class QPushButton;

namespace lc::shell {

// A small window that waits for the notes to arrive from another machine in a folder that a
// sync engine keeps in step. It creates nothing; it closes by itself once the notes are there
// (accepted), or when the user stops waiting (rejected).
class NotesWaitBox final : public QDialog
{
    Q_OBJECT

public:
    NotesWaitBox(const QString &folder, const QString &engine, QWidget *parent = nullptr);

    static QString text(const QString &folder, const QString &engine);
    QPushButton *stopButton() const { return m_stop; }

private:
    void look();

    NotesArrival m_arrival;
    QFileSystemWatcher m_watcher;
    QTimer m_poll;
    QElapsedTimer m_clock;
    QPushButton *m_stop = nullptr;
};

// Shows the box until the notes have arrived (true) or the user stopped waiting (false).
bool waitForNotesToArrive(const QString &folder, const QString &engine);

} // namespace lc::shell
