/*
 * Keeps other copies of the program from writing a category or column file while this copy edits
 * it. Before an edit, the lock methods check whether the file changed on disk since it was read,
 * then reload or merge it. They refuse when another copy or a read-only flag holds the file, and
 * offer to break that hold. Otherwise they mark the file read-only and write a lock note naming
 * this copy. m_state carries the remembered timestamps and the changed flags that say this copy
 * holds a lock, and the owner's hooks do the reloading, merging, saving and asking. lockBoth takes
 * the column before the category and gives the column back when the category fails.
 */
#include "WriteLocks.h"

#include "FileOperations.h"
#include "LockNoteFile.h"
#include "base/Messages.h"
#include "base/Trace.h"

namespace lc {

namespace {

// Runs a test; any failure answers true after the bug report for name.
template<typename Test> bool guardedTest(QStringView name, Test test)
{
    // An exception answers true, so callers treat an unreadable file as changed or locked and
    // reload or refuse instead of writing over it.
    try {
        return test();
    } catch (...) {
        messages::showBugReport(name);
        return true;
    }
}

} // namespace

// Exact inequality: any difference from the remembered timestamp, earlier or later, counts as a
// change.
bool AktuelleKategorieZeitstempelGeändert(const QString &categoryFile, double rememberedTimestamp)
{
    return guardedTest(u"AktuelleKategorieZeitstempelGeändert",
                       [&] { return getFileTimestamp(categoryFile) != rememberedTimestamp; });
}

// ownLock true means this copy holds the lock itself, so its own read-only flag and lock note are
// not taken for someone else's.
bool AktuelleKategorieSchreibgeschütztUndNichtSelberGeändert(const QString &categoryFile, bool ownLock)
{
    return guardedTest(u"AktuelleKategorieSchreibgeschütztUndNichtSelberGeändert", [&] {
        // The lock note is only consulted when the read-only flag is clear.
        return !ownLock && (isFileReadOnly(categoryFile) || locknote::lockedByAnotherCopy(categoryFile));
    });
}

bool AktuelleReiheZeitstempelGeändert(const QString &columnFile, double rememberedTimestamp)
{
    return guardedTest(u"AktuelleReiheZeitstempelGeändert",
                       [&] { return getFileTimestamp(columnFile) != rememberedTimestamp; });
}

bool AktuelleReiheSchreibgeschütztUndNichtSelberGeändert(const QString &columnFile, bool ownLock)
{
    return guardedTest(u"AktuelleReiheSchreibgeschütztUndNichtSelberGeändert", [&] {
        return !ownLock && (isFileReadOnly(columnFile) || locknote::lockedByAnotherCopy(columnFile));
    });
}

bool AktuelleReiheSchreibgeschützt(const QString &columnFile)
{
    return guardedTest(u"AktuelleReiheSchreibgeschützt", [&] { return isFileReadOnly(columnFile); });
}

QString categoryWriteProtectedText()
{
    return QStringLiteral("This Category is write protected. It may be in use by another task or user.\r\nIf you are "
                          "sure this is not the case, you can press 'Ignore' to remove the write protection!");
}

QString columnWriteProtectedText()
{
    return QStringLiteral("This Column is write protected. It may be in use by another task or user.\r\nIf you are "
                          "sure this is not the case, you can press 'Ignore' to remove the write protection!");
}

// Only a note held by another copy adds the sentence naming that holder. With this copy's own
// note, or with no note, the plain text is returned.
QString writeProtectedTextFor(const QString &text, const QString &lockedFile)
{
    const locknote::Reading reading = locknote::readingOf(lockedFile);
    if (reading.holder != locknote::Holder::OtherCopy)
        return text;
    return text + u"\r\n\r\n" + locknote::lockedBySentence(*reading.note);
}

QString emergencyExitText()
{
    return u"A File Error has occured! Leafcupboard will exit to prevent data loss.\r\nPlease report this bug to "
           u"the Leafcupboard team at:\r\n"
           + messages::kSupportEmail.toString() + u"    Thank you!";
}

// The flag limits the message to one showing per flag. It is set only after the message has been
// shown.
void showEmergencyExitMessage(bool showMessage, bool &saveErrorReported)
{
    if (!showMessage || saveErrorReported)
        return;
    messages::error(emergencyExitText());
    saveErrorReported = true;
}

WriteLocks::WriteLocks(LockState state, LockHooks hooks)
    : m_state(state)
    , m_hooks(std::move(hooks))
{}

void WriteLocks::setCategoryChangeHooks(std::function<bool()> changed, std::function<bool()> merge)
{
    m_categoryFileChanged = std::move(changed);
    m_mergeChangedCategory = std::move(merge);
}

void WriteLocks::setColumnChangeHook(std::function<bool()> changed)
{
    m_columnFileChanged = std::move(changed);
}

QString WriteLocks::categoryFile() const
{
    return m_hooks.categoryFile ? m_hooks.categoryFile() : QString();
}

QString WriteLocks::columnFile() const
{
    // Without a hook, the column file is Column1.xml in the data folder.
    return m_hooks.columnFile ? m_hooks.columnFile() : dataFolder() + u"Column1.xml";
}

// A true answer clears the other holder's read-only flag and note, so a custom hook must answer
// true only for "Ignore".
bool WriteLocks::askIgnore(const QString &text) const
{
    if (m_hooks.askIgnore)
        return m_hooks.askIgnore(text);
    return messages::confirmation(text, messages::Question::OkIgnore);
}

void WriteLocks::run(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

// A set change hook replaces the timestamp comparison. It is guarded as well, so a throwing hook
// counts as a change.
bool WriteLocks::categoryTimestampChanged() const
{
    if (m_categoryFileChanged)
        return guardedTest(u"AktuelleKategorieZeitstempelGeändert", m_categoryFileChanged);
    return AktuelleKategorieZeitstempelGeändert(categoryFile(), m_state.categoryTimestamp);
}

bool WriteLocks::categoryLockedElsewhere() const
{
    return AktuelleKategorieSchreibgeschütztUndNichtSelberGeändert(categoryFile(), m_state.categoryChanged);
}

bool WriteLocks::columnTimestampChanged() const
{
    if (m_columnFileChanged)
        return guardedTest(u"AktuelleReiheZeitstempelGeändert", m_columnFileChanged);
    return columnTimestampChangedByTime();
}

bool WriteLocks::columnTimestampChangedByTime() const
{
    return AktuelleReiheZeitstempelGeändert(columnFile(), m_state.columnTimestamp);
}

bool WriteLocks::columnLockedElsewhere() const
{
    return AktuelleReiheSchreibgeschütztUndNichtSelberGeändert(columnFile(), m_state.columnChanged);
}

bool WriteLocks::columnReadOnly() const
{
    return AktuelleReiheSchreibgeschützt(columnFile());
}

bool WriteLocks::lockActualCategory()
{
    trace::Scope scope(u"lockActualCategory");
    try {
        // This copy's own lock from before a crash is no other copy's: the change goes ahead.
        if (!m_state.categoryChanged)
            locknote::clearStaleOwnLock(categoryFile());
        if (categoryTimestampChanged()) {
            if (m_mergeChangedCategory) {
                // The file's version joins the window's edits, the one asking for the lock among
                // them: no keystroke is thrown away.
                const bool merged = m_mergeChangedCategory();
                // The column is rechecked even when the merge fails, so the column view is current
                // either way.
                testColumnsTimestampAndReloadIfChanged();
                // A failed merge returns with nothing locked and categoryChanged unchanged.
                if (!merged)
                    return false;
            } else {
                // With the flag set, this copy's held edits are about to be overwritten. The
                // inconsistency is reported, and the reload goes ahead anyway.
                if (m_state.categoryChanged)
                    messages::error(QStringLiteral(
                        "Error in lockActualCategory: Category is changed but the timestamp is also changed!"));
                // The edit that asked for the lock is replaced by the file's content.
                run(m_hooks.reloadAndRestoreCategory);
                run(m_hooks.beep);
                testColumnsTimestampAndReloadIfChanged();
            }
        }
        // This check runs after any reload, so the window shows the file's current content while
        // the user is asked. It returns false even after "Ignore": the edit must be tried again.
        if (categoryLockedElsewhere()) {
            run(m_hooks.reloadAndRestoreCategory);
            const QString file = categoryFile();
            if (askIgnore(writeProtectedTextFor(categoryWriteProtectedText(), file))) {
                setFileReadOnly(file, false);
                locknote::markFree(file);
            }
            return false;
        }
        // Setting categoryChanged is what later makes categoryLockedElsewhere ignore this copy's
        // own read-only flag and note.
        setFileReadOnly(categoryFile(), true);
        takeNote(m_categoryNote, categoryFile());
        m_state.categoryChanged = true;
        run(m_hooks.displaySaveButton);
        return true;
    } catch (...) {
        messages::showBugReport(u"lockActualCategory");
        return false;
    }
}

// The note is released as changed, so it stays on disk marked Free with this copy's times.
// categoryChanged is left set; dropChangedFlags clears it.
bool WriteLocks::UNlockActualCategory()
{
    try {
        setFileReadOnly(categoryFile(), false);
        releaseNote(m_categoryNote, categoryFile(), true);
        return true;
    } catch (...) {
        messages::showBugReport(u"UNlockActualCategory");
        return false;
    }
}

// Only the note is freed; the read-only flag stays as it is.
void WriteLocks::releaseCategoryNote()
{
    try {
        releaseNote(m_categoryNote, categoryFile(), true);
    } catch (...) {
        messages::showBugReport(u"UNlockActualCategory");
    }
}

bool WriteLocks::lockColumn()
{
    trace::Scope scope(u"lockColumn");
    try {
        if (!m_state.columnChanged)
            locknote::clearStaleOwnLock(columnFile());
        if (columnTimestampChanged()) {
            if (m_state.columnChanged)
                messages::error(
                    QStringLiteral("Error in lockColumn: Column is changed but the timestamp is also changed!"));
            run(m_hooks.reloadColumn);
            run(m_hooks.beep);
        }
        if (columnLockedElsewhere()) {
            const QString file = columnFile();
            if (askIgnore(writeProtectedTextFor(columnWriteProtectedText(), file))) {
                setFileReadOnly(file, false);
                locknote::markFree(file);
            }
            return false;
        }
        // This fires when columnChanged is already set, because columnLockedElsewhere ignores this
        // copy's own lock. It reports the repeat and locks again.
        if (columnReadOnly())
            messages::error(QStringLiteral("Error in lockColumn: already write protected!"));
        setFileReadOnly(columnFile(), true);
        takeNote(m_columnNote, columnFile());
        m_state.columnChanged = true;
        return true;
    } catch (...) {
        messages::showBugReport(u"lockColumn");
        return false;
    }
}

// If the category lock fails, the column is released as unchanged, so neither file stays locked.
bool WriteLocks::lockBoth()
{
    try {
        if (!lockColumn())
            return false;
        if (!lockActualCategory()) {
            UNlockColumnKeineÄnderung();
            return false;
        }
        return true;
    } catch (...) {
        messages::showBugReport(u"lockColumn");
        return false;
    }
}

// The lock is inferred from the read-only flag alone. The note is freed before saveColumn runs,
// and columnChanged is not reset here.
void WriteLocks::UNlockColumnAndSave()
{
    try {
        if (columnReadOnly()) {
            setFileReadOnly(columnFile(), false);
            releaseNote(m_columnNote, columnFile(), true);
            run(m_hooks.saveColumn);
        } else {
            messages::error(QStringLiteral("Error while unlocking Column: No lock found!"));
        }
    } catch (...) {
        messages::showBugReport(u"UNlockColumnAndSave");
    }
}

// Releasing as unchanged restores the note that was there before the lock, marked Free, or removes
// the note when there was none, so no trace of this copy is left.
void WriteLocks::UNlockColumnKeineÄnderung()
{
    try {
        if (columnReadOnly()) {
            setFileReadOnly(columnFile(), false);
            releaseNote(m_columnNote, columnFile(), false);
            m_state.columnChanged = false;
        } else {
            messages::error(QStringLiteral("Error while unlocking unchanged Column: No lock found!"));
        }
    } catch (...) {
        messages::showBugReport(u"UNlockColumnKeineÄnderung");
    }
}

// The merge's result is ignored. Without edits held, or without a merge hook, the file simply
// replaces the window's content.
void WriteLocks::testCategoryTimestampAndReloadIfChanged()
{
    if (!categoryTimestampChanged())
        return;
    // Edits in the window are merged with the file, never loaded over.
    if (m_state.categoryChanged && m_mergeChangedCategory)
        m_mergeChangedCategory();
    else
        run(m_hooks.reloadAndRestoreCategory);
}

// Failures here are only traced, not reported as bugs, since this also runs as a side step of
// locking.
void WriteLocks::testColumnsTimestampAndReloadIfChanged()
{
    try {
        if (columnTimestampChanged())
            run(m_hooks.reloadColumn);
    } catch (...) {
        trace::note(u"testColumnsTimestampAndReloadIfChanged Error");
    }
}

void WriteLocks::dropChangedFlags()
{
    m_state.categoryChanged = false;
    m_state.columnChanged = false;
}

// Locking B while A is held first frees A's note as changed, then writes B's. held.before keeps
// B's earlier note so an unchanged release can put it back. since serves as both the start time
// and the first touch time.
void WriteLocks::takeNote(HeldNote &held, const QString &file)
{
    if (held.file == file)
        return; // held already (a second lock while holding it)
    if (!held.file.isEmpty())
        releaseNote(held, held.file, true);
    held.file = file;
    held.before = locknote::readNoteOf(file);
    held.since = QDateTime::currentDateTimeUtc();
    locknote::writeNoteOf(file, locknote::noteOfThisCopy(LockNote::State::Locked, held.since, held.since));
    held.touched.start();
}

// changed writes a Free note from this copy. Otherwise the earlier note is restored as Free, or
// the note is removed when none existed. Afterwards held is reset to empty, so a second release
// does nothing.
void WriteLocks::releaseNote(HeldNote &held, const QString &file, bool changed)
{
    if (held.file.isEmpty())
        return;
    if (changed) {
        const LockNote note =
            locknote::noteOfThisCopy(LockNote::State::Free, held.since, QDateTime::currentDateTimeUtc());
        locknote::writeNoteOf(held.file, note);
        // A category move gave the file another name while it was locked.
        if (file != held.file)
            locknote::writeNoteOf(file, note);
    } else if (held.before) {
        LockNote before = *held.before;
        before.state = LockNote::State::Free;
        locknote::writeNoteOf(held.file, before);
    } else {
        locknote::removeNoteOf(held.file);
    }
    held = HeldNote();
}

// Throttled refresh of the held note while edits go on. For example, with a 30000 ms period, a
// keystroke 10 s after the last write writes nothing, while one at 31 s rewrites the note with the
// current time and the original since. A timer never started writes at once.
void WriteLocks::categoryEdited()
{
    if (!m_state.categoryChanged || m_categoryNote.file.isEmpty())
        return;
    if (m_categoryNote.touched.isValid() && m_categoryNote.touched.elapsed() < m_noteTouchMilliseconds)
        return;
    m_categoryNote.touched.start();
    locknote::writeNoteOf(m_categoryNote.file, locknote::noteOfThisCopy(LockNote::State::Locked, m_categoryNote.since,
                                                                        QDateTime::currentDateTimeUtc()));
}

} // namespace lc
