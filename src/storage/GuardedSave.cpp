/*
 * Saves a category file or the column file without silently writing over what another copy wrote
 * since this copy last looked. Each guarded save compares the file with the DiskVersion it knows;
 * when it differs, it reads the other version, merges it three ways with the base this copy
 * started from, and keeps the other version whole in a conflict copy when both sides collide or it
 * cannot be read, before anything is written. The write itself goes through saveCategoryFile or
 * saveColumnFile with a check against the known version; a Changed answer starts another round, up
 * to kMergeRounds. known is passed by reference and updated to what was read or written, so the
 * caller's next save starts from it. The message builders turn the results into user texts.
 */
#include "GuardedSave.h"

#include "CategoryLines.h"
#include "CategoryMerge.h"
#include "CategoryReader.h"
#include "CategoryWriter.h"
#include "ConflictCopies.h"
#include "DiskVersion.h"
#include "FileOperations.h"
#include "FileOps.h"

#include "base/Cp1252.h"
#include "base/MachineIdentity.h"
#include "base/Trace.h"

#include <QFileInfo>

namespace lc {

namespace {

// How often a save merges again when the file keeps changing under it.
constexpr int kMergeRounds = 4;

// exists false with a missing DiskVersion when there is no file; bytes and modified are then
// empty.
struct ReadVersion {
    bool exists = false;
    QByteArray bytes;
    DiskVersion version;
    QDateTime modified;
};

std::optional<ReadVersion> readVersion(const QString &path)
{
    ReadVersion read;
    if (!fileops::exists(path)) {
        read.version = DiskVersion::missing();
        return read;
    }
    // Taken before the bytes are read, so the stamp is never newer than the bytes it is stored
    // with.
    const std::optional<fileops::FileStamp> before = fileops::stamp(path);
    const std::optional<QByteArray> bytes = fileops::readAll(path);
    if (!bytes)
        return std::nullopt;
    read.exists = true;
    read.bytes = *bytes;
    read.version = DiskVersion::of(path, *bytes, before);
    // A missing last-write time falls back to the current time.
    read.modified = fileops::lastModified(path).value_or(QDateTime::currentDateTime()).toLocalTime();
    return read;
}

std::optional<CategoryDocument> parsed(const QByteArray &bytes, const StorageSession &session)
{
    const CategoryParseResult result = parseCategoryFileBytes(bytes);
    if (result.state != RESULT_LOADSAVEOKAY)
        return std::nullopt;
    // Only a fully successful parse counts; asCollected, when set, turns the parsed document into
    // the form the session compares with.
    return session.asCollected ? session.asCollected(result.document) : result.document;
}

QString who(StorageSession &session, const QString &path)
{
    // Empty when the session has no hook that names the last writer.
    return session.whoLastWrote ? session.whoLastWrote(path) : QString();
}

QString quotedList(const QStringList &items)
{
    QStringList quoted;
    for (const QString &item : items)
        quoted << u'"' + item + u'"';
    return quoted.join(QStringLiteral(", "));
}

QString whenText(const QDateTime &when)
{
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("an unknown time");
}

} // namespace

bool readFileVersion(const QString &path, QByteArray *bytes, DiskVersion *version)
{
    const std::optional<ReadVersion> read = readVersion(path);
    if (!read)
        return false;
    *bytes = read->bytes;
    *version = read->version;
    return true;
}

QString knownCategoryName(const std::optional<QByteArray> &base, const QString &columnName)
{
    // The column may have been read again since (with another machine's names): the base says
    // which category this copy's window came from.
    const QString inBase = base ? categoryNameInFile(*base).value_or(QString()) : QString();
    // A blank name in the base, or no base at all, falls back to the column's name.
    return inBase.trimmed().isEmpty() ? columnName : inBase;
}

bool holdsSameCategory(const std::optional<CategoryDocument> &base, const CategoryDocument &mine,
                       const CategoryDocument &theirs, const QString &theirName, const QString &knownName)
{
    // Same name after trimming, or else any page of theirs found unchanged in mine or in the base,
    // so a category renamed elsewhere that still shares one page counts as the same.
    if (theirName.trimmed() == knownName.trimmed())
        return true;
    for (const CategoryPage &page : theirs.pages) {
        if (mine.pages.contains(page) || (base && base->pages.contains(page)))
            return true;
    }
    return false;
}

QString writeConflictCopy(const QString &path, const QByteArray &bytes, const QDateTime &when, const QString &machine)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath() + u'/';
    const QString name = conflictCopyName(info.fileName(), when, machine);
    // Written under a temporary name first and renamed only when complete, so a copy is never seen
    // half written.
    const QString temp = writeTempFileNextTo(path, QStringLiteral("LeafcupboardTempFile"), bytes);
    if (temp.isEmpty())
        return {};
    // Never over another copy of the same second: a number keeps them apart.
    QString target = folder + name;
    // "x.lcw" that exists becomes "x-2.lcw", then "x-3.lcw" and so on; if names up to "-99" are
    // all taken, rename refuses the existing target and the copy fails with an empty path.
    for (int n = 2; fileops::exists(target) && n < 100; ++n) {
        const qsizetype dot = name.lastIndexOf(u'.');
        target = folder + name.left(dot) + u'-' + QString::number(n) + name.mid(dot);
    }
    // rename never replaces a target, so a copy written meanwhile by someone else is not
    // overwritten; the temporary file is removed on failure.
    if (!fileops::rename(temp, target)) {
        fileops::remove(temp);
        return {};
    }
    // The caller announces it at once: the folder's watch must not tell it a second time.
    AnnouncedConflictCopies(folder).add(QFileInfo(target).fileName());
    return target;
}

QString machineForMessage(const QString &machine)
{
    return machine.isEmpty() ? QStringLiteral("another computer") : machine;
}

std::optional<ReplacedContent> knownContentBeforeReplace(const QString &path, const std::optional<QByteArray> &base,
                                                        const DiskVersion &known, const QString &lastWrittenBy)
{
    // Only when the base's hash equals the known hash of an existing file is the base known to be
    // what the file holds; otherwise nothing is returned.
    if (!base || !known.known || !known.exists || contentHash(*base) != known.hash)
        return std::nullopt;
    ReplacedContent replacing{true, *base, {}, std::nullopt};
    if (!lastWrittenBy.isEmpty())
        replacing.savedBy = lastWrittenBy;
    if (const std::optional<QDateTime> modified = fileops::lastModified(path))
        replacing.savedAt = modified->toUTC();
    return replacing;
}

GuardedCategorySave saveCategoryGuarded(const QString &path, const CategoryDocument &mine,
                                        const QString &categoryName, const std::optional<QByteArray> &base,
                                        DiskVersion &known, StorageSession &session)
{
    trace::Scope scope(u"saveCategoryGuarded");
    GuardedCategorySave result;
    CategoryDocument toWrite = mine;
    // What the save replaces, kept as an earlier version when versions are kept: the version this
    // copy knows (base, when it is what the file holds), or the one read from disk.
    std::optional<ReplacedContent> replacing;
    // Starts from the known base; a round that finds the file changed replaces it with what was
    // read from disk.
    if (session.versions)
        replacing = knownContentBeforeReplace(path, base, known, who(session, path));
    // The other version whose changes could not all be merged: kept once the merged file is in place.
    for (int round = 0; round < kMergeRounds; ++round) {
        // unchangedSince compares the file with known; in the first round that is the caller's
        // version, in later rounds the one read or written here.
        if (!unchangedSince(path, known)) {
            const std::optional<ReadVersion> theirs = readVersion(path);
            if (!theirs) {
                // Cannot be read now: nothing is replaced; the edits stay to be saved later.
                result.outcome = SaveOutcome::Failed;
                return result;
            }
            result.theirMachine = who(session, path);
            result.theirTime = theirs->modified;
            // Moved to what was just read, so the write's check and the next round compare against
            // this version.
            known = theirs->version;
            replacing = ReplacedContent{theirs->exists, theirs->bytes, theirs->modified.toUTC(), result.theirMachine};
            if (!theirs->exists) {
                // Only moves from Unchanged to Missing; Changed from an earlier round stays.
                if (result.found == FoundOnDisk::Unchanged)
                    result.found = FoundOnDisk::Missing;
                // Gone elsewhere: the merged or own version is written anew, nothing to merge with.
            } else {
                const std::optional<CategoryDocument> baseDocument = base ? parsed(*base, session) : std::nullopt;
                const std::optional<CategoryDocument> theirDocument = parsed(theirs->bytes, session);
                const QString theirName = categoryNameInFile(theirs->bytes).value_or(QString());
                // Only a readable version of theirs can show another category; an unreadable one
                // goes to the keep-theirs path below.
                if (theirDocument
                    && !holdsSameCategory(baseDocument, mine, *theirDocument, theirName,
                                      knownCategoryName(base, categoryName))) {
                    result.found = FoundOnDisk::OtherCategory;
                    result.theirCategoryName = theirName;
                    // Nothing is written over the file; this copy's version goes to a conflict
                    // copy, and an empty conflictCopy tells the caller that too failed.
                    result.outcome = SaveOutcome::Failed;
                    // Under the name the window's category had: the column may name the one moved in.
                    result.conflictCopy =
                        writeConflictCopy(path, serializeCategory(mine, knownCategoryName(base, categoryName)),
                                          QDateTime::currentDateTime(), machine::machineName());
                    return result;
                }
                result.found = FoundOnDisk::Changed;
                // Cleared each round, so only the pages of the last merge are reported.
                result.conflictPages.clear();
                bool keepTheirs = false;
                if (!theirDocument) {
                    // Not readable as a category: this copy's version goes in, theirs is kept whole.
                    toWrite = mine;
                    keepTheirs = true;
                } else {
                    const CategoryMergeResult merge =
                        mergeCategories(baseDocument.value_or(CategoryDocument{}), mine, *theirDocument);
                    toWrite = merge.merged;
                    for (int tab : merge.conflictPagesTheirs) {
                        // The merge reports 1-based page numbers of theirs: 2 gives pages[1];
                        // numbers outside the page list are dropped.
                        if (tab >= 1 && tab <= theirDocument->pages.size())
                            result.conflictPages << theirDocument->pages[tab - 1].caption;
                    }
                    keepTheirs = merge.hasConflicts();
                }
                if (keepTheirs) {
                    // Kept before the merged file replaces it, so that it is never in no file.
                    result.conflictCopy = writeConflictCopy(path, theirs->bytes, theirs->modified,
                                                            machineForMessage(result.theirMachine));
                    // No copy, no write: the other version stays the only one in the file.
                    if (result.conflictCopy.isEmpty()) {
                        result.outcome = SaveOutcome::Failed;
                        result.conflictCopyFailed = true;
                        return result;
                    }
                }
            }
        }
        const CategorySaveResult saved =
            saveCategoryFile(path, toWrite, categoryName, session, [&] { return unchangedSince(path, known); },
                             replacing ? &*replacing : nullptr);
        result.outcome = saved.outcome;
        // The file changed between the check and the write: the next round reads it again and
        // merges once more.
        if (saved.outcome == SaveOutcome::Changed)
            continue;
        if (saved.outcome == SaveOutcome::Saved) {
            result.written = saved.bytes;
            // known follows the written bytes, so the next save compares against this version;
            // merged is set only when a merge took place.
            result.version = DiskVersion::of(path, saved.bytes);
            known = result.version;
            if (result.found == FoundOnDisk::Changed)
                result.merged = toWrite;
        }
        return result;
    }
    // It kept changing: nothing replaced; the edits stay to be saved later.
    result.outcome = SaveOutcome::Failed;
    return result;
}

UnattendedCategorySave saveCategoryIfUnchanged(const QString &path, const CategoryDocument &mine,
                                               const QString &categoryName, DiskVersion known, VersionStore *versions,
                                               const std::optional<QByteArray> &base, const QString &lastWrittenBy)
{
    trace::Scope scope(u"saveCategoryIfUnchanged");
    UnattendedCategorySave result;
    // Messages raised during this save are collected here and handed back in result.messages
    // instead of being shown.
    messages::HoldOnThisThread held;
    // No merge is tried here: a file that differs from known is left to a guarded save; known is
    // taken by value, so the caller's version does not move.
    if (!unchangedSince(path, known)) {
        result.needsMerge = true;
        return result;
    }
    StorageSession session;
    // Nobody to ask: a failure keeps the edits unsaved and the window tells it.
    session.saveErrorReported = true;
    session.emergencyExit = [&result](bool) { result.emergencyExit = true; };
    // What it replaces is kept as an earlier version, as with every save.
    session.versions = versions;
    const std::optional<ReplacedContent> replacing =
        versions ? knownContentBeforeReplace(path, base, known, lastWrittenBy) : std::nullopt;
    const CategorySaveResult saved = saveCategoryFile(path, mine, categoryName, session,
                                                      [&] { return unchangedSince(path, known); },
                                                      replacing ? &*replacing : nullptr);
    result.outcome = saved.outcome;
    // Changed during the write turns into Failed with needsMerge, so the caller runs a guarded
    // save next.
    if (saved.outcome == SaveOutcome::Changed) {
        result.outcome = SaveOutcome::Failed;
        result.needsMerge = true;
    } else if (saved.outcome == SaveOutcome::Saved) {
        result.written = saved.bytes;
        result.version = DiskVersion::of(path, saved.bytes);
    }
    result.messages = held.take();
    return result;
}

QString categoryConflictMessage(const GuardedCategorySave &save, const QString &categoryName, int position)
{
    QString text = u"The category \"" + categoryName + u"\" (position " + QString::number(position)
                   + u") was also changed on " + machineForMessage(save.theirMachine) + u" (saved there "
                   + whenText(save.theirTime) + u").\r\n\r\n";
    // No page names means the other version was kept without merging.
    if (save.conflictPages.isEmpty())
        text += u"That version could not be read as a category, so it was not merged. ";
    else
        text += u"Both sides changed the same text on the page" + QStringView(save.conflictPages.size() > 1 ? u"s " : u" ")
                + quotedList(save.conflictPages) + u". Your version stays in the category; everything else was merged. ";
    text += u"The other version is kept whole in this file:\r\n" + save.conflictCopy;
    return text;
}

QString conflictCopyFailedMessage(const GuardedCategorySave &save, const QString &categoryName, int position,
                                  const QString &folder)
{
    return u"The category \"" + categoryName + u"\" (position " + QString::number(position) + u") was not saved: it "
           + u"was also changed on " + machineForMessage(save.theirMachine) + u" (saved there " + whenText(save.theirTime)
           + u"), and both sides changed the same text. The other version has to be kept in a file of its own first, "
           + u"and that file could not be written in this folder (is it full or write-protected?):\r\n" + folder
           + u"\r\n\r\nNothing was written over the other version. Your text is still shown here and is saved "
           + u"with the next save.";
}

QString otherCategoryMessage(const GuardedCategorySave &save, const QString &categoryName, int position)
{
    QString text = u"The file of the category \"" + categoryName + u"\" (position " + QString::number(position)
                   + u") now holds another category";
    if (!save.theirCategoryName.trimmed().isEmpty())
        text += u" (\"" + save.theirCategoryName + u"\")";
    text += u": the categories were moved on " + machineForMessage(save.theirMachine)
            + u". Your version was not written over it.\r\n\r\n";
    if (save.conflictCopy.isEmpty())
        text += u"Your version could not be kept in a file of its own; it is still shown and will be saved again.";
    else
        text += u"The column and the category are now shown as they are on disk. Your version of \"" + categoryName
                + u"\" is kept whole in this file:\r\n" + save.conflictCopy;
    return text;
}

// ---- The column file ----

TColumn mergeColumns(const TColumn &base, const TColumn &mine, const TColumn &theirs, QList<int> *conflicts)
{
    TColumn merged = mine;
    // Three-way merge per entry: untouched by mine takes theirs; theirs untouched or equal to mine
    // keeps mine; otherwise mine stays and the 1-based position is recorded. base and theirs must
    // hold at least as many entries as mine.
    for (std::size_t i = 0; i < mine.columnCategories.size(); ++i) {
        const TCategory &b = base.columnCategories[i];
        const TCategory &m = mine.columnCategories[i];
        const TCategory &t = theirs.columnCategories[i];
        if (m == b)
            merged.columnCategories[i] = t;
        else if (t == b || t == m)
            merged.columnCategories[i] = m;
        else if (conflicts)
            conflicts->append(int(i) + 1);
    }
    return merged;
}

GuardedColumnSave saveColumnGuarded(const TColumn &mine, const QString &fileName,
                                    const std::optional<QByteArray> &base, DiskVersion &known,
                                    StorageSession &session)
{
    trace::Scope scope(u"saveColumnGuarded");
    GuardedColumnSave result;
    result.merged = mine;
    for (int round = 0; round < kMergeRounds; ++round) {
        if (!unchangedSince(fileName, known)) {
            const std::optional<ReadVersion> theirs = readVersion(fileName);
            // Unreadable now: nothing written and no conflict copy made.
            if (!theirs)
                return result;
            known = theirs->version;
            result.theirMachine = who(session, fileName);
            result.theirTime = theirs->modified;
            if (!theirs->exists) {
                if (result.found == FoundOnDisk::Unchanged)
                    result.found = FoundOnDisk::Missing;
            } else {
                const TColumn theirColumn = parseColumnFileBytes(theirs->bytes);
                TColumn baseColumn;
                // Without a base, the reset column serves as base, so every entry changed on both
                // sides counts as a conflict.
                resetColumn(baseColumn);
                if (base)
                    baseColumn = parseColumnFileBytes(*base);
                result.found = FoundOnDisk::Changed;
                result.conflictEntries.clear();
                if (theirColumn.columnInternalLoadSaveState != RESULT_LOADSAVEOKAY) {
                    result.merged = mine;
                    // 0 marks an unreadable other column, so the block below keeps it in a
                    // conflict copy; it is removed afterwards, so an empty list then means
                    // unreadable.
                    result.conflictEntries = {0};
                } else {
                    result.merged = mergeColumns(baseColumn, mine, theirColumn, &result.conflictEntries);
                }
                if (!result.conflictEntries.isEmpty()) {
                    result.conflictCopy = writeConflictCopy(fileName, theirs->bytes, theirs->modified,
                                                            machineForMessage(result.theirMachine));
                    if (result.conflictCopy.isEmpty())
                        return result;
                }
                result.conflictEntries.removeAll(0);
            }
        }
        result.result =
            saveColumnFile(result.merged, fileName, session.saveErrorReported, [&] { return unchangedSince(fileName, known); });
        // 2 from saveColumnFile leads to another round, 0 records the written bytes; when all
        // rounds end in 2, the result is set to 1.
        if (result.result == 2)
            continue;
        if (result.result == 0) {
            // The bytes are serialized again from merged, so version is computed from the same
            // content.
            result.written = serializeColumn(result.merged);
            result.version = DiskVersion::of(fileName, result.written);
            known = result.version;
        }
        return result;
    }
    result.result = 1;
    return result;
}

QString columnConflictMessage(const GuardedColumnSave &save)
{
    QStringList entries;
    for (int position : save.conflictEntries)
        entries << QString::number(position) + u" \"" + save.merged.columnCategories[std::size_t(position - 1)].categoryName
                       + u'"';
    QString text = u"The names and colours of the categories were also changed on "
                   + machineForMessage(save.theirMachine) + u" (saved there " + whenText(save.theirTime) + u").\r\n\r\n";
    if (entries.isEmpty())
        text += u"That column file could not be read, so it was not merged. ";
    else
        text += u"Both sides changed the categor" + QStringView(entries.size() > 1 ? u"ies " : u"y ") + entries.join(u", ")
                + u" differently. Your names and colours stay; everything else was merged. ";
    text += u"The other column file is kept whole in this file:\r\n" + save.conflictCopy;
    return text;
}

std::optional<CategoryDocument> mergeConflictCopyOnto(const QByteArray &fileBytes, const QByteArray &copyBytes,
                                                      const QList<QByteArray> &candidateBases,
                                                      const std::function<CategoryDocument(const CategoryDocument &)> &asCollected)
{
    const auto parse = [&](const QByteArray &bytes) -> std::optional<CategoryDocument> {
        const CategoryParseResult parsed = parseCategoryFileBytes(bytes);
        if (parsed.state != RESULT_LOADSAVEOKAY)
            return std::nullopt;
        return asCollected ? asCollected(parsed.document) : parsed.document;
    };
    const std::optional<CategoryDocument> inFile = parse(fileBytes);
    const std::optional<CategoryDocument> inCopy = parse(copyBytes);
    if (!inFile || !inCopy)
        return std::nullopt;
    // Bases are tried in the given order; the first one that differs from both sides decides, and
    // a failed check there ends the search without trying later ones.
    for (const QByteArray &candidate : candidateBases) {
        const std::optional<CategoryDocument> base = parse(candidate);
        // A base equal to one side says nothing about what the other side was made from.
        if (!base || equivalentCategories(*base, *inFile) || equivalentCategories(*base, *inCopy))
            continue;
        const QString baseName = categoryNameInFile(candidate).value_or(QString());
        if (!looksLikeSameCategory(*base, *inFile, baseName, categoryNameInFile(fileBytes).value_or(QString()))
            || !looksLikeSameCategory(*base, *inCopy, baseName, categoryNameInFile(copyBytes).value_or(QString())))
            return std::nullopt;
        const CategoryMergeResult merge = mergeCategories(*base, *inFile, *inCopy);
        // Any conflict or a sign of another category gives nothing, so the copy is not merged
        // partly.
        if (merge.hasConflicts() || merge.otherCategory)
            return std::nullopt;
        return merge.merged;
    }
    return std::nullopt;
}

QString conflictCopyMergedMessage(const QString &copyPath, const QString &categoryName, int position)
{
    return u"A sync engine kept another version of the category \"" + categoryName + u"\" (position "
           + QString::number(position) + u") in a conflict copy. Its changes did not collide with the category's, "
           + u"so they were merged into the category, which now holds both.\r\n\r\nThe conflict copy was not "
           + u"deleted; it is kept here:\r\n" + copyPath + u"\r\n\r\nYou may delete it once you have checked the category.";
}

} // namespace lc
