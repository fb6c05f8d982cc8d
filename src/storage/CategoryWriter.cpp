#include "CategoryWriter.h"

#include "CategoryEmptiness.h"
#include "CategoryLines.h"
#include "CategoryScanner.h"
#include "TaggedLine.h"
#include "base/Cp1252.h"

#include <cstring>

namespace lc {

using namespace categorylines;
using namespace categoryscan;

namespace {

// Finds line ends (CR or LF) from left to right in linear time: each memchr result is kept
// until the scan passes it, so a text without one of the two characters is searched once.
class LineEndFinder
{
public:
    LineEndFinder(const char *data, qsizetype size)
        : m_data(data)
        , m_size(size)
    {}

    // The position of the first CR or LF at or after from, or size.
    qsizetype next(qsizetype from)
    {
        if (m_cr < from)
            m_cr = find('\r', from);
        if (m_lf < from)
            m_lf = find('\n', from);
        return qMin(m_cr, m_lf);
    }

private:
    qsizetype find(char c, qsizetype from) const
    {
        if (from >= m_size)
            return m_size;
        const void *hit = std::memchr(m_data + from, c, size_t(m_size - from));
        return hit ? static_cast<const char *>(hit) - m_data : m_size;
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_cr = -1;
    qsizetype m_lf = -1;
};

// --- Writing helpers ---------------------------------------------------------------------

void line(QByteArray &out, const char *text)
{
    out += text;
    out += kCrLf;
}

void valueLine(QByteArray &out, const char *start, const QString &value, const char *end)
{
    out += start;
    out += cp1252::encode(singleLineValue(value));
    out += end;
    out += kCrLf;
}

void numberLine(QByteArray &out, const char *start, int value, const char *end)
{
    out += start;
    out += QByteArray::number(value);
    out += end;
    out += kCrLf;
}

void colorLine(QByteArray &out, const char *start, TColor color, const char *end, const char *fallback)
{
    out += start;
    const std::optional<QString> text = colorToString(color);
    if (text)
        out += text->toLatin1();
    else
        out += fallback;
    out += end;
    out += kCrLf;
}

void writeField(QByteArray &out, const CategoryField &field, int n, bool freeform)
{
    numberLine(out, kFieldStart, n, kIdEnd);
    line(out, kFieldConfigOpen);
    line(out, kFieldType);
    if (field.descriptionShown) {
        line(out, kDescVisible);
        valueLine(out, kDescTextStart, field.descriptionText, kDescTextEnd);
        colorLine(out, kDescFontStart, field.descriptionFontColor, kDescFontEnd, kFallbackFont);
        colorLine(out, kDescBackStart, field.descriptionBackground, kDescBackEnd, kFallbackBack);
    } else {
        line(out, kDescHidden);
    }
    line(out, kFieldFont);
    colorLine(out, kFieldBackStart, field.background, kFieldBackEnd, kFallbackBack);
    line(out, kFieldImportance);
    line(out, kFieldWordWrap);
    line(out, kFieldConfigClose);
    if (freeform) {
        line(out, kPositionOpen);
        numberLine(out, kLeftStart, field.freeformRect.left, kLeftEnd);
        numberLine(out, kTopStart, field.freeformRect.top, kTopEnd);
        numberLine(out, kWidthStart, field.freeformRect.width, kWidthEnd);
        numberLine(out, kHeightStart, field.freeformRect.height, kHeightEnd);
        line(out, kPositionClose);
    }
    if (field.contentEmpty) {
        line(out, kIsEmptyTrue);
    } else {
        line(out, kIsEmptyFalse);
        line(out, kContentStart);
        // The control's stream ends with a NUL that the old writer stepped back over; the
        // content here is kept without it, so the bytes are the same.
        appendFieldContent(out, field.rtf);
        line(out, kContentEnd);
    }
    line(out, kFieldClose);
}

void writeHead(QByteArray &out)
{
    line(out, kHeader1);
    line(out, kHeader2);
    line(out, kRootOpen);
    line(out, kEmptyFalse);
}

void writeConfiguration(QByteArray &out, const QString &categoryName)
{
    out += kCrLf;
    line(out, kConfigOpen);
    line(out, kInfoOpen);
    valueLine(out, kNameStart, categoryName, kNameEnd);
    line(out, kVersion);
    line(out, kImportance);
    line(out, kPassword);
    line(out, kInfoClose);
    line(out, kConfigClose);
    out += kCrLf;
}

void writeTail(QByteArray &out)
{
    out += kCrLf;
    line(out, kRootClose);
}

// The old writer stepped back one byte after each page block; that byte is the LF of the
// page's closing line, which therefore ends with a lone CR.
void stepBack(QByteArray &out)
{
    if (!out.isEmpty())
        out.chop(1);
}

} // namespace

QByteArray shortFormCategoryBytes()
{
    QByteArray out;
    line(out, kHeader1);
    line(out, kHeader2);
    line(out, kRootOpen);
    line(out, kEmptyTrue);
    line(out, kRootClose);
    return out;
}

QByteArray createdEmptyCategoryBytes()
{
    QByteArray out = shortFormCategoryBytes();
    for (int i = 0; i < 6; ++i)
        out += " \r\n";
    return out;
}

QString singleLineValue(const QString &text)
{
    QString value = text;
    for (QChar &c : value) {
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    }
    return encodeValueText(value);
}

QList<int> writtenFieldNumbers(const CategoryPage &page)
{
    QList<int> numbers;
    const int max = getFieldNumberByPageDesign(page.design);
    for (int i = 1; i <= page.fields.size(); ++i) {
        if (page.fields[i - 1].inUse)
            numbers.append(i);
        if (i + 1 > max)
            break;
    }
    return numbers;
}

void writeCategoryPage(QByteArray &out, const CategoryPage &page, int tabPosition)
{
    numberLine(out, kPageStart, tabPosition, kIdEnd);
    line(out, kPageConfigOpen);
    valueLine(out, kPageNameStart, page.caption, kPageNameEnd);
    if (page.title.shown) {
        line(out, kTitleVisible);
        valueLine(out, kTitleTextStart, page.title.text, kTitleTextEnd);
        colorLine(out, kTitleFontStart, page.title.fontColor, kTitleFontEnd, kFallbackFont);
        colorLine(out, kTitleBackStart, page.title.background, kTitleBackEnd, kFallbackBack);
    } else {
        line(out, kTitleHidden);
    }
    valueLine(out, kDesignStart, getPageDesignString(page.design), kDesignEnd);
    line(out, kFloating);
    line(out, kPageConfigClose);
    const bool freeform = page.design == FREEFORM;
    int n = 0;
    for (const int i : writtenFieldNumbers(page))
        writeField(out, page.fields[i - 1], ++n, freeform);
    line(out, kPageClose);
}

bool serializeCategoryGroups(const CategoryDocument &document, const QString &categoryName, QByteArray &out)
{
    out.clear();
    bool ok = true;
    bool empty = false;
    try {
        empty = checkIfWholeCategoryIsEmpty(document, categoryName);
    } catch (...) {
        return false;
    }
    // A category without pages would read back as damaged; the short form reads back as the
    // fresh default pages, and the name lives in the column file anyway.
    if (empty || document.pages.isEmpty()) {
        out = shortFormCategoryBytes();
        return true;
    }
    qsizetype reserve = 4096;
    for (const CategoryPage &page : document.pages) {
        reserve += 1024;
        for (const CategoryField &field : page.fields)
            reserve += 2048 + field.rtf.size();
    }
    out.reserve(reserve);
    // Each group in its own failure scope: a group that fails is dropped, the rest still built.
    auto group = [&](auto &&write) {
        const qsizetype mark = out.size();
        try {
            write();
        } catch (...) {
            out.truncate(mark);
            ok = false;
        }
    };
    group([&] { writeHead(out); });
    group([&] { writeConfiguration(out, categoryName); });
    group([&] { line(out, kContentOpen); });
    for (int t = 0; t < document.pages.size(); ++t) {
        group([&] {
            writeCategoryPage(out, document.pages[t], t + 1);
            stepBack(out);
        });
    }
    group([&] { line(out, kContentClose); });
    group([&] { writeTail(out); });
    return ok;
}

QByteArray serializeCategory(const CategoryDocument &document, const QString &categoryName)
{
    QByteArray out;
    serializeCategoryGroups(document, categoryName, out);
    return out;
}

bool isCategoryAnchorLine(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return false;
    qsizetype lead = 0;
    while (lead < bytes.size() && bytes[lead] == ' ')
        ++lead;
    if (lead >= bytes.size() || bytes[lead] != '<')
        return false;
    if (classifyLine(bytes).kind != Anchor::None)
        return true;
    // Any id line, however its number reads, and every other line the readers look for.
    static const QByteArrayView prefixes[] = {"        <page id = \"", "            <field id = \""};
    for (const QByteArrayView p : prefixes) {
        if (startsWithIgnoringCase(bytes, p))
            return true;
    }
    static const QByteArrayView whole[] = {
        "<leafcupboardcategory>",
        "<leafcupboardcategoryisempty> = \"false\" </leafcupboardcategoryisempty>",
        "    <categoryconfiguration>",
        "        <categoryinformation>",
        "        </categoryinformation>",
        "    </categoryconfiguration>",
        "    <categorycontent>",
        "    </categorycontent>",
        "            <pageconfiguration>",
        "            </pageconfiguration>",
        "        </page>",
        "                <fieldconfiguration>",
        "                </fieldconfiguration>",
        "                </fieldpositon>",
        "                <fieldcontent>",
        "            </field>",
        "<leafcupboardcategorycopytoclipboard>",
        "</leafcupboardcategorycopytoclipboard>",
        "<leafcupboardpagecopytoclipboard>",
        "</leafcupboardcategorypagetoclipboard>",
    };
    for (const QByteArrayView w : whole) {
        if (equalsIgnoringCase(bytes, w))
            return true;
    }
    return false;
}

void appendFieldContent(QByteArray &out, QByteArrayView rtf)
{
    if (rtf.isEmpty())
        return;
    const qsizetype n = rtf.size();
    const char *data = rtf.data();
    LineEndFinder finder(data, n);
    qsizetype start = 0;
    while (start < n) {
        // One line with its line end (CR LF, lone CR or lone LF).
        const qsizetype end = finder.next(start);
        qsizetype next = end;
        if (next < n) {
            next = (data[next] == '\r' && next + 1 < n && data[next + 1] == '\n') ? next + 2 : next + 1;
        }
        const QByteArrayView lineBytes(data + start, end - start);
        const QByteArrayView lineEnd(data + end, next - end);
        const bool hasNul = lineBytes.contains('\0');
        QByteArray cleaned;
        QByteArrayView text = lineBytes;
        if (hasNul) {
            cleaned = lineBytes.toByteArray();
            cleaned.replace('\0', QByteArrayView());
            text = cleaned;
        }
        if (isCategoryAnchorLine(text)) {
            const qsizetype cut = text.indexOf('<') + 1;
            out += text.first(cut);
            out += kCrLf;
            out += text.sliced(cut);
        } else {
            out += text;
        }
        out += lineEnd.isEmpty() ? QByteArrayView(kCrLf) : lineEnd;
        start = next;
    }
}

} // namespace lc
