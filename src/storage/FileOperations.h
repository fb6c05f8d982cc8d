#pragma once

#include "base/Seams.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace lc {

constexpr int kCategoryCount = 20;

// The data folder (the dataFolder seam: the folder of the executable, fixed at start before any
// file is read), cleaned and with a trailing '/'; empty while none is set.
QString dataFolder();

// "01-07-Category.lcw" for position 7.
QString categoryFileName(int position);
// The name for positions 1..20; any other position gives "Not Available" and an error box.
QString getCategoryFilenameFromIndex1to20(int position);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
QString getNewGUIDString();
// folder + prefix + "_" + GUID + ".tmp": created empty, or just named. "ERROR" on failure.
QString createUniqueTempFile(const QString &folder, const QString &prefix);
QString getUniqueTempFileName(const QString &folder, const QString &prefix);
// The prefix of the temporary files saves write; createUniqueTempFile adds this machine's id and
// the process's id after the GUID: "LeafcupboardTempFile_{GUID}.<machine id>.<pid>.tmp".
inline constexpr QStringView kSaveTempPrefix = u"LeafcupboardTempFile";
// Who made a save's temporary file, as its name says; none for names made before names carried
// it.
struct TempFileOwner {
    QString machineId;
    qint64 processId = 0;
};
std::optional<TempFileOwner> tempFileOwner(const QString &fileName);
// "Rename_" + GUID + ".tmp", the same name for the whole run.
QString GetRenameFileName();

// Last-write time in local time as days since 1899-12-30 with the time of day as fraction;
// -1 for a missing file.
double getFileTimestamp(const QString &fileName);
// MD5 of the file as 32 upper-case hex digits; nothing when the file cannot be read.
std::optional<QString> getFileMD5Hash(const QString &fileName);

bool setFileReadOnly(const QString &fileName, bool readOnly);
bool isFileReadOnly(const QString &fileName);

// Whether the folder holds anything of the program's: its settings, column or category files,
// or a temporary file of a save under way. The retry waits of the loaders wait for another copy
// to finish writing one of them; in a folder without any there is nothing to wait for. A folder
// that cannot be listed counts as holding some.
bool folderHoldsProgramFiles(const QString &folder);

// The folder above the path's folder, with a trailing '/'; empty on failure.
QString getParentFolder(const QString &path);

// 0 when files can be created, have their attributes changed, be written, read and deleted in
// folder; otherwise the number of the first step that failed (1..5).
int testFileRightsInFolder(const QString &folder);
// The error box for a rights test result; nothing for 0. language 1 is English.
void showRightsProblem(int result, const QString &folder, int language = 1);
QString rightsProblemText(int result, const QString &folder, int language = 1);

// The desktop seam (base/Seams.h), as the storage code uses it.
// On shows the busy cursor, off removes it; nothing counts nesting.
void setHourglassCursor(bool on);
// Shows path's folder in the file manager, with the file selected when select is set and the
// file exists.
void openFolderInExplorer(const QString &path, bool select);
// Hands a document, folder or address to the desktop to open.
void shellOpenFile(const QString &target);

} // namespace lc
