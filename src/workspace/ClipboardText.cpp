#include "ClipboardText.h"
#include "storage/CategoryEmptiness.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryEmptiness.h"
#include "storage/CategoryWriter.h"

#include "base/Cp1252.h"
#include "storage/PageDesigns.h"
#include "storage/TaggedLine.h"

namespace lc::clipboard {

namespace {

constexpr QStringView kCategoryComment = u"<!-- Leafcupboard Category in Clipboard! -->";
constexpr QStringView kCategoryClose = u"</LeafcupboardCategoryCopyToClipboard>";
constexpr QStringView kPageComment = u"<!-- Leafcupboard Page in Clipboard! -->";
// Readers never look at this line; it is written so, not as the opening tag's name.
constexpr QStringView kPageClose = u"</LeafcupboardCategoryPageToClipboard>";

constexpr QStringView kPageConfigOpen = u"            <PageConfiguration>";
constexpr QStringView kFieldStart = u"            <Field id = \"";
constexpr QStringView kIdEnd = u"\" >";
constexpr QStringView kPositionOpen = u"                <FieldPositon>";
constexpr QStringView kContentEnd = u"                </FieldContent>";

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

// The pasted text as a file would hold it: Windows-1252 (other characters become '?'), no
// NUL, split at every kind of line end.
QStringList storedLines(const QString &text)
{
    QString clean = text;
    clean.remove(QChar(0));
    return splitLines(cp1252::decode(cp1252::encode(clean)));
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
    int find(QStringView anchor) const { return findWholeLine(m_lines, anchor); }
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

QString fieldAnchor(int n)
{
    return kFieldStart + QString::number(n) + kIdEnd;
}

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

    for (int m = 1; m <= kMaxFields; ++m) {
        const int f = src.find(fieldAnchor(m));
        if (f < 0 || f >= last)
            break;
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
            const int x = src.find(kPositionOpen);
            if (x < 0) {
                // The field's position is gone: the page cannot be laid out.
                result.status = PasteStatus::Damaged;
                result.page = {};
                return result;
            }
            src.overwrite(x);
            field.freeformRect = {src.position(x + 1), src.position(x + 2), src.position(x + 3), src.position(x + 4)};
            isEmptyLine = x + 6;
        }
        if (!src.boolean(isEmptyLine, true)) {
            const int end = src.find(kContentEnd);
            if (end >= 0) {
                // A content without its end line leaves the field empty.
                src.overwrite(end);
                field.rtf = src.content(isEmptyLine + 2, end);
                field.contentEmpty = false;
            }
        }
        page.fields.append(field);
    }
    // Only the fields the design shows are kept: the page is laid out by its design, and the
    // writer would drop the others at the next save.
    const int shown = qMax(1, getFieldNumberByPageDesign(page.design));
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
