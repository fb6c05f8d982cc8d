#include "CategoryFile.h"

#include "FileOperations.h"
#include "FileOps.h"
#include "Messages.h"
#include "TaggedLine.h"
#include "Trace.h"

#include <QFileInfo>

namespace lc {

QString couldNotSaveQuestion(const QString &path)
{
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
    return QFileInfo(path).absolutePath() + u'/';
}

// Up to three line ends are enough to tell a file that is too short.
bool hasAtLeastThreeLines(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return linesFromBytes(bytes).size() >= 3;
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArrayView text = nul >= 0 ? QByteArrayView(bytes).first(nul) : QByteArrayView(bytes);
    int lines = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && lines < 3) {
        qsizetype at = i;
        while (at < n && text[at] != '\r' && text[at] != '\n')
            ++at;
        ++lines;
        if (at >= n)
            break;
        i = (text[at] == '\r' && at + 1 < n && text[at + 1] == '\n') ? at + 2 : at + 1;
    }
    return lines >= 3;
}

TInternalLoadSaveState readBytes(const QString &path, QByteArray *bytes)
{
    if (!fileops::exists(path))
        return RESULT_ERRORNOTEXISTS;
    std::optional<QByteArray> data = fileops::readAll(path);
    if (!data)
        return RESULT_ERRORLOCKED;
    *bytes = std::move(*data);
    return RESULT_LOADSAVEOKAY;
}

} // namespace

CategoryLoadResult loadCategoryFile(const QString &path, int retryWaitMs)
{
    CategoryLoadResult result;
    QByteArray bytes;
    result.state = readBytes(path, &bytes);
    if (result.state != RESULT_LOADSAVEOKAY) {
        waitWithHourglass(retryWaitMs);
        bytes.clear();
        result.state = readBytes(path, &bytes);
        if (result.state != RESULT_LOADSAVEOKAY)
            return result;
    }
    if (!hasAtLeastThreeLines(bytes)) {
        waitWithHourglass(retryWaitMs);
        QByteArray again;
        if (readBytes(path, &again) == RESULT_LOADSAVEOKAY)
            bytes = again;
        else
            result.state = RESULT_ERRORLOCKED;
        if (!hasAtLeastThreeLines(bytes)) {
            result.state = RESULT_ERROREMPTY;
            return result;
        }
        if (result.state != RESULT_LOADSAVEOKAY)
            return result;
    }
    CategoryParseResult parsed = parseCategoryFileBytes(bytes);
    result.state = parsed.state;
    result.document = std::move(parsed.document);
    return result;
}

QString writeTempFileNextTo(const QString &target, const QString &prefix, const QByteArray &bytes, bool *created)
{
    const QString temp = createUniqueTempFile(folderOf(target), prefix);
    if (created)
        *created = temp != u"ERROR";
    if (temp == u"ERROR")
        return {};
    if (!fileops::writeFile(temp, bytes, true)) {
        fileops::remove(temp);
        return {};
    }
    return temp;
}

CategorySaveResult saveCategoryFile(const QString &path, const CategoryDocument &document, const QString &categoryName,
                                    StorageSession &session)
{
    trace::Scope scope(u"SaveCategory");
    CategorySaveResult result;
    if (session.savingCategory) {
        messages::showBugReportWithHead(u"Exception in SaveCategory: Already saving! ");
        session.callEmergencyExit(true);
        result.outcome = SaveOutcome::EmergencyExit;
        return result;
    }
    session.savingCategory = true;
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
    try {
        QByteArray bytes;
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
        session.savingCategory = false;
        if (!session.saveErrorReported) {
            if (messages::confirmation(couldNotSaveQuestion(path)))
                result = saveCategoryFile(path, document, categoryName, session);
            session.saveErrorReported = true;
        }
        return result;
    }

    // Releases the write lock; the new file replaces the old one whatever its attribute.
    if (session.unlockCategory)
        session.unlockCategory(path);
    else if (fileops::exists(path))
        fileops::setReadOnly(path, false);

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
    session.saveErrorReported = false;
    return result;
}

bool writeCreatedEmptyCategoryFile(const QString &path)
{
    const QString temp = writeTempFileNextTo(path, QStringLiteral("LeafcupboardTempFile"), createdEmptyCategoryBytes());
    if (temp.isEmpty())
        return false;
    if (fileops::exists(path))
        fileops::setReadOnly(path, false);
    if (!fileops::replace(temp, path)) {
        fileops::remove(temp);
        return false;
    }
    return true;
}

} // namespace lc
