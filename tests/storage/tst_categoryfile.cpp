#include "base/Messages.h"
#include "base/Seams.h"
#include "storage/CategoryFile.h"
#include "storage/CategoryReadAhead.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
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

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CategoryDocument documentWith(const QString &text)
{
    CategoryDocument doc = defaultCategoryDocument();
    doc.pages[0].title.text = text;
    doc.pages[0].fields[0].contentEmpty = false;
    doc.pages[0].fields[0].rtf = "{\\rtf1 " + text.toLatin1() + "}\r\n";
    return doc;
}

} // namespace

class TestCategoryFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void saveReplacesAndUnlocks();
    void saveFailures_data();
    void saveFailures();
    void failedWriteAsksOnce();
    void yesRetriesAndStillMarksReported();
    void secondSaveWhileSaving();
    void load_data();
    void load();
    void readAhead_data();
    void readAhead();
    void createdEmptyFile();

private:
    QStringList tempFiles() const { return QDir(m_dir->path()).entryList({QStringLiteral("*.tmp")}, QDir::Files); }
    QString path() const { return m_dir->filePath(QStringLiteral("01-01-Category.lcw")); }
    StorageSession session();

    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<bool> m_exits;
    QStringList m_waits;
};

void TestCategoryFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_exits.clear();
    m_seams->wait = [this](int ms) { m_waits.append(QString::number(ms)); };
    m_waits.clear();
}

void TestCategoryFile::cleanup()
{
    m_seams->wait = {};
}

StorageSession TestCategoryFile::session()
{
    StorageSession s;
    s.emergencyExit = [this](bool show) { m_exits.append(show); };
    return s;
}

void TestCategoryFile::saveReplacesAndUnlocks()
{
    messages::Recorder recorder;
    StorageSession s = session();
    s.saveErrorReported = true;
    QVERIFY(fileops::writeFile(path(), "old"));
    QVERIFY(fileops::setReadOnly(path(), true)); // our own write lock

    const CategoryDocument doc = documentWith(QStringLiteral("new"));
    const CategorySaveResult result = saveCategoryFile(path(), doc, QStringLiteral("Name"), s);
    QCOMPARE(result.outcome, SaveOutcome::Saved);
    QCOMPARE(readFile(path()), serializeCategory(doc, QStringLiteral("Name")));
    QVERIFY(!fileops::isReadOnly(path()));
    QCOMPARE(result.timestamp, getFileTimestamp(path()));
    QVERIFY(!s.saveErrorReported);
    QVERIFY(!s.savingCategory);
    QVERIFY(tempFiles().isEmpty());
    QVERIFY(recorder.entries().isEmpty());
    QVERIFY(m_exits.isEmpty());
}

void TestCategoryFile::saveFailures_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("tempKept");
    QTest::newRow("temp not created") << int(Op::Create) << int(SaveOutcome::EmergencyExit)
                                      << "Exception in SaveCategory: Could not create Temp File: This is - likely - an "
                                         "undiscovered bug!\r\nPlease report the bug to the Leafcupboard team at:\r\n"
                                      << false;
    QTest::newRow("write fails") << int(Op::Write) << int(SaveOutcome::Failed) << "Could not save the file " << false;
    QTest::newRow("rename fails") << int(Op::Rename) << int(SaveOutcome::EmergencyExit)
                                  << "Exception in SaveCategory: rename temp category. But your category may be saved "
                                     "correctly in this file: "
                                  << true;
}

void TestCategoryFile::saveFailures()
{
    QFETCH(int, op);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(bool, tempKept);
    const CategoryDocument oldDoc = documentWith(QStringLiteral("old"));
    const CategoryDocument newDoc = documentWith(QStringLiteral("new"));
    QVERIFY(fileops::writeFile(path(), serializeCategory(oldDoc, QString())));

    messages::Recorder recorder;
    StorageSession s = session();
    CategorySaveResult result;
    {
        ScopedFault fault([op](Op o, const QString &) { return int(o) == op; });
        result = saveCategoryFile(path(), newDoc, QString(), s);
    }
    QCOMPARE(int(result.outcome), outcome);
    // The old file is untouched in every case.
    QCOMPARE(readFile(path()), serializeCategory(oldDoc, QString()));
    QCOMPARE(recorder.entries().size(), 1);
    QVERIFY2(recorder.entries()[0].text.startsWith(message), qPrintable(recorder.entries()[0].text));
    QCOMPARE(m_exits, outcome == int(SaveOutcome::EmergencyExit) ? QList<bool>{true} : QList<bool>{});
    QVERIFY(!s.savingCategory);
    const QStringList temps = tempFiles();
    QCOMPARE(temps.size(), tempKept ? 1 : 0);
    if (tempKept) {
        // The message names the complete temporary file.
        QVERIFY(temps[0].startsWith(u"LeafcupboardTempFile_{"));
        QVERIFY(recorder.entries()[0].text.endsWith(m_dir->filePath(temps[0])));
        QCOMPARE(readFile(m_dir->filePath(temps[0])), serializeCategory(newDoc, QString()));
    }
}

void TestCategoryFile::failedWriteAsksOnce()
{
    messages::Recorder recorder;
    recorder.setDefaultAnswer(false);
    StorageSession s = session();
    ScopedFault fault([](Op o, const QString &) { return o == Op::Write; });
    QCOMPARE(saveCategoryFile(path(), documentWith(QStringLiteral("a")), QString(), s).outcome, SaveOutcome::Failed);
    QVERIFY(s.saveErrorReported);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Confirmation),
             QStringList{u"Could not save the file " + path()
                         + u"\r\nThe possible reasons: The file is locked by a different process, the target folder is "
                           u"full or write-protected, a network connection failed.\r\nDo you want to try to save to it "
                           u"again?"});
    QCOMPARE(saveCategoryFile(path(), documentWith(QStringLiteral("a")), QString(), s).outcome, SaveOutcome::Failed);
    QCOMPARE(recorder.entries().size(), 1);
    QVERIFY(!fileops::exists(path()));
    QVERIFY(tempFiles().isEmpty());
}

void TestCategoryFile::yesRetriesAndStillMarksReported()
{
    messages::Recorder recorder;
    recorder.scriptAnswers({true});
    StorageSession s = session();
    int writes = 0;
    ScopedFault fault([&](Op o, const QString &) { return o == Op::Write && ++writes == 1; });
    const CategoryDocument doc = documentWith(QStringLiteral("retry"));
    QCOMPARE(saveCategoryFile(path(), doc, QString(), s).outcome, SaveOutcome::Saved);
    QCOMPARE(readFile(path()), serializeCategory(doc, QString()));
    // Set after the question returned, so the next failure does not ask again.
    QVERIFY(s.saveErrorReported);
    QCOMPARE(recorder.entries().size(), 1);
}

void TestCategoryFile::secondSaveWhileSaving()
{
    messages::Recorder recorder;
    StorageSession s = session();
    s.savingCategory = true;
    QCOMPARE(saveCategoryFile(path(), documentWith(QStringLiteral("x")), QString(), s).outcome,
             SaveOutcome::EmergencyExit);
    QCOMPARE(recorder.texts(),
             QStringList{messages::bugReportTextWithHead(u"Exception in SaveCategory: Already saving! ")});
    QCOMPARE(m_exits, QList<bool>{true});
    QVERIFY(!fileops::exists(path()));
}

void TestCategoryFile::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("waits");
    QTest::newRow("missing") << QByteArray() << false << int(RESULT_ERRORNOTEXISTS) << 1;
    QTest::newRow("two lines") << QByteArray("<LeafcupboardCategory>\r\n</LeafcupboardCategory>\r\n") << true
                               << int(RESULT_ERROREMPTY) << 1;
    QTest::newRow("empty file") << QByteArray() << true << int(RESULT_ERROREMPTY) << 1;
    QTest::newRow("one byte") << QByteArray("<") << true << int(RESULT_ERROREMPTY) << 1;
    QTest::newRow("short form") << shortFormCategoryBytes() << true << int(RESULT_LOADSAVEOKAY) << 0;
    QTest::newRow("no page") << QByteArray("a\r\n<LeafcupboardCategory>\r\n</LeafcupboardCategory>\r\n") << true
                             << int(RESULT_ERRORPARSE) << 0;
}

void TestCategoryFile::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    QFETCH(int, state);
    QFETCH(int, waits);
    if (exists)
        QVERIFY(fileops::writeFile(path(), bytes));
    // Each wait says which file it waits for while it lasts, and nothing is left shown after it.
    QStringList notices;
    m_seams->waitNotice = [&](const QString &text) { notices.append(text); };
    const CategoryLoadResult result = loadCategoryFile(path(), 10000);
    m_seams->waitNotice = {};
    QCOMPARE(int(result.state), state);
    QCOMPARE(m_waits.size(), waits);
    QCOMPARE(notices.size(), 2 * waits);
    if (waits) {
        QCOMPARE(notices.first(), waitingForFileText(path(), 10000));
        QVERIFY(notices.first().startsWith(u"Waiting 10 s for the file\n" + path() + u'\n'));
        QCOMPARE(notices.last(), QString());
    }
    // Same answer as the general loader followed by the line reader.
    const TXMLLoadResult loaded = loadXMLFile(path(), QStringLiteral("LeafcupboardCategory"), 1);
    const TInternalLoadSaveState expected =
        loaded.state == RESULT_LOADSAVEOKAY ? parseCategoryLines(loaded.lines).state : loaded.state;
    QCOMPARE(int(expected), state);
}

// What happens to the file between the read ahead and the load.
enum ReadAheadChange { Unchanged, Rewritten, Removed, Damaged, FaultAfterStart, FaultAtStart, OtherFileLoaded };

void TestCategoryFile::readAhead_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("taken"); // whether the load takes what was read ahead
    QTest::newRow("unchanged") << int(Unchanged) << true;
    QTest::newRow("rewritten") << int(Rewritten) << false;
    QTest::newRow("removed") << int(Removed) << false;
    QTest::newRow("damaged") << int(Damaged) << false;
    QTest::newRow("read fault after the start") << int(FaultAfterStart) << false;
    QTest::newRow("read fault at the start") << int(FaultAtStart) << false;
    QTest::newRow("another file loaded") << int(OtherFileLoaded) << false;
}

// Whatever happens in between, the load gives what loading the file at that moment gives:
// the same state, document and waits.
void TestCategoryFile::readAhead()
{
    QFETCH(int, change);
    QFETCH(bool, taken);
    const QString other = m_dir->filePath(QStringLiteral("01-02-Category.lcw"));
    const QByteArray damaged("a\r\n<LeafcupboardCategory>\r\n</LeafcupboardCategory>\r\n");
    QVERIFY(fileops::writeFile(path(), change == Damaged ? damaged
                                                         : serializeCategory(documentWith(QStringLiteral("old")),
                                                                             QStringLiteral("Name"))));
    // The other file has the same size and last-write time: only its name tells it apart.
    QVERIFY(fileops::writeFile(other, serializeCategory(documentWith(QStringLiteral("new")), QStringLiteral("Name"))));
    const QDateTime written = QDateTime::currentDateTime().addSecs(-60);
    for (const QString &file : {path(), other}) {
        QFile handle(file);
        QVERIFY(handle.open(QIODevice::ReadWrite));
        QVERIFY(handle.setFileTime(written, QFileDevice::FileModificationTime));
    }
    const FaultRule failReads = [](Op op, const QString &) { return op == Op::Read; };
    if (change == FaultAtStart)
        m_seams->fileFault = failReads;

    CategoryReadAhead ahead;
    CategoryReadAhead probe; // tells whether a read ahead is taken
    ahead.start(path());
    probe.start(path());
    // The reading is over before the change: a stale result is there to be taken.
    ahead.wait();
    probe.wait();
    switch (change) {
    case Rewritten:
        QVERIFY(fileops::writeFile(path(), serializeCategory(documentWith(QStringLiteral("new text")),
                                                             QStringLiteral("Name"))));
        break;
    case Removed:
        QVERIFY(fileops::remove(path()));
        break;
    case FaultAfterStart:
        m_seams->fileFault = failReads;
        break;
    case FaultAtStart:
        m_seams->fileFault = {};
        break;
    default:
        break;
    }

    const QString loaded = change == OtherFileLoaded ? other : path();
    const CategoryLoadResult reference = loadCategoryFile(loaded, 10000);
    const QStringList referenceWaits = std::exchange(m_waits, {});
    const CategoryLoadResult result = loadCategoryFile(loaded, 10000, &ahead);
    QCOMPARE(int(result.state), int(reference.state));
    QVERIFY(result.document == reference.document);
    QCOMPARE(m_waits, referenceWaits);

    const std::optional<CategoryDocument> probed = probe.take(loaded);
    QCOMPARE(probed.has_value(), taken);
    if (probed)
        QVERIFY(*probed == reference.document);
    m_seams->fileFault = {};
}

void TestCategoryFile::createdEmptyFile()
{
    QVERIFY(fileops::writeFile(path(), "damaged"));
    QVERIFY(fileops::setReadOnly(path(), true));
    QVERIFY(writeCreatedEmptyCategoryFile(path()));
    QCOMPARE(readFile(path()), createdEmptyCategoryBytes());
    QCOMPARE(linesFromBytes(readFile(path())).size(), 11);
    QVERIFY(!fileops::isReadOnly(path()));
    QVERIFY(tempFiles().isEmpty());
    {
        ScopedFault fault([](Op o, const QString &) { return o == Op::Rename; });
        QVERIFY(!writeCreatedEmptyCategoryFile(path()));
    }
    QVERIFY(tempFiles().isEmpty());
}

QTEST_GUILESS_MAIN(TestCategoryFile)
#include "tst_categoryfile.moc"
