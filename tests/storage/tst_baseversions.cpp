// The versions a merge starts from: what this copy last read or wrote of each file, kept in
// memory and in this machine's own folder, following the files when a category moves.
#include "storage/BaseVersions.h"
#include "storage/FileOps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;

class TestBaseVersions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void rememberedBaseSurvivesANewInstance();
    void swapFollowsTheFiles_data();
    void swapFollowsTheFiles();
    void damagedOrMissingBaseIsNoBase_data();
    void damagedOrMissingBaseIsNoBase();
    void unwritableFolderKeepsTheBaseInMemory();
    void readBaseGoesToDiskWithTheNextWrite();

private:
    DiskVersion versionOf(const QString &fileName, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data;
    QString m_folder;
};

void TestBaseVersions::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = m_dir->path() + u'/';
    m_folder = m_data + u".leafcupboard-lite/machines/m1/base/";
}

DiskVersion TestBaseVersions::versionOf(const QString &fileName, const QByteArray &bytes)
{
    fileops::writeFile(m_data + fileName, bytes);
    return DiskVersion::of(m_data + fileName, bytes);
}

void TestBaseVersions::rememberedBaseSurvivesANewInstance()
{
    const QByteArray bytes("category bytes\r\n\0with a NUL and\rlone CR", 38);
    const DiskVersion version = versionOf(QStringLiteral("01-03-Category.lcw"), bytes);
    {
        BaseVersions bases(m_folder);
        QCOMPARE(bases.base(QStringLiteral("01-03-Category.lcw")), std::nullopt);
        QVERIFY(!bases.version(QStringLiteral("01-03-Category.lcw")).known);
        bases.remember(QStringLiteral("01-03-Category.lcw"), bytes, version);
        QCOMPARE(bases.base(QStringLiteral("01-03-Category.lcw")), bytes);
        // A later version replaces the earlier one.
        const QByteArray later("later bytes");
        bases.remember(QStringLiteral("01-03-Category.lcw"), later, versionOf("01-03-Category.lcw", later));
        QCOMPARE(bases.base(QStringLiteral("01-03-Category.lcw")), later);
        // The one before stays known for this run (a conflict copy may have been made from it);
        // the same version again changes nothing.
        QCOMPARE(bases.earlier(QStringLiteral("01-03-Category.lcw")), bytes);
        bases.remember(QStringLiteral("01-03-Category.lcw"), later, versionOf("01-03-Category.lcw", later));
        QCOMPARE(bases.earlier(QStringLiteral("01-03-Category.lcw")), bytes);
        bases.remember(QStringLiteral("01-03-Category.lcw"), bytes, version);
        QCOMPARE(bases.earlier(QStringLiteral("01-03-Category.lcw")), later);
        QCOMPARE(bases.earlier(QStringLiteral("01-04-Category.lcw")), std::nullopt);
    }
    BaseVersions again(m_folder);
    QCOMPARE(again.base(QStringLiteral("01-03-Category.lcw")), bytes);
    QCOMPARE(again.version(QStringLiteral("01-03-Category.lcw")), version);
    QCOMPARE(again.base(QStringLiteral("01-04-Category.lcw")), std::nullopt);
    // Nothing is left behind but the kept base itself.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{"01-03-Category.lcw"});
}

void TestBaseVersions::swapFollowsTheFiles_data()
{
    QTest::addColumn<bool>("bothKnown");
    QTest::addColumn<bool>("restart");
    QTest::newRow("both known") << true << false;
    QTest::newRow("one known") << false << false;
    QTest::newRow("both known, after a restart") << true << true;
    QTest::newRow("one known, after a restart") << false << true;
}

void TestBaseVersions::swapFollowsTheFiles()
{
    QFETCH(bool, bothKnown);
    QFETCH(bool, restart);
    const QString a = QStringLiteral("01-03-Category.lcw");
    const QString b = QStringLiteral("01-04-Category.lcw");
    const QByteArray bytesA("three"), bytesB("four");
    auto bases = std::make_unique<BaseVersions>(m_folder);
    bases->remember(a, bytesA, versionOf(a, bytesA));
    if (bothKnown)
        bases->remember(b, bytesB, versionOf(b, bytesB));
    bases->swap(a, b);
    if (restart)
        bases = std::make_unique<BaseVersions>(m_folder);
    QCOMPARE(bases->base(b), bytesA);
    QCOMPARE(bases->base(a), bothKnown ? std::optional<QByteArray>(bytesB) : std::nullopt);
    QCOMPARE(bases->version(b).hash, contentHash(bytesA));
    if (!restart) {
        // The version before each base follows it too.
        bases->remember(a, bytesA, versionOf(a, bytesA));
        QCOMPARE(bases->earlier(a), bothKnown ? std::optional<QByteArray>(bytesB) : std::nullopt);
        bases->swap(a, b);
        QCOMPARE(bases->earlier(b), bothKnown ? std::optional<QByteArray>(bytesB) : std::nullopt);
        QCOMPARE(bases->earlier(a), std::nullopt);
    }
}

void TestBaseVersions::damagedOrMissingBaseIsNoBase_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("removed") << "remove";
    QTest::newRow("cut short") << "cut";
    QTest::newRow("a byte changed") << "flip";
    QTest::newRow("header unreadable") << "header";
    QTest::newRow("empty") << "empty";
}

void TestBaseVersions::damagedOrMissingBaseIsNoBase()
{
    QFETCH(QString, damage);
    const QString name = QStringLiteral("Column1.xml");
    const QByteArray bytes("the column as read\r\n");
    BaseVersions(m_folder).remember(name, bytes, versionOf(name, bytes));
    const QString kept = m_folder + name;
    QByteArray data = *fileops::readAll(kept);
    if (damage == u"remove")
        QVERIFY(QFile::remove(kept));
    else if (damage == u"cut")
        fileops::writeFile(kept, data.chopped(3));
    else if (damage == u"flip")
        fileops::writeFile(kept, data.replace("read", "reed"));
    else if (damage == u"header")
        fileops::writeFile(kept, data.replace("LeafcupboardBase 1", "LeafcupboardBase ?"));
    else
        fileops::writeFile(kept, QByteArray());
    BaseVersions again(m_folder);
    QCOMPARE(again.base(name), std::nullopt);
    QVERIFY(!again.version(name).known);
    // Remembering anew keeps it whole again.
    again.remember(name, bytes, versionOf(name, bytes));
    QCOMPARE(BaseVersions(m_folder).base(name), bytes);
}

void TestBaseVersions::unwritableFolderKeepsTheBaseInMemory()
{
    // A file where the folder should be: nothing can be kept on disk.
    fileops::writeFile(m_data + u".leafcupboard-lite", QByteArray("in the way"));
    BaseVersions bases(m_folder);
    const QByteArray bytes("bytes");
    bases.remember(QStringLiteral("01-01-Category.lcw"), bytes, versionOf("01-01-Category.lcw", bytes));
    QCOMPARE(bases.base(QStringLiteral("01-01-Category.lcw")), bytes);
    QCOMPARE(BaseVersions(m_folder).base(QStringLiteral("01-01-Category.lcw")), std::nullopt);
}

void TestBaseVersions::readBaseGoesToDiskWithTheNextWrite()
{
    const QByteArray column("column as read"), category("category as written");
    BaseVersions bases(m_folder);
    bases.remember(QStringLiteral("Column1.xml"), column, versionOf("Column1.xml", column), BaseVersions::Keep::Later);
    // Only read: in memory, nothing on disk (a run that only reads writes nothing).
    QCOMPARE(bases.base(QStringLiteral("Column1.xml")), column);
    QVERIFY(!QDir(m_data + u".leafcupboard-lite").exists());
    // The next base kept at once takes it along.
    bases.remember(QStringLiteral("01-02-Category.lcw"), category, versionOf("01-02-Category.lcw", category));
    BaseVersions again(m_folder);
    QCOMPARE(again.base(QStringLiteral("Column1.xml")), column);
    QCOMPARE(again.base(QStringLiteral("01-02-Category.lcw")), category);
}

QTEST_GUILESS_MAIN(TestBaseVersions)
#include "tst_baseversions.moc"
