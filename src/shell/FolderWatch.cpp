#include "FolderWatch.h"

#include "AppContext.h"
#include "CategorySession.h"
#include "RunState.h"

#include "base/Messages.h"
#include "base/Trace.h"
#include "storage/CategoryFile.h"
#include "storage/ColumnFile.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/StorageSession.h"
#include "storage/WriteLocks.h"

#include <QApplication>
#include <QDir>

namespace lc::shell {

FolderWatch::FolderWatch(AppContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
{
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &FolderWatch::checkFolder);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderWatch::changeSeen);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FolderWatch::changeSeen);
    connect(&m_ctx.session, &CategorySession::categoryFileInStep, this, &FolderWatch::takeStamp);
}

FolderWatch::~FolderWatch() = default;

void FolderWatch::start()
{
    m_started = true;
    m_announced = std::make_unique<AnnouncedConflictCopies>(dataFolder());
    watchPaths();
    m_settle.start(kSettleMs);
}

void FolderWatch::changeSeen()
{
    // A burst (a temporary file written, renamed, its attributes set) is looked at once.
    if (m_started)
        m_settle.start(kSettleMs);
}

void FolderWatch::takeStamp(const QString &path)
{
    m_categoryPath = path;
    m_categoryStamp = fileops::stamp(path);
    m_handedToMerge.reset();
    if (m_started)
        watchPaths();
}

void FolderWatch::watchPaths()
{
    const QString folder = QDir::cleanPath(dataFolder());
    const QStringList files = {m_ctx.session.getCategoryFileAndPath(), m_ctx.setup.columnFilePath()};
    // A file replaced by a rename or deleted and written anew is another file now: its old
    // watch saw the last of it.
    const QStringList watched = m_watcher.files();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    QStringList wanted;
    for (const QString &file : files) {
        if (fileops::exists(file))
            wanted << file;
    }
    if (!m_watcher.directories().contains(folder))
        wanted << folder;
    if (!wanted.isEmpty())
        m_watcher.addPaths(wanted);
}

bool FolderWatch::mayActNow() const
{
    const RunState &run = m_ctx.run;
    if (run.startingUp() || run.movingCategories() || run.emergencyExit())
        return false;
    if (m_ctx.session.loadingCategory() || m_ctx.storage.savingCategory || m_ctx.session.editPending())
        return false;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    return !(windowBusy && windowBusy());
}

void FolderWatch::checkFolder()
{
    if (!m_started)
        return;
    if (m_ctx.run.emergencyExit())
        return;
    watchPaths();
    if (!mayActNow()) {
        m_settle.start(kBusyRetryMs);
        return;
    }
    checkColumn();
    checkCategory();
    announceNewConflictCopies();
}

void FolderWatch::checkColumn()
{
    if (m_ctx.column.columnChanged || !fileops::exists(m_ctx.setup.columnFilePath()))
        return;
    m_ctx.locks.testColumnsTimestampAndReloadIfChanged();
}

void FolderWatch::checkCategory()
{
    const QString path = m_ctx.session.getCategoryFileAndPath();
    const std::optional<fileops::FileStamp> now = fileops::stamp(path);
    // Deleted to be written anew: the new version comes with the next change.
    if (!now)
        return;
    const bool changed = path == m_categoryPath ? now != m_categoryStamp : m_ctx.locks.categoryTimestampChanged();
    if (!changed)
        return;
    if (m_ctx.session.categoryChanged()) {
        if (m_handedToMerge == now)
            return;
        m_handedToMerge = now;
        trace::note(QString(u"Changed on disk with unsaved edits: " + path));
        if (mergeChangedFile)
            mergeChangedFile();
        return;
    }
    // Only a whole category is shown: a file caught half-written, or damaged, waits for its next
    // version (or for the next edit, whose lock reads it the ordinary way).
    const std::optional<QByteArray> bytes = fileops::readAll(path);
    if (!bytes || !parseCategoryFileAtOnce(*bytes))
        return;
    trace::note(QString(u"Reloading, changed on disk: " + path));
    m_ctx.session.reloadKeepingPlace();
}

void FolderWatch::announceNewConflictCopies()
{
    const QString folder = dataFolder();
    // The copies this program writes are told when written, and listed then.
    m_announced->refresh();
    for (const ConflictCopy &copy : findConflictCopies(folder)) {
        if (m_announced->contains(copy.fileName))
            continue;
        const QString path = folder + copy.fileName;
        const bool merged = mergeConflictCopy && mergeConflictCopy(copy, path);
        // Counted as told before the message shows, so that a look taken meanwhile (the message
        // lets events through) does not tell it again.
        m_announced->add(copy.fileName);
        if (merged)
            continue;
        const QString categoryName =
            copy.categoryPosition > 0
                ? m_ctx.column.column.columnCategories[std::size_t(copy.categoryPosition - 1)].categoryName
                : QString();
        messages::information(conflictCopyAnnouncement(copy, folder, categoryName));
        if (m_ctx.run.emergencyExit())
            return;
    }
}

} // namespace lc::shell
