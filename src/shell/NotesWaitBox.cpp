#include "NotesWaitBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lc::shell {

NotesWaitBox::NotesWaitBox(const QString &folder, const QString &engine, QWidget *parent)
    : QDialog(parent)
    , m_arrival(folder)
{
    setObjectName(QStringLiteral("NotesWaitBox"));
    setWindowTitle(QStringLiteral("Waiting for your notes"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(text(folder, engine), this);
    label->setObjectName(QStringLiteral("lblWaiting"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    auto *buttons = new QDialogButtonBox(this);
    m_stop = buttons->addButton(QStringLiteral("&Stop waiting"), QDialogButtonBox::RejectRole);
    m_stop->setObjectName(QStringLiteral("btnStopWaiting"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The watcher answers at once where the folder is local; the poll covers network shares
    // and the quiet while after the last file came.
    m_watcher.addPath(folder);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &NotesWaitBox::look);
    m_poll.setInterval(500);
    connect(&m_poll, &QTimer::timeout, this, &NotesWaitBox::look);
    m_clock.start();
    m_poll.start();
    look();
}

QString NotesWaitBox::text(const QString &folder, const QString &engine)
{
    return u"Waiting for your notes to arrive through " + engine + u" in the folder:\n" + folder
           + u"\n\nNothing is created there meanwhile. Leafcupboard Lite starts by itself once your notes are "
             u"here.\nStop waiting: Leafcupboard Lite closes without creating anything.";
}

void NotesWaitBox::look()
{
    if (m_arrival.check(m_clock.elapsed()))
        accept();
}

bool waitForNotesToArrive(const QString &folder, const QString &engine)
{
    NotesWaitBox box(folder, engine);
    return box.exec() == QDialog::Accepted;
}

} // namespace lc::shell
