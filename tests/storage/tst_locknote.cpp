#include "base/MachineIdentity.h"
#include "storage/FileOperations.h"
#include "storage/LockNote.h"
#include "storage/LockNoteFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;

namespace {

QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

LockNote sample()
{
    LockNote note;
    note.state = LockNote::State::Locked;
    note.machineName = QStringLiteral("LAPTOP");
    note.machineId = QStringLiteral("4f0c9a");
    note.user = QStringLiteral("anna");
    note.processId = 4711;
    note.since = utc("2026-12-13T10:42:00Z");
    note.lastChange = utc("2026-12-13T10:45:12Z");
    return note;
}

const QByteArray kValid = "LeafcupboardLockNote 1\r\nstate=locked\r\nmachine=LAPTOP\r\nmachine-id=4f0c9a\r\n"
                          "user=anna\r\nprocess=4711\r\nsince=2026-12-13T10:42:00Z\r\n"
                          "last-change=2026-12-13T10:45:12Z\r\n";

} // namespace

class TestLockNote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTheDocumentedText();
    void roundTrip_data();
    void roundTrip();
    void damagedIsNoNote_data();
    void damagedIsNoNote();
    void unknownLinesAndLineEndings_data();
    void unknownLinesAndLineEndings();
    void noteName();
    void whoIsHolding_data();
    void whoIsHolding();
    void staleOwnLockIsCleared();
    void staleOwnLocksAtStart();
    void lastWriter();
    void sentence();
};

void TestLockNote::writesTheDocumentedText()
{
    QCOMPARE(writeLockNote(sample()), kValid);
    QCOMPARE(readLockNote(kValid), std::optional<LockNote>(sample()));
}

void TestLockNote::roundTrip_data()
{
    QTest::addColumn<LockNote>("note");
    QTest::newRow("locked") << sample();
    LockNote free = sample();
    free.state = LockNote::State::Free;
    QTest::newRow("free") << free;
    LockNote neverLocked = free;
    neverLocked.since = QDateTime();
    neverLocked.processId = 0;
    QTest::newRow("free, no process, no start") << neverLocked;
    LockNote odd = sample();
    // Names may hold anything: line breaks, '=', '%', blanks, letters of any script, NUL.
    odd.machineName = QStringLiteral("Büro-PC =%41 \r\nstate=free");
    odd.user = QString::fromUtf8("\xd0\xb0\xd0\xbd\xd0\xbd\xd0\xb0 \xe2\x9c\x93 ") + QChar(0) + QStringLiteral("x");
    odd.machineId = QStringLiteral("id with blanks/and\\slashes");
    QTest::newRow("any characters in names") << odd;
    LockNote noUser = sample();
    noUser.user.clear();
    noUser.machineName.clear();
    QTest::newRow("empty names") << noUser;
}

void TestLockNote::roundTrip()
{
    QFETCH(LockNote, note);
    const QByteArray bytes = writeLockNote(note);
    // ASCII only, so that no code page or editor can change it.
    for (const char c : bytes)
        QVERIFY2(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7f), bytes.constData());
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    const std::optional<LockNote> back = readLockNote(bytes);
    QVERIFY(back);
    QCOMPARE(*back, note);
}

void TestLockNote::damagedIsNoNote_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const auto without = [](const char *line) { return QByteArray(kValid).replace(line, ""); };
    const auto replaced = [](const char *line, const QByteArray &by) { return QByteArray(kValid).replace(line, by); };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("first line only") << QByteArray("LeafcupboardLockNote 1\r\n");
    QTest::newRow("other first line") << replaced("LeafcupboardLockNote 1", "LeafcupboardLockNote 2");
    QTest::newRow("first line not first") << QByteArray("\r\n" + kValid);
    QTest::newRow("no state") << without("state=locked\r\n");
    QTest::newRow("unknown state") << replaced("state=locked", "state=LOCKED");
    QTest::newRow("no machine id") << without("machine-id=4f0c9a\r\n");
    QTest::newRow("empty machine id") << replaced("machine-id=4f0c9a", "machine-id=");
    QTest::newRow("locked without process") << without("process=4711\r\n");
    QTest::newRow("locked without start") << without("since=2026-12-13T10:42:00Z\r\n");
    QTest::newRow("process zero") << replaced("process=4711", "process=0");
    QTest::newRow("process negative") << replaced("process=4711", "process=-4711");
    QTest::newRow("process not a number") << replaced("process=4711", "process=47x1");
    QTest::newRow("process too long") << replaced("process=4711", "process=99999999999999999999999");
    QTest::newRow("local time") << replaced("10:42:00Z", "10:42:00");
    QTest::newRow("time with offset") << replaced("10:42:00Z", "10:42:00+01:00");
    QTest::newRow("impossible date") << replaced("2026-12-13T10:42", "2026-13-45T10:42");
    QTest::newRow("raw blank in name") << replaced("user=anna", "user=an na");
    QTest::newRow("raw non-ASCII in name") << replaced("user=anna", "user=\xc3\xa4nna");
    QTest::newRow("decoded name too long") << replaced("user=anna", QByteArray("user=") + QByteArray(3 * 300, 'a'));
    QTest::newRow("a key twice") << QByteArray(kValid + "state=free\r\n");
    QTest::newRow("cut short") << kValid.left(60);
    QTest::newRow("too large") << QByteArray(kValid + "x=" + QByteArray(kLockNoteMaxBytes, 'y') + "\r\n");
    QByteArray binary(512, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 131 + 7) & 0xff);
    QTest::newRow("binary") << binary;
    QTest::newRow("binary after the first line") << QByteArray("LeafcupboardLockNote 1\r\n" + binary);
}

void TestLockNote::damagedIsNoNote()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!readLockNote(bytes));
}

void TestLockNote::unknownLinesAndLineEndings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("LF only") << QByteArray(kValid).replace("\r\n", "\n");
    QTest::newRow("no line end at the end") << kValid.chopped(2);
    QTest::newRow("later keys and junk lines")
        << QByteArray(kValid).replace("user=anna\r\n", "user=anna\r\ncolour=blue\r\n# a comment\r\n\r\n=x\r\njunk\r\n"
                                                       "binary=\x01\xff\r\n");
    QTest::newRow("blank lines") << QByteArray(kValid).replace("\r\n", "\r\n\r\n");
}

void TestLockNote::unknownLinesAndLineEndings()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(readLockNote(bytes), std::optional<LockNote>(sample()));
}

void TestLockNote::noteName()
{
    QCOMPARE(lockNotePath(QStringLiteral("/data/01-03-Category.lcw")),
             QStringLiteral("/data/01-03-Category.lcw.lock-note"));
    QCOMPARE(lockNotePath(QStringLiteral("Column1.xml")), QStringLiteral("Column1.xml.lock-note"));
}

void TestLockNote::whoIsHolding_data()
{
    QTest::addColumn<QString>("machineId"); // "this" for this machine's id
    QTest::addColumn<QString>("process");   // "this", "live" (another running process), "gone"
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("holder");
    using H = locknote::Holder;
    QTest::newRow("free") << "this"
                          << "gone" << false << int(H::Free);
    QTest::newRow("other machine, free") << "OTHER"
                                         << "live" << false << int(H::Free);
    QTest::newRow("other machine") << "OTHER"
                                   << "gone" << true << int(H::OtherCopy);
    QTest::newRow("this machine, running") << "this"
                                           << "live" << true << int(H::OtherCopy);
    QTest::newRow("this machine, gone") << "this"
                                        << "gone" << true << int(H::StaleOwn);
    QTest::newRow("this process") << "this"
                                  << "this" << true << int(H::ThisProcess);
}

void TestLockNote::whoIsHolding()
{
    QFETCH(QString, machineId);
    QFETCH(QString, process);
    QFETCH(bool, locked);
    QFETCH(int, holder);

    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(other.waitForStarted());
    LockNote note = sample();
    note.state = locked ? LockNote::State::Locked : LockNote::State::Free;
    note.machineId = machineId == u"this" ? machine::machineId() : machineId;
    // A process id that is no longer in use: one of a process that ended and was reaped.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    note.processId = process == u"this" ? machine::processId() : process == u"live" ? other.processId() : endedPid;
    QVERIFY(locknote::processRuns(other.processId()));
    QVERIFY(locknote::processRuns(machine::processId()));
    QVERIFY(!locknote::processRuns(endedPid));
    QCOMPARE(int(locknote::holderOf(note)), holder);
    QCOMPARE(int(locknote::holderOf(std::nullopt)), int(locknote::Holder::NoNote));
    other.kill();
    other.waitForFinished();
}

void TestLockNote::staleOwnLockIsCleared()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("01-03-Category.lcw"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("content\r\n");
    f.close();

    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished());

    LockNote note = sample();
    note.machineId = machine::machineId();
    note.processId = endedPid;
    QVERIFY(locknote::writeNoteOf(file, note));
    QVERIFY(setFileReadOnly(file, true));
    QCOMPARE(int(locknote::readingOf(file).holder), int(locknote::Holder::StaleOwn));
    QVERIFY(locknote::clearStaleOwnLock(file));
    QVERIFY(!isFileReadOnly(file));
    // Free, and still saying who held it and when it last changed.
    LockNote expected = note;
    expected.state = LockNote::State::Free;
    QCOMPARE(locknote::readNoteOf(file), std::optional<LockNote>(expected));
    QVERIFY(!locknote::clearStaleOwnLock(file));
    // Nothing but the file and its note: the note was replaced through a temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QStringList({QStringLiteral("01-03-Category.lcw"), QStringLiteral("01-03-Category.lcw.lock-note")}));

    // Another machine's lock, or a bare read-only file, are not this copy's to clear.
    note.machineId = QStringLiteral("OTHER");
    QVERIFY(locknote::writeNoteOf(file, note));
    QVERIFY(setFileReadOnly(file, true));
    QVERIFY(!locknote::clearStaleOwnLock(file));
    QVERIFY(isFileReadOnly(file));
    QVERIFY(locknote::removeNoteOf(file));
    QVERIFY(!locknote::clearStaleOwnLock(file));
    QVERIFY(isFileReadOnly(file));
    setFileReadOnly(file, false);
}

void TestLockNote::staleOwnLocksAtStart()
{
    QTemporaryDir dir;
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    LockNote stale = sample();
    stale.machineId = machine::machineId();
    stale.processId = endedPid;
    LockNote other = sample();
    other.machineId = QStringLiteral("OTHER");
    const QStringList names{QStringLiteral("01-01-Category.lcw"), QStringLiteral("01-20-Category.lcw"),
                            QStringLiteral("Column1.xml"), QStringLiteral("01-07-Category.lcw")};
    for (const QString &name : names) {
        const QString file = dir.filePath(name);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(locknote::writeNoteOf(file, name == u"01-07-Category.lcw" ? other : stale));
        QVERIFY(setFileReadOnly(file, true));
    }
    QCOMPARE(locknote::clearStaleOwnLocksIn(dir.path()), 3);
    for (const QString &name : names) {
        const bool others = name == u"01-07-Category.lcw";
        QCOMPARE(isFileReadOnly(dir.filePath(name)), others);
        QCOMPARE(locknote::readNoteOf(dir.filePath(name))->locked(), others);
        setFileReadOnly(dir.filePath(name), false);
    }
}

void TestLockNote::lastWriter()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Column1.xml"));
    QVERIFY(!locknote::lastWriterOf(file));
    LockNote note = sample();
    note.state = LockNote::State::Free;
    QVERIFY(locknote::writeNoteOf(file, note));
    const std::optional<locknote::LastWriter> writer = locknote::lastWriterOf(file);
    QVERIFY(writer);
    QCOMPARE(writer->machineName, QStringLiteral("LAPTOP"));
    QCOMPARE(writer->user, QStringLiteral("anna"));
    QCOMPARE(writer->when, utc("2026-12-13T10:45:12Z"));
    QFile f(lockNotePath(file));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("LeafcupboardLockNote 1\r\nstate=fr");
    f.close();
    QVERIFY(!locknote::lastWriterOf(file));
}

void TestLockNote::sentence()
{
    LockNote note = sample();
    const QDateTime now = QDateTime::currentDateTime();
    note.since = QDateTime(now.date(), QTime(10, 42)).toUTC();
    QCOMPARE(locknote::lockedBySentence(note, now), QStringLiteral("It is locked on LAPTOP by anna since 10:42."));
    note.since = QDateTime(now.date().addDays(-3), QTime(9, 5)).toUTC();
    QCOMPARE(locknote::lockedBySentence(note, now),
             QStringLiteral("It is locked on LAPTOP by anna since %1 09:05.")
                 .arg(now.date().addDays(-3).toString(QStringLiteral("yyyy-MM-dd"))));
    // A name cannot break the message into lines of its own.
    note.machineName = QStringLiteral("A\r\nB");
    note.user.clear();
    QVERIFY(locknote::lockedBySentence(note, now).startsWith(QStringLiteral("It is locked on A??B by ? since ")));
}

QTEST_GUILESS_MAIN(TestLockNote)
#include "tst_locknote.moc"
