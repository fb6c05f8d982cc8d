// Two machines on one notes folder that Syncthing keeps in sync: two real Syncthing instances on
// loopback, each with its own copy of the folder, and one copy of the program on each copy, each
// on its own display and with its own machine identity.
//
// The first two tests check the set-up itself: the folders sync both ways, a paused link holds
// changes back, and a save on one machine reaches the other. The scenario tests after them tell
// what two users do with a link that comes and goes, and check that no saved text is lost without
// a word.
#include "E2eHarness.h"
#include "SharedFolderFixtures.h"
#include "SyncPair.h"

#include "base/Trace.h"
#include "pagemodel/LayoutValues.h"
#include "richtext/RichText.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/UserFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <functional>

using namespace lc;
using namespace lc::e2e;

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
const QString kWindowTitle = QStringLiteral("Leafcupboard Organizer");
// A first start has the default settings: the window's other title, and the welcome box.
const QString kFirstStartTitle = QStringLiteral("Leafcupboard 1.4 Lite (64bit)");
const QString kWelcomeTitle = QStringLiteral("Welcome to Leafcupboard Lite!");
const QString kFirst = QStringLiteral("01-01-Category.lcw");
const QString kSecond = QStringLiteral("01-02-Category.lcw");
// A change that arrives must be on the shown page within this time (the watcher's delay is 1 s).
constexpr qint64 kFollowMs = 2000;
// The write-protected question: OK is its default button.
const QString kAnswerOk = QStringLiteral("Escape");
// The question of a first start in an empty synced folder, a Yes/No question: Yes (the
// default, Return) waits for the notes; No (Escape) starts with fresh notes now.
const QString kAnswerWait = QStringLiteral("Return");
const QString kAnswerStartFresh = QStringLiteral("Escape");

// After a helper that checks with QVERIFY: its failure ends the test function too.
#define RETURN_IF_FAILED()                                                                                             \
    do {                                                                                                               \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

// Every text of a category file (titles and fields of all pages), one per line; the raw bytes
// of a file that is no category file.
QString textsOf(const QByteArray &bytes)
{
    const CategoryParseResult parsed = parseCategoryFileBytes(bytes);
    if (parsed.document.pages.isEmpty())
        return QString::fromLatin1(bytes);
    QStringList texts;
    for (const CategoryPage &page : parsed.document.pages) {
        texts.append(page.title.text);
        for (const CategoryField &field : page.fields) {
            QTextDocument document;
            richtext::readRtf(field.rtf, &document);
            texts.append(richtext::plainText(document));
        }
    }
    return texts.join(u'\n');
}

constexpr qint64 kNeverShown = -1;
constexpr qint64 kNeverArrived = -2;

QString followText(qint64 ms)
{
    if (ms == kNeverArrived)
        return QStringLiteral("the change never reached the file");
    if (ms == kNeverShown)
        return QStringLiteral("not shown within %1 ms of its arrival").arg(kFollowMs + 3000);
    return QStringLiteral("after %1 ms").arg(ms);
}

bool isMainCategoryFile(const QString &relativePath)
{
    static const QRegularExpression name(QStringLiteral("^01-\\d\\d-Category\\.lcw$"));
    return name.match(relativePath).hasMatch();
}

// The category file of the category with this name in a folder's column file; empty when
// none or several have the name.
QString categoryFileNamed(const QByteArray &columnBytes, const QString &name)
{
    const TColumn column = parseColumnFileBytes(columnBytes);
    QString found;
    for (int i = 0; i < int(column.columnCategories.size()); ++i) {
        if (column.columnCategories[i].categoryName != name)
            continue;
        if (!found.isEmpty())
            return {};
        found = QStringLiteral("01-%1-Category.lcw").arg(i + 1, 2, 10, QChar(u'0'));
    }
    return found;
}

// One machine: its side of the pair, its display, and the program on its copy of the folder.
struct Machine {
    Machine(const XSession &session, SyncPair &pair, SyncPair::Side side)
        : x(session)
        , pair(pair)
        , side(side)
        , name(side == SyncPair::A ? QStringLiteral("A") : QStringLiteral("B"))
        , run(session, pair.folder(side))
    {
        run.setEnv(QStringLiteral("LEAFCUPBOARD_MACHINE_NAME"), name);
        run.setEnv(QStringLiteral("LEAFCUPBOARD_MACHINE_ID"),
                   QStringLiteral("machine") + name + QStringLiteral("0001"));
    }

    QString path(const QString &name) const { return pair.filePath(side, name); }
    QByteArray bytes(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    const XSession &x;
    SyncPair &pair;
    SyncPair::Side side;
    QString name;
    AppRun run;
    qsizetype messagesRead = 0; // the messages the user has read and closed
};

// Where a text is kept on one machine: in a category file, in a copy the program announced (a
// message names the file), or only in files nobody was told about.
struct Whereabouts {
    QStringList mainFiles;
    QStringList announcedCopies;
    QStringList silentCopies;

    bool kept() const { return !mainFiles.isEmpty() || !announcedCopies.isEmpty(); }
    QString describe() const
    {
        return QStringLiteral("category files [%1], announced copies [%2], unannounced files [%3]")
            .arg(mainFiles.join(u", "), announcedCopies.join(u", "), silentCopies.join(u", "));
    }
};

Whereabouts whereIs(const Machine &machine, const QString &text)
{
    Whereabouts where;
    const QStringList messages = machine.run.traceMessages();
    const QMap<QString, QByteArray> files = machine.pair.snapshot(machine.side);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!textsOf(it.value()).contains(text))
            continue;
        const QString fileName = QFileInfo(it.key()).fileName();
        if (isMainCategoryFile(it.key()))
            where.mainFiles.append(it.key());
        else if (std::any_of(messages.cbegin(), messages.cend(),
                             [&](const QString &m) { return m.contains(fileName); }))
            where.announcedCopies.append(it.key());
        else
            where.silentCopies.append(it.key());
    }
    return where;
}

} // namespace

class TestSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void pairSyncsBothWaysAndPauseHoldsBack();
    void saveArrivesOnTheOtherMachine();

    void saveAfterTheLinkReturnsKeepsBothTexts();
    void categoryMoveMeetsUnsavedEdit();
    void bothSaveWhileTheLinkIsDown();
    void joiningMachineNeverBeatsRealNotes_data();
    void joiningMachineNeverBeatsRealNotes();
    void lockTravelsWithItsNote_data();
    void lockTravelsWithItsNote();

private:
    // A fresh pair whose folder A holds a full set of notes with two categories ("Shared":
    // "Base", "Other": "Elsewhere"), synced to B; both programs started on category 1. Started paused, the
    // files stay on A and no program is started.
    bool startMachines(const SyncPair::Options &options = {});
    bool startProgram(Machine &machine);
    // The same for a first start: the window with its default title, and the welcome box,
    // which the user closes.
    bool startProgramFirstTime(Machine &machine);
    // Clicks at the end of the first field and types text; its first character asks for the
    // lock, the rest follows once the lock is decided. False when a message came instead (the
    // rest is not typed then).
    bool typeAtEnd(Machine &machine, const QString &text);
    void save(Machine &machine);
    // Ends the program through its window, reading whatever it says on the way out.
    void closeProgram(Machine &machine);
    // The user reads each message that came up since the last look and presses its default
    // button (OK, Yes), as someone who just reads what the program says.
    void readMessages(Machine &machine);
    void shootMessage(Machine &machine, const QString &what);
    // Answers the question that is up with keys (see AppRun::answerDialog).
    bool answer(Machine &machine, const QString &keys);
    // What the shown field holds now, read through the clipboard of the machine's display.
    QString shownField(Machine &machine);
    // Waits until text arrives in the machine's file, then until its page shows it; the time
    // from the arrival to the look that saw it, or kNeverArrived / kNeverShown.
    qint64 pageFollows(Machine &machine, const QString &file, const QString &text);
    // Every text, on both machines, is in a category file or in a copy the program announced.
    void verifyKeptOnBoth(const QStringList &texts);

    std::unique_ptr<XSession> m_displays[2];
    std::unique_ptr<SyncPair> m_pair;
    std::unique_ptr<Machine> m_a;
    std::unique_ptr<Machine> m_b;
    QString m_shots;
    int m_shotCount = 0;
};

void TestSync::initTestCase()
{
    for (auto &display : m_displays) {
        // Without the window manager's keys: Ctrl+Alt+Up moves a category here.
        display = std::make_unique<XSession>(kScreenWidth, kScreenHeight, XSession::WindowManagerKeys::None);
        QVERIFY2(display->isRunning(), qPrintable(display->errorString()));
    }
    m_shots = QStringLiteral(LC_BINARY_DIR "/screenshots");
    QDir().mkpath(m_shots);
}

void TestSync::cleanup()
{
    if (QTest::currentTestFailed()) {
        for (int i = 0; i < 2; ++i) {
            if (m_displays[i] && m_displays[i]->isRunning())
                m_displays[i]->screenshot(m_shots
                                          + QStringLiteral("/sync-failed-%1-%2.png")
                                                .arg(QString::fromLatin1(QTest::currentTestFunction()))
                                                .arg(i == 0 ? u'A' : u'B'));
        }
        if (m_pair)
            qWarning().noquote() << m_pair->describe();
        for (Machine *machine : {m_a.get(), m_b.get()}) {
            if (machine)
                qWarning().noquote() << "Trace of" << machine->name << ":\n" << machine->run.trace().join(u'\n');
        }
    }
    m_b.reset();
    m_a.reset();
    m_pair.reset();
}

void TestSync::cleanupTestCase()
{
    for (auto &display : m_displays)
        display.reset();
}

bool TestSync::startMachines(const SyncPair::Options &options)
{
    m_pair = std::make_unique<SyncPair>(options);
    if (!m_pair->start()) {
        qWarning().noquote() << m_pair->errorString();
        return false;
    }
    m_a = std::make_unique<Machine>(*m_displays[0], *m_pair, SyncPair::A);
    m_b = std::make_unique<Machine>(*m_displays[1], *m_pair, SyncPair::B);
    m_a->run.putFile(QStringLiteral("UserLite.xml"), userFileForCopies());
    m_a->run.putFile(QStringLiteral("Column1.xml"), sharedColumnFile());
    m_a->run.putFile(kFirst, categoryWithText(QStringLiteral("Shared"), QStringLiteral("Base")));
    m_a->run.putFile(kSecond, categoryWithText(QStringLiteral("Other"), QStringLiteral("Elsewhere")));
    // The rest as the program makes them, so that neither copy creates a file at its start.
    for (int position = 3; position <= 20; ++position)
        m_a->run.putFile(QStringLiteral("01-%1-Category.lcw").arg(position, 2, 10, QChar(u'0')),
                         createdEmptyCategoryBytes());
    if (!options.startPaused && !m_pair->waitInSync()) {
        qWarning().noquote() << m_pair->errorString();
        return false;
    }
    if (options.startPaused)
        return true;
    for (Machine *machine : {m_a.get(), m_b.get()}) {
        if (!machine->run.start())
            return false;
    }
    return startProgram(*m_a) && startProgram(*m_b);
}

bool TestSync::startProgram(Machine &machine)
{
    if (machine.run.waitForWindow(kWindowTitle).isEmpty()) {
        qWarning() << machine.name << "shows no window:" << machine.run.output();
        return false;
    }
    return machine.run.waitForTrace(QStringLiteral("leave"), QStringLiteral("tmrAnwendungStartOneSecondTimer"), 20000);
}

// LC_E2E_SYNC_SHOTS=<folder>: a screenshot of each message a user meets, before it is answered,
// to look at what the messages say.
void TestSync::shootMessage(Machine &machine, const QString &what)
{
    const QString folder = qEnvironmentVariable("LC_E2E_SYNC_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QThread::msleep(400); // the box is painted
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
    machine.x.screenshot(QStringLiteral("%1/sync-%2-%3%4-%5-%6.png")
                             .arg(folder)
                             .arg(++m_shotCount, 2, 10, QChar(u'0'))
                             .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                  tag.isEmpty() ? QString() : u'-' + tag, machine.name, what));
}

void TestSync::readMessages(Machine &machine)
{
    while (machine.run.traceMessages().size() > machine.messagesRead) {
        shootMessage(machine, QStringLiteral("message"));
        machine.run.answerDialog(QStringLiteral("Return"), 3000);
        ++machine.messagesRead;
    }
}

bool TestSync::answer(Machine &machine, const QString &keys)
{
    shootMessage(machine, QStringLiteral("question"));
    const bool answered = !machine.run.answerDialog(keys).isEmpty();
    machine.messagesRead = machine.run.traceMessages().size();
    return answered;
}

bool TestSync::startProgramFirstTime(Machine &machine)
{
    if (machine.run.waitForWindow(kFirstStartTitle).isEmpty()) {
        qWarning() << machine.name << "shows no window:" << machine.run.output();
        return false;
    }
    QString welcome;
    const bool shown = waitUntil(
        [&] {
            welcome = machine.x
                          .run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                QRegularExpression::escape(kWelcomeTitle)})
                          .section(u'\n', 0, 0)
                          .trimmed();
            return !welcome.isEmpty();
        },
        20000, 100);
    if (!shown)
        return false;
    machine.x.activateWindow(welcome);
    machine.x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    return machine.run.waitForTrace(QStringLiteral("leave"), QStringLiteral("tmrAnwendungStartOneSecondTimer"), 20000);
}

bool TestSync::typeAtEnd(Machine &machine, const QString &text)
{
    readMessages(machine);
    AppRun &run = machine.run;
    run.activate();
    run.click(notebookCentre(kScreenWidth, kScreenHeight));
    run.key(QStringLiteral("ctrl+End"));
    const auto count = [&](const QString &line) { return run.trace().count(line); };
    const qsizetype asked = count(QStringLiteral("enter\tlockActualCategory"));
    const qsizetype decided = count(QStringLiteral("leave\tlockActualCategory"));
    const qsizetype messages = run.traceMessages().size();
    run.type(text.left(1));
    // A first keystroke asks for the lock; the rest waits until it is decided, as a user who
    // looks at the screen would. A question instead means the keystroke was refused.
    if (waitUntil([&] { return count(QStringLiteral("enter\tlockActualCategory")) > asked; }, 1500)) {
        waitUntil(
            [&] {
                return count(QStringLiteral("leave\tlockActualCategory")) > decided
                       || run.traceMessages().size() > messages;
            },
            5000);
    }
    if (run.traceMessages().size() > messages)
        return false;
    if (text.size() > 1)
        run.type(text.mid(1));
    return true;
}

void TestSync::save(Machine &machine)
{
    readMessages(machine);
    const qsizetype saves = machine.run.trace().count(QStringLiteral("leave\tSaveCategory"));
    machine.run.activate();
    machine.run.key(QStringLiteral("ctrl+s"));
    // A save that finds the file changed may say so; the user reads it.
    waitUntil([&] {
        return machine.run.trace().count(QStringLiteral("leave\tSaveCategory")) > saves
               || machine.run.traceMessages().size() > machine.messagesRead;
    });
    readMessages(machine);
    waitUntil([&] { return machine.run.trace().count(QStringLiteral("leave\tSaveCategory")) > saves; });
}

void TestSync::closeProgram(Machine &machine)
{
    // Messages that come one after another (each once the one before is read): all of them.
    qsizetype seen = -1;
    while (seen != machine.run.traceMessages().size()) {
        seen = machine.run.traceMessages().size();
        readMessages(machine);
        QThread::msleep(1000);
    }
    machine.run.closeWindow();
    QDeadlineTimer deadline(20000);
    while (!machine.run.hasExited(100) && !deadline.hasExpired()) {
        const qsizetype read = machine.messagesRead;
        readMessages(machine);
        // A close pressed while a message was up went to a window the message blocked: the
        // user presses it again.
        if (machine.messagesRead > read && !machine.run.hasExited(500))
            machine.run.closeWindow();
    }
    QVERIFY2(machine.run.waitForExit(1000), qPrintable(machine.name + u" did not end"));
    QCOMPARE(machine.run.exitCode(), 0);
}

QString TestSync::shownField(Machine &machine)
{
    readMessages(machine);
    machine.run.activate();
    machine.run.click(notebookCentre(kScreenWidth, kScreenHeight));
    machine.run.key(QStringLiteral("ctrl+a"));
    machine.run.key(QStringLiteral("ctrl+c"));
    return machine.x.run(QStringLiteral("xclip"),
                         {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
}

qint64 TestSync::pageFollows(Machine &machine, const QString &file, const QString &text)
{
    if (!waitUntil([&] { return textsOf(machine.bytes(file)).contains(text); }, 15000))
        return kNeverArrived;
    QElapsedTimer sinceArrival;
    sinceArrival.start();
    qint64 lookStarted = 0;
    const bool shown = waitUntil(
        [&] {
            lookStarted = sinceArrival.elapsed();
            return shownField(machine).contains(text);
        },
        int(kFollowMs) + 3000, 100);
    return shown ? lookStarted : kNeverShown;
}

void TestSync::verifyKeptOnBoth(const QStringList &texts)
{
    // The users read what their programs say. A copy that has just arrived is told once the
    // program has looked at the folder, and a message that is up holds the next one back until
    // it is read: a few seconds for both.
    const auto allKept = [&] {
        for (Machine *machine : {m_a.get(), m_b.get()}) {
            for (const QString &text : texts) {
                if (!whereIs(*machine, text).kept())
                    return false;
            }
        }
        return true;
    };
    waitUntil(
        [&] {
            readMessages(*m_a);
            readMessages(*m_b);
            return allKept();
        },
        5000, 200);
    for (Machine *machine : {m_a.get(), m_b.get()}) {
        for (const QString &text : texts) {
            const Whereabouts where = whereIs(*machine, text);
            QVERIFY2(where.kept(), qPrintable(QStringLiteral("\"%1\" on %2: %3; messages shown there: %4")
                                                  .arg(text, machine->name, where.describe(),
                                                       machine->run.traceMessages().join(u" | "))));
        }
    }
}

// The pair alone: a file goes both ways, and a paused link holds a change back until it resumes.
void TestSync::pairSyncsBothWaysAndPauseHoldsBack()
{
    m_pair = std::make_unique<SyncPair>();
    QElapsedTimer started;
    started.start();
    QVERIFY2(m_pair->start(), qPrintable(m_pair->errorString()));
    qInfo() << "pair ready after" << started.elapsed() << "ms";
    const auto write = [&](SyncPair::Side side, const QString &name, const QByteArray &bytes) {
        QFile file(m_pair->filePath(side, name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto arrived = [&](SyncPair::Side side, const QString &name, const QByteArray &bytes) {
        QFile file(m_pair->filePath(side, name));
        return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
    };

    // The watchers find both writes; nobody asks for a scan.
    QElapsedTimer travel;
    travel.start();
    write(SyncPair::A, QStringLiteral("from-a.txt"), "written on A");
    write(SyncPair::B, QStringLiteral("from-b.txt"), "written on B");
    QVERIFY2(waitUntil([&] { return arrived(SyncPair::B, QStringLiteral("from-a.txt"), "written on A"); }, 15000),
             qPrintable(m_pair->describe()));
    QVERIFY2(waitUntil([&] { return arrived(SyncPair::A, QStringLiteral("from-b.txt"), "written on B"); }, 15000),
             qPrintable(m_pair->describe()));
    qInfo() << "both files travelled within" << travel.elapsed() << "ms";

    QVERIFY2(m_pair->pause(), qPrintable(m_pair->errorString()));
    write(SyncPair::A, QStringLiteral("while-paused.txt"), "held back");
    write(SyncPair::A, QStringLiteral("from-a.txt"), "changed while paused");
    // A has indexed both changes, and a link that were up would carry them within a second.
    QVERIFY(m_pair->scanNow());
    QVERIFY(!waitUntil([&] { return QFile::exists(m_pair->filePath(SyncPair::B, QStringLiteral("while-paused.txt"))); },
                       2000));
    QVERIFY(arrived(SyncPair::B, QStringLiteral("from-a.txt"), "written on A"));

    QElapsedTimer back;
    back.start();
    QVERIFY2(m_pair->resume(), qPrintable(m_pair->errorString()));
    qInfo() << "the link was back after" << back.elapsed() << "ms";
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    qInfo() << "in sync after" << back.elapsed() << "ms";
    QVERIFY(arrived(SyncPair::B, QStringLiteral("while-paused.txt"), "held back"));
    QVERIFY(arrived(SyncPair::B, QStringLiteral("from-a.txt"), "changed while paused"));
}

// A types a word on machine A and saves; machine B's copy of the category file has it a few
// seconds later, and closing both programs changes nothing of it.
void TestSync::saveArrivesOnTheOtherMachine()
{
    QVERIFY(startMachines());
    QCOMPARE(firstFieldText(m_b->bytes(kFirst)), QStringLiteral("Base"));

    QVERIFY(typeAtEnd(*m_a, QStringLiteral(" hello")));
    save(*m_a);
    QCOMPARE(firstFieldText(m_a->bytes(kFirst)), QStringLiteral("Base hello"));
    QElapsedTimer travel;
    travel.start();
    QVERIFY2(waitUntil([&] { return firstFieldText(m_b->bytes(kFirst)) == u"Base hello"; }, 5000),
             qPrintable(m_pair->describe()));
    qInfo() << "the save reached B after" << travel.elapsed() << "ms";

    closeProgram(*m_a);
    RETURN_IF_FAILED();
    closeProgram(*m_b);
    RETURN_IF_FAILED();
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    QCOMPARE(firstFieldText(m_a->bytes(kFirst)), QStringLiteral("Base hello"));
    QCOMPARE(firstFieldText(m_b->bytes(kFirst)), QStringLiteral("Base hello"));
}

// While the link is down, B starts typing in "Shared" and leaves it unsaved; A adds " A-saved"
// there and saves. The link comes back and A's file reaches B. B saves. Neither text may be
// lost: each is in the category file or in a conflict copy that each program announced, and A,
// which has nothing unsaved, shows what B saved within 2 s of its arrival.
void TestSync::saveAfterTheLinkReturnsKeepsBothTexts()
{
    QVERIFY(startMachines());
    QVERIFY2(m_pair->pause(), qPrintable(m_pair->errorString()));

    QVERIFY(typeAtEnd(*m_b, QStringLiteral(" B-unsaved")));
    QVERIFY(typeAtEnd(*m_a, QStringLiteral(" A-saved")));
    save(*m_a);
    QCOMPARE(firstFieldText(m_a->bytes(kFirst)), QStringLiteral("Base A-saved"));

    QVERIFY2(m_pair->resume(), qPrintable(m_pair->errorString()));
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    save(*m_b);
    const qint64 followed = pageFollows(*m_a, kFirst, QStringLiteral("B-unsaved"));
    QVERIFY2(followed >= 0 && followed <= kFollowMs,
             qPrintable(QStringLiteral("A's page followed B's save: %1").arg(followText(followed))));
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    verifyKeptOnBoth({QStringLiteral("A-saved"), QStringLiteral("B-unsaved")});
    RETURN_IF_FAILED();

    closeProgram(*m_a);
    RETURN_IF_FAILED();
    closeProgram(*m_b);
    RETURN_IF_FAILED();
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    verifyKeptOnBoth({QStringLiteral("A-saved"), QStringLiteral("B-unsaved")});
}

// While the link is down, B types into "Shared" (position 1) and leaves it unsaved; A adds
// " A-moved" to "Other" and moves "Other" up to position 1, which swaps the two category files.
// The link comes back, then B saves. Afterwards both machines have "Other" with A's text in one
// category file and "Shared" in the other (no category twice, none lost), and B's text is kept.
void TestSync::categoryMoveMeetsUnsavedEdit()
{
    QVERIFY(startMachines());
    QVERIFY2(m_pair->pause(), qPrintable(m_pair->errorString()));

    QVERIFY(typeAtEnd(*m_b, QStringLiteral(" B-unsaved")));
    const qsizetype loads = m_a->run.trace().count(QStringLiteral("leave\tLoadCategory"));
    m_a->run.activate();
    m_a->run.key(QStringLiteral("ctrl+2"));
    QVERIFY(waitUntil([&] { return m_a->run.trace().count(QStringLiteral("leave\tLoadCategory")) > loads; }));
    QVERIFY(typeAtEnd(*m_a, QStringLiteral(" A-moved")));
    m_a->run.key(QStringLiteral("ctrl+alt+Up"));
    QVERIFY(waitUntil([&] { return firstFieldText(m_a->bytes(kFirst)) == u"Elsewhere A-moved"; }));
    QCOMPARE(firstFieldText(m_a->bytes(kSecond)), QStringLiteral("Base"));

    QVERIFY2(m_pair->resume(), qPrintable(m_pair->errorString()));
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    save(*m_b);
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));

    // Each category once in the column, at the file that holds its text.
    const auto verifyCategories = [&] {
        for (Machine *machine : {m_a.get(), m_b.get()}) {
            const QByteArray column = machine->bytes(QStringLiteral("Column1.xml"));
            QCOMPARE(categoryFileNamed(column, QStringLiteral("Other")), kFirst);
            QCOMPARE(categoryFileNamed(column, QStringLiteral("Shared")), kSecond);
            const Whereabouts moved = whereIs(*machine, QStringLiteral("Elsewhere A-moved"));
            QVERIFY2(moved.mainFiles == QStringList{kFirst},
                     qPrintable(QStringLiteral("the moved category on %1: %2").arg(machine->name, moved.describe())));
            const Whereabouts shared = whereIs(*machine, QStringLiteral("Base"));
            QVERIFY2(shared.mainFiles == QStringList{kSecond},
                     qPrintable(QStringLiteral("\"Shared\" on %1: %2").arg(machine->name, shared.describe())));
        }
        verifyKeptOnBoth({QStringLiteral("B-unsaved")});
    };
    verifyCategories();
    RETURN_IF_FAILED();
    closeProgram(*m_a);
    RETURN_IF_FAILED();
    closeProgram(*m_b);
    RETURN_IF_FAILED();
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    verifyCategories();
}

// While the link is down, A adds " alpha" to "Shared" and saves, then B adds " bravo" and
// saves. The link comes back. Both texts are kept on both machines (in the category file or an
// announced conflict copy), and A, whose file was replaced by B's newer one, shows it within 2 s.
void TestSync::bothSaveWhileTheLinkIsDown()
{
    QVERIFY(startMachines());
    QVERIFY2(m_pair->pause(), qPrintable(m_pair->errorString()));

    QVERIFY(typeAtEnd(*m_a, QStringLiteral(" alpha")));
    save(*m_a);
    QThread::msleep(1100); // B's save is the newer one by a clear margin
    QVERIFY(typeAtEnd(*m_b, QStringLiteral(" bravo")));
    save(*m_b);
    QCOMPARE(firstFieldText(m_a->bytes(kFirst)), QStringLiteral("Base alpha"));
    QCOMPARE(firstFieldText(m_b->bytes(kFirst)), QStringLiteral("Base bravo"));

    QVERIFY2(m_pair->resume(), qPrintable(m_pair->errorString()));
    const qint64 followed = pageFollows(*m_a, kFirst, QStringLiteral("bravo"));
    QVERIFY2(followed >= 0 && followed <= kFollowMs,
             qPrintable(QStringLiteral("A's page followed the arrival: %1").arg(followText(followed))));
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    verifyKeptOnBoth({QStringLiteral("alpha"), QStringLiteral("bravo")});
    RETURN_IF_FAILED();

    closeProgram(*m_a);
    RETURN_IF_FAILED();
    closeProgram(*m_b);
    RETURN_IF_FAILED();
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    verifyKeptOnBoth({QStringLiteral("alpha"), QStringLiteral("bravo")});
}

void TestSync::joiningMachineNeverBeatsRealNotes_data()
{
    QTest::addColumn<QString>("reply");
    QTest::newRow("waits for the notes") << kAnswerWait;
    QTest::newRow("starts fresh at once") << kAnswerStartFresh;
}

// A holds the real notes; B has joined the shared folder, but nothing has arrived yet. B's
// user starts the program on the empty folder: it asks before it creates anything. Whether B
// waits or starts fresh, once the link is up the real notes are in the category files on both
// machines, and stay there after B's program ends.
void TestSync::joiningMachineNeverBeatsRealNotes()
{
    QFETCH(QString, reply);
    SyncPair::Options options;
    options.startPaused = true;
    QVERIFY(startMachines(options));
    QVERIFY(m_pair->scanNow());
    QVERIFY(m_pair->snapshot(SyncPair::B).isEmpty());

    Machine &b = *m_b;
    QVERIFY(b.run.start());
    // The question comes before any file: nothing is created while it waits for an answer.
    QVERIFY2(waitUntil([&] { return !b.run.traceMessages().isEmpty(); }, 20000),
             qPrintable(u"B asked nothing; its folder holds: " + m_pair->snapshot(SyncPair::B).keys().join(u", ")));
    QVERIFY2(m_pair->snapshot(SyncPair::B).isEmpty(), qPrintable(m_pair->snapshot(SyncPair::B).keys().join(u", ")));
    QVERIFY(answer(b, reply));
    if (reply == kAnswerWait) {
        QThread::msleep(1000);
        shootMessage(b, QStringLiteral("waiting"));
        QVERIFY2(m_pair->snapshot(SyncPair::B).isEmpty(), qPrintable(m_pair->snapshot(SyncPair::B).keys().join(u", ")));
    } else {
        QVERIFY(startProgramFirstTime(b));
    }

    QVERIFY2(m_pair->resume(), qPrintable(m_pair->errorString()));
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    const auto verifyRealNotes = [&] {
        for (Machine *machine : {m_a.get(), m_b.get()}) {
            QCOMPARE(firstFieldText(machine->bytes(kFirst)), QStringLiteral("Base"));
            QCOMPARE(firstFieldText(machine->bytes(kSecond)), QStringLiteral("Elsewhere"));
            const QByteArray column = machine->bytes(QStringLiteral("Column1.xml"));
            QCOMPARE(categoryFileNamed(column, QStringLiteral("Shared")), kFirst);
            QCOMPARE(categoryFileNamed(column, QStringLiteral("Other")), kSecond);
        }
    };
    verifyRealNotes();
    RETURN_IF_FAILED();
    // Whatever B shows by now (the real notes, or its first start), its end must not undo them.
    if (b.run.windowId().isEmpty() && b.run.waitForWindow(kWindowTitle, 10000).isEmpty())
        b.run.waitForWindow(kFirstStartTitle, 2000);
    if (!b.run.windowId().isEmpty())
        closeProgram(b);
    RETURN_IF_FAILED();
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    verifyRealNotes();
}

void TestSync::lockTravelsWithItsNote_data()
{
    QTest::addColumn<bool>("ignorePermissions");
    QTest::newRow("permissions travel") << false;
    QTest::newRow("permissions ignored") << true;
}

// A starts typing in "Shared", which locks it. The lock's note reaches B within a few seconds,
// also where the read-only bit does not travel; B's keystroke there is refused with a question
// that names machine A. A saves, which ends the lock; B's page follows within 2 s, and B's next
// edit is taken and saved after A's text.
void TestSync::lockTravelsWithItsNote()
{
    QFETCH(bool, ignorePermissions);
    SyncPair::Options options;
    options.ignorePermissions = ignorePermissions;
    QVERIFY(startMachines(options));
    const QStringList before = m_pair->snapshot(SyncPair::A).keys();

    QVERIFY(typeAtEnd(*m_a, QStringLiteral(" A-locked")));
    QStringList notes;
    QVERIFY2(waitUntil([&] {
                 // The note lies beside the category file.
                 notes.clear();
                 for (const QString &name : m_pair->snapshot(SyncPair::A).keys()) {
                     if (!name.contains(u'/') && !before.contains(name))
                         notes.append(name);
                 }
                 return !notes.isEmpty();
             }),
             "A's lock left no note beside the category file");
    QElapsedTimer travel;
    travel.start();
    QVERIFY2(waitUntil(
                 [&] {
                     const QStringList onB = m_pair->snapshot(SyncPair::B).keys();
                     return std::all_of(notes.cbegin(), notes.cend(),
                                        [&](const QString &n) { return onB.contains(n); });
                 },
                 5000),
             qPrintable(notes.join(u", ") + u'\n' + m_pair->describe()));
    qInfo() << "the lock note" << notes << "reached B after" << travel.elapsed() << "ms";

    QVERIFY(!typeAtEnd(*m_b, QStringLiteral("x")));
    const QString question = m_b->run.traceMessages().last();
    QVERIFY2(question.contains(u"locked on A by "), qPrintable(question));
    QVERIFY(answer(*m_b, kAnswerOk));

    save(*m_a);
    const qint64 followed = pageFollows(*m_b, kFirst, QStringLiteral("A-locked"));
    QVERIFY2(followed >= 0 && followed <= kFollowMs,
             qPrintable(QStringLiteral("B's page followed A's save: %1").arg(followText(followed))));
    // The end of the lock travels too (as the note's removal, most likely); B's edit proves it.
    waitUntil(
        [&] {
            const QStringList onB = m_pair->snapshot(SyncPair::B).keys();
            return std::none_of(notes.cbegin(), notes.cend(), [&](const QString &n) { return onB.contains(n); });
        },
        5000);
    QVERIFY(typeAtEnd(*m_b, QStringLiteral(" B-after")));
    save(*m_b);
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    for (Machine *machine : {m_a.get(), m_b.get()})
        QCOMPARE(firstFieldText(machine->bytes(kFirst)), QStringLiteral("Base A-locked B-after"));
    closeProgram(*m_a);
    RETURN_IF_FAILED();
    closeProgram(*m_b);
}

int main(int argc, char *argv[])
{
    // The test's own application only reads files; the programs run on Xvfb.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestSync test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_sync.moc"
