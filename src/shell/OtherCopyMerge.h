#pragma once

#include <QString>

namespace lc {
struct CategoryDocument;
struct ConflictCopy;
} // namespace lc

namespace lc::shell {

class CategorySession;

// Brings a version of the shown category that another copy wrote (on this machine, another one
// or through a sync engine) together with the window's: merged where the two can be merged, kept
// whole in a conflict copy where they cannot, never lost under the window's edits or under a
// paste. Works on the category session's state; the session stays the one that loads and saves.
class OtherCopyMerge
{
public:
    explicit OtherCopyMerge(CategorySession &session);

    // The file of the category changed on disk (another copy, another machine) while the window
    // may hold edits: the file's version is merged into the window against the version this copy
    // last read or wrote, keeping the window's edits, the shown tab and the focused field. What
    // cannot be merged stays as the window has it, the file's version is kept as a conflict copy
    // and a message says where. False when the file now holds another category (moved on another
    // machine): the window's version was kept as a conflict copy and the column and the category
    // are shown as they are on disk.
    bool mergeChangedFileIntoWindow();
    // A sync engine's conflict copy of a category appeared: where this copy knows a version both
    // the category file and the copy were made from, the copy's changes are merged into the file
    // (checked before the replace as every save), the user is told once which copy it was, and
    // the copy stays on disk. False (nothing done) when no such base is known, changes collide,
    // the category has unsaved edits here or another copy holds its lock: the copy is announced.
    bool mergeConflictCopy(const ConflictCopy &copy, const QString &copyPath);
    // Before the category is replaced whole (a pasted category): a version another copy wrote
    // since this copy read the file is kept as a conflict copy and announced, never lost under the
    // paste. False when such a version could not be kept (nothing may be replaced then).
    bool keepOtherVersionBeforeReplace();

    // document as the window's controls would give it back.
    CategoryDocument asCollected(const CategoryDocument &document) const;
    // Shows document in place of the window's pages, keeping the tab, the focused element and its caret.
    void showMergedDocument(const CategoryDocument &document);
    // The file now holds another category: the window's version is kept, the user told, and the
    // column and category loaded as they are on disk.
    void keepWindowVersionOfMovedCategory(const QString &conflictCopy, const QString &theirName);

private:
    // When the window's only change since base is the edit of one text field that asked for the
    // lock, shows theirs with that edit made again in it (where the text around it matches).
    bool replayEditOnFileVersion(const CategoryDocument *base, const CategoryDocument &mine,
                                 const CategoryDocument &theirs);

    CategorySession &m_session;
};

} // namespace lc::shell
