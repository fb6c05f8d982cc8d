#pragma once

#include "storage/DiskVersion.h"
#include "workspace/TextFormatting.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

class QWidget;

namespace lc {
class BaseVersions;
struct ConflictCopy;
class CategoryReadAhead;
struct CategoryDocument;
class DataFolderSetup;
class WriteLocks;
struct StorageSession;
struct UserSettings;
struct ColumnTable;
} // namespace lc

namespace lc::workspace {
class CategoryView;
}

namespace lc::shell {

class MainWindow;
class OtherCopyMerge;
class RescueCopies;
class RunState;

// The category shown in the window: which one it is, loading and saving it, switching to
// another, the change test that turns the first edit into a lock request, the write locks and
// the Save button. Nothing else changes categoryChanged, the remembered file time or the
// current category.
class CategorySession final : public QObject
{
    Q_OBJECT

public:
    CategorySession(MainWindow &window, workspace::CategoryView &view, UserSettings &settings, ColumnTable &column,
                    StorageSession &storage, DataFolderSetup &setup, RunState &run, RescueCopies &rescue);
    ~CategorySession() override;

    // How the locks reload and save the column (the column controller's work).
    void setColumnHooks(std::function<void()> reloadColumn, std::function<void()> saveColumn);
    // How the window leaves its special modes (full page view, freeform mode) before another
    // category is shown or the shown one is loaded again.
    void setLeaveSpecialModes(std::function<void()> leave) { m_leaveSpecialModes = std::move(leave); }

    WriteLocks &locks() { return *m_locks; }

    int currentCategory() const { return m_currentCategory; }
    // Makes position n current in the session and in the window (no load).
    void setCurrentCategory(int n);
    // This copy holds the category's lock and has edits to save.
    bool categoryChanged() const { return m_categoryChanged; }
    bool loadingCategory() const { return m_loadingCategory; }
    double categoryTimestamp() const { return m_categoryTimestamp; }
    QString getCategoryFileAndPath() const;
    QString getCategoryName() const;

    // With readAhead, the start's read-ahead of the category is taken when it is still valid.
    void LoadCategory(CategoryReadAhead *readAhead = nullptr);
    // Who asks for the save: the user (Ctrl+S, a switch, the exit: a failure asks and is told
    // every time), the program by itself (a failure asks nothing; the Save button shows it), or
    // the end of the run (a signal, the session's end: nobody to ask).
    enum class SaveKind { Asked, Automatic, Leaving };
    // Writes the category when it has unsaved edits. When that fails, the window's version is
    // written as a rescue copy (rescuePath) and the edits stay unsaved. True when nothing
    // unsaved is left.
    bool SaveCategory(SaveKind kind = SaveKind::Asked);
    // The program's own save, written off the window's thread: the window's version is collected
    // here a few pages at a time between the window's events (only the fields edited since the
    // last save are written out again) and a worker writes it, checked against the version this copy read; the result comes back to this
    // thread. Edits typed meanwhile stay unsaved (and keep the lock). A file another copy
    // changed is merged here, on the window's thread, as by SaveCategory.
    enum class BackgroundStart {
        NothingToSave, // nothing unsaved: categorySaved was sent
        Started,       // backgroundSaveFinished follows
        Saved,         // done here at once (a case the worker cannot take): saved
        Failed,        // done here at once: not saved
    };
    BackgroundStart startBackgroundSave();
    bool saveInFlight() const { return m_inFlight != nullptr; }
    // Waits for a save in flight and takes its result. Every other save, load, lock, switch and
    // move calls it first, so writes keep their order.
    void finishSaveInFlight();
    // The last failed save's rescue copy of the current category (empty: none written).
    QString rescuePath() const;
    // Writes the window's unsaved version as a rescue copy now (the emergency exit, before the
    // edits are given up); returns its path, empty when there was nothing or it failed.
    QString rescueUnsaved();
    // Gives up the unsaved edits after the user agreed (they are in the rescue copy): the
    // lock is released, the file stays as it was.
    void giveUpUnsavedEdits();
    // The user's save (the Save button, Ctrl+S). During a move the move saves at its end.
    void saveCommand();
    void createEmptyCategoryFile(const QString &path);
    void ReloadAndRestoreCategory();
    // Loads the category again from its file (another machine's version arrived) and puts the
    // user back where they were: the page, the element with the keyboard, its caret, selection
    // and scrolling, the field shown over the whole page. Only for a category without unsaved
    // edits: the caller checks.
    void reloadKeepingPlace();
    // An edit was made and its lock is still to be asked for (the request is queued).
    bool editPending() const { return m_lockPending; }
    // Saves the current category and shows category n.
    void CategorySelected(int n);

    // The locks the user's commands ask for: refused while a category is being moved, the
    // way the lock protocol refuses them (a beep, no change).
    bool lockActualCategory();
    bool lockBoth();

    // Runs change while the change test looks away: what it changes is the program's doing,
    // not the user's edit.
    void changeWithoutEdit(const std::function<void()> &change);
    // Writes the category now, as if it had been edited (the tutorial sentences of a first start).
    void saveAsEdited();
    // The category file's last-write time was set by this copy after its save (a file made for a
    // new notebook is dated back): that time is the one this copy knows, not another copy's change.
    void rememberFileAsSaved();
    // Forgets that there is anything to save (the emergency exit, the data-folder setup).
    void dropChangedFlag() { m_categoryChanged = false; }

    // Merging the versions of the shown category that other copies wrote.
    OtherCopyMerge &otherCopies() { return *m_otherCopies; }
    // The versions of the files this copy last read or wrote.
    BaseVersions &bases() { return *m_bases; }

    // Before two category files swap places: both must still be the versions this copy last
    // read or wrote (a file it never read cannot be judged and passes). Otherwise the move is
    // refused, with a message, and afterMoveRefusal answers true once.
    bool filesUnchangedForSwap(int a, int b);
    // After two category files swapped places: their bases follow them.
    void filesSwapped(int a, int b);
    bool takeMoveRefusal() { return std::exchange(m_moveRefused, false); }

    // The two saves of a category move. The first writes the edits made before the move. The
    // closing one writes the category, unless edits were refused during the move: then the file
    // (which holds the category as it was when the move began) is loaded back over them.
    void beginMove();
    void saveDuringMove();

    void displaySaveButton();
    void hideSaveButton();

    // The change test, public for the wiring: an element of the notebook changed.
    void ctlOnChangeSaveTest(QWidget *element);

Q_SIGNALS:
    // The user chose another category: what depends on the category on screen (the search)
    // starts afresh.
    void categorySelecting();
    // The category file at path is now the version this copy shows: it was just loaded, created
    // or saved. What watches the folder takes its stamp here, so this copy's own saves are not
    // taken for another machine's.
    void categoryFileInStep(const QString &path);
    // An edit the user made (the autosave counts from here).
    void edited();
    // The category was written, or there is nothing left to write.
    void categorySaved();
    // A save written off the window's thread began (its version was collected).
    void saveStarted();
    // That save ended: saved or not, and whether edits typed meanwhile wait for the next save.
    void backgroundSaveFinished(bool saved, bool editsPending);

private:
    // Works on the session's state while it merges another copy's version.
    friend class OtherCopyMerge;

    struct BackgroundSave;
    // Collects the next pages of the save in flight (all: the rest at once); once all are there,
    // the worker writes them.
    void collectForBackgroundSave(bool all);
    void takeBackgroundResult(BackgroundSave &job);
    // The window's unsaved version goes to the rescue copy (a save failed).
    void rescueAfterFailedSave(const CategoryDocument &document);
    void finishCategoryLoad();
    // Remembers the bytes just read from or written to the current category's file.
    void rememberCategoryFile(const QString &path, const QByteArray &bytes, const DiskVersion &version, bool keepNow);
    void rememberCategoryFileAsItIs(const QString &path);
    void requestLock();
    void refuseEditDuringMove();
    void showSaveButtonState();

    MainWindow &m_window;
    workspace::CategoryView &m_view;
    UserSettings &m_settings;
    ColumnTable &m_column;
    StorageSession &m_storage;
    DataFolderSetup &m_setup;
    RunState &m_run;
    RescueCopies &m_rescue;
    std::unique_ptr<WriteLocks> m_locks;
    std::function<void()> m_reloadColumn;
    std::function<void()> m_leaveSpecialModes;
    std::function<void()> m_saveColumn;

    int m_currentCategory = 1;
    bool m_categoryChanged = false;
    bool m_loadingCategory = false;
    double m_categoryTimestamp = -1;
    // What this copy last read or wrote of the current category's file.
    DiskVersion m_categoryVersion;
    std::unique_ptr<BaseVersions> m_bases;
    std::unique_ptr<OtherCopyMerge> m_otherCopies;
    bool m_moveRefused = false;
    bool m_lockPending = false;
    workspace::ChangeTestState m_changeTest;
    workspace::SaveButtonState m_saveButton;
    QTimer m_tmrHideSavingImage;
    int m_savesInMove = 0;
    bool m_unsavedBeforeMove = false;
    bool m_editRefusedInMove = false;
    bool m_saveFailed = false;
    // Counts the edits, so that a save finished off the window's thread knows whether anything
    // was typed after its version was collected.
    quint64 m_editGeneration = 0;
    std::unique_ptr<BackgroundSave> m_inFlight;
    quint64 m_backgroundSaves = 0;
};

} // namespace lc::shell
