#include "DataFolderChoice.h"

#include <QDir>

namespace lc {

DataFolderChoice chooseDataFolder(const QStringList &arguments, const QString &programFolder,
                                  const std::function<bool(const QString &)> &isWritableFolder,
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
    const bool portable = isWritableFolder && isWritableFolder(programFolder);
    choice.folder = QDir::cleanPath(portable ? programFolder : userDataFolder);
    return choice;
}

} // namespace lc
