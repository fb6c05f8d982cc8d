#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// Write locks between copies of the program that share a data folder, and change detection.
// The lock of a file is its read-only attribute; a copy recognises a file that another copy
// wrote by its last-write time differing from the one seen after its own last load or save.
namespace lc {

// The five tests. Each answers true when it cannot tell (after the bug-report message with its
// own name), so that a failing test refuses a lock or reloads instead of allowing a blind write.
// categoryFile/columnFile are full paths; rememberedTimestamp is the getFileTimestamp value
// seen after the last load or save; ownLock is categoryChanged/columnChanged.
bool AktuelleKategorieZeitstempelGeändert(const QString &categoryFile, double rememberedTimestamp);
bool AktuelleKategorieSchreibgeschütztUndNichtSelberGeändert(const QString &categoryFile, bool ownLock);
bool AktuelleReiheZeitstempelGeändert(const QString &columnFile, double rememberedTimestamp);
bool AktuelleReiheSchreibgeschütztUndNichtSelberGeändert(const QString &columnFile, bool ownLock);
bool AktuelleReiheSchreibgeschützt(const QString &columnFile);

// The texts of the lock protocol.
QString categoryWriteProtectedText();
QString columnWriteProtectedText();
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

    // Step 4 of NotfallExitNixSpeichern: nothing is written any more; the locks stay on the files.
    void dropChangedFlags();

private:
    QString categoryFile() const;
    QString columnFile() const;
    bool askIgnore(const QString &text) const;
    static void run(const std::function<void()> &hook);

    LockState m_state;
    LockHooks m_hooks;
    std::function<bool()> m_categoryFileChanged;
    std::function<bool()> m_mergeChangedCategory;
    std::function<bool()> m_columnFileChanged;
};

} // namespace lc
