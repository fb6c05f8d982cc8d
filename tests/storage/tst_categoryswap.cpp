#include "CategorySwapTesting.h"

#include "base/Messages.h"
#include "base/Seams.h"
#include "storage/CategorySwap.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;
using namespace lc::testing;
using fileops::Op;
using Outcome = CategorySwapResult::Outcome;
using Reason = CategorySwapResult::Reason;
using State = CategorySwapResult::State;

Q_DECLARE_METATYPE(lc::CategorySwapResult::Outcome)
Q_DECLARE_METATYPE(lc::CategorySwapResult::State)

namespace {

// Real checksums, with the answers of some calls (1-based) replaced; "none" means unreadable.
ChecksumFn fakeChecksums(QMap<int, QString> replaced, int *calls = nullptr)
{
    auto count = std::make_shared<int>(0);
    return [count, replaced, calls](const QString &file) -> std::optional<QString> {
        ++*count;
        if (calls)
            *calls = *count;
        std::optional<QString> real = getFileMD5Hash(file);
        if (!replaced.contains(*count))
            return real;
        const QString v = replaced.value(*count);
        if (v == "none")
            return std::nullopt;
        // "=A0" and "=B0" stand for the files' checksums before the swap, given by the test.
        return v;
    };
}

} // namespace

// The file work of moving a category by one position: two files change places through a
// temporary name, checked by MD5, undone when a step fails.
class TestCategorySwap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void swapExchangesFiles();
    void identicalFilesSwapQuietly();
    void renameFailures_data();
    void renameFailures();
    void checksums_data();
    void checksums();
    void unreadableFileStopsBeforeAnything();

private:
    QString md5(int position) const { return *getFileMD5Hash(path(position)); }

    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCategorySwap::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_seams->dataFolder = m_dir->path();
    writeCategories(1, 20);
}

void TestCategorySwap::swapExchangesFiles()
{
    // This copy's own lock on category 3 is dropped by the swap.
    QVERIFY(setFileReadOnly(path(3), true));
    QMap<QString, QByteArray> expected = folder();
    std::swap(expected[categoryFileName(3)], expected[categoryFileName(4)]);

    messages::Recorder recorder;
    const CategorySwapResult result = swapCategoryFiles(3, 4);
    QCOMPARE(result.outcome, Outcome::Swapped);
    QVERIFY(!result.warned);
    QCOMPARE(recorder.texts(), QStringList());
    QCOMPARE(folder(), expected); // no temporary file left either
    QVERIFY(!isFileReadOnly(path(3)));
    QVERIFY(!isFileReadOnly(path(4)));
}

void TestCategorySwap::identicalFilesSwapQuietly()
{
    QFile f(path(7));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content(8));
    f.close();
    const QMap<QString, QByteArray> before = folder();
    messages::Recorder recorder;
    QCOMPARE(swapCategoryFiles(8, 7).outcome, Outcome::Swapped);
    QCOMPARE(recorder.texts(), QStringList());
    QCOMPARE(folder(), before);
}

void TestCategorySwap::renameFailures_data()
{
    QTest::addColumn<QList<int>>("failing");
    QTest::addColumn<bool>("attributes");
    QTest::addColumn<QStringList>("messages");
    // Where the bytes of A (position 3) and B (position 4) end up; "T" is the temporary name.
    QTest::addColumn<QString>("aAt");
    QTest::addColumn<QString>("bAt");
    QTest::addColumn<int>("fatal");
    QTest::addColumn<State>("state");

    QTest::newRow("attributes") << QList<int>{} << true << QStringList{"F1"} << "A"
                                << "B" << 1 << State::Restored;
    QTest::newRow("step 3: B to T") << QList<int>{1} << false << QStringList{"F2"} << "A"
                                    << "B" << 2 << State::Restored;
    QTest::newRow("step 4: A to B") << QList<int>{2} << false << QStringList{"F2"} << "A"
                                    << "B" << 2 << State::Restored;
    QTest::newRow("step 5: T to A") << QList<int>{3} << false << QStringList{"F3"} << "A"
                                    << "B" << 3 << State::Restored;
    QTest::newRow("step 5, second undo fails") << QList<int>{3, 5} << false << QStringList{"F3", "exception"} << "A"
                                               << "T" << 3 << State::Unknown;
    // When an undo fails too, the bytes are kept under the temporary name, never lost.
    QTest::newRow("step 4 and its undo") << QList<int>{2, 3} << false << QStringList{"F2", "exception"} << "A"
                                         << "T" << 2 << State::Unknown;
    QTest::newRow("step 5 and its first undo") << QList<int>{3, 4} << false << QStringList{"F3", "exception"} << "B"
                                               << "T" << 3 << State::Unknown;
}

void TestCategorySwap::renameFailures()
{
    QFETCH(QList<int>, failing);
    QFETCH(bool, attributes);
    QFETCH(QStringList, messages);
    QFETCH(QString, aAt);
    QFETCH(QString, bAt);
    QFETCH(int, fatal);
    QFETCH(State, state);

    const QMap<QString, QString> names{
        {"A", categoryFileName(3)}, {"B", categoryFileName(4)}, {"T", GetRenameFileName()}};
    QMap<QString, QByteArray> expected = folder();
    expected.remove(names["A"]);
    expected.remove(names["B"]);
    expected.insert(names[aAt], content(3));
    expected.insert(names[bAt], content(4));

    messages::Recorder recorder;
    CategorySwapResult result;
    {
        ScopedFault fault(attributes ? fileops::FaultRule([](Op op, const QString &p) {
            return op == Op::SetAttributes && p.endsWith(categoryFileName(4));
        })
                                     : failRenames(QSet<int>(failing.begin(), failing.end())));
        result = swapCategoryFiles(3, 4);
    }
    QCOMPARE(result.outcome, Outcome::Fatal);
    QCOMPARE(result.fatal, fatal);
    QCOMPARE(result.state, state);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), messagesFor(messages));
    QCOMPARE(folder(), expected);
}

void TestCategorySwap::checksums_data()
{
    // Calls: 1 = A before, 2 = B before, 3 = A after, 4 = B after. "=A0"/"=B0": that file's
    // checksum before the swap.
    QTest::addColumn<QStringList>("replaced");
    QTest::addColumn<QList<int>>("failing");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<State>("state");

    QTest::newRow("A after wrong") << QStringList{"3=X"} << QList<int>{} << QStringList{"C1wrong", "again"}
                                   << Outcome::Swapped << State::None;
    QTest::newRow("both after the same") << QStringList{"3=X", "4=X"} << QList<int>{}
                                         << QStringList{"C1same", "again", "C2same", "again"} << Outcome::Swapped
                                         << State::None;
    QTest::newRow("switched back") << QStringList{"3==A0", "4==B0"} << QList<int>{}
                                   << QStringList{"C1switched", "again"} << Outcome::Unchanged << State::None;
    QTest::newRow("B after wrong") << QStringList{"4=X"} << QList<int>{} << QStringList{"C2wrong", "again"}
                                   << Outcome::Swapped << State::None;
    QTest::newRow("A wrong, B kept") << QStringList{"3=X", "4==B0"} << QList<int>{}
                                     << QStringList{"C1wrong", "again", "again"} << Outcome::Swapped << State::None;
    QTest::newRow("A after unreadable") << QStringList{"3=none"} << QList<int>{} << QStringList{"F4"}
                                        << Outcome::Swapped << State::None;
    QTest::newRow("B after unreadable") << QStringList{"4=none"} << QList<int>{} << QStringList{"F4"}
                                        << Outcome::Swapped << State::None;
    QTest::newRow("undone, A differs") << QStringList{"3=X"} << QList<int>{1} << QStringList{"F2", "unsolved"}
                                       << Outcome::Fatal << State::NotRestored;
    QTest::newRow("undone, both differ") << QStringList{"3=X", "4=Y"} << QList<int>{2}
                                         << QStringList{"F2", "unsolved", "unsolved"} << Outcome::Fatal
                                         << State::NotRestored;
    QTest::newRow("undone, unreadable") << QStringList{"4=none"} << QList<int>{3} << QStringList{"F3", "exception"}
                                        << Outcome::Fatal << State::Unknown;
}

void TestCategorySwap::checksums()
{
    QFETCH(QStringList, replaced);
    QFETCH(QList<int>, failing);
    QFETCH(QStringList, messages);
    QFETCH(Outcome, outcome);
    QFETCH(State, state);

    const QString a0 = md5(3);
    const QString b0 = md5(4);
    QMap<int, QString> fakes;
    for (const QString &r : replaced) {
        QString v = r.section('=', 1);
        if (v == "=A0")
            v = a0;
        else if (v == "=B0")
            v = b0;
        fakes.insert(r.section('=', 0, 0).toInt(), v);
    }
    QMap<QString, QByteArray> expected = folder();
    if (failing.isEmpty())
        std::swap(expected[categoryFileName(3)], expected[categoryFileName(4)]);

    int calls = 0;
    messages::Recorder recorder;
    CategorySwapResult result;
    {
        ScopedFault fault(failRenames(QSet<int>(failing.begin(), failing.end())));
        result = swapCategoryFiles(3, 4, fakeChecksums(fakes, &calls));
    }
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.state, state);
    QCOMPARE(result.warned, outcome != Outcome::Fatal);
    if (outcome == Outcome::Unchanged)
        QCOMPARE(result.reason, Reason::ChecksumsShowNoMove);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), messagesFor(messages));
    // A fake checksum changes only the verdict, never the files.
    QCOMPARE(folder(), expected);
    QVERIFY(calls == 4 || (calls == 3 && fakes.value(3) == "none"));
}

void TestCategorySwap::unreadableFileStopsBeforeAnything()
{
    QVERIFY(QFile::remove(path(5)));
    const QMap<QString, QByteArray> before = folder();
    messages::Recorder recorder;
    CategorySwapResult result = swapCategoryFiles(4, 5);
    QCOMPARE(result.outcome, Outcome::Unchanged);
    QCOMPARE(result.reason, Reason::Unreadable);
    {
        ScopedFault fault([](Op op, const QString &p) { return op == Op::Read && p.endsWith("03-Category.lcw"); });
        result = swapCategoryFiles(4, 3);
    }
    QCOMPARE(result.reason, Reason::Unreadable);
    QCOMPARE(recorder.texts(), QStringList());
    QCOMPARE(folder(), before);
}

QTEST_GUILESS_MAIN(TestCategorySwap)
#include "tst_categoryswap.moc"
