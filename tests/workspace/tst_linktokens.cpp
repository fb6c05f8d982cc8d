/*
 * Tests the helpers behind opening a link by double click in the text. They cover finding the
 * token under the caret, sorting it into a LinkKind, and turning it into a URL or a mail target.
 * They also cover joining word-wrapped lines, asking whether the target exists through an injected
 * callback, building the error message, and finding the token again in the text. Each data-driven
 * check adds its columns and rows in the `_data` slot, and the slot of the same name reads them
 * back with QFETCH. Home and runtime directories are fixed constants, so no result depends on the
 * machine running the tests.
 */
#include "workspace/LinkTokens.h"

#include <QTest>

using namespace lc::links;
using namespace Qt::StringLiterals;

namespace {

// Passed as the home directory to urlForToken and linkTargetExists, so "~/Plan B.odt" is expected
// to become /home/anna/Plan B.odt on any machine.
const QString kHome = u"/home/anna"_s;
// Runtime directory under which a network path is expected to be looked up, as
// gvfs/smb-share:server=…,share=… in the network row below.
const QString kRuntime = u"/run/user/1000"_s;

// The column (from 1) of the first character of word in line: a double click puts the caret
// before the character it hits.
int columnOf(const QString &line, const QString &word, int into = 1)
{
    const qsizetype at = line.indexOf(word);
    // Aborts the whole run, so a mistyped test word cannot silently turn into column 0, which has
    // a row of its own.
    if (at < 0)
        qFatal("word not in line");
    return int(at) + into;
}

} // namespace

class TestLinkTokens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokenUnderTheCaret_data();
    void tokenUnderTheCaret();
    void rightPartIsAtMost255Characters();
    void kindsInTheirOrder_data();
    void kindsInTheirOrder();
    void exactUrlToOpen_data();
    void exactUrlToOpen();
    void mailTargetKeepsAnExistingPrefix_data();
    void mailTargetKeepsAnExistingPrefix();
    void wrappedContinuation_data();
    void wrappedContinuation();
    void existenceIsAskedForTheRightPath_data();
    void existenceIsAskedForTheRightPath();
    void missingTargetMessages();
    void launchTextIsFoundNearTheLine();
};

void TestLinkTokens::tokenUnderTheCaret_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("token");

    // One sentence serves several rows: a caret anywhere in the address, even on its first letter,
    // yields the whole address.
    const QString sentence = u"Siehe www.example.com/info heute"_s;
    QTest::newRow("www in a sentence") << sentence << columnOf(sentence, u"example"_s) << u"www.example.com/info"_s;
    QTest::newRow("caret on the first letter") << sentence << columnOf(sentence, u"www"_s) << u"www.example.com/info"_s;
    // into is 3 here, so the caret sits inside "heute"; a plain word comes back unchanged.
    QTest::newRow("plain word") << sentence << columnOf(sentence, u"heute"_s, 3) << u"heute"_s;
    const QString drive = u"C:\\My Documents\\list.txt"_s;
    // A blank inside a drive path stays part of the token, and a word before the drive letter does
    // not.
    QTest::newRow("drive path with a blank") << drive << columnOf(drive, u"Documents"_s) << drive;
    const QString driveInText = u"Liste: C:\\My Documents\\list.txt"_s;
    QTest::newRow("drive path after a word")
        << driveInText << columnOf(driveInText, u"list.txt"_s) << u"C:\\My Documents\\list.txt"_s;
    // Two paths separated by two blanks: each caret yields only its own path, blanks inside it
    // kept.
    const QString two = u"C:\\a b\\x.txt  D:\\c d\\y.txt"_s;
    QTest::newRow("first of two paths") << two << columnOf(two, u"b\\x"_s) << u"C:\\a b\\x.txt"_s;
    QTest::newRow("second of two paths") << two << columnOf(two, u"d\\y"_s) << u"D:\\c d\\y.txt"_s;
    const QString network = u"Ablage \\\\server\\share\\Mein Ordner"_s;
    QTest::newRow("network path") << network << columnOf(network, u"Ordner"_s) << u"\\\\server\\share\\Mein Ordner"_s;
    const QString mail = u"Schreib an anna@example.com bitte"_s;
    QTest::newRow("mail after a word") << mail << columnOf(mail, u"example"_s) << u"anna@example.com"_s;
    const QString mailto = u"Kontakt: MAILTO:anna@example.com"_s;
    QTest::newRow("mail with prefix") << mailto << columnOf(mailto, u"anna"_s) << u"MAILTO:anna@example.com"_s;
    // The web token stops at the tab on its left and at the blank after "/a", so "b" is not part
    // of it.
    const QString tabs = u"a b\twww.x.de/a b\tc"_s;
    QTest::newRow("tabs separate") << tabs << columnOf(tabs, u"x.de"_s) << u"www.x.de/a"_s;
    const QString posix = u"Liste in /home/anna/My Notes/list.txt  und mehr"_s;
    QTest::newRow("POSIX path with a blank")
        << posix << columnOf(posix, u"Notes"_s) << u"/home/anna/My Notes/list.txt"_s;
    const QString home = u"Siehe ~/Dokumente/Plan B.odt"_s;
    QTest::newRow("home path") << home << columnOf(home, u"Plan"_s) << u"~/Dokumente/Plan B.odt"_s;
    const QString fileUrl = u"Datei file:///home/anna/a b.txt"_s;
    QTest::newRow("file URL") << fileUrl << columnOf(fileUrl, u"a b"_s) << u"file:///home/anna/a b.txt"_s;
    // A slash standing alone starts no path, so the caret on "oder" gives just that word.
    const QString slash = u"und / oder"_s;
    QTest::newRow("lone slash is no path") << slash << columnOf(slash, u"oder"_s) << u"oder"_s;
    // Out-of-range columns still pick a word: column 0 picks the first, column 500 the last; an
    // empty line gives an empty token.
    QTest::newRow("column 0") << sentence << 0 << u"Siehe"_s;
    QTest::newRow("column beyond the line") << sentence << 500 << u"heute"_s;
    QTest::newRow("empty line") << QString() << 1 << QString();
}

void TestLinkTokens::tokenUnderTheCaret()
{
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(QString, token);
    QCOMPARE(getTokenFromLine(line, column), token);
}

void TestLinkTokens::rightPartIsAtMost255Characters()
{
    // The line is 404 characters long; with the caret at column 2, the expected token is the first
    // 257 of them, 2 plus at most 255, not the whole line.
    const QString line = u"www."_s + QString(400, u'a');
    QCOMPARE(getTokenFromLine(line, 2), line.left(2 + 255));
}

void TestLinkTokens::kindsInTheirOrder_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<LinkKind>("kind");
    QTest::newRow("www") << u"www.example.com"_s << LinkKind::Web;
    QTest::newRow("HTTP upper case") << u"HTTPS://example.com"_s << LinkKind::Web;
    QTest::newRow("ftp") << u"ftp.example.com"_s << LinkKind::Web;
    QTest::newRow("news") << u"news:comp.lang"_s << LinkKind::Web;
    QTest::newRow("web before mail") << u"http://user@example.com"_s << LinkKind::Web;
    QTest::newRow("network") << u"\\\\server\\share"_s << LinkKind::NetworkPath;
    QTest::newRow("drive") << u"C:\\x"_s << LinkKind::LocalPath;
    QTest::newRow("POSIX") << u"/home/anna"_s << LinkKind::LocalPath;
    QTest::newRow("home") << u"~/x"_s << LinkKind::LocalPath;
    QTest::newRow("file URL") << u"FILE:///x"_s << LinkKind::LocalPath;
    QTest::newRow("path before mail") << u"/home/a@b"_s << LinkKind::LocalPath;
    QTest::newRow("mail") << u"a@b"_s << LinkKind::Mail;
    // A leading "@", or a "~" not followed by "/", makes the token Other.
    QTest::newRow("@ first") << u"@anna"_s << LinkKind::Other;
    QTest::newRow("word") << u"hello"_s << LinkKind::Other;
    QTest::newRow("tilde word") << u"~anna"_s << LinkKind::Other;
}

void TestLinkTokens::kindsInTheirOrder()
{
    QFETCH(QString, token);
    QFETCH(LinkKind, kind);
    QCOMPARE(linkKind(token), kind);
}

void TestLinkTokens::exactUrlToOpen_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("url");
    QTest::newRow("www") << u"www.example.com/a?b=1"_s << u"http://www.example.com/a?b=1"_s;
    QTest::newRow("https") << u"HTTPS://Example.com/x"_s << u"https://example.com/x"_s;
    QTest::newRow("ftp word") << u"ftp.example.com/pub"_s << u"ftp://ftp.example.com/pub"_s;
    QTest::newRow("news") << u"news:comp.lang.c"_s << u"news:comp.lang.c"_s;
    // Only the listed schemes pass; "httpx:" yields an invalid URL, compared as an empty string.
    QTest::newRow("other scheme is refused") << u"httpx:evil"_s << QString();
    QTest::newRow("network path as smb") << u"\\\\server\\share\\Mein Ordner\\a.txt"_s
                                         << u"smb://server/share/Mein%20Ordner/a.txt"_s;
    QTest::newRow("network server only") << u"\\\\server"_s << u"smb://server"_s;
    // A drive path maps to no URL.
    QTest::newRow("drive path names nothing here") << u"C:\\My Documents\\list.txt"_s << QString();
    QTest::newRow("POSIX path") << u"/home/anna/My Notes/list.txt"_s << u"file:///home/anna/My%20Notes/list.txt"_s;
    // A leading double slash is not read as a host, and "%" in a path is encoded as %25.
    QTest::newRow("double slash is no host") << u"//etc/hosts"_s << u"file:///etc/hosts"_s;
    QTest::newRow("percent in a path") << u"/tmp/100%.txt"_s << u"file:///tmp/100%25.txt"_s;
    QTest::newRow("home path") << u"~/Plan B.odt"_s << u"file:///home/anna/Plan%20B.odt"_s;
    QTest::newRow("file URL") << u"file:///home/anna/a%20b.txt"_s << u"file:///home/anna/a%20b.txt"_s;
    QTest::newRow("file URL with a blank") << u"file:///home/anna/a b.txt"_s << u"file:///home/anna/a%20b.txt"_s;
    // "localhost" is dropped from a file URL, and any other host refuses it.
    QTest::newRow("file URL on localhost") << u"file://localhost/etc/hosts"_s << u"file:///etc/hosts"_s;
    QTest::newRow("file URL on another host") << u"file://server/x"_s << QString();
    QTest::newRow("mail") << u"anna@example.com"_s << u"mailto:anna@example.com"_s;
    QTest::newRow("mail with prefix") << u"MailTo:anna@example.com"_s << u"mailto:anna@example.com"_s;
    // Of the mail query only the subject survives; the attach parameter is removed.
    QTest::newRow("mail keeps its subject, not attachments")
        << u"anna@example.com?subject=Hi&attach=/etc/passwd"_s << u"mailto:anna@example.com?subject=Hi"_s;
    QTest::newRow("word") << u"hello"_s << QString();
}

void TestLinkTokens::exactUrlToOpen()
{
    QFETCH(QString, token);
    QFETCH(QString, url);
    const QUrl result = urlForToken(token, kHome);
    // An invalid URL becomes an empty string so refused rows can expect QString(); FullyEncoded
    // makes %20 and %25 visible in the comparison.
    QCOMPARE(result.isValid() ? result.toString(QUrl::FullyEncoded) : QString(), url);
}

void TestLinkTokens::mailTargetKeepsAnExistingPrefix_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("target");
    // Surrounding blanks are trimmed and "Mailto:" is added in this exact case when no prefix is
    // there; an existing prefix is kept as written.
    QTest::newRow("without prefix") << u" anna@example.com "_s << u"Mailto:anna@example.com"_s;
    QTest::newRow("lower case prefix") << u"mailto:anna@example.com"_s << u"mailto:anna@example.com"_s;
    QTest::newRow("mixed case prefix") << u"MaIlTo:anna@example.com"_s << u"MaIlTo:anna@example.com"_s;
}

void TestLinkTokens::mailTargetKeepsAnExistingPrefix()
{
    QFETCH(QString, token);
    QFETCH(QString, target);
    QCOMPARE(mailTarget(token), target);
}

void TestLinkTokens::wrappedContinuation_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("line");
    const QString address = u"see http://example.com/a/very/"_s;
    // caret is the index of the caret's line; with wrap on, the following line is appended without
    // a separator.
    QTest::newRow("wrapped address") << QStringList{address, u"long/path.html"_s} << 0 << true
                                     << address + u"long/path.html"_s;
    QTest::newRow("without word wrap") << QStringList{address, u"long/path.html"_s} << 0 << false << address;
    // A following line that starts with a bracketed year, a bracketed date, a mail or web address,
    // a network or home path, or is empty, is not joined.
    QTest::newRow("year in brackets") << QStringList{address, u"(2016) report"_s} << 0 << true << address;
    // Short bracketed items such as "(1.)" or "[a]" still count as continuation.
    QTest::newRow("numbered item") << QStringList{address, u"(1.) item"_s} << 0 << true << address + u"(1.) item"_s;
    QTest::newRow("date in square brackets") << QStringList{address, u"[12.5.] x"_s} << 0 << true << address;
    QTest::newRow("short square brackets") << QStringList{address, u"[a] x"_s} << 0 << true << address + u"[a] x"_s;
    QTest::newRow("next is a mail address") << QStringList{address, u"anna@example.com"_s} << 0 << true << address;
    QTest::newRow("next is an address") << QStringList{address, u"WWW.other.de"_s} << 0 << true << address;
    QTest::newRow("next is a network path") << QStringList{address, u"\\\\srv\\x"_s} << 0 << true << address;
    QTest::newRow("next is a home path") << QStringList{address, u"~/x"_s} << 0 << true << address;
    QTest::newRow("next is empty") << QStringList{address, QString(), u"more"_s} << 0 << true << address;
    QTest::newRow("two continuation lines at most")
        << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << 0 << true << u"abc"_s;
    QTest::newRow("from the caret line on") << QStringList{u"a"_s, u"b"_s, u"c"_s} << 1 << true << u"bc"_s;
    // A caret index past the last line gives an empty string.
    QTest::newRow("caret outside") << QStringList{u"a"_s} << 3 << true << QString();
}

void TestLinkTokens::wrappedContinuation()
{
    QFETCH(QStringList, lines);
    QFETCH(int, caret);
    QFETCH(bool, wrap);
    QFETCH(QString, line);
    QCOMPARE(getDoubleclickLine(lines, caret, wrap), line);
}

void TestLinkTokens::existenceIsAskedForTheRightPath_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("exists");
    QTest::newRow("network path, not there")
        << u"\\\\Server\\Share\\dir\\f.txt"_s << u"/run/user/1000/gvfs/smb-share:server=server,share=share/dir/f.txt"_s
        << false;
    QTest::newRow("server without share") << u"\\\\server"_s << QString() << false;
    QTest::newRow("POSIX path") << u"/home/anna/x"_s << u"/home/anna/x"_s << true;
    // "~/x/../y" is expanded with kHome and normalized to /home/anna/y before the check.
    QTest::newRow("home path") << u"~/x/../y"_s << u"/home/anna/y"_s << true;
    QTest::newRow("file URL") << u"file:///home/anna/a%20b"_s << u"/home/anna/a b"_s << true;
    QTest::newRow("drive path") << u"C:\\x"_s << QString() << false;
    QTest::newRow("web address") << u"www.example.com"_s << QString() << true;
    QTest::newRow("mail") << u"anna@example.com"_s << QString() << true;
}

void TestLinkTokens::existenceIsAskedForTheRightPath()
{
    QFETCH(QString, token);
    QFETCH(QString, asked);
    QFETCH(bool, exists);
    QStringList calls;
    // Records every path it is asked about and answers true only for three fixed paths, so each
    // row shows both the result and the exact lookup.
    const ExistsCheck check = [&](const QString &path) {
        calls.append(path);
        return path == u"/home/anna/x" || path == u"/home/anna/y" || path == u"/home/anna/a b";
    };
    QCOMPARE(linkTargetExists(token, check, kHome, kRuntime), exists);
    // Each row allows at most one lookup; web and mail answer true, and a drive path or a server
    // without a share answers false, without calling the check.
    QCOMPARE(calls, asked.isEmpty() ? QStringList() : QStringList{asked});
}

void TestLinkTokens::missingTargetMessages()
{
    // Network and local paths get different messages, each with the path inside and a CR LF before
    // the second sentence.
    QCOMPARE(missingTargetMessage(LinkKind::NetworkPath, u"\\\\srv\\x"_s),
             u"Cannot start the Network file or folder \\\\srv\\x \r\nPlease make sure that the Network device is "
             "connected and the path is valid!"_s);
    // "%1" in the path stays literal in the message, not treated as a placeholder.
    QCOMPARE(missingTargetMessage(LinkKind::LocalPath, u"/tmp/%1"_s),
             u"Cannot start the file or folder /tmp/%1 \r\nPlease make sure that it is existing and the path is "
             "valid!"_s);
    // Kinds other than paths get no message.
    QCOMPARE(missingTargetMessage(LinkKind::Mail, u"a@b"_s), QString());
}

void TestLinkTokens::launchTextIsFoundNearTheLine()
{
    const QString text = u"www.a.de first line\nsecond WWW.A.DE line"_s;
    const qsizetype second = text.indexOf(u'\n') + 1;
    // Searching starts ten characters before the line, so a token wrapped from the line
    // before is found; case is ignored.
    QCOMPARE(launchTextStart(text, second, u"www.a.de"_s), text.indexOf(u"WWW.A.DE"));
    // At position 0 there is nothing before the line, and the token at its start is found at 0.
    QCOMPARE(launchTextStart(text, 0, u"www.a.de"_s), 0);
    // A token found nowhere near the line gives -1.
    QCOMPARE(launchTextStart(text, second, u"nothing"_s), -1);
}

// Builds a main that runs all slots with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestLinkTokens)
#include "tst_linktokens.moc"
