#include "ConflictCopies.h"

#include "FileOperations.h"
#include "FileOps.h"
#include "base/MachineIdentity.h"

#include <QDir>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <array>

namespace lc {

namespace {

// Keeps a machine's name safe in a file name on every file system a sync engine may carry it to.
QString fileNameSafe(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const bool safe = c.isLetterOrNumber() || c == u'-' || c == u'_';
        out += safe ? c : QChar(u'_');
    }
    return out.isEmpty() ? QStringLiteral("unknown") : out.left(40);
}

struct Original {
    QString stem;
    QString suffix;
    int position;
};

const std::vector<Original> &originals()
{
    static const std::vector<Original> all = [] {
        std::vector<Original> list;
        for (int p = 1; p <= 20; ++p) {
            const QString name = categoryFileName(p);
            list.push_back({name.chopped(4), name.right(4), p});
        }
        list.push_back({QStringLiteral("Column1"), QStringLiteral(".xml"), 0});
        list.push_back({QStringLiteral("UserLite"), QStringLiteral(".xml"), 0});
        return list;
    }();
    return all;
}

// One shape of a conflict name: what stands between the original's stem and its suffix.
struct Shape {
    ConflictMaker maker;
    QRegularExpression pattern;
    int date;         // capture of the day
    bool compactDate; // yyyyMMdd, else yyyy-MM-dd
    int time;         // capture of HHmmss, 0 when the shape has none
    int device;       // capture of the device or user, 0 when none
};

const std::array<Shape, 5> &shapes()
{
    using RE = QRegularExpression;
    static const std::array<Shape, 5> all = {{
        {ConflictMaker::ThisProgram,
         RE(QStringLiteral(R"(^\.conflict-(\d{8})-(\d{6})-([\w-]{1,40})$)"), RE::UseUnicodePropertiesOption), 1, true,
         2, 3},
        {ConflictMaker::Syncthing, RE(QStringLiteral(R"(^\.sync-conflict-(\d{8})-(\d{6})(?:-([A-Z0-9]{7}))?$)")), 1,
         true, 2, 3},
        {ConflictMaker::NextcloudOrOwnCloud,
         RE(QStringLiteral(R"(^ \(conflicted copy (?:([^()]+?) )?(\d{4}-\d{2}-\d{2}) (\d{6})\)$)"),
            RE::CaseInsensitiveOption),
         2, false, 3, 1},
        {ConflictMaker::NextcloudOrOwnCloud, RE(QStringLiteral(R"(^_conflict-(\d{8})-(\d{6})$)")), 1, true, 2, 0},
        {ConflictMaker::CloudDrive,
         RE(QStringLiteral(R"(^ \(([^()]+?)['’]s conflicted copy (\d{4}-\d{2}-\d{2})(?: \(\d{1,4}\))?\)$)"),
            RE::CaseInsensitiveOption),
         2, false, 0, 1},
    }};
    return all;
}

std::optional<ConflictCopy> matchShapes(QStringView name, const Original &original, QStringView middle)
{
    for (const Shape &shape : shapes()) {
        const QRegularExpressionMatch m = shape.pattern.match(middle.toString());
        if (!m.hasMatch())
            continue;
        const QDate day = QDate::fromString(m.captured(shape.date), shape.compactDate ? QStringLiteral("yyyyMMdd")
                                                                                      : QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            return std::nullopt;
        QTime time(0, 0);
        if (shape.time) {
            time = QTime::fromString(m.captured(shape.time), QStringLiteral("HHmmss"));
            if (!time.isValid())
                return std::nullopt;
        }
        ConflictCopy copy;
        copy.fileName = name.toString();
        copy.originalName = original.stem + original.suffix;
        copy.categoryPosition = original.position;
        copy.maker = shape.maker;
        copy.when = QDateTime(day, time);
        copy.whenHasTime = shape.time != 0;
        copy.device = shape.device ? m.captured(shape.device) : QString();
        return copy;
    }
    return std::nullopt;
}

QString whatItIsAVersionOf(const ConflictCopy &copy, const QString &categoryName)
{
    if (copy.categoryPosition > 0) {
        const QString trimmed = categoryName.trimmed();
        if (trimmed.isEmpty())
            return QStringLiteral("the category at position %1 (file %2)")
                .arg(copy.categoryPosition)
                .arg(copy.originalName);
        return QStringLiteral("the category \"%1\" (position %2, file %3)")
            .arg(trimmed)
            .arg(copy.categoryPosition)
            .arg(copy.originalName);
    }
    if (copy.originalName == u"Column1.xml")
        return QStringLiteral("the category column (names and colours of the categories, file Column1.xml)");
    return QStringLiteral("the settings (file %1)").arg(copy.originalName);
}

} // namespace

QString conflictCopyName(const QString &fileName, const QDateTime &when, const QString &machineName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString suffix = dot > 0 ? fileName.mid(dot) : QString();
    return stem + u".conflict-" + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'-' + fileNameSafe(machineName)
           + suffix;
}

std::optional<ConflictCopy> recogniseConflictCopy(QStringView fileName)
{
    // Far longer than any shape: a file name of someone else's.
    if (fileName.size() > 200)
        return std::nullopt;
    for (const Original &original : originals()) {
        const qsizetype around = original.stem.size() + original.suffix.size();
        if (fileName.size() <= around || !fileName.startsWith(original.stem) || !fileName.endsWith(original.suffix))
            continue;
        const QStringView middle = fileName.sliced(original.stem.size(), fileName.size() - around);
        if (std::optional<ConflictCopy> copy = matchShapes(fileName, original, middle))
            return copy;
    }
    return std::nullopt;
}

QList<ConflictCopy> findConflictCopies(const QString &folder)
{
    QList<ConflictCopy> found;
    const std::optional<QStringList> names = fileops::fileNamesIn(folder);
    if (!names)
        return found;
    for (const QString &name : *names) {
        if (std::optional<ConflictCopy> copy = recogniseConflictCopy(name))
            found.append(*copy);
    }
    std::sort(found.begin(), found.end(),
              [](const ConflictCopy &a, const ConflictCopy &b) { return a.fileName < b.fileName; });
    return found;
}

QStringList swapConflictCopies(const QString &folder, int a, int b)
{
    QStringList renamed;
    if (a == b)
        return renamed;
    struct Move {
        QString from;
        QString to;
        QString aside;
    };
    QList<Move> moves;
    for (const ConflictCopy &copy : findConflictCopies(folder)) {
        if (copy.categoryPosition != a && copy.categoryPosition != b)
            continue;
        const QString ownBase = categoryFileName(copy.categoryPosition).chopped(4); // without ".lcw"
        const QString otherBase = categoryFileName(copy.categoryPosition == a ? b : a).chopped(4);
        if (!copy.fileName.startsWith(ownBase))
            continue;
        moves.append({copy.fileName, otherBase + copy.fileName.mid(ownBase.size()),
                      QStringLiteral(".conflict-copy-moving-%1.tmp").arg(QUuid::createUuid().toString(QUuid::WithoutBraces))});
    }
    // Out of the way first, so that no copy of a is renamed over one of b that waits its turn.
    QList<Move> aside;
    for (const Move &move : std::as_const(moves)) {
        if (fileops::rename(folder + move.from, folder + move.aside))
            aside.append(move);
    }
    AnnouncedConflictCopies announced(folder);
    for (const Move &move : std::as_const(aside)) {
        const bool free = !fileops::exists(folder + move.to);
        const QString name = free && fileops::rename(folder + move.aside, folder + move.to) ? move.to : move.from;
        if (name == move.from && !fileops::rename(folder + move.aside, folder + move.from))
            continue; // stays under the temporary name: the next start's leftovers do not touch it
        if (name == move.to) {
            renamed << move.to;
            if (announced.contains(move.from))
                announced.add(move.to);
        }
    }
    return renamed;
}

QString conflictMakerName(ConflictMaker maker)
{
    switch (maker) {
    case ConflictMaker::ThisProgram:
        return QStringLiteral("Leafcupboard Lite");
    case ConflictMaker::Syncthing:
        return QStringLiteral("Syncthing");
    case ConflictMaker::NextcloudOrOwnCloud:
        return QStringLiteral("Nextcloud or ownCloud");
    case ConflictMaker::CloudDrive:
        return QStringLiteral("A cloud drive");
    }
    return QStringLiteral("A sync program");
}

QString conflictCopyAnnouncement(const ConflictCopy &copy, const QString &folder, const QString &categoryName)
{
    QString made = conflictMakerName(copy.maker) + QStringLiteral(" made it");
    if (copy.when.isValid()) {
        made += u" on " + copy.when.date().toString(QStringLiteral("yyyy-MM-dd"));
        if (copy.whenHasTime)
            made += u" at " + copy.when.time().toString(QStringLiteral("HH:mm:ss"));
    }
    if (!copy.device.isEmpty()) {
        switch (copy.maker) {
        case ConflictMaker::ThisProgram:
            made += u", with the text from " + copy.device;
            break;
        case ConflictMaker::Syncthing:
            made += u", from the device with the ID " + copy.device;
            break;
        case ConflictMaker::NextcloudOrOwnCloud:
            made += u", for the user " + copy.device;
            break;
        case ConflictMaker::CloudDrive:
            made += u", from " + copy.device;
            break;
        }
    }
    made += copy.maker == ConflictMaker::ThisProgram
                ? QStringLiteral(": the file had been changed on two machines and the changes could not be merged.")
                : QStringLiteral(": the file had been changed on two machines before they could exchange it.");
    // Which of the two versions is where.
    const QString versions = copy.maker == ConflictMaker::ThisProgram
                                 ? QStringLiteral("The file itself keeps the other version; this copy holds the text "
                                                  "that could not be merged into it. It is kept here:")
                                 : QStringLiteral("The file itself keeps the version the sync engine chose; this "
                                                  "copy holds the other version. It is kept here:");
    QString text = u"A conflict copy of " + whatItIsAVersionOf(copy, categoryName) + u" was found.\r\n\r\n" + made
                   + u"\r\n\r\n" + versions + u"\r\n" + folder + copy.fileName + u"\r\n\r\nNothing has been deleted.";
    if (copy.categoryPosition > 0)
        text += QStringLiteral(" The search (F3) also looks into this copy.");
    text += QStringLiteral(" Copy what you still need from it; you may delete the file afterwards.");
    return text;
}

QString AnnouncedConflictCopies::listFile(const QString &dataFolder)
{
    return machine::perMachineFolder(dataFolder) + QStringLiteral("announced-conflicts.txt");
}

QSet<QString> AnnouncedConflictCopies::parse(QByteArrayView bytes)
{
    QSet<QString> names;
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            names.insert(line);
    }
    return names;
}

AnnouncedConflictCopies::AnnouncedConflictCopies(QString dataFolder)
    : m_dataFolder(std::move(dataFolder))
{
    if (const std::optional<QByteArray> bytes = fileops::readAll(listFile(m_dataFolder)))
        m_names = parse(*bytes);
}

void AnnouncedConflictCopies::refresh()
{
    if (const std::optional<QByteArray> bytes = fileops::readAll(listFile(m_dataFolder)))
        m_names.unite(parse(*bytes));
}

bool AnnouncedConflictCopies::add(const QString &fileName)
{
    // A list written by another run meanwhile is kept too.
    if (const std::optional<QByteArray> bytes = fileops::readAll(listFile(m_dataFolder)))
        m_names.unite(parse(*bytes));
    m_names.insert(fileName);
    QStringList sorted(m_names.begin(), m_names.end());
    sorted.sort();
    const QString list = listFile(m_dataFolder);
    if (!fileops::makeFolder(list.section(u'/', 0, -2)))
        return false;
    return fileops::writeFile(list, (sorted.join(u'\n') + u'\n').toUtf8());
}

} // namespace lc
