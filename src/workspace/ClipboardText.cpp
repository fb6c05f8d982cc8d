#include "ClipboardText.h"
#include "storage/CategoryEmptiness.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryScanner.h"
#include "storage/CategoryEmptiness.h"
#include "storage/CategoryWriter.h"

#include "base/Cp1252.h"
#include "storage/PageDesigns.h"
#include "storage/TaggedLine.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace lc::clipboard {

namespace {

constexpr QStringView kCategoryComment = u"<!-- Leafcupboard Category in Clipboard! -->";
constexpr QStringView kCategoryClose = u"</LeafcupboardCategoryCopyToClipboard>";
constexpr QStringView kPageComment = u"<!-- Leafcupboard Page in Clipboard! -->";
// Readers never look at this line; it is written so, not as the opening tag's name.
constexpr QStringView kPageClose = u"</LeafcupboardCategoryPageToClipboard>";

constexpr QStringView kPageConfigOpen = u"            <PageConfiguration>";
constexpr QStringView kPositionOpen = u"                <FieldPositon>";
constexpr QStringView kContentEnd = u"                </FieldContent>";
constexpr QStringView kPageBlockClose = u"        </Page>";

// Header lines before the first line of the category file or page block, counted from the
// opening tag line (the comment line stands before it).
constexpr int kCategoryLinesAfterTag = 4;
constexpr int kPageLinesAfterTag = 3;

const QString kCrLf = QStringLiteral("\r\n");

void appendLine(QString &out, QStringView line)
{
    out += line;
    out += kCrLf;
}

void appendLines(QString &out, const QStringList &lines)
{
    for (const QString &line : lines)
        appendLine(out, line);
}

// The pasted text as a file would hold it: Windows-1252, no NUL, split at every kind of line
// end. A character outside the code page becomes its character reference, which a one-line
// value reads back as the character itself.
QStringList storedLines(const QString &text)
{
    QString clean = text;
    clean.remove(QChar(0));
    if (!cp1252::canEncode(clean)) {
        QString kept;
        kept.reserve(clean.size());
        for (qsizetype i = 0; i < clean.size(); ++i) {
            const qsizetype length = clean[i].isHighSurrogate() && i + 1 < clean.size() ? 2 : 1;
            const QStringView c = QStringView(clean).sliced(i, length);
            if (length == 1 && cp1252::byteFor(c[0].unicode()) >= 0)
                kept += c;
            else
                kept += encodeValueText(c);
            i += length - 1;
        }
        clean = kept;
    }
    return splitLines(clean);
}

// Whether a line is a field's id line, and which number it carries.
int fieldIdOf(const QString &line)
{
    if (line.size() < 23 || !line.startsWith(u' '))
        return 0;
    const categoryscan::Classified c = categoryscan::classifyLine(cp1252::encode(line));
    return c.kind == categoryscan::Anchor::Field ? c.number : 0;
}

bool containsLine(QStringView text, QStringView tag)
{
    // Line by line without building the list: the clipboard may hold a lot of text.
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start <= n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        if (text.sliced(start, end - start).compare(tag, Qt::CaseInsensitive) == 0)
            return true;
        if (end >= n)
            break;
        start = end + ((text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ? 2 : 1);
    }
    return false;
}

// A page's lines as the paste reads them: the value readers on fixed offsets, anchors found
// by whole lines, an anchor overwritten once used so that the next look-up finds the next one.
class PageLines
{
public:
    explicit PageLines(QStringList lines)
        : m_lines(std::move(lines))
    {}

    int size() const { return int(m_lines.size()); }
    const QString &at(int i) const { return m_lines[i]; }
    int find(QStringView anchor, int from = 0) const { return findWholeLine(m_lines, anchor, from); }
    void overwrite(int i) { m_lines[i] = QStringLiteral("XXX"); }

    QString string(int i, const QString &defaultValue) const { return getXMLStringValue(line(i), defaultValue); }
    bool boolean(int i, bool defaultValue) const { return getXMLBooleanValue(line(i), defaultValue); }
    TColor color(int i, const QString &defaultText, TColor fallback) const
    {
        return stringToColorOr(string(i, defaultText), fallback);
    }
    int position(int i) const { return getXMLIntegerValue(line(i), 0, 0, 10000); }

    // Lines from .. to (excluding to), each ended by CR LF, in the form the writer keeps.
    QByteArray content(int from, int to) const
    {
        QString text;
        for (int i = qMax(0, from); i < to && i < size(); ++i)
            appendLine(text, m_lines[i]);
        QByteArray rtf;
        appendFieldContent(rtf, cp1252::encode(text));
        return rtf;
    }

private:
    QStringView line(int i) const { return (i >= 0 && i < size()) ? QStringView(m_lines[i]) : QStringView(); }

    QStringList m_lines;
};


} // namespace

QString copyCategoryText(const QString &categoryName, int categoryColor, QByteArrayView categoryFileBytes)
{
    QString out;
    appendLine(out, kCategoryComment);
    appendLine(out, kCategoryOpenTag);
    appendLine(out, QString(u"    <categoryName>  = \"" + singleLineValue(categoryName) + u"\" </categoryName>"));
    appendLine(out, QString(u"    <CategoryColor> = \"" + categoryColorWord(categoryColor) + u"\" </CategoryColor>"));
    appendLine(out, kCategoryClose);
    appendLine(out, u" ");
    appendLines(out, linesFromBytes(categoryFileBytes));
    return out;
}

QString copyPageText(const CategoryPage &page, int tabPosition)
{
    QString out;
    appendLine(out, kPageComment);
    appendLine(out, kPageOpenTag);
    appendLine(out, QString(u"    <pageName>  = \"" + singleLineValue(page.caption) + u"\" </pageName>"));
    appendLine(out, kPageClose);
    appendLine(out, u" ");
    QByteArray block;
    writeCategoryPage(block, page, tabPosition);
    appendLines(out, splitLines(cp1252::decode(block)));
    return out;
}

QString decodeClipboardBytes(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return cp1252::decode(bytes);
}

QString incompletePageQuestion(const QStringList &notTaken)
{
    return u"The page in the clipboard is not complete. These parts of it cannot be inserted:\r\n\r\n- "_s
           + notTaken.join(u"\r\n- "_s) + u"\r\n\r\nDo you want to insert the rest of the page?"_s;
}

bool isCategoryText(QStringView text)
{
    return containsLine(text, kCategoryOpenTag);
}

bool isPageText(QStringView text)
{
    return containsLine(text, kPageOpenTag);
}

bool isPlainPasteText(QStringView text)
{
    return !text.isEmpty() && !isPageText(text) && !isCategoryText(text);
}

PastedPage readPastedPage(const QString &text)
{
    PastedPage result;
    QStringList lines = storedLines(text);
    const int k = findWholeLine(lines, kPageOpenTag);
    if (k < 0)
        return result;
    result.name =
        getXMLStringValue(k + 1 < lines.size() ? QStringView(lines[k + 1]) : QStringView(), QStringLiteral("xxx"));
    // Everything up to the header's last line goes; text before the header goes with it.
    lines.erase(lines.begin(), lines.begin() + qMin<qsizetype>(lines.size(), k + kPageLinesAfterTag + 1));
    PageLines src(std::move(lines));
    const int last = src.size() - 1;

    const int config = src.find(kPageConfigOpen);
    const int s = config - 1; // the page's id line
    if (config < 0 || s < 0) {
        result.status = PasteStatus::PageNotFound;
        return result;
    }
    CategoryPage &page = result.page;
    page.caption = result.name;

    int d = 0;
    if (src.boolean(s + 3, true)) {
        d = 3;
        page.title.shown = true;
        page.title.text = src.string(s + 4, QString());
        page.title.fontColor = src.color(s + 5, QStringLiteral("ClBlack"), colors::clBlack);
        page.title.background = src.color(s + 6, QStringLiteral("ClWhite"), colors::clWhite);
    } else {
        page.title.shown = false;
    }
    page.design = getPageDesignBYString(src.string(s + d + 4, QStringLiteral("DESIGN_UNDEFINED")));
    const bool freeform = page.design == FREEFORM;

    // The fields in the order the text holds them: ids that do not run 1, 2, 3, ... (edited by
    // hand, a field moved or left out) take nothing away. A line that begins like a field's id
    // line but carries no id is a field that cannot be read.
    std::vector<int> fieldLines;
    int unreadable = 0;
    for (int i = s + 1; i < src.size(); ++i) {
        if (fieldIdOf(src.at(i)) > 0)
            fieldLines.push_back(i);
        else if (src.at(i).startsWith(u"            <Field id", Qt::CaseInsensitive))
            ++unreadable;
    }
    if (unreadable > 0)
        result.notTaken.append(QStringLiteral("%1 field(s) whose number cannot be read").arg(unreadable));
    const int pageEnd = src.find(kPageBlockClose, s + 1);

    for (size_t k = 0; k < fieldLines.size(); ++k) {
        const int m = int(k) + 1;
        const int f = fieldLines[k];
        if (f >= last)
            break;
        if (m > kMaxFields) {
            result.notTaken.append(QStringLiteral("the fields after field %1 (a page holds %1)").arg(kMaxFields));
            break;
        }
        // A field's lines end where the next field (or the page) begins.
        const int next = k + 1 < fieldLines.size() ? fieldLines[k + 1] : (pageEnd > f ? pageEnd : src.size());
        src.overwrite(f);
        CategoryField field;
        int e = 0;
        if (src.boolean(f + 3, true)) {
            e = 3;
            field.descriptionShown = true;
            field.descriptionText = src.string(f + 4, QString());
            field.descriptionFontColor = src.color(f + 5, QStringLiteral("ClBlack"), colors::clBlack);
            field.descriptionBackground = src.color(f + 6, QStringLiteral("ClWhite"), colors::clWhite);
        } else {
            field.descriptionShown = false;
        }
        field.inUse = true;
        field.background = src.color(f + e + 5, QStringLiteral("ClWhite"), colors::clWhite);

        int isEmptyLine = f + e + 9;
        if (freeform) {
            const int x = src.find(kPositionOpen, f);
            if (x < 0 || x >= next) {
                // The field's position is gone: the page cannot be laid out.
                result.status = PasteStatus::Damaged;
                result.page = {};
                result.notTaken.clear();
                return result;
            }
            src.overwrite(x);
            field.freeformRect = {src.position(x + 1), src.position(x + 2), src.position(x + 3), src.position(x + 4)};
            isEmptyLine = x + 6;
        }
        if (!src.boolean(isEmptyLine, true)) {
            const int end = src.find(kContentEnd, isEmptyLine);
            if (end >= 0 && end < next) {
                src.overwrite(end);
                field.rtf = src.content(isEmptyLine + 2, end);
                field.contentEmpty = false;
            } else {
                // Its text breaks off: the field stays empty rather than take a piece of RTF.
                result.notTaken.append(QStringLiteral("the text of field %1, which is cut off").arg(m));
            }
        }
        page.fields.append(field);
    }
    if (pageEnd < 0)
        result.notTaken.append(page.fields.isEmpty()
                                   ? QStringLiteral("the end of the page, which is cut off")
                                   : QStringLiteral("the end of the page, which is cut off after field %1")
                                         .arg(page.fields.size()));
    // Only the fields the design shows are kept: the page is laid out by its design, and the
    // writer would drop the others at the next save.
    const int shown = qMax(1, getFieldNumberByPageDesign(page.design));
    for (qsizetype i = shown; i < page.fields.size(); ++i) {
        const CategoryField &dropped = page.fields[i];
        if (!dropped.contentEmpty || !dropped.descriptionText.trimmed().isEmpty())
            result.notTaken.append(
                QStringLiteral("field %1, which the page's design does not show").arg(i + 1));
    }
    if (page.fields.size() > shown)
        page.fields.resize(shown);
    result.status = PasteStatus::Ok;
    return result;
}

PastedCategory readPastedCategory(const QString &text)
{
    PastedCategory result;
    QStringList lines = storedLines(text);
    const int k = findWholeLine(lines, kCategoryOpenTag);
    if (k < 0)
        return result;
    auto lineAt = [&](int i) { return i < lines.size() ? QStringView(lines[i]) : QStringView(); };
    result.name = getXMLStringValue(lineAt(k + 1), QStringLiteral("xxx"));
    result.color = categoryColorFromWord(getXMLStringValue(lineAt(k + 2), QStringLiteral("NORMAL")));
    lines.erase(lines.begin(), lines.begin() + qMin<qsizetype>(lines.size(), k + kCategoryLinesAfterTag + 1));
    QString file;
    appendLines(file, lines);
    const QByteArray bytes = cp1252::encode(file);
    // The very bytes that would be written are read first: nothing the reader takes for a
    // damaged file ever replaces a category.
    CategoryParseResult read = parseCategoryFileBytes(bytes);
    result.readState = read.state;
    if (read.state != RESULT_LOADSAVEOKAY) {
        result.status = PasteStatus::Damaged;
        return result;
    }
    result.status = PasteStatus::Ok;
    result.fileBytes = bytes;
    result.document = std::move(read.document);
    return result;
}

bool pasteOverwritesPage(const CategoryPage &selected)
{
    return selected.design != FREEFORM && checkIfPageIsEmpty(selected);
}

std::optional<int> placePastedPage(CategoryDocument &document, int selectedTab, const CategoryPage &page)
{
    QList<CategoryPage> &pages = document.pages;
    if (selectedTab >= 0 && selectedTab < pages.size() && pasteOverwritesPage(pages[selectedTab])) {
        pages[selectedTab] = page;
        document.markedEmpty = false;
        return selectedTab;
    }
    if (pages.size() >= kMaxPages)
        return std::nullopt;
    const int at = int(qBound<qsizetype>(0, qsizetype(selectedTab) + 1, pages.size()));
    pages.insert(at, page);
    document.markedEmpty = false;
    return at;
}

std::optional<QString> categoryNameAfterPagePaste(const QString &categoryName, const QString &pageName)
{
    if (pageName.isEmpty() || pageName == u"-" || pageName == categoryName)
        return std::nullopt;
    for (const QChar c : categoryName) {
        if (c != u' ')
            return std::nullopt;
    }
    return pageName;
}

} // namespace lc::clipboard
