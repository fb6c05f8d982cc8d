#include "TaggedLine.h"

#include "FileOperations.h"
#include "FileOps.h"
#include "base/Cp1252.h"
#include "base/NumberText.h"

#include <QStringDecoder>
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

} // namespace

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
    return cutValue(line.mid(start + kValueStart.size()), &found).toString();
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
        waitWithHourglass(retryWaitMs);
        result.lines.clear();
        result.state = readLines(fileName, &result.lines);
        if (result.state != RESULT_LOADSAVEOKAY)
            return result;
    }

    if (result.lines.size() < 3) {
        waitWithHourglass(retryWaitMs);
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

void waitWithHourglass(int milliseconds)
{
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
