#include "CategoryReader.h"

#include "CategoryLines.h"
#include "CategoryScanner.h"
#include "TaggedLine.h"
#include "base/Cp1252.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Two readers share one parser: the line reader works on the lines the loader returns, the
// byte reader on a file's bytes with the anchors indexed once. Both give the same document.
namespace lc {

using namespace categorylines;
using namespace categoryscan;

namespace {

// --- The two line sources the reader works on ----------------------------------------------

struct ParseAbort {
};

// An id line of a page or field and the id it carries.
template<class Line> struct Numbered {
    Line line;
    int id;
};

// The lines as the loader returns them; lookups scan the list as the format defines.
class StringSource
{
public:
    using Line = int;

    explicit StringSource(const QStringList &lines)
        : m_lines(lines)
    {}

    int at(int base, int k) const { return base + k; }

    bool hasEmptyMarker() const { return findWholeLine(m_lines, ascii(kEmptyTrue)) >= 0; }
    int findEnd() const { return findWholeLine(m_lines, ascii(kRootClose)); }
    int findPage(int n) const
    {
        return findWholeLine(m_lines, QString(ascii(kPageStart) + QString::number(n) + ascii(kIdEnd)));
    }
    int findField(int n) const
    {
        return findWholeLine(m_lines, QString(ascii(kFieldStart) + QString::number(n) + ascii(kIdEnd)));
    }
    int findPosition() const { return findWholeLine(m_lines, ascii(kPositionOpen)); }
    int findContentEnd() const { return findWholeLine(m_lines, ascii(kContentEnd)); }

    // Every page line, and the field lines from .. to (excluding to), in file order, with ids.
    std::vector<Numbered<int>> pageLines() const { return anchorsIn(Anchor::Page, 0, int(m_lines.size())); }
    std::vector<Numbered<int>> fieldLines(int from, int to) const
    {
        return anchorsIn(Anchor::Field, qMax(0, from), qMin(to, int(m_lines.size())));
    }

    void overwrite(int i)
    {
        if (i < 0 || i >= m_lines.size())
            throw ParseAbort{};
        m_lines[i] = QStringLiteral("XXX");
    }
    // A line that is not there reads as an empty line: every reader gives its default.
    QString string(int i, const QString &defaultValue) const { return getXMLStringValue(line(i), defaultValue); }
    bool boolean(int i, bool defaultValue) const { return getXMLBooleanValue(line(i), defaultValue); }
    int integer(int i, int defaultValue, int minimum, int maximum) const
    {
        return getXMLIntegerValue(line(i), defaultValue, minimum, maximum);
    }
    TColor color(int i, TColor fallback) const
    {
        // The line's default text names the fallback, so a null text gives the same.
        return stringToColorOr(getXMLStringValue(line(i), QString()), fallback);
    }

    QByteArray content(int from, int to) const
    {
        QString text;
        for (int i = qMax(0, from); i < to && i < m_lines.size(); ++i) {
            text += m_lines[i];
            text += u"\r\n";
        }
        return cp1252::encode(text);
    }

private:
    QStringView line(int i) const { return (i >= 0 && i < m_lines.size()) ? QStringView(m_lines[i]) : QStringView(); }

    std::vector<Numbered<int>> anchorsIn(Anchor kind, int from, int to) const
    {
        std::vector<Numbered<int>> found;
        for (int i = from; i < to; ++i) {
            const QString &l = m_lines[i];
            // The id lines are ASCII; a character outside the code page cannot make one.
            if (l.size() < 23 || !l.startsWith(u' '))
                continue;
            const Classified c = classifyLine(cp1252::encode(l));
            if (c.kind == kind)
                found.push_back({i, c.number});
        }
        return found;
    }

    QStringList m_lines;
};

// Windows-1252 bytes, with the anchors indexed once, so that the reader's lookups cost nothing
// however large the file is. A line is named by the offset of its first byte; the lines of
// field content are never split, only handed over whole. It gives the same answers as
// StringSource.
class ByteSource
{
public:
    using Line = qsizetype;

    // The lines from begin on; the loader has dropped those up to the root line.
    // With an owner (the unshared buffer that bytes lies in), field contents share its memory
    // instead of being copied.
    ByteSource(QByteArrayView bytes, const TextScan &scan, qsizetype begin, QByteArray *owner = nullptr)
        : m_owner(owner)
        , m_bytes(bytes)
        , m_oddLineEnds(scan.oddLineEnds)
        , m_overwritten(size_t(bytes.size() / 64 + 1), 0)
    {
        m_pages.assign(kMaxPages + 2, -1);
        m_fields.resize(kMaxFields + 2);
        for (const AnchorAt &a : scan.anchors) {
            if (a.start < begin)
                continue;
            const qsizetype i = a.start;
            const Classified &c = a.anchor;
            switch (c.kind) {
            case Anchor::None:
                break;
            case Anchor::Page:
                if (c.number < int(m_pages.size()) && m_pages[size_t(c.number)] < 0)
                    m_pages[size_t(c.number)] = i;
                m_pageOrder.push_back({i, c.number});
                break;
            case Anchor::Field:
                if (c.number < int(m_fields.size()))
                    m_fields[size_t(c.number)].lines.push_back(i);
                m_fieldOrder.push_back({i, c.number});
                break;
            case Anchor::Position:
                m_positions.lines.push_back(i);
                break;
            case Anchor::ContentEnd:
                m_contentEnds.lines.push_back(i);
                break;
            case Anchor::RootClose:
                if (m_end < 0)
                    m_end = i;
                break;
            case Anchor::EmptyTrue:
                m_emptyMarker = true;
                break;
            }
        }
    }

    bool hasEmptyMarker() const { return m_emptyMarker; }
    Line findEnd() const { return m_end; }
    Line findPage(int n) const { return n < int(m_pages.size()) ? m_pages[size_t(n)] : -1; }
    Line findField(int n) { return n < int(m_fields.size()) ? front(m_fields[size_t(n)]) : -1; }
    Line findPosition() { return front(m_positions); }
    Line findContentEnd() { return front(m_contentEnds); }

    std::vector<Numbered<Line>> pageLines() const { return m_pageOrder; }
    // The field lines from .. to (excluding to) that were not overwritten, in file order.
    std::vector<Numbered<Line>> fieldLines(Line from, Line to) const
    {
        std::vector<Numbered<Line>> found;
        auto it = std::lower_bound(m_fieldOrder.begin(), m_fieldOrder.end(), from,
                                   [](const Numbered<Line> &a, Line at) { return a.line < at; });
        for (; it != m_fieldOrder.end() && it->line < to; ++it) {
            if (!isOverwritten(it->line))
                found.push_back(*it);
        }
        return found;
    }

    // The line k lines after line base; the end of the text when there are fewer lines. The
    // reader reads the lines after an anchor one by one, so the walk goes on from the last one.
    Line at(Line base, int k)
    {
        const qsizetype n = m_bytes.size();
        if (base < 0 || base >= n)
            return base < 0 ? -1 : n;
        int done = 0;
        qsizetype pos = base;
        if (base == m_walkBase && k >= m_walkSteps) {
            done = m_walkSteps;
            pos = m_walkPos;
        }
        for (; done < k && pos < n; ++done)
            pos = afterLineEnd(m_bytes.data(), n, lineEnd(pos));
        m_walkBase = base;
        m_walkSteps = done;
        m_walkPos = pos;
        return pos;
    }

    void overwrite(Line i)
    {
        if (i < 0 || i >= m_bytes.size())
            throw ParseAbort{};
        m_overwritten[size_t(i / 64)] |= quint64(1) << (i % 64);
    }

    // The value readers of the tagged-line format, on the bytes: the markers are ASCII, and
    // Windows-1252 decodes byte by byte, so cutting before decoding gives the same text. A line
    // that is not there or was overwritten holds no marker: every reader gives its default.
    QString string(Line i, const QString &defaultValue) const
    {
        bool found = false;
        const QByteArrayView value = cut(i, true, &found);
        if (!found)
            return value.data() ? QString() : defaultValue;
        return decodeValueText(cp1252::decode(value));
    }
    // The colour of line i's value, or fallback; decoded on the stack, as colours are short.
    TColor color(Line i, TColor fallback) const
    {
        bool found = false;
        const QByteArrayView value = cut(i, true, &found);
        if (!found)
            return fallback; // no text, or the line's default, which names the fallback itself
        if (value.size() > 64 || value.contains('&'))
            return stringToColorOr(decodeValueText(cp1252::decode(value)), fallback);
        char16_t text[64];
        for (qsizetype k = 0; k < value.size(); ++k)
            text[k] = cp1252::charFor(static_cast<unsigned char>(value[k]));
        return stringToColorOr(QStringView(text, value.size()), fallback);
    }
    bool boolean(Line i, bool defaultValue) const
    {
        bool found = false;
        const QByteArrayView value = cut(i, true, &found);
        static constexpr QByteArrayView yes = "TRUE";
        static constexpr QByteArrayView no = "FALSE";
        if (found && value == yes)
            return true;
        if (found && value == no)
            return false;
        return defaultValue;
    }
    int integer(Line i, int defaultValue, int minimum, int maximum) const
    {
        bool found = false;
        const QByteArrayView value = cut(i, false, &found);
        int number = 0;
        if (!found || !parseInteger(cp1252::decode(value), &number))
            return defaultValue;
        return qBound(minimum, number, maximum);
    }

    // The lines from .. to (excluding to), each ended by CR LF.
    QByteArray content(Line from, Line to)
    {
        from = qMax<qsizetype>(0, from);
        to = qMin(to, m_bytes.size());
        if (from >= to)
            return {};
        // Usually every line of the range ends with CR LF, and the content is the very bytes.
        if (!anyOverwritten(from, to) && !anyOddLineEnd(from, to)) {
            if (m_owner && isOverwritten(to))
                return sharedSlice(from, to);
            return m_bytes.sliced(from, to - from).toByteArray();
        }
        QByteArray out;
        for (qsizetype i = from; i < to; i = at(i, 1)) {
            out += isOverwritten(i) ? QByteArrayView("XXX") : view(i);
            out += kCrLf;
        }
        return out;
    }

private:
    struct Queue {
        std::vector<qsizetype> lines;
        size_t next = 0;
    };

    bool isOverwritten(qsizetype i) const { return (m_overwritten[size_t(i / 64)] >> (i % 64)) & 1; }

    // Whether a line end in from .. to (line starts) is not a CR LF pair.
    bool anyOddLineEnd(qsizetype from, qsizetype to) const
    {
        const auto it = std::lower_bound(m_oddLineEnds.begin(), m_oddLineEnds.end(), from);
        return it != m_oddLineEnds.end() && *it <= to;
    }

    bool anyOverwritten(qsizetype from, qsizetype to) const
    {
        // Word by word; the bits outside the range are masked off at both ends.
        const size_t first = size_t(from / 64);
        const size_t last = size_t((to - 1) / 64);
        for (size_t w = first; w <= last; ++w) {
            quint64 bits = m_overwritten[w];
            if (w == first)
                bits &= ~quint64(0) << (from % 64);
            if (w == last && (to % 64) != 0)
                bits &= ~quint64(0) >> (64 - to % 64);
            if (bits)
                return true;
        }
        return false;
    }

    // The first line of the queue not yet overwritten.
    qsizetype front(Queue &q)
    {
        while (q.next < q.lines.size() && isOverwritten(q.lines[q.next]))
            ++q.next;
        return q.next < q.lines.size() ? q.lines[q.next] : -1;
    }

    // The end of the line that starts at i. The reader reads a line just after the walk
    // reached it, so the last answer is kept.
    qsizetype lineEnd(qsizetype i) const
    {
        if (i != m_endOfLineAt) {
            m_endOfLineAt = i;
            m_endOfLine = lineEndFrom(m_bytes.data(), m_bytes.size(), i);
        }
        return m_endOfLine;
    }

    QByteArrayView view(qsizetype i) const { return m_bytes.sliced(i, lineEnd(i) - i); }

    // The value of line i: the text after the first `= "` up to the last `" <` (*found), or
    // nothing. Without the start marker the result is a null view, except for the integer
    // reader, which then scans from the line's third character.
    QByteArrayView cut(qsizetype i, bool needStart, bool *found) const
    {
        *found = false;
        if (i < 0 || i >= m_bytes.size() || isOverwritten(i))
            return {};
        const QByteArrayView text = view(i);
        // The first `= "` of the line.
        qsizetype start = -1;
        const char *data = text.data();
        for (qsizetype p = 0; p + 2 < text.size();) {
            const void *eq = std::memchr(data + p, '=', size_t(text.size() - 2 - p));
            if (!eq)
                break;
            p = static_cast<const char *>(eq) - data;
            if (data[p + 1] == ' ' && data[p + 2] == '"') {
                start = p;
                break;
            }
            ++p;
        }
        QByteArrayView rest;
        if (start >= 0)
            rest = text.sliced(start + 3);
        else if (needStart)
            return {};
        else
            rest = text.sliced(qMin<qsizetype>(2, text.size()));
        qsizetype end = rest.size() - 3;
        while (end >= 0 && !(rest[end] == '"' && rest[end + 1] == ' ' && rest[end + 2] == '<'))
            --end;
        if (end < 0)
            return QByteArrayView("", 0); // a start marker without an end: empty text
        *found = true;
        return rest.first(end);
    }

    // The bytes begin .. end of the owner as an array of their own that shares the owner's memory.
    // The byte at end is the first of the content's closing line, which the reader has
    // overwritten and never looks at again (every later content that reaches it contains an
    // overwritten line and is copied; line ends are all that is searched for): it becomes the
    // NUL every array ends with.
    QByteArray sharedSlice(qsizetype begin, qsizetype end)
    {
        QByteArray::DataPointer &owner = m_owner->data_ptr();
        char *base = owner.data() + (m_bytes.data() - m_owner->constData());
        QByteArray::DataPointer slice(owner.d_ptr(), base + begin, end - begin);
        slice.ref();
        base[end] = '\0';
        return QByteArray(std::move(slice));
    }

    QByteArray *m_owner = nullptr;
    QByteArrayView m_bytes;
    const std::vector<qsizetype> &m_oddLineEnds;
    // One bit for each byte: set at the start of an overwritten line.
    std::vector<quint64> m_overwritten;
    std::vector<qsizetype> m_pages;
    std::vector<Queue> m_fields;
    std::vector<Numbered<qsizetype>> m_pageOrder;
    std::vector<Numbered<qsizetype>> m_fieldOrder;
    Queue m_positions;
    Queue m_contentEnds;
    qsizetype m_end = -1;
    bool m_emptyMarker = false;
    qsizetype m_walkBase = -1;
    int m_walkSteps = 0;
    qsizetype m_walkPos = 0;
    mutable qsizetype m_endOfLineAt = -1;
    mutable qsizetype m_endOfLine = 0;
};

template<class Source> QString stringAt(const Source &src, typename Source::Line i, const QString &defaultValue)
{
    return src.string(i, defaultValue);
}

template<class Source> bool boolAt(const Source &src, typename Source::Line i, bool defaultValue)
{
    return src.boolean(i, defaultValue);
}

template<class Source>
TColor colorAt(const Source &src, typename Source::Line i, const char *defaultText, TColor fallback)
{
    // The default texts "ClBlack" and "ClWhite" name the fallback colours themselves.
    Q_UNUSED(defaultText)
    return src.color(i, fallback);
}

template<class Source> CategoryParseResult parseWith(Source &src)
{
    using Line = typename Source::Line;
    CategoryParseResult result;
    if (src.hasEmptyMarker()) {
        result.document = defaultCategoryDocument();
        result.document.markedEmpty = true;
        return result;
    }
    QList<CategoryPage> &pages = result.document.pages;
    const Line endLine = src.findEnd();
    // Pages are found by their ids 1, 2, 3, ... A file whose ids run otherwise (a gap, an id
    // twice, blocks moved by hand) would lose the pages after the gap, and the next save would
    // write the file without them: such a file is read in file order instead, every page
    // renumbered by its place. Without a page 1 the file stays damaged, as before.
    const auto order = src.pageLines();
    bool byFileOrder = false;
    if (src.findPage(1) >= 0) {
        for (size_t k = 0; k < order.size() && !byFileOrder; ++k)
            byFileOrder = order[k].id != int(k + 1);
    }
    auto findPage = [&](int n) -> Line {
        if (!byFileOrder)
            return src.findPage(n);
        return size_t(n - 1) < order.size() ? order[size_t(n - 1)].line : Line(-1);
    };
    Line next = findPage(1);
    int found = 0;
    int j = 0;
    bool last = false;
    try {
        while (!last) {
            ++j;
            if (j >= kMaxPages)
                last = true;
            while (pages.size() < j)
                pages.append(CategoryPage{});
            const Line start = next;
            next = findPage(j + 1);
            Line pageEnd = next;
            if (next < 0) {
                pageEnd = endLine;
                last = true;
            }
            if (start < 0) {
                result.state = RESULT_ERRORINDEX;
                continue;
            }
            ++found;
            CategoryPage &page = pages[j - 1];
            page.caption = stringAt(src, src.at(start, 2), QStringLiteral("-"));

            int shift = 0;
            if (boolAt(src, src.at(start, 3), true)) {
                shift = 3;
                page.title.shown = true;
                page.title.text = stringAt(src, src.at(start, 4), QString());
                page.title.fontColor = colorAt(src, src.at(start, 5), kFallbackFont, colors::clBlack);
                page.title.background = colorAt(src, src.at(start, 6), kFallbackBack, colors::clWhite);
            } else {
                page.title.shown = false;
            }
            const int design =
                getPageDesignBYString(stringAt(src, src.at(start, shift + 4), QStringLiteral("DESIGN_UNDEFINED")));
            page.design = design;

            // The same for the fields of the page: ids that do not run 1, 2, 3, ... are read in
            // file order, so that no field is lost or taken by a later page.
            const auto fieldOrder = src.fieldLines(start, pageEnd);
            bool fieldsByFileOrder = false;
            for (size_t k = 0; k < fieldOrder.size() && !fieldsByFileOrder; ++k)
                fieldsByFileOrder = fieldOrder[k].id != int(k + 1);
            auto findField = [&](int n) -> Line {
                if (!fieldsByFileOrder)
                    return src.findField(n);
                return size_t(n - 1) < fieldOrder.size() ? fieldOrder[size_t(n - 1)].line : Line(-1);
            };
            int i = 1;
            Line f = findField(1);
            while (f >= 0 && f < pageEnd && i <= kMaxFields) {
                src.overwrite(f);
                if (page.fields.size() < i) {
                    page.fields.reserve(qMax<qsizetype>(i, 9));
                    page.fields.resize(i);
                }
                CategoryField &field = page.fields[i - 1];
                int fshift = 0;
                if (boolAt(src, src.at(f, 3), true)) {
                    fshift = 3;
                    field.descriptionShown = true;
                    field.descriptionText = stringAt(src, src.at(f, 4), QString());
                    field.descriptionFontColor = colorAt(src, src.at(f, 5), kFallbackFont, colors::clBlack);
                    field.descriptionBackground = colorAt(src, src.at(f, 6), kFallbackBack, colors::clWhite);
                } else {
                    field.descriptionShown = false;
                    field.descriptionText.clear();
                }
                field.inUse = true;
                field.background = colorAt(src, src.at(f, fshift + 5), kFallbackBack, colors::clWhite);

                Line c = src.at(f, fshift + 9);
                if (design == FREEFORM) {
                    const Line q = src.findPosition();
                    src.overwrite(q);
                    field.freeformRect.left = src.integer(src.at(q, 1), 0, 0, 10000);
                    field.freeformRect.top = src.integer(src.at(q, 2), 0, 0, 10000);
                    field.freeformRect.width = src.integer(src.at(q, 3), 0, 0, 10000);
                    field.freeformRect.height = src.integer(src.at(q, 4), 0, 0, 10000);
                    c = src.at(q, 6);
                }
                if (!boolAt(src, c, true)) {
                    c = src.at(c, 2);
                    const Line e = src.findContentEnd();
                    if (e >= 0) {
                        src.overwrite(e);
                        field.rtf = src.content(c, e);
                        field.contentEmpty = false;
                    }
                }
                ++i;
                f = findField(i);
            }
        }
    } catch (const ParseAbort &) {
        result.state = RESULT_ERRORINDEX;
        return result;
    }
    if (found == 0)
        result.state = RESULT_ERRORPARSE;
    else
        pages.resize(found);
    return result;
}

CategoryParseResult parseFile(QByteArrayView bytes, QByteArray *owner)
{
    CategoryParseResult result;
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // Text written by an editor with a byte-order mark: take the general way.
        QStringList lines = linesFromBytes(bytes);
        if (lines.size() < 3) {
            result.state = RESULT_ERROREMPTY;
            return result;
        }
        const int open = findLineWithTag(lines, ascii(kRootOpen));
        const int close = findLineWithTag(lines, ascii(kRootClose));
        if (open < 0 || close < 0 || open >= close) {
            result.state = RESULT_ERRORINDEX;
            return result;
        }
        lines.erase(lines.begin(), lines.begin() + open + 1);
        return parseCategoryLines(lines);
    }
    // The scan is kept for the next load: a category is loaded again and again.
    thread_local TextScan scan;
    if (scan.anchors.capacity() > (size_t(1) << 20))
        scan.anchors.shrink_to_fit();
    if (scan.oddLineEnds.capacity() > (size_t(1) << 20))
        scan.oddLineEnds.shrink_to_fit();
    scan.anchors.reserve(size_t(bytes.size() / 256 + 16));
    // Reading ends at the first NUL.
    scanText(bytes, scan);
    bytes = bytes.first(scan.size);
    const char *data = bytes.data();
    const qsizetype n = bytes.size();
    {
        // At least three lines: the third one starts before the end.
        qsizetype third = n > 0 ? 0 : n;
        for (int k = 0; k < 2 && third < n; ++k)
            third = afterLineEnd(data, n, lineEndFrom(data, n, third));
        if (third >= n) {
            result.state = RESULT_ERROREMPTY;
            return result;
        }
    }
    const std::vector<AnchorAt> &anchors = scan.anchors;
    qsizetype open = scan.rootOpen;
    // The root lines as the loader finds them: a whole line with case ignored, else the first
    // line that contains the tag.
    auto lineWith = [&](QByteArrayView exact) -> qsizetype {
        const qsizetype at = bytes.indexOf(exact);
        return at < 0 ? -1 : lineStartOf(data, at);
    };
    if (open < 0)
        open = lineWith(kRootOpen);
    // The closing root line is an anchor: the first one noted is the first whole line.
    qsizetype close = -1;
    for (const AnchorAt &a : anchors) {
        if (a.anchor.kind == Anchor::RootClose) {
            close = a.start;
            break;
        }
    }
    if (close < 0)
        close = lineWith(kRootClose);
    if (open < 0 || close < 0 || open >= close) {
        result.state = RESULT_ERRORINDEX;
        return result;
    }
    ByteSource src(bytes, scan, afterLineEnd(data, n, lineEndFrom(data, n, open)), owner);
    return parseWith(src);
}

} // namespace

std::optional<QString> categoryNameInFile(QByteArrayView bytes)
{
    // Only the head of the file is needed; a name line lies within its first lines.
    const QStringList lines = linesFromBytes(bytes.first(qMin<qsizetype>(bytes.size(), 64 * 1024)));
    const int info = findWholeLine(lines, ascii(kInfoOpen));
    if (info < 0 || info + 1 >= lines.size() || getXMLTagName(lines[info + 1]).compare(u"categoryName", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return getXMLStringValue(lines[info + 1], QString());
}

CategoryParseResult parseCategoryLines(const QStringList &lines)
{
    StringSource src(lines);
    return parseWith(src);
}

CategoryParseResult parseCategoryFileBytes(QByteArrayView bytes)
{
    return parseFile(bytes, nullptr);
}

CategoryParseResult parseCategoryFileBuffer(QByteArray bytes)
{
    if (bytes.data_ptr().d_ptr() == nullptr)
        return parseFile(bytes, nullptr); // raw data: nothing to share
    bytes.detach();
    return parseFile(bytes, &bytes);
}

} // namespace lc
