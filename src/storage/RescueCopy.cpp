#include "RescueCopy.h"

#include "CategoryWriter.h"
#include "FileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace lc {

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
