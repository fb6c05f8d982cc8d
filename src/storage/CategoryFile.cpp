/*
 * Loads and saves category files on disk. Loading takes a still-valid read-ahead or reads the
 * bytes itself. It waits once and retries when the file is missing, unreadable or shorter than
 * three lines, then hands a copy of the bytes to the parser. Saving serializes the document into a
 * unique temporary file in the target's folder and asks stillUnchanged whether another copy wrote
 * meanwhile. It then releases the lock, renames the temporary file over the target and, when
 * session.versions tracks the path, keeps the replaced content as an earlier version. The
 * session's savingCategory and saveErrorReported flags carry state from one save to the next.
 */
#include "CategoryFile.h"
#include "CategoryReadAhead.h"
#include "CategoryReader.h"
#include "CategoryWriter.h"

#include "BaseVersions.h"
#include "DiskVersion.h"
#include "FileOperations.h"
#include "FileOps.h"
#include "TaggedLine.h"
#include "VersionStore.h"
#include "base/Messages.h"
#include "base/Trace.h"

#include <QFileInfo>

namespace lc {

QString couldNotSaveQuestion(const QString &path)
{
    // saveCategoryFile shows this question through messages::confirmation, and a yes starts the
    // whole save again.
    return u"Could not save the file " + path
           + u"\r\nThe possible reasons: The file is locked by a different process, the target folder is full "
             u"or write-protected, a network connection failed.\r\nDo you want to try to save to it again?";
}

QString loadLockedMessage(const QString &path)
{
    return u"Load Error! File " + path
           + u" is in use and locked. Close the program that uses the file and try again. Leafcupboard exists now.";
}

namespace {

QString folderOf(const QString &path)
{
    // absolutePath carries no trailing separator, so one is appended before the folder goes to
    // createUniqueTempFile.
    return QFileInfo(path).absolutePath() + u'/';
}

// Whether the text holds at least three lines; it ends at the first NUL. Only the start of
// the file is looked at.
bool hasAtLeastThreeLines(const QByteArray &bytes)
{
    // With one of these leading marks, the lines are counted through linesFromBytes instead of by
    // the byte scan below, which stops at the first zero byte.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return linesFromBytes(bytes).size() >= 3;
    int lineEnds = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\0')
            return lineEnds >= 3 || (lineEnds == 2 && i > 0 && bytes[i - 1] != '\r' && bytes[i - 1] != '\n');
        if (c == '\r' || c == '\n') {
            // CR LF counts as one line end, while a lone CR or a lone LF counts as one each.
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            if (++lineEnds >= 3)
                return true;
        }
    }
    // A last line without a line end counts too.
    return lineEnds >= 3 || (lineEnds == 2 && n > 0 && bytes[n - 1] != '\r' && bytes[n - 1] != '\n');
}

TInternalLoadSaveState readBytes(const QString &path, QByteArray *bytes,
                                 std::optional<fileops::FileStamp> *stampBefore = nullptr)
{
    // A missing file returns before the stamp is taken, so *stampBefore is left as it was.
    if (!fileops::exists(path))
        return RESULT_ERRORNOTEXISTS;
    // The stamp is taken before the bytes are read, so a write between the two leaves the stamp
    // older than the content.
    if (stampBefore)
        *stampBefore = fileops::stamp(path);
    std::optional<QByteArray> data = fileops::readAll(path);
    // Any failure to read a file that exists is reported as locked.
    if (!data)
        return RESULT_ERRORLOCKED;
    *bytes = std::move(*data);
    return RESULT_LOADSAVEOKAY;
}

} // namespace

CategoryLoadResult loadCategoryFile(const QString &path, int retryWaitMs, CategoryReadAhead *readAhead)
{
    CategoryLoadResult result;
    // A valid read-ahead skips reading, the wait and the three-line check, and the state stays
    // RESULT_LOADSAVEOKAY.
    if (readAhead) {
        fileops::FileStamp stamp;
        if (std::optional<CategoryDocument> document = readAhead->take(path, &result.bytes, &stamp)) {
            result.document = std::move(*document);
            result.stampBefore = stamp;
            return result;
        }
    }
    QByteArray bytes;
    result.state = readBytes(path, &bytes, &result.stampBefore);
    if (result.state != RESULT_LOADSAVEOKAY) {
        // There is only one retry. A file still missing or unreadable after the wait returns that
        // state, with empty bytes and a default document.
        waitWithHourglass(retryWaitMs, path);
        bytes.clear();
        result.state = readBytes(path, &bytes, &result.stampBefore);
        if (result.state != RESULT_LOADSAVEOKAY)
            return result;
    }
    // A short file is read once more after the wait. The second read replaces the bytes only when
    // it succeeds.
    if (!hasAtLeastThreeLines(bytes)) {
        waitWithHourglass(retryWaitMs, path);
        QByteArray again;
        if (readBytes(path, &again, &result.stampBefore) == RESULT_LOADSAVEOKAY)
            bytes = again;
        else
            result.state = RESULT_ERRORLOCKED;
        // This checks the reread bytes when the second read succeeded, and otherwise the first,
        // short ones, which gives RESULT_ERROREMPTY.
        if (!hasAtLeastThreeLines(bytes)) {
            result.state = RESULT_ERROREMPTY;
            return result;
        }
        if (result.state != RESULT_LOADSAVEOKAY)
            return result;
    }
    // The parser takes a buffer of its own (it writes into it); the bytes stay as read.
    result.bytes = bytes;
    CategoryParseResult parsed = parseCategoryFileBuffer(std::move(bytes));
    result.state = parsed.state;
    result.document = std::move(parsed.document);
    return result;
}

std::optional<CategoryDocument> parseCategoryFileAtOnce(QByteArray bytes)
{
    // This is the first attempt of loadCategoryFile without any waiting. Short bytes, or any parse
    // state other than RESULT_LOADSAVEOKAY, give nothing.
    if (!hasAtLeastThreeLines(bytes))
        return std::nullopt;
    CategoryParseResult parsed = parseCategoryFileBuffer(std::move(bytes));
    if (parsed.state != RESULT_LOADSAVEOKAY)
        return std::nullopt;
    return std::move(parsed.document);
}

QString writeTempFileNextTo(const QString &target, const QString &prefix, const QByteArray &bytes, bool *created)
{
    // createUniqueTempFile reports failure with the text "ERROR", not with an empty name.
    const QString temp = createUniqueTempFile(folderOf(target), prefix);
    if (created)
        *created = temp != u"ERROR";
    if (temp == u"ERROR")
        return {};
    // As in saveCategoryFile, true asks writeFile to flush. A failed write removes the temporary
    // file, so no partial copy stays in the folder.
    if (!fileops::writeFile(temp, bytes, true)) {
        fileops::remove(temp);
        return {};
    }
    return temp;
}

ReplacedContent contentBeforeReplace(const QString &path, StorageSession &session)
{
    ReplacedContent content;
    // The last-write time also serves as the existence test: without it, nothing is read and
    // exists stays false.
    const std::optional<QDateTime> modified = fileops::lastModified(path);
    if (!modified)
        return content; // no file: nothing is replaced
    content.savedAt = modified->toUTC();
    if (session.whoLastWrote) {
        if (QString who = session.whoLastWrote(path); !who.isEmpty())
            content.savedBy = who;
    }
    const QString fileName = QFileInfo(path).fileName();
    if (session.bases) {
        // Usually the version this copy read or wrote: no need to read the file again.
        DiskVersion known = session.bases->version(fileName);
        // A base is used only if one is stored for the name, the version is known and exists, and
        // unchangedSince confirms the file is still that version.
        const std::optional<QByteArray> base = known.known ? session.bases->base(fileName) : std::nullopt;
        if (base && known.exists && unchangedSince(path, known)) {
            content.exists = true;
            content.bytes = *base;
            return content;
        }
    }
    // A file that exists but cannot be read leaves exists false, so no version is kept for it.
    if (std::optional<QByteArray> bytes = fileops::readAll(path)) {
        content.exists = true;
        content.bytes = std::move(*bytes);
    }
    return content;
}

namespace {

// The replaced content goes to the versions, unless the save wrote the same bytes again.
void keepReplaced(const QString &path, const ReplacedContent &replaced, const QByteArray &written,
                  VersionStore &versions, bool beforeRestore)
{
    // Position 0 means versions does not track this path. A missing old file, or a save that wrote
    // the same bytes, also keeps nothing.
    const int position = versions.positionOf(path);
    if (position == 0 || !replaced.exists || replaced.bytes == written)
        return;
    // savingARestore marks the replaced content as displaced by a restore rather than by an
    // ordinary save.
    const auto by = beforeRestore ? VersionStore::ReplacedBy::Restore : VersionStore::ReplacedBy::Save;
    // Without savedBy, the overload without a machine is used, which by ReplacedContent's rule
    // stands for this machine.
    if (replaced.savedBy)
        versions.keep(position, replaced.bytes, replaced.savedAt, *replaced.savedBy, by);
    else
        versions.keep(position, replaced.bytes, replaced.savedAt, by);
}

} // namespace

CategorySaveResult saveCategoryFile(const QString &path, const CategoryDocument &document, const QString &categoryName,
                                    StorageSession &session, const std::function<bool()> &stillUnchanged,
                                    const ReplacedContent *replacing)
{
    trace::Scope scope(u"SaveCategory");
    CategorySaveResult result;
    // A save that starts while another one runs is fatal: the emergency exit is called and no file
    // is touched.
    if (session.savingCategory) {
        messages::showBugReportWithHead(u"Exception in SaveCategory: Already saving! ");
        session.callEmergencyExit(true);
        result.outcome = SaveOutcome::EmergencyExit;
        return result;
    }
    session.savingCategory = true;
    // ClearSaving resets the flag on every way out of the function, including the emergency exits
    // below.
    struct ClearSaving {
        StorageSession &s;
        ~ClearSaving() { s.savingCategory = false; }
    } clearSaving{session};

    const QString temp = createUniqueTempFile(folderOf(path), QStringLiteral("LeafcupboardTempFile"));
    if (temp == u"ERROR") {
        messages::showBugReportWithHead(u"Exception in SaveCategory: Could not create Temp File: ");
        session.callEmergencyExit(true);
        result.outcome = SaveOutcome::EmergencyExit;
        return result;
    }

    bool failed = false;
    QByteArray bytes;
    try {
        if (!serializeCategoryGroups(document, categoryName, bytes))
            failed = true;
        // Flushed to disk before the rename, so the name never points at a file whose content
        // is not yet written.
        if (!fileops::writeFile(temp, bytes, true))
            failed = true;
    } catch (...) {
        failed = true;
    }

    if (failed) {
        fileops::remove(temp);
        // The flag is cleared before the retry, because otherwise the recursive call would hit the
        // guard against a second save.
        session.savingCategory = false;
        // The question is asked only while saveErrorReported is false. A no, or a second failure
        // later, returns the outcome Failed.
        if (!session.saveErrorReported) {
            if (messages::confirmation(couldNotSaveQuestion(path)))
                result = saveCategoryFile(path, document, categoryName, session, stillUnchanged, replacing);
            session.saveErrorReported = true;
        }
        return result;
    }

    // What another copy wrote while the temporary file was being written is never replaced.
    if (stillUnchanged && !stillUnchanged()) {
        fileops::remove(temp);
        result.outcome = SaveOutcome::Changed;
        return result;
    }

    // What is replaced now is kept as an earlier version once the new file is in place.
    std::optional<ReplacedContent> replaced;
    // The replaced content is captured before the rename, because afterwards path already holds
    // the new bytes. A given replacing is used as it is.
    if (session.versions && session.versions->positionOf(path) != 0)
        replaced = replacing ? *replacing : contentBeforeReplace(path, session);

    // Releases the write lock; the new file replaces the old one whatever its attribute.
    if (session.unlockCategory)
        session.unlockCategory(path);
    else if (fileops::exists(path))
        fileops::setReadOnly(path, false);

    // A failed rename leaves the temporary file in place and shows its name in the message.
    if (!fileops::replace(temp, path)) {
        messages::error(
            u"Exception in SaveCategory: rename temp category. But your category may be saved correctly in this file: "
            + temp);
        session.callEmergencyExit(true);
        result.outcome = SaveOutcome::EmergencyExit;
        return result;
    }
    result.outcome = SaveOutcome::Saved;
    result.timestamp = getFileTimestamp(path);
    result.bytes = std::move(bytes);
    // A successful save lets the next failed write ask its question again.
    session.saveErrorReported = false;
    // Versions are written only after the rename has succeeded, so a failed rename keeps no
    // version.
    if (replaced)
        keepReplaced(path, *replaced, result.bytes, *session.versions, session.savingARestore);
    return result;
}

bool writeCreatedEmptyCategoryFile(const QString &path)
{
    // The created file goes through a temporary file like a normal save, but without a session: no
    // lock release, no versions, no question and no emergency exit.
    const QString temp = writeTempFileNextTo(path, QStringLiteral("LeafcupboardTempFile"), createdEmptyCategoryBytes());
    if (temp.isEmpty())
        return false;
    if (fileops::exists(path))
        fileops::setReadOnly(path, false);
    // Unlike saveCategoryFile, a failed rename here deletes the temporary file and returns false.
    if (!fileops::replace(temp, path)) {
        fileops::remove(temp);
        return false;
    }
    return true;
}

} // namespace lc
