#include "DataFolderChoice.h"

#include <QDir>

namespace lc {

QString installedFilesFolder(const QString &programFolder)
{
    const QString folder = QDir::cleanPath(programFolder);
    if (QDir(folder).dirName() != u"bin")
        return {};
    return QDir::cleanPath(folder + u"/../" + kInstalledFilesFolder);
}

bool isInstalledCopy(const QString &programFolder, const FolderTest &isFolder)
{
    const QString files = installedFilesFolder(programFolder);
    return !files.isEmpty() && isFolder && isFolder(files);
}

DataFolderChoice chooseDataFolder(const QStringList &arguments, const QString &programFolder,
                                  const FolderTest &isWritableFolder, const FolderTest &isFolder,
                                  const QString &userDataFolder)
{
    DataFolderChoice choice;
    const QString prefix = kDataFolderOption.toString() + u'=';
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == kDataFolderOption) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
                choice.error = QStringLiteral("The option --data-folder needs a folder.");
                continue;
            }
            choice.folder = arguments.at(++i);
            choice.fromOption = true;
            continue;
        }
        if (argument.startsWith(prefix)) {
            choice.folder = argument.mid(prefix.size());
            choice.fromOption = !choice.folder.isEmpty();
            if (!choice.fromOption)
                choice.error = QStringLiteral("The option --data-folder needs a folder.");
            continue;
        }
        choice.arguments.append(argument);
    }
    if (choice.fromOption) {
        choice.folder = QDir::cleanPath(QDir(choice.folder).absolutePath());
        return choice;
    }
    const bool portable = !isInstalledCopy(programFolder, isFolder) && isWritableFolder
                          && isWritableFolder(programFolder);
    choice.folder = QDir::cleanPath(portable ? programFolder : userDataFolder);
    return choice;
}

} // namespace lc
