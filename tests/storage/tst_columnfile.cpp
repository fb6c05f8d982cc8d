#include "base/Messages.h"
#include "base/Seams.h"
#include "storage/CategoryFile.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/TaggedLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;
using fileops::Op;

namespace {

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(LC_TEST_DATA_DIR "/storage/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestColumnFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fixtureRoundTrip();
    void reader_data();
    void reader();
    void colorWords();
    void writerRetries_data();
    void writerRetries();
    void saveColumnDataAsksOnce();
    void saveColumn1OnlyWhenChanged();
    void loadColumnData_data();
    void loadColumnData();
    void lostNamesComeFromTheCategoryFiles_data();
    void lostNamesComeFromTheCategoryFiles();
    void namesOutsideTheCodePage();

private:
    QString path() const { return m_dir->filePath(QStringLiteral("Column1.xml")); }
    QString folder() const { return m_dir->path() + u'/'; }
    StorageSession session()
    {
        StorageSession s;
        s.emergencyExit = [this](bool show) { m_exits.append(show); };
        return s;
    }

    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<int> m_waits;
    QList<bool> m_exits;
};

void TestColumnFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_waits.clear();
    m_exits.clear();
    m_seams->wait = [this](int ms) { m_waits.append(ms); };
}

void TestColumnFile::cleanup()
{
    m_seams->wait = {};
}

void TestColumnFile::fixtureRoundTrip()
{
    const QByteArray bytes = fixture("Column1.xml");
    QCOMPARE(bytes.count("\r\n"), 84);
    const TColumn column = parseColumnFileBytes(bytes);
    QCOMPARE(column.columnInternalLoadSaveState, RESULT_LOADSAVEOKAY);
    QCOMPARE(column.columnCategories[0], (TCategory{QStringLiteral("Tutorial"), CATEGORYRED}));
    QCOMPARE(column.columnCategories[1].categoryName, QStringLiteral("Küche & Garten"));
    QCOMPARE(column.columnCategories[2].categoryName, QStringLiteral("Büro €"));
    QCOMPARE(column.columnCategories[3].categoryName, QStringLiteral("Ideen \"neu\""));
    QCOMPARE(column.columnCategories[4].categoryName, QString()); // an empty value is an empty name
    QCOMPARE(column.columnCategories[8].categoryColor, CATEGORYAQUA);
    QCOMPARE(serializeColumn(column), bytes);

    QVERIFY(fileops::writeFile(path(), bytes));
    QCOMPARE(loadColumnFile(path()), column);
}

void TestColumnFile::reader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("names");

    QByteArray ten = "<?xml?>\r\n<LeafcupboardColumn>\r\n";
    for (int i = 1; i <= 10; ++i)
        ten += "    <Category id = \"" + QByteArray::number(i) + "\" >\r\n        <CategoryName>  = \"N"
               + QByteArray::number(i) + "\" </CategoryName>\r\n        <CategoryColor> = \"RED\" </CategoryColor>\r\n"
               + "    </Category>\r\n";
    QStringList tenNames;
    for (int i = 1; i <= 20; ++i)
        tenNames.append(i <= 10 ? u'N' + QString::number(i) : QString());
    QTest::newRow("ten entries") << ten + "</LeafcupboardColumn>\r\n" << int(RESULT_ERRORPARSE) << tenNames;
    QTest::newRow("no closing root") << ten << int(RESULT_ERRORINDEX) << QStringList(20, QString());

    // Ids and tags are not looked at: swapped blocks swap the entries.
    QByteArray swapped = fixture("Column1.xml");
    swapped.replace("Tutorial", "@@")
        .replace("K\xfc"
                 "che & Garten",
                 "Tutorial")
        .replace("@@", "K\xfc"
                       "che & Garten");
    QStringList swappedNames;
    for (const TCategory &c : parseColumnFileBytes(fixture("Column1.xml")).columnCategories)
        swappedNames.append(c.categoryName);
    swappedNames.swapItemsAt(0, 1);
    QTest::newRow("swapped") << swapped << int(RESULT_LOADSAVEOKAY) << swappedNames;

    QByteArray noMarker = fixture("Column1.xml");
    noMarker.replace("<CategoryName>  = \"Tutorial\" </CategoryName>", "<CategoryName> Tutorial </CategoryName>");
    QStringList defaultName = swappedNames;
    defaultName.swapItemsAt(0, 1);
    defaultName[0] = QStringLiteral("1");
    QTest::newRow("line without marker") << noMarker << int(RESULT_LOADSAVEOKAY) << defaultName;
}

void TestColumnFile::reader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, state);
    QFETCH(QStringList, names);
    const TColumn column = parseColumnFileBytes(bytes);
    QCOMPARE(int(column.columnInternalLoadSaveState), state);
    QStringList read;
    for (const TCategory &c : column.columnCategories)
        read.append(c.categoryName);
    QCOMPARE(read, names);
}

void TestColumnFile::colorWords()
{
    QCOMPARE(categoryColorFromWord(u"RED"), CATEGORYRED);
    QCOMPARE(categoryColorFromWord(u"red"), CATEGORYNORMAL);
    QCOMPARE(categoryColorWord(9), QStringLiteral("NORMAL"));
    TColumn column;
    column.columnCategories[0].categoryColor = TCategoryColor(200);
    column.columnCategories[1].categoryName = QStringLiteral("a\r\nb");
    const QByteArray bytes = serializeColumn(column);
    QVERIFY(bytes.contains("    <Category id = \"1\" >\r\n        <CategoryName>  = \"\" </CategoryName>\r\n"
                           "        <CategoryColor> = \"NORMAL\" </CategoryColor>\r\n    </Category>\r\n"));
    QVERIFY(bytes.contains("<CategoryName>  = \"a  b\" </CategoryName>"));
    QCOMPARE(bytes.count("\r\n"), 84);

    ColumnTable table;
    table.column.columnCategories[4].categoryColor = CATEGORYPURPLE;
    QCOMPARE(getCategoryColorAsString(table, 5), QStringLiteral("PURPLE"));
    QCOMPARE(getCategoryColorAsString(table, 1), QStringLiteral("NORMAL"));
}

void TestColumnFile::writerRetries_data()
{
    QTest::addColumn<int>("failingWrites");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("waits");
    QTest::newRow("first write fails") << 1 << false << 0 << 1;
    QTest::newRow("both writes fail") << 2 << false << 1 << 1;
    QTest::newRow("already reported") << 1 << true << 1 << 0;
}

void TestColumnFile::writerRetries()
{
    QFETCH(int, failingWrites);
    QFETCH(bool, reported);
    QFETCH(int, result);
    QFETCH(int, waits);
    const QByteArray old = fixture("Column1.xml");
    QVERIFY(fileops::writeFile(path(), old));
    TColumn column;
    column.columnCategories[0].categoryName = QStringLiteral("new");
    int writes = 0;
    ScopedFault fault([&](Op o, const QString &) { return o == Op::Write && ++writes <= failingWrites; });
    QCOMPARE(saveColumnFile(column, path(), reported), result);
    QCOMPARE(m_waits, waits ? QList<int>{10000} : QList<int>{});
    QCOMPARE(readFile(path()), result == 0 ? serializeColumn(column) : old);
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
}

void TestColumnFile::saveColumnDataAsksOnce()
{
    messages::Recorder recorder;
    recorder.scriptAnswers({true, false});
    StorageSession s = session();
    TColumn column;
    {
        ScopedFault fault([](Op o, const QString &) { return o == Op::Rename; });
        saveColumnData(column, path(), s);
    }
    // Asked, Yes, asked again, No: then reported; no further question.
    QCOMPARE(recorder.texts(), (QStringList{couldNotSaveQuestion(path()), couldNotSaveQuestion(path())}));
    QVERIFY(s.saveErrorReported);
    saveColumnData(column, path(), s);
    QCOMPARE(recorder.entries().size(), 2);
    QVERIFY(!s.saveErrorReported);
    QCOMPARE(readFile(path()), serializeColumn(column));
}

void TestColumnFile::saveColumn1OnlyWhenChanged()
{
    StorageSession s = session();
    ColumnTable table;
    table.columnTimestamp = 42;
    saveColumn1(table, folder(), s);
    QVERIFY(!fileops::exists(path()));
    QCOMPARE(table.columnTimestamp, 42.0);

    table.columnChanged = true;
    table.column.columnCategories[19].categoryName = QStringLiteral("Last");
    QVERIFY(fileops::writeFile(path(), "x"));
    QVERIFY(fileops::setReadOnly(path(), true)); // the column's write lock
    saveColumn1(table, folder(), s);
    QVERIFY(!table.columnChanged);
    QCOMPARE(table.columnTimestamp, getFileTimestamp(path()));
    QVERIFY(!fileops::isReadOnly(path()));
    QCOMPARE(loadColumnFile(path()).columnCategories[19].categoryName, QStringLiteral("Last"));
}

void TestColumnFile::loadColumnData_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("repair");
    QTest::addColumn<QString>("name11");
    QTest::addColumn<bool>("written");
    QByteArray ten = fixture("Column1.xml");
    ten.truncate(ten.indexOf("    <Category id = \"11\" >"));
    ten += "</LeafcupboardColumn>\r\n";
    QTest::newRow("missing") << QByteArray() << false << "11" << true;
    QTest::newRow("damaged, repaired") << ten << true << "11" << true;
    QTest::newRow("damaged, declined") << ten << false << "" << false;
}

void TestColumnFile::loadColumnData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, repair);
    QFETCH(QString, name11);
    QFETCH(bool, written);
    if (!bytes.isEmpty())
        QVERIFY(fileops::writeFile(path(), bytes));
    messages::Recorder recorder;
    StorageSession s = session();
    QStringList asked;
    s.askToRepairFile = [&](const QString &, const QString &fileName, const QString &kind, TInternalLoadSaveState state,
                            const QString &message) -> bool {
        asked << fileName << kind << QString::number(state);
        if (!message.startsWith(u"File \"%s\" containts the names and colors of the category buttons"))
            asked << QStringLiteral("wrong message");
        if (repair)
            fileops::remove(path());
        return repair;
    };
    ColumnTable table;
    TColumn column;
    lc::loadColumnData(column, 1, path(), QStringLiteral("Column1.xml"), table, folder(), s);
    QCOMPARE(column.columnCategories[10].categoryName, name11);
    if (!bytes.isEmpty()) {
        QCOMPARE(asked, (QStringList{QStringLiteral("Column1.xml"), QStringLiteral("LeafcupboardColumn"),
                                     QStringLiteral("4")}));
        QCOMPARE(column.columnCategories[0].categoryName, QStringLiteral("Tutorial"));
    }
    QCOMPARE(fileops::exists(path()), written || !bytes.isEmpty());
    if (written) {
        QCOMPARE(table.column, column);
        QCOMPARE(loadColumnFile(path()).columnCategories[19].categoryName, QStringLiteral("20"));
    }
}

void TestColumnFile::lostNamesComeFromTheCategoryFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray ten = fixture("Column1.xml");
    ten.truncate(ten.indexOf("    <Category id = \"11\" >"));
    ten += "</LeafcupboardColumn>\r\n";
    QTest::newRow("damaged, repaired") << ten;
    QTest::newRow("missing") << QByteArray();
}

void TestColumnFile::lostNamesComeFromTheCategoryFiles()
{
    QFETCH(QByteArray, bytes);
    if (!bytes.isEmpty())
        QVERIFY(fileops::writeFile(path(), bytes));
    const QString polish = QString::fromUtf8("Plan zażółć 😀");
    CategoryDocument doc = defaultCategoryDocument();
    doc.pages[0].title.text = QStringLiteral("Text");
    doc.markedEmpty = false;
    // 1: the readable column name wins; 11: a name outside the code page; 12: an empty category's
    // short form holds no name; 13: a file an editor saved as UTF-8 with a byte-order mark;
    // 14: no file at all; 15: a damaged file; 16: an empty name stays unnamed.
    QVERIFY(fileops::writeFile(folder() + getCategoryFilenameFromIndex1to20(1), serializeCategory(doc, "Other")));
    QVERIFY(fileops::writeFile(folder() + getCategoryFilenameFromIndex1to20(11), serializeCategory(doc, polish)));
    QVERIFY(fileops::writeFile(folder() + getCategoryFilenameFromIndex1to20(12), shortFormCategoryBytes()));
    QByteArray utf8 = serializeCategory(doc, "Tea");
    utf8.replace("= \"Tea\"", QString::fromUtf8("= \"Tee ☕\"").toUtf8());
    QVERIFY(fileops::writeFile(folder() + getCategoryFilenameFromIndex1to20(13), QByteArray("\xEF\xBB\xBF" + utf8)));
    QVERIFY(fileops::writeFile(folder() + getCategoryFilenameFromIndex1to20(15), "garbage\r\n"));
    QVERIFY(fileops::writeFile(folder() + getCategoryFilenameFromIndex1to20(16), serializeCategory(doc, "")));

    messages::Recorder recorder;
    StorageSession s = session();
    s.askToRepairFile = [&](const QString &, const QString &, const QString &, TInternalLoadSaveState,
                            const QString &) {
        fileops::remove(path());
        return true;
    };
    ColumnTable table;
    TColumn column;
    lc::loadColumnData(column, 1, path(), QStringLiteral("Column1.xml"), table, folder(), s);
    const auto name = [&](int i) { return column.columnCategories[size_t(i - 1)].categoryName; };
    QCOMPARE(name(1), bytes.isEmpty() ? QStringLiteral("Other") : QStringLiteral("Tutorial"));
    QCOMPARE(name(11), polish);
    QCOMPARE(name(12), QStringLiteral("12"));
    QCOMPARE(name(13), QString::fromUtf8("Tee ☕"));
    QCOMPARE(name(14), QStringLiteral("14"));
    QCOMPARE(name(15), QStringLiteral("15"));
    QCOMPARE(name(16), QStringLiteral("16"));
    // The column file is written with them at once.
    QCOMPARE(loadColumnFile(path()).columnCategories, column.columnCategories);
}

void TestColumnFile::namesOutsideTheCodePage()
{
    TColumn column;
    const QStringList names{QString::fromUtf8("Plan zażółć"), QString::fromUtf8("Ж"),    QString::fromUtf8("😀 emoji"),
                            QStringLiteral("&#65; typed"),      QStringLiteral("AT&T"), QString::fromUtf8("Küche €")};
    for (int i = 0; i < names.size(); ++i)
        column.columnCategories[size_t(i)].categoryName = names[i];
    const QByteArray bytes = serializeColumn(column);
    QVERIFY(bytes.contains("<CategoryName>  = \"Plan za&#380;\xf3&#322;&#263;\" </CategoryName>"));
    QVERIFY(bytes.contains("= \"&#38;#65; typed\""));
    QVERIFY(bytes.contains("= \"AT&T\""));
    QCOMPARE(parseColumnFileBytes(bytes), column);
    QCOMPARE(serializeColumn(parseColumnFileBytes(bytes)), bytes);
}

QTEST_GUILESS_MAIN(TestColumnFile)
#include "tst_columnfile.moc"
