/*
 * Builds the names of the program's data, category and temporary files, and answers file questions
 * (last-write time, MD5, read-only state, parent folder) through the fileops layer, so each disk
 * access it makes passes that layer's fault rule. Temporary names carry an upper-case GUID, and a
 * save's temporary files also carry this machine's id and process id, which tempFileOwner reads
 * back from a name. testFileRightsInFolder runs create, attribute, write, read and delete steps on
 * a throwaway file in order and reports the first failing step; rightsProblemText and
 * showRightsProblem turn that number into a message. Desktop actions call the desktop seam's
 * hooks, each skipped when no hook is installed.
 */
#include "FileOperations.h"

#include "base/Cp1252.h"
#include "FileOps.h"
#include "base/MachineIdentity.h"
#include "base/Messages.h"
#include "TaggedLine.h"
#include "base/Trace.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace lc {

namespace {

// Either separator counts as trailing, so "C:\data\" stays as it is and "/home/x" becomes
// "/home/x/".
QString withTrailingSlash(const QString &folder)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

const QString kRightsTestLine = QStringLiteral("This is a Leafcupboard Test!");

} // namespace

QString dataFolder()
{
    // Cleaned once for each folder installed, not on every file name built on it.
    const QString &folder = seams().dataFolder;
    // Shared by every caller; the cleaned form is rebuilt only when the installed folder differs
    // from the one cleaned last, so a seam replaced at run time is picked up on the next call.
    static QString seen;
    static QString cleaned;
    if (folder != seen || cleaned.isEmpty() != folder.isEmpty()) {
        seen = folder;
        cleaned = folder.isEmpty() ? QString() : withTrailingSlash(QDir::cleanPath(folder));
    }
    return cleaned;
}

QString categoryFileName(int position)
{
    // Pads to two digits with zeros: 7 gives "01-07-Category.lcw" and 20 gives
    // "01-20-Category.lcw"; a wider number is not cut.
    return QStringLiteral("01-%1-Category.lcw").arg(position, 2, 10, QChar(u'0'));
}

QString getCategoryFilenameFromIndex1to20(int position)
{
    if (position >= 1 && position <= kCategoryCount)
        return categoryFileName(position);
    messages::error(u"Exception in getCategoryFilenameFromIndex1to20! " + QString::number(position));
    return QStringLiteral("Not Available");
}

QString getNewGUIDString()
{
    const QUuid uuid = QUuid::createUuid();
    // A null UUID yields an empty string, which the callers below treat as failure.
    if (uuid.isNull())
        return {};
    return uuid.toString(QUuid::WithBraces).toUpper();
}

QString getUniqueTempFileName(const QString &folder, const QString &prefix)
{
    const QString guid = getNewGUIDString();
    // Failure is the text "ERROR", not an empty string; every caller in this file compares against
    // it.
    if (guid.isEmpty())
        return QStringLiteral("ERROR");
    return withTrailingSlash(folder) + prefix + u'_' + guid + u".tmp";
}

std::optional<TempFileOwner> tempFileOwner(const QString &fileName)
{
    // prefix_{GUID}.machine.pid.tmp; names made before they carried the owner end in "}.tmp".
    if (!fileName.endsWith(u".tmp"))
        return std::nullopt;
    // Reads the owner from the last '}' onward: "prefix_{G}.host.1234.tmp" leaves
    // ".host.1234.tmp", and chopping ".tmp" then splitting on '.' gives ["", "host", "1234"].
    const qsizetype brace = fileName.lastIndexOf(u'}');
    if (brace < 0)
        return std::nullopt;
    const QStringList parts = fileName.mid(brace + 1).chopped(4).split(u'.');
    // Exactly three parts are required: an older "}.tmp" name leaves [""], and a machine id
    // containing '.' gives more than three parts, so both yield no owner.
    if (parts.size() != 3 || !parts[0].isEmpty() || parts[1].isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 pid = parts[2].toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return TempFileOwner{parts[1], pid};
}

QString createUniqueTempFile(const QString &folder, const QString &prefix)
{
    QString name = getUniqueTempFileName(folder, prefix);
    // A save's temporary file says whose it is: a leftover of this machine whose process is gone
    // is nobody's save under way (LeftoverTempFiles).
    if (prefix == kSaveTempPrefix && name != u"ERROR")
        name = name.chopped(4) + u'.' + machine::machineId() + u'.' + QString::number(machine::processId()) + u".tmp";
    // createEmpty refuses a name that already exists, so a clash yields "ERROR" rather than
    // reusing another file.
    if (name == u"ERROR" || !fileops::createEmpty(name))
        return QStringLiteral("ERROR");
    return name;
}

QString GetRenameFileName()
{
    // Kept for the whole run; when no GUID can be made, "Rename.tmp" is returned but not kept, so
    // the next call tries again.
    static QString kept;
    if (kept.isEmpty()) {
        const QString guid = getNewGUIDString();
        if (guid.isEmpty()) {
            messages::showBugReport(u"GetRenameFileName");
            return QStringLiteral("Rename.tmp");
        }
        kept = u"Rename_" + guid + u".tmp";
    }
    return kept;
}

double getFileTimestamp(const QString &fileName)
{
    const std::optional<QDateTime> time = fileops::lastModified(fileName);
    if (!time)
        return -1;
    // Days and fraction are counted in local time: a file written at 06:00 on the day after the
    // epoch gives 1 + 21600000/86400000 = 1.25.
    const QDateTime local = time->toLocalTime();
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(local.date())) + double(local.time().msecsSinceStartOfDay()) / 86400000.0;
}

std::optional<QString> getFileMD5Hash(const QString &fileName)
{
    const std::optional<QByteArray> data = fileops::readAll(fileName);
    if (!data)
        return std::nullopt;
    // toHex gives lower-case digits; toUpper makes the 32 digits upper case.
    const QByteArray hex = QCryptographicHash::hash(*data, QCryptographicHash::Md5).toHex().toUpper();
    return QString::fromLatin1(hex);
}

bool setFileReadOnly(const QString &fileName, bool readOnly)
{
    return fileops::setReadOnly(fileName, readOnly);
}

bool isFileReadOnly(const QString &fileName)
{
    return fileops::isReadOnly(fileName);
}

QString getParentFolder(const QString &path)
{
    // Cuts after the last separator of either kind: "a/b/c.txt" gives "a/b/", then chopping and
    // cutting again gives "a/". A path with no separator gives an index of -1, so left(0) is
    // empty.
    QString folder = path.left(qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
    if (folder.isEmpty())
        return {};
    folder.chop(1);
    const qsizetype cut = qMax(folder.lastIndexOf(u'/'), folder.lastIndexOf(u'\\'));
    if (cut < 0)
        return {};
    return folder.left(cut + 1);
}

int testFileRightsInFolder(const QString &folder)
{
    const QString name = createUniqueTempFile(folder, QStringLiteral("LeafcupboardTempFile"));
    // Also code 1 when the name was made but the file cannot be seen afterwards.
    if (name == u"ERROR" || !fileops::exists(name))
        return 1;

    // Writable, read-only, writable again, so the file ends writable; on failure the attribute is
    // cleared once more before removing, so it does not stay behind read-only.
    if (!fileops::setReadOnly(name, false) || !fileops::setReadOnly(name, true) || !fileops::setReadOnly(name, false)) {
        fileops::setReadOnly(name, false);
        fileops::remove(name);
        return 2;
    }

    // Written as CP-1252 with CRLF; the first line read back must equal the test text without its
    // line ending, or the step counts as failed with code 4.
    if (!fileops::writeFile(name, cp1252::encode(QString(kRightsTestLine + u"\r\n")))) {
        fileops::remove(name);
        return 3;
    }

    const std::optional<QByteArray> bytes = fileops::readAll(name);
    if (!bytes || linesFromBytes(*bytes).value(0) != kRightsTestLine) {
        fileops::remove(name);
        return 4;
    }

    // A file that cannot be removed stays in the folder; the result is 5.
    if (!fileops::remove(name))
        return 5;
    return 0;
}

QString rightsProblemText(int result, const QString &folder, int language)
{
    // Only 1 selects English; any other value gives the German texts, while code 1 has only the
    // English text.
    const bool english = language == 1;
    switch (result) {
    case 1:
        return QStringLiteral("Error: Leafcupboard could not create any files! Please check if you have "
                              "sufficient Windows User rights to create files in this folder:\r\n%1")
            .arg(folder);
    case 2:
        return (english ? QStringLiteral("Attributes: Problem at setting file readable/read-only! Please check if "
                                         "you have sufficient rights to change file settings in:\r\n")
                        : QStringLiteral("Attribute: Problem beim Setzten/Entfernen des Schreibschutzes einer Datei! "
                                         "Bitte prüfen Sie ob Sie genug Rechte zum Ändern von Dateiattributen haben "
                                         "im Ordner:\r\n"))
               + folder;
    case 3:
        return (english ? QStringLiteral("Write: Problem to save to file! Please check if you have sufficient "
                                         "rights to save in files in:\r\n")
                        : QStringLiteral("Schreiben: Problem beim Schreiben in die Datei! Bitte prüfen Sie ob Sie "
                                         "genug Rechte zum Schreiben in Dateien haben im Ordner:\r\n"))
               + folder;
    case 4:
        return (english ? QStringLiteral("Read: Problem to read exact text from test file! Please check if you "
                                         "have sufficient rights to read from files in:\r\n")
                        : QStringLiteral("Lesen: Problem beim Lesen von Text aus einer Test-Datei! Bitte prüfen Sie "
                                         "ob Sie genug Rechte zum Lesen von Dateien haben im Ordner:\r\n"))
               + folder;
    case 5:
        return (english ? QStringLiteral("Delete: Cannot delete a exiting file! Please check if you have "
                                         "sufficient rights to delete files in:\r\n")
                        : QStringLiteral("Löschen: Problem beim Löschen einer Datei! Bitte prüfen Sie ob Sie genug "
                                         "Rechte zum Löschen von Dateien haben im Ordner:\r\n"))
               + folder;
    default:
        return {};
    }
}

void showRightsProblem(int result, const QString &folder, int language)
{
    const QString text = rightsProblemText(result, folder, language);
    if (!text.isEmpty())
        messages::error(text);
}

void setHourglassCursor(bool on)
{
    if (const auto &hook = seams().desktop.setHourglass)
        hook(on);
}

void openFolderInExplorer(const QString &path, bool select)
{
    trace::Scope scope(u"openFolderInExplorer");
    setHourglassCursor(true);
    QString target = path;
    // A missing path or a folder turns selection off; a missing path is replaced by its containing
    // folder with a trailing '/', while an existing folder is opened as given.
    if (!fileops::exists(target) || QFileInfo(target).isDir()) {
        if (!QFileInfo(target).isDir())
            target = QFileInfo(target).absolutePath() + u'/';
        select = false;
    }
    if (const auto &hook = seams().desktop.openFolder)
        hook(target, select);
    // Reset after the hook returns, whether or not a hook was installed.
    setHourglassCursor(false);
}

void shellOpenFile(const QString &target)
{
    setHourglassCursor(true);
    if (const auto &hook = seams().desktop.openTarget)
        hook(target);
    setHourglassCursor(false);
}

bool folderHoldsProgramFiles(const QString &folder)
{
    const std::optional<QStringList> names = fileops::fileNamesIn(folder);
    if (!names)
        return true;
    // The two settings names and the category suffix match in any case; the "01-" prefix and the
    // "LeafcupboardTempFile" and "Column" prefixes match only in the case written here.
    for (const QString &name : *names) {
        if (name.compare(u"UserLite.xml", Qt::CaseInsensitive) == 0
            || name.compare(u"Column1.xml", Qt::CaseInsensitive) == 0
            || (name.startsWith(u"01-") && name.endsWith(u"-Category.lcw", Qt::CaseInsensitive))
            || name.startsWith(u"LeafcupboardTempFile") || name.startsWith(u"Column"))
            return true;
    }
    return false;
}

} // namespace lc
