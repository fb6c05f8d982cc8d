#include "TaggedLine.h"

#include "FileOperations.h"
#include "FileOps.h"
#include "base/Cp1252.h"
#include "base/NumberText.h"

#include <QStringDecoder>
#include <QScopeGuard>
#include <QThread>

#include <limits>

namespace lc {

namespace {

const QString kValueStart = QStringLiteral("= \"");
const QString kValueEnd = QStringLiteral("\" <");

// Every writer closes a value with `" </Tag>`, so the last `" <` of the line is the end of the
// value; that keeps values that themselves contain `" <` whole. Values are not limited in
// length, so long texts are never lost.
QStringView cutValue(QStringView afterStart, bool *found)
{
    const qsizetype end = afterStart.lastIndexOf(kValueEnd);
    *found = end >= 0;
    return end >= 0 ? afterStart.left(end) : QStringView();
}

// The character of a well-formed reference at text[at] and the reference's length, or 0.
// Only characters a value may hold count: from U+0020 up, no surrogate, at most U+10FFFF.
char32_t referenceAt(QStringView text, qsizetype at, qsizetype *length)
{
    const qsizetype n = text.size();
    if (at + 3 >= n || text[at] != u'&' || text[at + 1] != u'#')
        return 0;
    qsizetype i = at + 2;
    const bool hex = text[i] == u'x' || text[i] == u'X';
    if (hex)
        ++i;
    const qsizetype digitsStart = i;
    char32_t value = 0;
    for (; i < n && i - digitsStart < 8; ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            break;
        value = value * (hex ? 16 : 10) + char32_t(digit);
    }
    if (i == digitsStart || i >= n || text[i] != u';')
        return 0;
    if (value < 0x20 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *length = i + 1 - at;
    return value;
}

} // namespace

QString encodeValueText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        qsizetype length = 0;
        if (c == u'&') {
            if (referenceAt(text, i, &length) != 0)
                out += u"&#38;";
            else
                out += c;
            continue;
        }
        if (cp1252::byteFor(c.unicode()) >= 0 && !c.isSurrogate()) {
            out += c;
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        } else if (c.isSurrogate()) {
            code = 0xFFFD; // half a pair is no character; the replacement character stands for it
        }
        out += u"&#" + QString::number(code) + u';';
    }
    return out;
}

QString decodeValueText(QStringView text)
{
    qsizetype at = text.indexOf(u"&#");
    if (at < 0)
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype done = 0;
    while (at >= 0) {
        qsizetype length = 0;
        const char32_t code = referenceAt(text, at, &length);
        if (code == 0) {
            at = text.indexOf(u"&#", at + 1);
            continue;
        }
        out += text.sliced(done, at - done);
        if (QChar::requiresSurrogates(code)) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(char16_t(code));
        }
        done = at + length;
        at = text.indexOf(u"&#", done);
    }
    out += text.sliced(done);
    return out;
}

QString loadStateReasonText(TInternalLoadSaveState state)
{
    switch (state) {
    case RESULT_ERRORINDEX:
        return QStringLiteral("XML tag not found");
    case RESULT_ERRORPARSE:
        return QStringLiteral("XML parsing error");
    case RESULT_ERROREMPTY:
        return QStringLiteral("The file is empty or to short");
    default:
        return {};
    }
}

QString getXMLStringValue(QStringView line, const QString &defaultValue)
{
    const qsizetype start = line.indexOf(kValueStart);
    if (start < 0)
        return defaultValue;
    bool found = false;
    return decodeValueText(cutValue(line.mid(start + kValueStart.size()), &found));
}

int getXMLIntegerValue(QStringView line, int defaultValue, int minimum, int maximum)
{
    // Without the start marker the scan begins at the third character, as it always has;
    // such text practically never holds a number.
    const qsizetype start = line.indexOf(kValueStart);
    const QStringView rest =
        start < 0 ? line.mid(qMin<qsizetype>(2, line.size())) : line.mid(start + kValueStart.size());
    bool found = false;
    const QStringView text = cutValue(rest, &found);
    int value = 0;
    if (!found || !parseInteger(text, &value))
        return defaultValue;
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

bool getXMLBooleanValue(QStringView line, bool defaultValue)
{
    const qsizetype start = line.indexOf(kValueStart);
    if (start < 0)
        return defaultValue;
    bool found = false;
    const QStringView text = cutValue(line.mid(start + kValueStart.size()), &found);
    if (text == u"TRUE")
        return true;
    if (text == u"FALSE")
        return false;
    return defaultValue;
}

QString getXMLTagName(QStringView line)
{
    if (!line.contains(kValueStart))
        return {};
    const qsizetype open = line.indexOf(u'<');
    if (open < 0)
        return {};
    const QStringView window = line.mid(open + 1, 255);
    const qsizetype close = window.indexOf(u'>');
    if (close < 0)
        return {};
    return window.left(close).toString();
}

int findWholeLine(const QStringList &lines, QStringView text, int from)
{
    for (int i = qMax(0, from); i < lines.size(); ++i) {
        if (lines[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int findLineWithTag(const QStringList &lines, QStringView text)
{
    const int whole = findWholeLine(lines, text);
    if (whole >= 0)
        return whole;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(text, Qt::CaseSensitive))
            return i;
    }
    return -1;
}

QString decodeFileText(QByteArrayView bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.sliced(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        auto decoder = QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        text = decoder(bytes.sliced(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        text = decoder(bytes.sliced(2));
    } else {
        // Cut before decoding: the NUL ends the text, and there is no need to decode the rest.
        const qsizetype nul = bytes.indexOf('\0');
        return cp1252::decode(nul >= 0 ? bytes.first(nul) : bytes);
    }
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start).toString());
    return lines;
}

QStringList linesFromBytes(QByteArrayView bytes)
{
    return splitLines(decodeFileText(bytes));
}

namespace {

// One read attempt: the state is OKAY, NOTEXISTS or LOCKED.
TInternalLoadSaveState readLines(const QString &fileName, QStringList *lines)
{
    if (!fileops::exists(fileName))
        return RESULT_ERRORNOTEXISTS;
    const std::optional<QByteArray> bytes = fileops::readAll(fileName);
    if (!bytes)
        return RESULT_ERRORLOCKED;
    *lines = linesFromBytes(*bytes);
    return RESULT_LOADSAVEOKAY;
}

} // namespace

TXMLLoadResult loadXMLFile(const QString &fileName, const QString &rootTag, int retryWaitMs)
{
    TXMLLoadResult result;
    result.state = readLines(fileName, &result.lines);

    if (result.state != RESULT_LOADSAVEOKAY) {
        waitWithHourglass(retryWaitMs, fileName);
        result.lines.clear();
        result.state = readLines(fileName, &result.lines);
        if (result.state != RESULT_LOADSAVEOKAY)
            return result;
    }

    if (result.lines.size() < 3) {
        waitWithHourglass(retryWaitMs, fileName);
        QStringList again;
        const TInternalLoadSaveState reread = readLines(fileName, &again);
        if (reread == RESULT_LOADSAVEOKAY)
            result.lines = again;
        else
            result.state = RESULT_ERRORLOCKED;
        if (result.lines.size() < 3) {
            result.state = RESULT_ERROREMPTY;
            return result;
        }
    }

    if (result.state != RESULT_LOADSAVEOKAY)
        return result;
    result.state = stripBeforeRoot(result.lines, rootTag);
    return result;
}

TInternalLoadSaveState stripBeforeRoot(QStringList &lines, const QString &rootTag)
{
    const int open = findLineWithTag(lines, QString(u'<' + rootTag + u'>'));
    const int close = findLineWithTag(lines, QString(u"</" + rootTag + u'>'));
    if (open < 0 || close < 0 || open >= close)
        return RESULT_ERRORINDEX;
    lines.erase(lines.begin(), lines.begin() + open + 1);
    return RESULT_LOADSAVEOKAY;
}

TXMLLoadResult linesAfterRoot(QByteArrayView bytes, const QString &rootTag)
{
    TXMLLoadResult result;
    result.lines = linesFromBytes(bytes);
    result.state = result.lines.size() < 3 ? RESULT_ERROREMPTY : stripBeforeRoot(result.lines, rootTag);
    return result;
}

QString waitingForFileText(const QString &file, int milliseconds)
{
    return QStringLiteral("Waiting %1 s for the file\n%2\nIt is missing, cannot be read or is nearly empty: "
                          "another copy of Leafcupboard may be writing it just now.")
        .arg(QString::number(double(milliseconds) / 1000.0, 'g', 3), file);
}

void waitWithHourglass(int milliseconds, const QString &waitingForFile)
{
    const auto &notice = seams().waitNotice;
    const bool noticeShown = notice && !waitingForFile.isEmpty() && milliseconds >= 500;
    if (noticeShown)
        notice(waitingForFileText(waitingForFile, milliseconds));
    const auto hideNotice = qScopeGuard([&] {
        if (noticeShown)
            notice(QString());
    });
    if (const auto &wait = seams().wait) {
        wait(milliseconds);
        return;
    }
    // Without a window there is nothing to keep painting: sleep.
    setHourglassCursor(true);
    QThread::msleep(static_cast<unsigned long>(qMax(0, milliseconds)));
    setHourglassCursor(false);
}

} // namespace lc
