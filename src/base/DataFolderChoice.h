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

// Tells whether a folder exists (isFolder) or exists and may be written (isWritableFolder).
using FolderTest = std::function<bool(const QString &)>;

// The program's own files (the manual) in an install prefix, beside its bin folder.
inline constexpr QStringView kInstalledFilesFolder = u"share/leafcupboard-lite";

// The folder of the program's own files for a program in programFolder: <prefix>/share/leafcupboard-lite
// when programFolder is <prefix>/bin, else empty.
QString installedFilesFolder(const QString &programFolder);

// An installed copy runs from the bin folder of an install prefix whose share folder holds the
// program's files, as `cmake --install` and the Debian package lay it out. Such a folder may
// well be writable (~/.local/bin, or /usr/bin for root), but it is no place for notes.
bool isInstalledCopy(const QString &programFolder, const FolderTest &isFolder);

// The option wins; an installed copy keeps the notes in userDataFolder (the XDG data folder +
// "/leafcupboard-lite"); otherwise a program folder the user can write keeps them next to the
// program (a portable copy, as always), and one the user cannot write sends them to
// userDataFolder as well. arguments are those after the program name.
DataFolderChoice chooseDataFolder(const QStringList &arguments, const QString &programFolder,
                                  const FolderTest &isWritableFolder, const FolderTest &isFolder,
                                  const QString &userDataFolder);

} // namespace lc
