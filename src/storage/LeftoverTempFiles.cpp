#include "LeftoverTempFiles.h"

#include "CategoryFile.h"
#include "CategoryReader.h"
#include "FileOperations.h"
#include "FileOps.h"
#include "LockNoteFile.h"

#include "base/MachineIdentity.h"

#include <QFileInfo>
#include <QLocale>

namespace lc {

namespace {

bool isSaveTempName(const QString &name)
{
    return name.startsWith(u"LeafcupboardTempFile_") && name.endsWith(u".tmp");
}

} // namespace

QList<LeftoverTempFile> findLeftoverTempFiles(const QString &folder, const QDateTime &now, qint64 minimumAgeSeconds)
{
    QList<LeftoverTempFile> found;
    const std::optional<QStringList> names = fileops::fileNamesIn(folder);
    if (!names)
        return found;
    // The names in the category files, read only when a leftover needs them.
    std::optional<QList<std::pair<QString, QString>>> categories;
    for (const QString &name : *names) {
        if (!isSaveTempName(name))
            continue;
        LeftoverTempFile leftover;
        leftover.path = folder + name;
        const std::optional<QDateTime> modified = fileops::lastModified(leftover.path);
        // One this machine made in a process that has ended is nobody's save under way: handled
        // at once. Another machine's, a running process's, or one whose name does not say whose
        // it is may be a save under way until it is old.
        const std::optional<TempFileOwner> owner = tempFileOwner(name);
        const bool ownerGone = owner && owner->machineId == machine::machineId()
                               && owner->processId != machine::processId()
                               && !locknote::processRuns(owner->processId);
        if (!modified || (!ownerGone && modified->secsTo(now) < minimumAgeSeconds))
            continue;
        leftover.modified = *modified;
        const std::optional<QByteArray> bytes = fileops::readAll(leftover.path);
        const std::optional<QString> categoryName = bytes ? categoryNameInFile(*bytes) : std::nullopt;
        if (bytes && categoryName && parseCategoryFileAtOnce(*bytes)) {
            if (!categories) {
                categories.emplace();
                for (int n = 1; n <= 20; ++n) {
                    const QString path = folder + getCategoryFilenameFromIndex1to20(n);
                    const std::optional<QByteArray> held = fileops::readAll(path);
                    const std::optional<QString> heldName = held ? categoryNameInFile(*held) : std::nullopt;
                    categories->append({path, heldName.value_or(QString())});
                }
            }
            QStringList owners;
            for (const auto &[path, heldName] : *categories) {
                if (heldName == *categoryName)
                    owners.append(path);
            }
            if (owners.size() == 1) {
                const std::optional<QByteArray> current = fileops::readAll(owners.first());
                const std::optional<QDateTime> currentTime = fileops::lastModified(owners.first());
                if (current && *current != *bytes && (!currentTime || *currentTime < *modified)) {
                    leftover.action = LeftoverTempFile::Action::Offer;
                    leftover.categoryFile = owners.first();
                    leftover.categoryName = *categoryName;
                }
            }
        }
        found.append(leftover);
    }
    return found;
}

QString restoreLeftover(const LeftoverTempFile &leftover, const QString &rescueFolder)
{
    const std::optional<QByteArray> current = fileops::readAll(leftover.categoryFile);
    if (!current)
        return {};
    if (!fileops::exists(rescueFolder) && !fileops::makeFolder(rescueFolder))
        return {};
    const QFileInfo info(leftover.categoryFile);
    const QString kept = rescueFolder + u'/' + info.completeBaseName() + u"-before-restore-"
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'.'
                         + info.suffix();
    if (!fileops::writeFile(kept, *current, true))
        return {};
    if (fileops::isReadOnly(leftover.categoryFile))
        fileops::setReadOnly(leftover.categoryFile, false);
    if (!fileops::replace(leftover.path, leftover.categoryFile))
        return {};
    return kept;
}

QString leftoverQuestion(const LeftoverTempFile &leftover, int position)
{
    return QStringLiteral("A save of the category \"%1\" (position %2) of %3 did not finish: its file holds an "
                          "older version.\r\nPut the newer version in place? The older one is kept aside.")
        .arg(leftover.categoryName)
        .arg(position)
        .arg(QLocale().toString(leftover.modified, QLocale::ShortFormat));
}

} // namespace lc
