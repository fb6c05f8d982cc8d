#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Earlier versions of each category: after every save the content it replaced is kept,
// compressed, in the data folder (".leafcupboard-lite/versions/<position>/"), so that the
// versions travel with the notes when the folder is synced or copied. One immutable file a
// version, named by its UTC time, its content's hash and the machine that kept it: two machines
// never write the same file, so a sync engine has nothing to conflict over.
//
// Keeping a version never slows a save down and never makes one fail: the caller hands the
// bytes over and returns; compression, writing and pruning run on a worker thread, and whatever
// goes wrong there (a full disk) only leaves that version out.
namespace lc {

enum class VersionKind { Kept, ThisProgramConflictCopy, SyncEngineConflictCopy };

struct CategoryVersion {
    QString path;     // absolute path of the stored version file or conflict copy
    int position = 0; // the category position (1..20) it belongs to now
    QDateTime time;   // UTC: when this content was saved (the file's write time then)
    QString machine;  // machine name that saved it; empty when unknown
    VersionKind kind = VersionKind::Kept;
    qint64 storedBytes = 0;
    bool beforeRestore = false; // what a restore replaced (kept longer, see VersionRetention.h)
};

class VersionStore
{
public:
    // The budget is never set below this, however small the notes are.
    static constexpr qint64 kMinimumBudget = 32LL * 1024 * 1024;
    // The default budget: this many times the size of the category files.
    static constexpr int kBudgetPerNotesByte = 10;

    VersionStore(QString dataFolder, QString machineId, QString machineName);
    ~VersionStore();
    VersionStore(const VersionStore &) = delete;
    VersionStore &operator=(const VersionStore &) = delete;

    // The category at position was replaced by a save; replaced: the bytes it held, savedAt:
    // when they were saved. Returns at once; the write happens on a worker thread; never fails
    // the caller. Taken as saved by this machine.
    enum class ReplacedBy { Save, Restore }; // a restore of an earlier version: kept longer
    void keep(int position, QByteArray replaced, QDateTime savedAt, ReplacedBy by = ReplacedBy::Save);
    // The same, with the machine that saved the replaced bytes (empty: unknown).
    void keep(int position, QByteArray replaced, QDateTime savedAt, QString savedBy, ReplacedBy by = ReplacedBy::Save);
    void waitForWrites(); // tests, exit
    // Waits at most msecs; false when writes were still pending then.
    bool waitForWrites(int msecs);

    // newest first; includes the category's conflict copies (storage/ConflictCopies.h)
    QList<CategoryVersion> versions(int position) const;
    QList<CategoryVersion> allVersions() const; // every category's, newest first
    // The category file's bytes, uncompressed; none when damaged. With wanted given, a version
    // whose stored text index wanted turns down is not decompressed and gives none as well
    // (versions without an index, and conflict copies, are always read).
    using IndexFilter = std::function<bool(QByteArrayView index)>;
    std::optional<QByteArray> read(const CategoryVersion &version, const IndexFilter &wanted = {}) const;

    // What each kept version carries to make searches over many versions fast (a summary of
    // its texts, made by the layer that knows them); called on the worker thread with the
    // content, and with a flag that turns true when the version is wanted on disk at once (the
    // exit), whereupon it may give up and answer nothing. Set before the first keep().
    using Indexer = std::function<QByteArray(const QByteArray &content, const std::atomic_bool &hurry)>;
    void setIndexer(Indexer indexer);
    void swap(int a, int b); // categories a and b changed places (a move)
    // What the kept versions take on disk (conflict copies not counted): counted at the first
    // call, then as of the last thinning (versions another machine added since count from then).
    qint64 usedBytes() const;
    // What they may take: the user's budget, else kBudgetPerNotesByte times the category files,
    // at least kMinimumBudget.
    qint64 budgetBytes() const;

    // The user's own budget; 0 goes back to the default (kBudgetPerNotesByte times the notes,
    // at least kMinimumBudget).
    void setBudgetBytes(qint64 bytes);
    // The position (1..20) of the category file at path when it is one of this data folder's,
    // else 0.
    int positionOf(const QString &path) const;
    // The folder all versions live in (with a trailing '/').
    QString folder() const;
    // Retention runs against this clock (tests); unset: the current time.
    void setClock(std::function<QDateTime()> now);

    // The file name a version gets, and what a name tells (nothing for a name of no version).
    struct NameParts {
        QDateTime time; // UTC, to the millisecond
        quint64 hash = 0;
        QString keeperId;           // the machine that wrote the file
        QString savedBy;            // the machine that saved the content; empty when unknown
        bool beforeRestore = false; // the name ends in ".before-restore" before the suffix
    };
    static QString versionFileName(const NameParts &parts);
    static std::optional<NameParts> parseVersionFileName(const QString &fileName);
    // The compressed file of a version (with its index, when given), its content back (none when
    // damaged), and its index (empty when it has none or it is damaged).
    static QByteArray encodeVersion(const QByteArray &content, QByteArrayView index = {});
    static std::optional<QByteArray> decodeVersion(const QByteArray &stored);
    static QByteArrayView indexOfVersion(QByteArrayView stored);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace lc
