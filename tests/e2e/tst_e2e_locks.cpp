// Two real copies of the program on one data folder: the write lock of a category file (its
// read-only attribute), the refusal and reload in the other copy, Ignore, a lock set by hand,
// and a long run of alternating edits whose end result is predicted edit by edit. A copy that
// shows the category another copy saved follows the save by itself (it watches the folder), so
// its next keystroke is kept.
#include "E2eHarness.h"
#include "SharedFolderFixtures.h"

#include "base/MachineIdentity.h"
#include "base/Trace.h"
#include "pagemodel/LayoutValues.h"
#include "richtext/RichText.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/LockNoteFile.h"
#include "storage/UserFile.h"
#include "storage/WriteLocks.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <QTextDocument>
#include <QThread>

using namespace lc;
using namespace lc::e2e;

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
const QString kCategoryFile = QStringLiteral("01-01-Category.lcw");
const QString kWindowTitle = QStringLiteral("Leafcupboard Organizer"); // several copies allowed
// The keys that answer the write-protected dialog: OK is the default (Return, Space, Escape);
// Ignore has no mnemonic and is reached with Tab.
const QString kAnswerOk = QStringLiteral("Escape");
const QString kAnswerIgnore = QStringLiteral("Tab space");

bool isReadOnly(const QString &path)
{
    return !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

void setReadOnly(const QString &path, bool readOnly)
{
    QFileDevice::Permissions p = QFile::permissions(path);
    if (readOnly)
        p &= ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    else
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    QFile::setPermissions(path, p);
}

// The write-protected question as the trace shows it: text, and when another running copy
// holds the lock (the copies here share this machine and user), the sentence naming it.
// holder: the machine that holds the lock, when it is not this one.
bool isLockQuestion(const QString &shown, const QString &text, bool named, const QString &holder = {})
{
    if (!named)
        return shown == trace::escape(text);
    const QString machine = holder.isEmpty() ? machine::machineName() : holder;
    const QString unescaped = text + u"\r\n\r\nIt is locked on " + machine + u" by " + machine::userName() + u" since ";
    const QString prefix = trace::escape(unescaped);
    return shown.startsWith(prefix) && shown.endsWith(u'.') && shown.size() <= prefix.size() + 17;
}

int countLines(const QStringList &trace, const QString &line)
{
    return int(trace.count(line));
}

QRect saveButtonRect()
{
    return pagemodel::getControlBounds(screenLayout(kScreenWidth, kScreenHeight), u"cbtSaveButton");
}

QPoint categoryPoint(int position, int current)
{
    return pagemodel::categoryButtonRect(screenLayout(kScreenWidth, kScreenHeight), position, position == current)
        .center();
}

// Failed: the edit ended in none of the others (no answer in time, or another message), which
// no step of the protocol expects.
enum class Outcome { Kept, Locked, ReloadedAndLocked, Refused, Failed };

const char *outcomeName(Outcome outcome)
{
    static const char *const names[] = {"Kept", "Locked", "ReloadedAndLocked", "Refused", "Failed"};
    return names[int(outcome)];
}

// QCOMPARE names the outcomes instead of numbering them.
char *toString(Outcome outcome)
{
    return qstrdup(outcomeName(outcome));
}

// A running copy and what the test knows of it.
struct Copy {
    Copy(const XSession &x)
        : run(x)
    {}
    Copy(const XSession &x, const Copy &first)
        : run(x, first.run)
    {}
    AppRun run;
    QString name;
};

} // namespace

class TestLocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void protocolBetweenTwoCopies();
    void ignoreAndLockSetByHand();
    void alternatingEdits();
    void typingOnIntoTheDialog();
    void columnLockedElsewhere();
    void crashedCopysLockIsCleared();
    void anotherMachinesLockWithoutTheAttribute();

private:
    bool startCopies();
    QString path() const { return m_a->run.filePath(kCategoryFile); }
    // Clicks at the end of the field's text and types token; its first character alone asks for
    // the lock. Answers the write-protected dialog with Ignore or OK; reports what happened.
    // holdsLock: the copy is expected to hold the lock already, so no lock is asked for.
    Outcome edit(Copy &copy, const QString &token, bool ignore = false, bool holdsLock = false);
    // The lock the next refusal meets was set by hand: the question names nobody.
    bool isReadOnlyByHand = false;
    // The machine the question names, when the lock is another machine's.
    QString lockHolder;
    // The Save button as shown now, compared with the empty corner the copy showed at start.
    bool saveButtonShown(Copy &copy);
    void clickSave(Copy &copy);
    // Saves copy and waits until follower, which shows the same category without edits, has
    // shown the saved version (it reloads when it sees the file change).
    bool clickSaveAndFollow(Copy &copy, Copy &follower);
    static int loads(Copy &copy);

    std::unique_ptr<XSession> m_x;
    std::unique_ptr<Copy> m_a;
    std::unique_ptr<Copy> m_b;
    QImage m_noSaveButton;
    QString m_shots;
};

void TestLocks::init()
{
    m_x = std::make_unique<XSession>(kScreenWidth, kScreenHeight);
    QVERIFY2(m_x->isRunning(), qPrintable(m_x->errorString()));
    m_a = std::make_unique<Copy>(*m_x);
    m_a->name = QStringLiteral("A");
    m_b = std::make_unique<Copy>(*m_x, *m_a);
    m_b->name = QStringLiteral("B");
    m_a->run.putFile("UserLite.xml", userFileForCopies());
    m_a->run.putFile("Column1.xml", sharedColumnFile());
    m_a->run.putFile(kCategoryFile, categoryWithText("Shared", "Base"));
    m_a->run.putFile("01-02-Category.lcw", categoryWithText("Other", "Elsewhere"));
    m_shots = QStringLiteral(LC_BINARY_DIR "/screenshots");
    QDir().mkpath(m_shots);
}

void TestLocks::cleanup()
{
    if (QTest::currentTestFailed() && m_x && m_x->isRunning())
        m_x->screenshot(m_shots + u"/locks-failed-" + QString::fromLatin1(QTest::currentTestFunction()) + u".png");
    m_b.reset();
    m_a.reset();
    m_x.reset();
}

bool TestLocks::startCopies()
{
    for (Copy *copy : {m_a.get(), m_b.get()}) {
        if (!copy->run.start())
            return false;
        if (copy->run.waitForWindow(kWindowTitle).isEmpty()) {
            qWarning() << copy->name << "shows no window:" << copy->run.output();
            return false;
        }
        if (!copy->run.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer"))
            return false;
    }
    // Both windows cover the screen; the Save button's corner as it is without the button.
    m_a->run.activate();
    const QString shot = m_shots + u"/locks-start.png";
    m_x->screenshot(shot);
    m_noSaveButton = QImage(shot).copy(saveButtonRect());
    return !m_noSaveButton.isNull();
}

bool TestLocks::saveButtonShown(Copy &copy)
{
    copy.run.activate();
    QThread::msleep(150);
    const QString shot = m_shots + u"/locks-save-" + copy.name + u".png";
    m_x->screenshot(shot);
    const QImage now = QImage(shot).copy(saveButtonRect());
    int differing = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            differing += now.pixel(x, y) != m_noSaveButton.pixel(x, y);
    return differing > now.width() * now.height() / 10;
}

Outcome TestLocks::edit(Copy &copy, const QString &token, bool ignore, bool holdsLock)
{
    AppRun &run = copy.run;
    run.activate();
    run.click(notebookCentre(kScreenWidth, kScreenHeight));
    run.key("ctrl+End");
    const QStringList before = run.trace();
    const int locks = countLines(before, "leave\tlockActualCategory");
    const int lockCalls = countLines(before, "enter\tlockActualCategory");
    const int loads = countLines(before, "enter\tLoadCategory");
    const int messages = int(run.traceMessages().size());
    if (holdsLock) {
        run.type(token);
        QThread::msleep(200);
        return countLines(run.trace(), "enter\tlockActualCategory") > lockCalls ? Outcome::Locked : Outcome::Kept;
    }
    run.type(token.left(1));
    // The lock is asked for after the keystroke was processed; give it the time to start.
    const bool asked =
        waitUntil([&] { return countLines(run.trace(), "enter\tlockActualCategory") > lockCalls; }, 3000);
    if (!asked) {
        run.type(token.mid(1));
        return Outcome::Kept;
    }
    bool refused = false;
    bool unexpected = false;
    const bool done = waitUntil(
        [&] {
            if (countLines(run.trace(), "leave\tlockActualCategory") > locks)
                return true;
            const QStringList shown = run.traceMessages();
            if (shown.size() > messages && !refused) {
                if (!isLockQuestion(shown.last(), categoryWriteProtectedText(), !isReadOnlyByHand, lockHolder)) {
                    qWarning() << copy.name << "showed" << shown.last();
                    unexpected = true;
                    return true;
                }
                refused = true;
                run.answerDialog(ignore ? kAnswerIgnore : kAnswerOk);
            }
            return false;
        },
        15000);
    // A lock request that never ends, or ends in another message, is no outcome of the protocol.
    if (!done || unexpected) {
        if (!done)
            qWarning() << copy.name << "never finished its lock request" << (refused ? "after the dialog" : "");
        return Outcome::Failed;
    }
    if (refused)
        return Outcome::Refused;
    const bool reloaded = countLines(run.trace(), "enter\tLoadCategory") > loads;
    // A reload puts the cursor elsewhere; the rest of the token goes to the end again.
    run.click(notebookCentre(kScreenWidth, kScreenHeight));
    run.key("ctrl+End");
    run.type(token.mid(1));
    return reloaded ? Outcome::ReloadedAndLocked : Outcome::Locked;
}

void TestLocks::clickSave(Copy &copy)
{
    const int saves = countLines(copy.run.trace(), "leave\tSaveCategory");
    copy.run.activate();
    copy.run.click(saveButtonRect().center());
    waitUntil([&] { return countLines(copy.run.trace(), "leave\tSaveCategory") > saves; });
}

int TestLocks::loads(Copy &copy)
{
    return countLines(copy.run.trace(), "enter\tLoadCategory");
}

bool TestLocks::clickSaveAndFollow(Copy &copy, Copy &follower)
{
    const int before = loads(follower);
    clickSave(copy);
    return waitUntil([&] { return loads(follower) > before; }, 5000);
}

void TestLocks::protocolBetweenTwoCopies()
{
    QVERIFY(startCopies());
    const QString file = path();

    // A's first keystroke takes the lock: read-only file, Save button.
    QCOMPARE(edit(*m_a, "#A1"), Outcome::Locked);
    QVERIFY(waitUntil([&] { return isReadOnly(file); }));
    QVERIFY(saveButtonShown(*m_a));

    // B's keystroke in the same category: reload, the dialog, refused; the lock stays A's.
    QCOMPARE(edit(*m_b, "#b"), Outcome::Refused);
    QCOMPARE(m_b->run.traceMessages().size(), 1);
    QVERIFY(isLockQuestion(m_b->run.traceMessages().first(), categoryWriteProtectedText(), true));
    QVERIFY(isReadOnly(file));
    QVERIFY(!saveButtonShown(*m_b));
    QCOMPARE(firstFieldText(m_a->run.fileBytes(kCategoryFile)), QStringLiteral("Base"));

    // A saves by switching category: writable again, with A's text. B, which shows that
    // category, follows the save by itself.
    const int bLoads = loads(*m_b);
    m_a->run.activate();
    m_a->run.click(categoryPoint(2, 1));
    QVERIFY(waitUntil([&] { return !isReadOnly(file); }));
    QVERIFY(waitUntil([&] { return firstFieldText(m_a->run.fileBytes(kCategoryFile)) == u"Base#A1"; }));
    QVERIFY(waitUntil([&] { return loads(*m_b) > bLoads; }, 5000));

    // B's next keystroke is kept and takes the lock: no reload any more.
    const int loadsBefore = loads(*m_b);
    QCOMPARE(edit(*m_b, "xB2"), Outcome::Locked);
    QCOMPARE(loads(*m_b), loadsBefore);
    QVERIFY(isReadOnly(file));
    QVERIFY(saveButtonShown(*m_b));
    QCOMPARE(edit(*m_b, " B3", false, true), Outcome::Kept);

    // B leaves and saves; A leaves without writing (it shows another category, unchanged).
    m_b->run.closeWindow();
    QVERIFY(m_b->run.waitForExit());
    QCOMPARE(m_b->run.exitCode(), 0);
    QVERIFY(!isReadOnly(file));
    m_a->run.closeWindow();
    QVERIFY(m_a->run.waitForExit());
    // B's refused "#b" is gone; everything else is there, the "x" that met A's save too.
    QCOMPARE(firstFieldText(m_a->run.fileBytes(kCategoryFile)), QStringLiteral("Base#A1xB2 B3"));
    QCOMPARE(m_a->run.traceMessages(), QStringList());
    QCOMPARE(m_b->run.traceMessages().size(), 1);
    QVERIFY(isLockQuestion(m_b->run.traceMessages().first(), categoryWriteProtectedText(), true));
}

void TestLocks::ignoreAndLockSetByHand()
{
    QVERIFY(startCopies());
    const QString file = path();

    // A file made read-only by hand is a lock of someone else: refused, it stays read-only.
    setReadOnly(file, true);
    isReadOnlyByHand = true;
    QCOMPARE(edit(*m_b, "#b1"), Outcome::Refused);
    QVERIFY(isReadOnly(file));
    // Ignore clears the attribute without locking; the edit that asked stays refused.
    QCOMPARE(edit(*m_b, "#b2", true), Outcome::Refused);
    isReadOnlyByHand = false;
    QVERIFY(!isReadOnly(file));
    QVERIFY(!saveButtonShown(*m_b));
    // The next edit locks, and is kept.
    QCOMPARE(edit(*m_b, "#B3"), Outcome::Locked);
    QVERIFY(isReadOnly(file));
    QVERIFY(clickSaveAndFollow(*m_b, *m_a));
    QVERIFY(waitUntil([&] { return !isReadOnly(file); }));
    QCOMPARE(firstFieldText(m_a->run.fileBytes(kCategoryFile)), QStringLiteral("Base#B3"));

    // The same with another copy's lock: A holds it, B chooses Ignore.
    QCOMPARE(edit(*m_a, "#A4"), Outcome::Locked); // A shows B's save already
    QVERIFY(isReadOnly(file));
    QCOMPARE(edit(*m_b, "#b5", true), Outcome::Refused);
    QVERIFY(!isReadOnly(file));
    QVERIFY(!saveButtonShown(*m_b));
    QVERIFY(clickSaveAndFollow(*m_a, *m_b));
    QCOMPARE(firstFieldText(m_a->run.fileBytes(kCategoryFile)), QStringLiteral("Base#B3#A4"));
    QCOMPARE(edit(*m_b, "#B6"), Outcome::Locked);
    clickSave(*m_b);
    QCOMPARE(firstFieldText(m_a->run.fileBytes(kCategoryFile)), QStringLiteral("Base#B3#A4#B6"));
    QVERIFY(!isReadOnly(file));

    for (Copy *copy : {m_a.get(), m_b.get()}) {
        copy->run.closeWindow();
        QVERIFY(copy->run.waitForExit());
        QCOMPARE(copy->run.exitCode(), 0);
    }
    QCOMPARE(firstFieldText(m_a->run.fileBytes(kCategoryFile)), QStringLiteral("Base#B3#A4#B6"));
}

void TestLocks::alternatingEdits()
{
    QVERIFY(startCopies());
    const QString file = path();

    // What the lock protocol promises, edit by edit: the file, each copy's view, who must save.
    struct Model {
        QString file = QStringLiteral("Base");
        int version = 0;
        bool readOnly = false;
        QString view[2] = {QStringLiteral("Base"), QStringLiteral("Base")};
        int seen[2] = {0, 0};
        bool changed[2] = {false, false};
    } m;
    Copy *copies[2] = {m_a.get(), m_b.get()};
    QRandomGenerator random(20261213);
    int kept = 0, locked = 0, reloaded = 0, refused = 0, saves = 0;
    constexpr int kEdits = 200;
    for (int i = 0; i < kEdits; ++i) {
        const int c = i % 2;
        const QString token = QStringLiteral("#%1%2 ").arg(QChar(c == 0 ? u'A' : u'B')).arg(i, 3, 10, QChar(u'0'));
        Outcome expected;
        if (m.changed[c]) {
            expected = Outcome::Kept;
            m.view[c] += token;
        } else {
            const bool reload = m.seen[c] != m.version;
            if (reload || m.readOnly) {
                m.view[c] = m.file;
                m.seen[c] = m.version;
            }
            if (m.readOnly) {
                expected = Outcome::Refused;
            } else {
                // A version saved by the other copy meanwhile takes the keystroke in: nothing is
                // reloaded away.
                expected = Outcome::Locked;
                m.readOnly = true;
                m.changed[c] = true;
                m.view[c] += token;
            }
        }
        const Outcome outcome = edit(*copies[c], token, false, m.changed[c] && expected == Outcome::Kept);
        QVERIFY2(outcome == expected,
                 qPrintable(QStringLiteral("edit %1 by %2: outcome %3, expected %4")
                                .arg(i)
                                .arg(copies[c]->name)
                                .arg(QLatin1String(outcomeName(outcome)), QLatin1String(outcomeName(expected)))));
        kept += outcome == Outcome::Kept;
        locked += outcome == Outcome::Locked;
        reloaded += outcome == Outcome::ReloadedAndLocked;
        refused += outcome == Outcome::Refused;
        // Now and then the copy that holds the lock saves.
        if (m.changed[c] && random.bounded(3) == 0) {
            // The other copy shows the category without edits (the lock was this one's): it
            // follows the save by itself.
            QVERIFY(clickSaveAndFollow(*copies[c], *copies[1 - c]));
            ++saves;
            m.file = m.view[c];
            ++m.version;
            m.seen[c] = m.version;
            m.changed[c] = false;
            m.readOnly = false;
            m.view[1 - c] = m.file;
            m.seen[1 - c] = m.version;
            QVERIFY(waitUntil([&] { return !isReadOnly(file); }));
            const QString saved = firstFieldText(m_a->run.fileBytes(kCategoryFile));
            QVERIFY2(saved == m.file.trimmed(),
                     qPrintable(QStringLiteral("after edit %1: %2\nexpected %3").arg(i).arg(saved, m.file)));
        }
    }
    // Leaving saves whatever a copy still holds.
    for (int c = 0; c < 2; ++c) {
        copies[c]->run.closeWindow();
        QVERIFY(copies[c]->run.waitForExit());
        QCOMPARE(copies[c]->run.exitCode(), 0);
        if (m.changed[c]) {
            m.file = m.view[c];
            m.changed[c] = false;
        }
    }
    const QString final = firstFieldText(m_a->run.fileBytes(kCategoryFile));
    QCOMPARE(final, m.file.trimmed());
    QVERIFY(!isReadOnly(file));
    qInfo().noquote() << QStringLiteral("%1 edits: %2 kept under a held lock, %3 locked, %4 reloaded then locked, "
                                        "%5 refused; %6 saves; the file holds %7 characters:\n%8")
                             .arg(kEdits)
                             .arg(kept)
                             .arg(locked)
                             .arg(reloaded)
                             .arg(refused)
                             .arg(saves)
                             .arg(final.size())
                             .arg(final);
}

// The write-protected dialog comes up while the user is typing; the keys that follow must not
// take the other copy's lock away.
void TestLocks::typingOnIntoTheDialog()
{
    QVERIFY(startCopies());
    QCOMPARE(edit(*m_a, "#A1"), Outcome::Locked);
    AppRun &b = m_b->run;
    b.activate();
    b.click(notebookCentre(kScreenWidth, kScreenHeight));
    b.key("ctrl+End");
    b.type("b");
    QVERIFY(waitUntil([&] { return b.traceMessages().size() == 1; }));
    QThread::msleep(300);
    b.type(" yz"); // goes on typing: the keys land in the dialog
    QThread::msleep(1000);
    while (!b.answerDialog(kAnswerOk, 1500).isEmpty()) {
    }
    QVERIFY(!saveButtonShown(*m_b));
    // A saves first, B after it: with both holding the lock, B's save replaces A's text.
    m_a->run.closeWindow();
    QVERIFY(m_a->run.waitForExit());
    QCOMPARE(firstFieldText(m_a->run.fileBytes(kCategoryFile)), QStringLiteral("Base#A1"));
    b.closeWindow();
    QVERIFY(b.waitForExit());
    QCOMPARE(firstFieldText(m_a->run.fileBytes(kCategoryFile)), QStringLiteral("Base#A1"));
}

// While copy A renames a category (its rename box holds the column lock), copy B may neither
// rename nor clear one: each asks for the column and gets the column's write-protected question.
// A switching to another program meanwhile must not end A's rename.
void TestLocks::columnLockedElsewhere()
{
    QVERIFY(startCopies());
    // Another machine holds the column's lock: the bit and its note came with the folder. (A copy
    // on this display cannot hold it for the test: its rename ends when another program is
    // activated.)
    AppRun &b = m_b->run;
    const QString column = b.filePath("Column1.xml");
    LockNote note;
    note.state = LockNote::State::Locked;
    note.machineName = QStringLiteral("LAPTOP");
    note.machineId = QStringLiteral("LAPTOP01");
    note.user = machine::userName();
    note.processId = 4242;
    note.since = note.lastChange = QDateTime::currentDateTimeUtc();
    QVERIFY(locknote::writeNoteOf(column, note));
    setReadOnly(column, true);
    const QByteArray columnBefore = b.fileBytes("Column1.xml");

    const QString columnText = QStringLiteral(
        "This Column is write protected. It may be in use by another task or user.\r\nIf you are sure this is "
        "not the case, you can press 'Ignore' to remove the write protection!");
    const auto refused = [&](int expectedMessages) {
        waitUntil([&] { return b.traceMessages().size() >= expectedMessages; });
        if (b.traceMessages().size() != expectedMessages
            || !isLockQuestion(b.traceMessages().last(), columnText, true, QStringLiteral("LAPTOP")))
            qWarning().noquote() << "B showed:" << b.traceMessages();
        return waitUntil([&] { return b.traceMessages().size() == expectedMessages; })
               && isLockQuestion(b.traceMessages().last(), columnText, true, QStringLiteral("LAPTOP"))
               && !b.answerDialog(kAnswerOk).isEmpty();
    };
    b.activate();
    b.click(categoryPoint(1, 1), 1, 2); // rename
    QVERIFY(refused(1));
    QVERIFY(b.trace().contains(QStringLiteral("enter\tlockColumn")));

    b.activate();
    b.click(categoryPoint(1, 1), 3); // the category menu
    QThread::msleep(400);
    b.key("d"); // "&Delete"
    QVERIFY(refused(2));

    // Nothing of B's changed the column, and the other machine's lock is still on it.
    QVERIFY(isReadOnly(column));
    QCOMPARE(b.fileBytes("Column1.xml"), columnBefore);
    setReadOnly(column, false);
    QVERIFY(locknote::removeNoteOf(column));
    for (Copy *copy : {m_a.get(), m_b.get()}) {
        copy->run.closeWindow();
        QVERIFY(copy->run.waitForExit());
    }
}

// A copy that is killed while it holds a lock leaves the read-only file and its lock note. The
// next copy on this machine knows the lock for its own leftover: no question, and the first
// keystroke is kept.
void TestLocks::crashedCopysLockIsCleared()
{
    const QString file = path();
    AppRun &a = m_a->run;
    QVERIFY(a.start());
    QVERIFY(!a.waitForWindow(kWindowTitle).isEmpty());
    QVERIFY(a.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer"));
    QCOMPARE(edit(*m_a, "#A1"), Outcome::Locked);
    QVERIFY(waitUntil([&] { return isReadOnly(file); }));
    a.kill();
    QVERIFY(isReadOnly(file));
    QFile noteFile(file + u".lock-note");
    QVERIFY(noteFile.open(QIODevice::ReadOnly));
    QVERIFY(noteFile.readAll().contains("state=locked"));
    noteFile.close();

    AppRun &b = m_b->run;
    QVERIFY(b.start());
    QVERIFY(!b.waitForWindow(kWindowTitle).isEmpty());
    QVERIFY(b.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer"));
    // Cleared at start: the attribute is off, the note free.
    QVERIFY(!isReadOnly(file));
    QCOMPARE(edit(*m_b, "#B2"), Outcome::Locked);
    QCOMPARE(b.traceMessages(), QStringList());
    b.activate();
    b.key("ctrl+s");
    QVERIFY(waitUntil([&] { return !isReadOnly(file); }));
    QVERIFY(waitUntil([&] { return firstFieldText(a.fileBytes(kCategoryFile)) == u"Base#B2"; }));
    b.closeWindow();
    QVERIFY(b.waitForExit());
    QCOMPARE(b.exitCode(), 0);
    QCOMPARE(firstFieldText(a.fileBytes(kCategoryFile)), QStringLiteral("Base#B2"));
    QVERIFY(noteFile.open(QIODevice::ReadOnly));
    QVERIFY(noteFile.readAll().contains("state=free"));
}

// Copy A runs as another machine on a synced folder that does not keep the read-only attribute:
// only its lock note reaches B, and B refuses the edit all the same, naming A's machine.
void TestLocks::anotherMachinesLockWithoutTheAttribute()
{
    m_a->run.setEnv(QStringLiteral("LEAFCUPBOARD_MACHINE_NAME"), QStringLiteral("LAPTOP"));
    m_a->run.setEnv(QStringLiteral("LEAFCUPBOARD_MACHINE_ID"), QStringLiteral("LAPTOP01"));
    QVERIFY(startCopies());
    const QString file = path();
    QCOMPARE(edit(*m_a, "#A1"), Outcome::Locked);
    QVERIFY(waitUntil([&] { return isReadOnly(file); }));
    setReadOnly(file, false); // the attribute did not travel

    lockHolder = QStringLiteral("LAPTOP");
    QCOMPARE(edit(*m_b, "#b"), Outcome::Refused);
    lockHolder.clear();
    QCOMPARE(m_b->run.traceMessages().size(), 1);
    QVERIFY(isLockQuestion(m_b->run.traceMessages().first(), categoryWriteProtectedText(), true, "LAPTOP"));
    QVERIFY(!isReadOnly(file));
    QVERIFY(!saveButtonShown(*m_b));

    // A saves; its note is free now. B follows the save by itself, so its next edit keeps
    // every keystroke and locks.
    QVERIFY(clickSaveAndFollow(*m_a, *m_b));
    QCOMPARE(firstFieldText(m_a->run.fileBytes(kCategoryFile)), QStringLiteral("Base#A1"));
    QCOMPARE(edit(*m_b, "xB2"), Outcome::Locked);
    for (Copy *copy : {m_a.get(), m_b.get()}) {
        copy->run.closeWindow();
        QVERIFY(copy->run.waitForExit());
        QCOMPARE(copy->run.exitCode(), 0);
    }
    QCOMPARE(firstFieldText(m_a->run.fileBytes(kCategoryFile)), QStringLiteral("Base#A1xB2"));
    QCOMPARE(m_a->run.traceMessages(), QStringList());
}

int main(int argc, char *argv[])
{
    // The test's own application only measures and reads files; the program runs on Xvfb.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestLocks test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_locks.moc"
