/*
 * Finds the link under a double-click in a field's text and turns it into a URL or a local path.
 * getDoubleclickLine joins a wrapped display line with up to two continuation lines,
 * getTokenFromLine cuts the token around the caret column, and linkKind sorts it into web,
 * network, local, mail or other. urlForToken and linkTargetExists both dispatch on that kind to
 * the URL builders and path resolvers. Outside Windows, network paths become smb URLs and gvfs
 * mount paths, and drive paths resolve to nothing.
 */
#include "LinkTokens.h"

#include "storage/FileOps.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrlQuery>

namespace lc::links {

namespace {

// The part right of the caret is cut to this many characters before splitting.
constexpr qsizetype kRightPartMax = 255;
constexpr int kMaxContinuationLines = 2;

bool startsWithWebWord(QStringView text)
{
    // Case-insensitive prefixes; "HTTP" also covers "https", while news needs its colon.
    for (const QStringView prefix : {u"WWW", u"FTP", u"NEWS:", u"HTTP"}) {
        if (text.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool isBlankOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The start of a POSIX path, a "~/" path or a file: URL at position i: at the start of the
// text or after a blank or tab. A lone "/" between blanks is no path.
bool posixMarkAt(QStringView text, qsizetype i)
{
    // Example: in "a /b" position 2 follows a blank and "/b" is a path; in "a/b" position 1
    // follows 'a' and is not; " / " is a lone slash.
    if (i > 0 && !isBlankOrTab(text[i - 1]))
        return false;
    const QStringView rest = text.sliced(i);
    if (rest.startsWith(u'/'))
        return rest.size() > 1 && !isBlankOrTab(rest[1]);
    return rest.startsWith(u"~/") || rest.startsWith(u"file:", Qt::CaseInsensitive);
}

qsizetype firstPosixMark(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The first-character test is only a cheap filter before the full check.
        if ((c == u'/' || c == u'~' || c == u'f' || c == u'F') && posixMarkAt(text, i))
            return i;
    }
    return -1;
}

QStringView trimLow(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Trims every code unit up to 32, spaces and control characters alike.
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.sliced(first, last - first);
}

// "\\server\share\rest" as server and the parts after it.
QStringList uncParts(QStringView token)
{
    if (!token.startsWith(u"\\\\"))
        return {};
    // Example: "\\srv\share\a" gives ["srv", "share", "a"]; empty parts from doubled backslashes
    // are dropped.
    return token.sliced(2).toString().split(u'\\', Qt::SkipEmptyParts);
}

// Multiple leading slashes would make a host name of the first part.
QString cleanPosixPath(const QString &path)
{
    // Example: "//host/x" becomes "/host/x" before cleanPath, which also folds "." and "..".
    qsizetype i = 0;
    while (i < path.size() && path[i] == u'/')
        ++i;
    return QDir::cleanPath(u'/' + path.sliced(i));
}

QUrl webUrl(QStringView token)
{
    const QString text = trimLow(token).toString();
    static const QStringList allowed = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                        QStringLiteral("news")};
    const qsizetype colon = text.indexOf(u':');
    const QString scheme = colon > 0 ? text.left(colon).toLower() : QString();
    QUrl url;
    if (allowed.contains(scheme))
        url = QUrl(text, QUrl::TolerantMode);
    else if (text.startsWith(u"ftp.", Qt::CaseInsensitive))
        url = QUrl(u"ftp://" + text, QUrl::TolerantMode);
    else
        url = QUrl(u"http://" + text, QUrl::TolerantMode);
    // Only these schemes: a word such as "httpx:" must not reach some other handler.
    if (!url.isValid() || !allowed.contains(url.scheme()))
        return {};
    // Only news URLs may lack a host.
    if (url.scheme() != u"news" && url.host().isEmpty())
        return {};
    return url;
}

QUrl mailUrl(QStringView token)
{
    // mailTarget puts the mail scheme in front when the token lacks it; an address without a path
    // is rejected.
    QUrl url(mailTarget(token), QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != u"mailto" || url.path().isEmpty())
        return {};
    // Some mail programs attach local files named in the address; only the plain message
    // fields are passed on.
    if (url.hasQuery()) {
        const QUrlQuery query(url);
        QUrlQuery kept;
        for (const auto &item : query.queryItems(QUrl::FullyEncoded)) {
            // Keys are matched lower-case but kept in their original spelling and encoding; when
            // none is kept, the query is cleared.
            const QString key = item.first.toLower();
            if (key == u"subject" || key == u"body" || key == u"cc" || key == u"bcc" || key == u"to")
                kept.addQueryItem(item.first, item.second);
        }
        url.setQuery(kept);
        if (kept.isEmpty())
            url.setQuery(QString());
    }
    return url;
}

QUrl networkUrl(QStringView token)
{
#if defined(Q_OS_WIN)
    // On Windows the UNC token is handed over as a local-file URL.
    return QUrl::fromLocalFile(token.toString());
#else
    const QStringList parts = uncParts(token);
    if (parts.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("smb"));
    url.setHost(parts.first(), QUrl::StrictMode);
    const QStringList rest = parts.mid(1);
    if (!rest.isEmpty())
        url.setPath(u'/' + rest.join(u'/'), QUrl::DecodedMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
#endif
}

} // namespace

// A line counted as a new item ends the joining in getDoubleclickLine; an '@' anywhere in it is
// enough.
bool startsSomethingNew(QStringView line)
{
    if (startsWithWebWord(line))
        return true;
    if (line.startsWith(u"\\\\") || line.startsWith(u":\\"))
        return true;
    // The other address forms of this system start something new the same way.
    if (line.startsWith(u"~/") || line.startsWith(u"file:", Qt::CaseInsensitive))
        return true;
    if (line.contains(u'@'))
        return true;
    // "(2016)" or "[12.5.]" open a new thing; "(1.)" does not. Positions 5 to 7 counted from 1.
    for (const auto &[open, close] : {std::pair{u'(', u')'}, std::pair{u'[', u']'}}) {
        if (line.startsWith(open)) {
            // Example: "(2016) x" has ')' at index 5, which counts; "(1.)" has it at 3, which does
            // not.
            const qsizetype at = line.indexOf(close);
            if (at >= 4 && at <= 6)
                return true;
        }
    }
    return false;
}

QString getDoubleclickLine(const QStringList &displayLines, int caretLine, bool wordWrap)
{
    if (caretLine < 0 || caretLine >= displayLines.size())
        return {};
    QString line = displayLines[caretLine];
    if (!wordWrap)
        return line;
    // Continuation lines are appended without a separator, at most two, and stop at an empty line
    // or at one that starts something new.
    for (int k = 1; k <= kMaxContinuationLines && caretLine + k < displayLines.size(); ++k) {
        const QString &next = displayLines[caretLine + k];
        if (next.isEmpty() || startsSomethingNew(next))
            break;
        line += next;
    }
    return line;
}

bool isPathLine(QStringView line)
{
    return line.contains(u"\\\\") || line.contains(u":\\") || firstPosixMark(line) >= 0;
}

QString getTokenFromLine(QStringView line, int column)
{
    // The column is clamped into the line, so out-of-range columns still yield a token.
    const qsizetype at = qBound<qsizetype>(0, qsizetype(column), line.size());
    QStringView left = line.first(at);
    QStringView right = line.sliced(at);
    right = right.first(qMin(right.size(), kRightPartMax));

    const bool path = isPathLine(line);
    // Path lines split only at double blanks, since single blanks may sit inside a path.
    const QStringView separator = path ? QStringView(u"  ") : QStringView(u" ");

    // Left keeps what follows its last tab, then what follows its last separator as found
    // from the front (so "a   b" keeps " b" in a path line).
    const qsizetype tab = left.lastIndexOf(u'\t');
    if (tab >= 0)
        left = left.sliced(tab + 1);
    qsizetype from = 0;
    for (qsizetype i; (i = left.indexOf(separator, from)) >= 0;)
        from = i + separator.size();
    left = left.sliced(from);

    if (path) {
        // Example: left "see C:\dir" finds ":\" at 5 and keeps "C:\dir" from index 4; a UNC mark
        // wins over a drive mark.
        qsizetype mark = left.indexOf(u"\\\\");
        if (mark < 0)
            mark = left.indexOf(u":\\");
        if (mark >= 0) {
            // One character before the mark stays: the drive letter in front of ":\".
            left = left.sliced(qMax<qsizetype>(0, mark - 1));
        } else {
            mark = firstPosixMark(left);
            if (mark >= 0)
                left = left.sliced(mark);
        }
        left = trimLow(left);
    }

    // Example: right "b.txt\tmore" keeps "b.txt"; the separator cut then applies to what is left.
    const qsizetype rightTab = right.indexOf(u'\t');
    if (rightTab >= 0)
        right = right.first(rightTab);
    const qsizetype rightSep = right.indexOf(separator);
    if (rightSep >= 0)
        right = right.first(rightSep);
    return left.toString() + right.toString();
}

LinkKind linkKind(QStringView token)
{
    if (startsWithWebWord(token))
        return LinkKind::Web;
    if (token.startsWith(u"\\\\"))
        return LinkKind::NetworkPath;
    // The drive form "X:\" is recognised by its second and third characters.
    if (token.size() >= 3 && token.sliced(1, 2) == u":\\")
        return LinkKind::LocalPath;
    if (token.startsWith(u'/') || token.startsWith(u"~/") || token.startsWith(u"file:", Qt::CaseInsensitive))
        return LinkKind::LocalPath;
    // An '@' at index 0 does not make a mail address.
    if (token.indexOf(u'@') >= 1)
        return LinkKind::Mail;
    return LinkKind::Other;
}

QString mailTarget(QStringView token)
{
    const QString address = trimLow(token).toString();
    // A token already starting with "mailto:" in any case is kept as it is.
    if (address.startsWith(u"mailto:", Qt::CaseInsensitive))
        return address;
    return u"Mailto:" + address;
}

QString localPath(QStringView token, const QString &homeDir)
{
    const QString text = token.toString();
    if (text.size() >= 3 && text.sliced(1, 2) == u":\\") {
#if defined(Q_OS_WIN)
        return text;
#else
        return {}; // a drive path names nothing on this system
#endif
    }
    if (text.startsWith(u'/'))
        return cleanPosixPath(text);
    if (text.startsWith(u"~/")) {
        if (homeDir.isEmpty())
            return {};
        // The sliced text keeps its slash: "~/a" becomes home + "/a".
        return QDir::cleanPath(homeDir + text.sliced(1));
    }
    if (text.startsWith(u"file:", Qt::CaseInsensitive)) {
        const QUrl url(text, QUrl::TolerantMode);
        if (!url.isValid() || !url.isLocalFile())
            return {};
        const QString host = url.host();
        // Only an empty host or localhost is accepted for a file URL.
        if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0)
            return {};
        QUrl local = url;
        local.setHost(QString());
        const QString path = local.toLocalFile();
        // A converted path that is not absolute gives an empty result.
        return path.startsWith(u'/') ? cleanPosixPath(path) : QString();
    }
    return {};
}

QString networkCheckPath(QStringView token, const QString &runtimeDir)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(runtimeDir)
    return token.toString();
#else
    const QStringList parts = uncParts(token);
    if (parts.size() < 2 || runtimeDir.isEmpty())
        return {};
    // Example: "\\Srv\Share\a" gives runtimeDir + "/gvfs/smb-share:server=srv,share=share/a";
    // server and share are lower-cased, later parts kept as given.
    QString path = runtimeDir + u"/gvfs/smb-share:server=" + parts[0].toLower() + u",share=" + parts[1].toLower();
    for (const QString &part : parts.mid(2))
        path += u'/' + part;
    return path;
#endif
}

QUrl urlForToken(QStringView token, const QString &homeDir)
{
    switch (linkKind(token)) {
    case LinkKind::Web:
        return webUrl(token);
    case LinkKind::NetworkPath:
        return networkUrl(token);
    case LinkKind::LocalPath: {
        const QString path = localPath(token, homeDir);
        // A path that resolves to nothing gives an empty URL.
        return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
    }
    case LinkKind::Mail:
        return mailUrl(token);
    case LinkKind::Other:
        break;
    }
    return {};
}

QString homeDirectory()
{
    return QDir::homePath();
}

QString runtimeDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool linkTargetExists(QStringView token, const ExistsCheck &exists, const QString &homeDir, const QString &runtimeDir)
{
    // Without a supplied check, fileops::exists decides.
    const ExistsCheck check = exists ? exists : ExistsCheck([](const QString &path) { return fileops::exists(path); });
    QString path;
    switch (linkKind(token)) {
    case LinkKind::NetworkPath:
        path = networkCheckPath(token, runtimeDir);
        break;
    case LinkKind::LocalPath:
        path = localPath(token, homeDir);
        break;
    // Web, mail and other tokens always count as existing; an unresolvable path counts as missing.
    default:
        return true;
    }
    return !path.isEmpty() && check(path);
}

QString missingTargetMessage(LinkKind kind, const QString &token)
{
    switch (kind) {
    case LinkKind::NetworkPath:
        return QStringLiteral(
                   "Cannot start the Network file or folder %1 \r\nPlease make sure that the Network device is "
                   "connected and the path is valid!")
            .arg(token);
    case LinkKind::LocalPath:
        return QStringLiteral(
                   "Cannot start the file or folder %1 \r\nPlease make sure that it is existing and the path "
                   "is valid!")
            .arg(token);
    default:
        return {};
    }
}

qsizetype launchTextStart(QStringView fieldText, qsizetype lineStart, QStringView token)
{
    if (token.isEmpty())
        return -1;
    // Example: lineStart 25 searches from 15, lineStart 7 from 7, a negative one from 0; the
    // search ignores case, and -1 means an empty or unfound token.
    const qsizetype from = lineStart > 10 ? lineStart - 10 : qMax<qsizetype>(0, lineStart);
    return fieldText.indexOf(token, from, Qt::CaseInsensitive);
}

} // namespace lc::links
