#include "RescueCopy.h"

#include "CategoryFile.h"
#include "CategoryReader.h"
#include "CategoryWriter.h"
#include "FileOperations.h"
#include "FileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>

namespace lc {

namespace {

QString withTrailingSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

QString rescueFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/leafcupboard-lite/rescue");
}

QString rescueCopyName(const QString &fileName, const QDateTime &when)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    return info.completeBaseName() + u'-' + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + suffix;
}

QString writeRescueCopy(const QString &folder, const QString &fileName, const CategoryDocument &document,
                        const QString &categoryName, const QString &previous, const QDateTime &when)
{
    QByteArray bytes;
    try {
        if (!serializeCategoryGroups(document, categoryName, bytes))
            return {};
    } catch (...) {
        return {};
    }
    if (!fileops::exists(folder) && !fileops::makeFolder(folder))
        return {};
    const QString clean = QDir::cleanPath(folder);
    QString path = previous;
    if (path.isEmpty() || QFileInfo(path).absolutePath() != clean)
        path = clean + u'/' + rescueCopyName(fileName, when);
    // A copy of the same second (two saves in a row) is replaced: it is the same text, older.
    if (!fileops::writeFile(path, bytes, true))
        return {};
    return path;
}

QString rescueCategory(const QString &fileName, const CategoryDocument &document, const QString &categoryName,
                       const QString &previous)
{
    QString path = writeRescueCopy(rescueFolder(), fileName, document, categoryName, previous);
    if (path.isEmpty()) {
        const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                             + QStringLiteral("/leafcupboard-lite-rescue");
        path = writeRescueCopy(temp, fileName, document, categoryName, previous);
    }
    return path;
}

QList<RescueCopyOffer> findRescueCopiesToOffer(const QString &rescueFolder, const QString &dataFolder,
                                               const QStringList &declined)
{
    QList<RescueCopyOffer> offers;
    const std::optional<QStringList> names = fileops::fileNamesIn(rescueFolder);
    if (!names)
        return offers;
    const QString data = withTrailingSlash(dataFolder);
    static const QRegularExpression rescueName(QStringLiteral("^(\\d\\d)-(\\d\\d)-Category-\\d{8}-\\d{6}\\.lcw$"));
    // The names the category files hold, read once.
    std::optional<QList<QString>> heldNames;
    const auto nameHeldBy = [&](int position) {
        if (!heldNames) {
            heldNames.emplace();
            for (int n = 1; n <= 20; ++n) {
                const std::optional<QByteArray> held = fileops::readAll(data + getCategoryFilenameFromIndex1to20(n));
                heldNames->append(held ? categoryNameInFile(*held).value_or(QString()) : QString());
            }
        }
        return heldNames->at(position - 1);
    };
    QMap<int, RescueCopyOffer> newest;
    for (const QString &name : *names) {
        const QRegularExpressionMatch match = rescueName.match(name);
        if (!match.hasMatch() || declined.contains(name))
            continue;
        const int first = match.captured(1).toInt();
        int position = match.captured(2).toInt();
        if (first != 1 || position < 1 || position > 20)
            continue;
        RescueCopyOffer offer;
        offer.path = withTrailingSlash(rescueFolder) + name;
        const std::optional<QByteArray> bytes = fileops::readAll(offer.path);
        const std::optional<QDateTime> written = fileops::lastModified(offer.path);
        if (!bytes || !written || !parseCategoryFileAtOnce(*bytes))
            continue;
        offer.categoryName = categoryNameInFile(*bytes).value_or(QString());
        offer.written = written->toLocalTime();
        // The category may have moved since the copy was written: the one file that holds its
        // name is its own; without one, the file its name names, unless another category is there.
        int holding = 0;
        int holders = 0;
        for (int n = 1; n <= 20 && !offer.categoryName.trimmed().isEmpty(); ++n) {
            if (nameHeldBy(n) == offer.categoryName) {
                holding = n;
                ++holders;
            }
        }
        if (holders == 1)
            position = holding;
        else if (holders > 1 || !nameHeldBy(position).trimmed().isEmpty())
            continue; // two files of that name, or another category there: nobody can say which
        offer.position = position;
        offer.categoryFile = data + getCategoryFilenameFromIndex1to20(position);
        if (newest.contains(position) && newest[position].written >= offer.written)
            continue;
        const std::optional<QDateTime> fileTime = fileops::lastModified(offer.categoryFile);
        if (fileTime && *fileTime >= offer.written)
            continue; // saved since: the file is newer
        if (fileops::exists(offer.categoryFile)) {
            if (fileops::isReadOnly(offer.categoryFile))
                continue; // another copy is editing it
            const std::optional<QByteArray> current = fileops::readAll(offer.categoryFile);
            if (!current || *current == *bytes)
                continue;
        }
        newest.insert(position, offer);
    }
    return newest.values();
}

QStringList declinedRescueCopies(const QString &rescueFolder)
{
    const std::optional<QByteArray> bytes = fileops::readAll(withTrailingSlash(rescueFolder) + u".declined.txt");
    if (!bytes)
        return {};
    return QString::fromUtf8(*bytes).split(u'\n', Qt::SkipEmptyParts);
}

void declineRescueCopy(const QString &rescueFolder, const QString &fileName)
{
    QStringList declined = declinedRescueCopies(rescueFolder);
    if (declined.contains(fileName))
        return;
    declined.append(fileName);
    if (!fileops::exists(rescueFolder) && !fileops::makeFolder(rescueFolder))
        return;
    fileops::writeFile(withTrailingSlash(rescueFolder) + u".declined.txt", (declined.join(u'\n') + u'\n').toUtf8(), true);
}

QString restoreRescueCopy(const RescueCopyOffer &offer, const QString &rescueFolder)
{
    const std::optional<QByteArray> bytes = fileops::readAll(offer.path);
    if (!bytes)
        return {};
    QString kept = offer.path;
    if (fileops::exists(offer.categoryFile)) {
        const std::optional<QByteArray> current = fileops::readAll(offer.categoryFile);
        if (!current || (!fileops::exists(rescueFolder) && !fileops::makeFolder(rescueFolder)))
            return {};
        const QFileInfo info(offer.categoryFile);
        kept = QDir::cleanPath(rescueFolder) + u'/' + info.completeBaseName() + u"-before-restore-"
               + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'.' + info.suffix();
        if (!fileops::writeFile(kept, *current, true))
            return {};
    }
    const QString temp = writeTempFileNextTo(offer.categoryFile, QStringLiteral("LeafcupboardTempFile"), *bytes);
    if (temp.isEmpty())
        return {};
    if (fileops::exists(offer.categoryFile) && fileops::isReadOnly(offer.categoryFile))
        fileops::setReadOnly(offer.categoryFile, false);
    if (!fileops::replace(temp, offer.categoryFile)) {
        fileops::remove(temp);
        return {};
    }
    return kept;
}

QString rescueCopyQuestion(const RescueCopyOffer &offer)
{
    return QStringLiteral("A save of the category \"%1\" (position %2) failed, and its text was kept in a rescue "
                          "copy on %3. That copy is newer than the category's file. It lies here:\r\n%4\r\n\r\n"
                          "Put it back in place of the category? The category's present file is kept aside.")
        .arg(offer.categoryName)
        .arg(offer.position)
        .arg(QLocale().toString(offer.written, QLocale::ShortFormat))
        .arg(QDir::toNativeSeparators(offer.path));
}

QString rescueCopyRestoredMessage(const RescueCopyOffer &offer, const QString &keptAside)
{
    return QStringLiteral("The rescue copy is in place of the category \"%1\" (position %2) again. The file it "
                          "replaced is kept here:\r\n%3")
        .arg(offer.categoryName)
        .arg(offer.position)
        .arg(QDir::toNativeSeparators(keptAside));
}

QString rescueCopyKeptMessage(const RescueCopyOffer &offer)
{
    return QStringLiteral("The rescue copy of the category \"%1\" stays where it is and is not offered again:"
                          "\r\n%2\r\nTo bring it back, copy it into the notes folder under the category's file name.")
        .arg(offer.categoryName)
        .arg(QDir::toNativeSeparators(offer.path));
}

QString rescueMessage(const QString &rescuePath)
{
    if (rescuePath.isEmpty())
        return QStringLiteral("The changes could not be saved, and no copy of them could be written anywhere. "
                              "Copy the text you need to another program before you go on.");
    return u"The changes could not be saved in the notes folder. They are kept in this file:\r\n" + rescuePath
           + u"\r\nTo bring them back, copy it into the notes folder under the category's file name.";
}

QString switchWithUnsavedQuestion(const QString &rescuePath)
{
    return rescueMessage(rescuePath)
           + u"\r\n\r\nShow the other category anyway? The changes are then only in that copy.";
}

QString exitWithUnsavedQuestion(const QString &rescuePath)
{
    return rescueMessage(rescuePath) + u"\r\n\r\nExit anyway? The changes are then only in that copy.";
}

} // namespace lc
