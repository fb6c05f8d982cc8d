#include "ColumnFile.h"

#include "BaseVersions.h"
#include "GuardedSave.h"

#include "CategoryDocument.h"
#include "CategoryWriter.h"
#include "CategoryFile.h"
#include "CategoryReader.h"
#include "base/Cp1252.h"
#include "FileOperations.h"
#include "FileOps.h"
#include "base/Messages.h"
#include "TaggedLine.h"

namespace lc {

namespace {

constexpr std::array<const char16_t *, 9> kColorWords{
    u"NORMAL", u"RED", u"GREEN", u"BLUE", u"YELLOW", u"ORANGE", u"GRAY", u"PURPLE", u"AQUA",
};

} // namespace

void resetColumn(TColumn &column)
{
    column = TColumn{};
}

QString categoryColorWord(int color)
{
    if (color < 0 || color > 8)
        return QStringLiteral("NORMAL");
    return QString::fromUtf16(kColorWords[size_t(color)]);
}

TCategoryColor categoryColorFromWord(QStringView text)
{
    for (size_t i = 0; i < kColorWords.size(); ++i) {
        if (text == QStringView(kColorWords[i]))
            return TCategoryColor(i);
    }
    return CATEGORYNORMAL;
}

TColumn parseColumnLines(const QStringList &lines, TInternalLoadSaveState loadState)
{
    TColumn column;
    column.columnInternalLoadSaveState = loadState;
    if (loadState != RESULT_LOADSAVEOKAY)
        return column;
    for (int i = 1; i <= 20; ++i) {
        const int nameLine = 4 * (i - 1) + 1;
        if (nameLine + 1 >= lines.size()) {
            column.columnInternalLoadSaveState = RESULT_ERRORPARSE;
            continue;
        }
        TCategory &entry = column.columnCategories[size_t(i - 1)];
        entry.categoryName = getXMLStringValue(lines[nameLine], QString::number(i));
        entry.categoryColor = categoryColorFromWord(getXMLStringValue(lines[nameLine + 1], QStringLiteral("NORMAL")));
    }
    return column;
}

TColumn parseColumnFileBytes(QByteArrayView bytes)
{
    const TXMLLoadResult loaded = linesAfterRoot(bytes, QStringLiteral("LeafcupboardColumn"));
    return parseColumnLines(loaded.lines, loaded.state);
}

TColumn loadColumnFile(const QString &fileName, int retryWaitMs)
{
    const TXMLLoadResult loaded = loadXMLFile(fileName, QStringLiteral("LeafcupboardColumn"), retryWaitMs);
    return parseColumnLines(loaded.lines, loaded.state);
}

QByteArray serializeColumn(const TColumn &column)
{
    QByteArray out;
    out.reserve(4096);
    out += "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
    out += "<!-- Leafcupboard Column 1.0 - Do not change! -->\r\n";
    out += "<LeafcupboardColumn>\r\n";
    for (int i = 1; i <= 20; ++i) {
        const TCategory &entry = column.columnCategories[size_t(i - 1)];
        out += "    <Category id = \"" + QByteArray::number(i) + "\" >\r\n";
        out += "        <CategoryName>  = \"";
        out += cp1252::encode(singleLineValue(entry.categoryName));
        out += "\" </CategoryName>\r\n";
        out += "        <CategoryColor> = \"";
        out += categoryColorWord(entry.categoryColor).toLatin1();
        out += "\" </CategoryColor>\r\n";
        out += "    </Category>\r\n";
    }
    out += "</LeafcupboardColumn>\r\n";
    return out;
}

int saveColumnFile(const TColumn &column, const QString &fileName, bool reported,
                   const std::function<bool()> &stillUnchanged)
{
    const QByteArray bytes = serializeColumn(column);
    QString temp = writeTempFileNextTo(fileName, QStringLiteral("Column"), bytes);
    if (temp.isEmpty() && !reported) {
        waitWithHourglass(10000);
        temp = writeTempFileNextTo(fileName, QStringLiteral("Column"), bytes);
    }
    if (temp.isEmpty())
        return 1;
    if (stillUnchanged && !stillUnchanged()) {
        fileops::remove(temp);
        return 2;
    }
    // Also drops the column's write lock: the new file is not read-only.
    fileops::setReadOnly(fileName, false);
    if (!fileops::replace(temp, fileName)) {
        fileops::remove(temp);
        return 1;
    }
    return 0;
}

void takeNamesFromCategoryFiles(TColumn &column, const QString &dataFolder)
{
    for (int i = 1; i <= 20; ++i) {
        TCategory &entry = column.columnCategories[size_t(i - 1)];
        if (!entry.categoryName.isEmpty())
            continue;
        const std::optional<QByteArray> bytes = fileops::readAll(dataFolder + getCategoryFilenameFromIndex1to20(i));
        if (!bytes)
            continue;
        if (const std::optional<QString> name = categoryNameInFile(*bytes))
            entry.categoryName = *name;
    }
}

TColumn fillMissingColumnNames(int n, TColumn column, ColumnTable &table, const QString &dataFolder,
                               StorageSession &session)
{
    // Every category file holds its category's name: a lost or damaged column file takes the
    // names from there before it numbers the rest, so that no name is lost (and the next save
    // of a category does not write the number into it).
    takeNamesFromCategoryFiles(column, dataFolder);
    for (int i = 1; i <= 20; ++i) {
        TCategory &entry = column.columnCategories[size_t(i - 1)];
        if (entry.categoryName.isEmpty()) {
            entry.categoryName = QString::number(i);
            entry.categoryColor = CATEGORYNORMAL;
        }
    }
    if (n == 1) {
        table.column = column;
        table.columnChanged = true;
        saveColumn1(table, dataFolder, session);
    }
    return column;
}

void loadColumnData(TColumn &column, int n, const QString &fullName, const QString &fileName, ColumnTable &table,
                    const QString &dataFolder, StorageSession &session)
{
    column = loadColumnFile(fullName);
    switch (column.columnInternalLoadSaveState) {
    case RESULT_LOADSAVEOKAY:
        return;
    case RESULT_ERRORLOCKED:
        messages::error(loadLockedMessage(fullName));
        session.callEmergencyExit(false);
        return;
    case RESULT_ERRORNOTEXISTS:
        column = fillMissingColumnNames(n, column, table, dataFolder, session);
        return;
    case RESULT_ERRORINDEX:
    case RESULT_ERRORPARSE:
    case RESULT_ERROREMPTY: {
        const QString message = QStringLiteral(
            "File \"%s\" containts the names and colors of the category buttons (the buttons on the right side), "
            "but does not contain notes or data.\r\n\r\nThis error has been found:\r\n%s");
        const bool moved = session.askToRepairFile
                           && session.askToRepairFile(fullName, fileName, QStringLiteral("LeafcupboardColumn"),
                                                      column.columnInternalLoadSaveState, message);
        if (moved)
            column = fillMissingColumnNames(n, column, table, dataFolder, session);
        return;
    }
    }
}

void saveColumnData(const TColumn &column, const QString &fullName, StorageSession &session)
{
    int result = 1;
    try {
        result = saveColumnFile(column, fullName, session.saveErrorReported);
    } catch (...) {
        result = 1;
    }
    if (result == 0) {
        session.saveErrorReported = false;
        return;
    }
    if (session.saveErrorReported)
        return;
    try {
        if (messages::confirmation(couldNotSaveQuestion(fullName)))
            saveColumnData(column, fullName, session);
        session.saveErrorReported = true;
    } catch (...) {
        messages::error(loadLockedMessage(fullName));
        session.callEmergencyExit(true);
    }
}

namespace {

// saveColumnData with the check before the replace: another copy's column is merged, not
// overwritten.
void saveColumnDataGuarded(ColumnTable &table, const QString &fullName, StorageSession &session)
{
    const std::optional<QByteArray> base = session.bases ? session.bases->base(QStringLiteral("Column1.xml")) : std::nullopt;
    GuardedColumnSave saved;
    try {
        saved = saveColumnGuarded(table.column, fullName, base, table.columnVersion, session);
    } catch (...) {
        saved.result = 1;
    }
    if (saved.result == 0) {
        session.saveErrorReported = false;
        table.column = saved.merged;
        if (session.bases)
            session.bases->remember(QStringLiteral("Column1.xml"), saved.written, saved.version);
        if (!saved.conflictCopy.isEmpty())
            messages::information(columnConflictMessage(saved));
        return;
    }
    if (session.saveErrorReported)
        return;
    try {
        if (messages::confirmation(couldNotSaveQuestion(fullName)))
            saveColumnDataGuarded(table, fullName, session);
        session.saveErrorReported = true;
    } catch (...) {
        messages::error(loadLockedMessage(fullName));
        session.callEmergencyExit(true);
    }
}

} // namespace

void saveColumn1(ColumnTable &table, const QString &dataFolder, StorageSession &session)
{
    if (!table.columnChanged)
        return;
    const QString fileName = dataFolder + u"Column1.xml";
    if (table.columnVersion.known) {
        saveColumnDataGuarded(table, fileName, session);
        table.columnTimestamp = getFileTimestamp(fileName);
        table.columnChanged = false;
        return;
    }
    saveColumnData(table.column, fileName, session);
    table.columnTimestamp = getFileTimestamp(fileName);
    table.columnChanged = false;
}

QString getCategoryColorAsString(const ColumnTable &table, int currentCategory)
{
    if (currentCategory < 1 || currentCategory > 20)
        return QStringLiteral("NORMAL");
    return categoryColorWord(table.column.columnCategories[size_t(currentCategory - 1)].categoryColor);
}

} // namespace lc
