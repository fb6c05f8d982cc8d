#pragma once

#include "LockNote.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringView>

#include <functional>

// Write locks between copies of the program that share a data folder, and change detection.
// The lock of a file is its read-only attribute; a copy recognises a file that another copy
// wrote by its last-write time differing from the one seen after its own last load or save.
// Beside the attribute each lock leaves a lock note (LockNote.h) naming who holds it: where the
// attribute does not travel (sync engines, shares without Unix permissions) the note does, and
// a locked note of another copy refuses a change just as the attribute does. A note of this
// machine whose process is gone is this copy's own lock left by a crash and is cleared.
namespace lc {

// The five tests. Each answers true when it cannot tell (after the bug-report message with its
// own name), so that a failing test refuses a lock or reloads instead of allowing a blind write.
// categoryFile/columnFile are full paths; rememberedTimestamp is the getFileTimestamp value
// seen after the last load or save; ownLock is categoryChanged/columnChanged. A file counts as
// write protected when it is read-only or its lock note says another copy holds it.
bool AktuelleKategorieZeitstempelGeändert(const QString &categoryFile, double rememberedTimestamp);
bool AktuelleKategorieSchreibgeschütztUndNichtSelberGeändert(const QString &categoryFile, bool ownLock);
bool AktuelleReiheZeitstempelGeändert(const QString &columnFile, double rememberedTimestamp);
bool AktuelleReiheSchreibgeschütztUndNichtSelberGeändert(const QString &columnFile, bool ownLock);
bool AktuelleReiheSchreibgeschützt(const QString &columnFile);

// The texts of the lock protocol.
QString categoryWriteProtectedText();
QString columnWriteProtectedText();
// The question's text for lockedFile: text, and when the file's note names another copy that
// holds it, a sentence saying who and since when.
QString writeProtectedTextFor(const QString &text, const QString &lockedFile);
QString emergencyExitText();
// Step 5 of NotfallExitNixSpeichern: the message, once, unless a save error was reported already.
void showEmergencyExitMessage(bool showMessage, bool &saveErrorReported);

// The lock state of this copy: references to the window's flags (categoryChanged, and the column
// table's columnChanged) and to the times remembered at the last load or save, wherever they live.
struct LockState {
    bool &categoryChanged; // this copy holds the category lock and must save
    bool &columnChanged;   // this copy holds the column lock and must save
    double &categoryTimestamp;
    double &columnTimestamp;
};

// What the locks need from the window. Unset hooks do nothing.
struct LockHooks {
    std::function<QString()> categoryFile; // getCategoryFileAndPath
    std::function<QString()> columnFile;   // dataFolder + "Column1.xml"
    // ReloadAndRestoreCategory: LoadCategory (which stores the new categoryTimestamp and
    // clears categoryChanged) and the selected tab again.
    std::function<void()> reloadAndRestoreCategory;
    // loadColumn1 and refreshColumns (loadColumn1 stores the new columnTimestamp).
    std::function<void()> reloadColumn;
    std::function<void()> beep;
    // The write-protected dialog with OK and Ignore; true when the user chose Ignore. Unset, it
    // asks through messages::confirmation (Yes meaning Ignore).
    std::function<bool(const QString &text)> askIgnore;
    // displaySaveButton: shows the Save button (categoryChanged is set here).
    std::function<void()> displaySaveButton;
    // saveColumn1: writes the column when columnChanged is set.
    std::function<void()> saveColumn;
};

// The lock operations of the window, without widgets: the window's lockActualCategory and its
// family call these and give the dialogs, reloads and the save button through the hooks.
class WriteLocks
{
public:
    WriteLocks(LockState state, LockHooks hooks);

    // How a copy that keeps more than the write time tells that a file changed, and what it does
    // instead of reloading: changed answers whether the category file is no longer the version
    // this copy last read or wrote; merge brings the file's version into the window and keeps
    // the window's edits (the one that asks for the lock among them), false when the edit must
    // be refused. Unset, the write time decides and the category is reloaded.
    void setCategoryChangeHooks(std::function<bool()> changed, std::function<bool()> merge);
    // The same test for the column file.
    void setColumnChangeHook(std::function<bool()> changed);
    // The column's test by its write time alone.
    bool columnTimestampChangedByTime() const;

    bool lockActualCategory();
    bool UNlockActualCategory();
    // A save that ran elsewhere (a worker thread) made the category file writable again: the
    // lock note says so too.
    void releaseCategoryNote();
    bool lockColumn();
    bool lockBoth();
    void UNlockColumnAndSave();
    void UNlockColumnKeineÄnderung();

    bool categoryTimestampChanged() const;
    bool categoryLockedElsewhere() const;
    bool columnTimestampChanged() const;
    bool columnLockedElsewhere() const;
    bool columnReadOnly() const;

    void testCategoryTimestampAndReloadIfChanged();
    void testColumnsTimestampAndReloadIfChanged();

    // Step 4 of NotfallExitNixSpeichern: nothing is written any more; the locks and their notes
    // stay on the files.
    void dropChangedFlags();

    // This copy edited the category under its lock: the note's "last change" follows, at most
    // once in noteTouchMilliseconds, so that typing costs nothing.
    void categoryEdited();
    static constexpr int kNoteTouchMilliseconds = 60 * 1000;
    void setNoteTouchMilliseconds(int milliseconds) { m_noteTouchMilliseconds = milliseconds; }

private:
    // The lock note this copy wrote when it took a lock.
    struct HeldNote {
        QString file; // the locked file; empty while this copy holds no lock
        QDateTime since;
        std::optional<LockNote> before; // the note found when the lock was taken
        QElapsedTimer touched;
    };
    static void takeNote(HeldNote &held, const QString &file);
    // changed: this copy wrote the file under the lock (the note then names it as the last
    // writer); otherwise the note found before is put back.
    static void releaseNote(HeldNote &held, const QString &file, bool changed);

    QString categoryFile() const;
    QString columnFile() const;
    bool askIgnore(const QString &text) const;
    static void run(const std::function<void()> &hook);

    LockState m_state;
    LockHooks m_hooks;
    HeldNote m_categoryNote;
    HeldNote m_columnNote;
    int m_noteTouchMilliseconds = kNoteTouchMilliseconds;
    std::function<bool()> m_categoryFileChanged;
    std::function<bool()> m_mergeChangedCategory;
    std::function<bool()> m_columnFileChanged;
};

} // namespace lc
