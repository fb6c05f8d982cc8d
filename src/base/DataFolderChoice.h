#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace lc {

// Where the notes live, decided once at start from the command line and the program's folder.
struct DataFolderChoice {
    QString folder;          // the data folder, without a trailing slash
    QStringList arguments;   // the command line without the data folder option (so "-m" stays first)
    bool fromOption = false; // named with --data-folder
    QString error;           // the option was given without a folder
};

// The option that names the data folder: "--data-folder DIR" or "--data-folder=DIR".
inline constexpr QStringView kDataFolderOption = u"--data-folder";

// The option wins; otherwise a program folder the user can write keeps the notes next to the
// program (a portable copy, as always); an installed copy, whose folder is not writable, keeps
// them in userDataFolder (the XDG data folder + "/leafcupboard-lite").
// arguments are those after the program name.
DataFolderChoice chooseDataFolder(const QStringList &arguments, const QString &programFolder,
                                  const std::function<bool(const QString &)> &isWritableFolder,
                                  const QString &userDataFolder);

} // namespace lc
