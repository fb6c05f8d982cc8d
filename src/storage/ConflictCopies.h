#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace lc {

// The name of a conflict copy this program writes beside fileName (a category or column file,
// without folder) when another copy's version could not be merged: the file's own name, then
// ".conflict-", the local date and time, the machine whose text it holds, and the file's suffix,
// e.g. "01-03-Category.conflict-20261213-104200-LAPTOP.lcw". It never reads as a category file.
QString conflictCopyName(const QString &fileName, const QDateTime &when, const QString &machineName);

// Who made a conflict copy, as its name tells.
enum class ConflictMaker {
    ThisProgram,         // "<name>.conflict-<yyyyMMdd>-<HHmmss>-<machine><suffix>"
    Syncthing,           // "<name>.sync-conflict-<yyyyMMdd>-<HHmmss>[-<device>]<suffix>"
    NextcloudOrOwnCloud, // "<name> (conflicted copy [<user> ]<yyyy-MM-dd> <HHmmss>)<suffix>",
                         // and the older "<name>_conflict-<yyyyMMdd>-<HHmmss><suffix>"
    CloudDrive,          // "<name> (<who>'s conflicted copy <yyyy-MM-dd>[ (<n>)])<suffix>"
};

// What a conflict copy's name says: the file of this program it is a version of, who made it,
// and when and where, as far as the name tells.
struct ConflictCopy {
    QString fileName;         // the copy's own name, without folder
    QString originalName;     // "01-03-Category.lcw", "Column1.xml" or "UserLite.xml"
    int categoryPosition = 0; // 1..20 for a category file, else 0
    ConflictMaker maker = ConflictMaker::ThisProgram;
    QDateTime when;           // local time; invalid when the name does not tell
    bool whenHasTime = false; // false: only the day is known
    QString device;           // machine, device id or user the name gives, else empty
    friend bool operator==(const ConflictCopy &, const ConflictCopy &) = default;
};

// The conflict copy of a category, column or settings file that fileName (without folder) names,
// or none. Only shapes that say "conflict" count: a sync engine's plain numbered copy
// ("01-01-Category (1).lcw") could be anything and is not taken for one.
std::optional<ConflictCopy> recogniseConflictCopy(QStringView fileName);

// The conflict copies in folder (with a trailing '/'), sorted by name. An unreadable folder has none.
QList<ConflictCopy> findConflictCopies(const QString &folder);

// How the user knows the maker, at the start of a sentence: "Syncthing", "A cloud drive", ...
QString conflictMakerName(ConflictMaker maker);

// The message that tells the user about a conflict copy found in folder: what it is a version
// of (categoryName: the column's name of that category, for a category's copy), who made it and
// when, where it is, and that it is kept and searched.
QString conflictCopyAnnouncement(const ConflictCopy &copy, const QString &folder, const QString &categoryName);

// Categories a and b changed places (a move): their conflict copies in folder change names with
// them, "01-03-Category…" becoming "01-04-Category…", so that each copy stays with the notes it
// is a version of. One that cannot be renamed keeps its name (and its place in the list of the
// other position); a renamed copy this machine has told about counts as told. Answers the new
// names of the copies renamed.
QStringList swapConflictCopies(const QString &folder, int a, int b);

// The conflict copies this machine has told its user about, one file name a line (UTF-8), kept
// in the machine's own folder inside the data folder so that each machine tells its own user.
class AnnouncedConflictCopies
{
public:
    // The list file of this machine for dataFolder (with a trailing '/').
    static QString listFile(const QString &dataFolder);
    static QSet<QString> parse(QByteArrayView bytes);

    explicit AnnouncedConflictCopies(QString dataFolder);
    bool contains(const QString &fileName) const { return m_names.contains(fileName); }
    // Takes in what was added to the list since it was read (a conflict copy this program wrote
    // and told at once, or another run's).
    void refresh();
    // Adds the name and writes the list; false when it could not be written (the name still
    // counts as told for this run).
    bool add(const QString &fileName);

private:
    QString m_dataFolder;
    QSet<QString> m_names;
};

} // namespace lc
