#pragma once

#include "CategoryDocument.h"
#include "LoadState.h"

#include <QString>

#include <functional>

namespace lc {

class BaseVersions;
class VersionStore;

// What the three file writers share with the rest of the program: the flag that keeps a failed
// save from asking more than once, and the calls into the window layer they need.
struct StorageSession {
    // Set once a failed save has been reported; cleared by the next successful save.
    bool saveErrorReported = false;
    // Set while a category is being written; a second save or a load meanwhile is a bug.
    bool savingCategory = false;

    // The emergency exit: ends the program without writing anything more. The argument says
    // whether it may show its own message. Unset, it does nothing (tests record calls).
    std::function<void(bool showMessage)> emergencyExit;
    // Releases the category file's write lock before the file is replaced. Unset, the
    // read-only attribute of the file is cleared directly.
    std::function<void(const QString &path)> unlockCategory;
    // The repair question for a damaged file: true when the damaged file was moved aside.
    // Unset, nothing is repaired (the answer is false).
    std::function<bool(const QString &path, const QString &fileName, const QString &kind, TInternalLoadSaveState state,
                       const QString &messageTemplate)>
        askToRepairFile;

    // The versions of the files this copy last read or wrote (not owned); unset: none are kept.
    BaseVersions *bases = nullptr;
    // Where what a category save replaced is kept as an earlier version (not owned); unset:
    // nothing is kept.
    VersionStore *versions = nullptr;
    // Set while a save puts an earlier version back: what it replaces is kept as replaced by a
    // restore, which the thinning of versions spares longer.
    bool savingARestore = false;
    // A category read from a file as the window would give it back once shown (what a page
    // design hides, and the like), so that it compares alike with the window's where nobody
    // changed anything. Unset: as read.
    std::function<CategoryDocument(const CategoryDocument &)> asCollected;
    // The machine that last wrote the file at path, when something (a lock note) tells; empty
    // when unknown.
    std::function<QString(const QString &path)> whoLastWrote;

    void callEmergencyExit(bool showMessage) const
    {
        if (emergencyExit)
            emergencyExit(showMessage);
    }
};

// What every writer reports.
enum class SaveOutcome {
    Saved,         // the file holds the new content
    Failed,        // nothing was replaced; the old file is untouched
    Changed,       // the file changed on disk just before the replace; nothing was replaced
    EmergencyExit, // a fatal file error; the emergency exit was called
};

// The question every writer asks after a failed save (%1 = the full file name).
QString couldNotSaveQuestion(const QString &path);
// The message of a file that cannot be read at all (%1 = the full file name).
QString loadLockedMessage(const QString &path);

} // namespace lc
