#pragma once

#include "storage/ConflictCopies.h"
#include "storage/FileOps.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace lc::shell {

struct AppContext;

// Watches the data folder for what other machines send through a sync engine or a shared drive:
// a new version of the category on screen is shown within moments (the page, the element, the
// caret and the scrolling kept), a new version of the column is shown, and conflict copies of
// the program's files are found at start and whenever one appears, and told to the user once.
//
// Sync engines replace a file by deleting it and writing it anew, or by writing a temporary file
// and renaming it over the old one; either way the file's own watch ends. So every change is
// only a reason to look: once the changes have settled, the files are compared with the stamps
// (size and last-write time) of the versions this copy last read or wrote, and the watches are
// set again on the files as they are now. This copy's own saves match their stamps and reload
// nothing.
//
// Nothing here runs inside an edit: it runs from the event loop, and only when no edit waits for
// its lock, nothing is being loaded, saved or moved, and no dialog, menu, rename, freeform mode
// or running search is open (it looks again a moment later).
class FolderWatch final : public QObject
{
    Q_OBJECT

public:
    explicit FolderWatch(AppContext &context, QObject *parent = nullptr);
    ~FolderWatch() override;

    // Starts watching. The first look (the conflict copies already there) is taken once the
    // program has finished starting.
    void start();

    // Whether the window is in the middle of something a reload must not cut into (the rename
    // box, freeform mode, a running search). Set by the main controller.
    std::function<bool()> windowBusy;
    // The file of the category on screen changed while this copy has unsaved edits in it: take
    // the file's version into the window without losing them. Called once per version of the
    // file. Unset, nothing happens now; the check before the next save finds the change.
    std::function<void()> mergeChangedFile;
    // A conflict copy appeared that can be merged into its category (a base version is known):
    // true when it was merged and the user told. Unset, or false: the copy is announced.
    std::function<bool(const ConflictCopy &copy, const QString &path)> mergeConflictCopy;

    // How long a burst of changes is waited out; a file's arrival is shown well within 2 s.
    static constexpr int kSettleMs = 300;
    // How soon to look again while the window is busy.
    static constexpr int kBusyRetryMs = 250;

    // Looks at the folder now: what runs when the changes have settled.
    void checkFolder();

private:
    void changeSeen();
    void takeStamp(const QString &path);
    void watchPaths();
    bool mayActNow() const;
    void checkColumn();
    void checkCategory();
    void announceNewConflictCopies();

    AppContext &m_ctx;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    bool m_started = false;
    // The category file this copy shows and the stamp of the version it shows.
    QString m_categoryPath;
    std::optional<fileops::FileStamp> m_categoryStamp;
    // The version last handed to mergeChangedFile.
    std::optional<fileops::FileStamp> m_handedToMerge;
    std::unique_ptr<AnnouncedConflictCopies> m_announced;
};

} // namespace lc::shell
