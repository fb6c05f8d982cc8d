#include "workspace/SearchPreCheck.h"

#include "base/Cp1252.h"
#include "richtext/RichText.h"
#include "richtext/RtfTextScan.h"
#include "richtext/TextMatch.h"
#include "storage/CategoryReader.h"
#include "storage/FileOps.h"
#include "storage/TaggedLine.h"
#include "workspace/SearchRules.h"

#include <QTextDocument>

#include <cstring>

namespace lc {
namespace {

constexpr QByteArrayView kInformation("        <CategoryInformation>");
constexpr QByteArrayView kRootClose("</LeafcupboardCategory>");

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool equalsNoCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Walks the lines of the text (CR LF, lone CR and lone LF end a line) until visit returns true;
// gives the index just after the visited line's end, or -1. Each memchr result is kept until
// the walk passes it, so the walk stays linear.
template<class Visit> qsizetype forEachLine(QByteArrayView bytes, Visit visit)
{
    const char *d = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype cr = -1;
    qsizetype lf = -1;
    const auto find = [&](char c, qsizetype from) {
        const void *hit = from < n ? std::memchr(d + from, c, size_t(n - from)) : nullptr;
        return hit ? static_cast<const char *>(hit) - d : n;
    };
    qsizetype start = 0;
    while (start < n) {
        if (cr < start)
            cr = find('\r', start);
        if (lf < start)
            lf = find('\n', start);
        const qsizetype end = qMin(cr, lf);
        qsizetype next = end;
        if (next < n && d[next] == '\r' && next + 1 < n && d[next + 1] == '\n')
            next += 2;
        else if (next < n)
            ++next;
        if (visit(bytes.sliced(start, end - start)))
            return next;
        start = next;
    }
    return -1;
}

// The category name from the line after "        <CategoryInformation>", as the value reader
// gets it; empty when the anchor is missing.
QString categoryNameFromFile(QByteArrayView bytes)
{
    qsizetype after = forEachLine(bytes, [](QByteArrayView line) { return equalsNoCase(line, kInformation); });
    if (after < 0 || after >= bytes.size())
        return QString();
    QByteArrayView nameLine;
    forEachLine(bytes.sliced(after), [&](QByteArrayView line) {
        nameLine = line;
        return true;
    });
    return getXMLStringValue(cp1252::decode(nameLine), QString());
}

bool hasWholeLine(QByteArrayView bytes, QByteArrayView wanted)
{
    // The usual file ends with it, spelled as written: look from the end first.
    const qsizetype at = bytes.lastIndexOf(wanted);
    if (at >= 0) {
        const qsizetype end = at + wanted.size();
        if ((at == 0 || isLineEnd(bytes[at - 1])) && (end == bytes.size() || isLineEnd(bytes[end])))
            return true;
    }
    return forEachLine(bytes, [&](QByteArrayView line) { return equalsNoCase(line, wanted); }) >= 0;
}

bool fieldMayHold(const CategoryField &field, QStringView text, richtext::RtfTextScanner &scanner)
{
    if (field.contentEmpty || field.rtf.isEmpty())
        return false;
    switch (scanner.scan(field.rtf)) {
    case richtext::RtfScanResult::NoMatch:
        return false;
    case richtext::RtfScanResult::Match:
        return true;
    case richtext::RtfScanResult::Undecided:
        break;
    }
    // Something the direct pass does not model: read the field as the window does.
    QTextDocument document;
    richtext::readRtf(field.rtf, &document);
    return richtext::findInDocument(document, text, 0) >= 0;
}

bool lineTextsHold(const CategoryPage &page, QStringView text)
{
    if (containsRuleA(page.caption, text) || containsRuleA(page.title.text, text))
        return true;
    for (const CategoryField &field : page.fields)
        if (containsRuleA(field.descriptionText, text))
            return true;
    return false;
}

bool documentMayHold(const CategoryDocument &document, QStringView text)
{
    for (const CategoryPage &page : document.pages)
        if (lineTextsHold(page, text))
            return true;
    richtext::RtfTextScanner scanner(text);
    for (const CategoryPage &page : document.pages)
        for (const CategoryField &field : page.fields)
            if (fieldMayHold(field, text, scanner))
                return true;
    return false;
}

} // namespace

namespace {

bool checkBuffer(QByteArray buffer, const QString &text)
{
    // Lines after a NUL, which the loader does not read, can only add a "may hold" here.
    const QByteArrayView bytes(buffer);
    const bool nameHit = containsRuleA(categoryNameFromFile(bytes), text);
    const bool complete = hasWholeLine(bytes, kRootClose);
    // The parser takes the buffer over: the fields' contents share it.
    const CategoryParseResult parsed = parseCategoryFileBuffer(std::move(buffer));
    if (parsed.state == RESULT_LOADSAVEOKAY && parsed.document.markedEmpty)
        return documentMayHold(parsed.document, text);
    if (nameHit || !complete || parsed.state != RESULT_LOADSAVEOKAY)
        return true;
    return documentMayHold(parsed.document, text);
}

} // namespace

bool checkCategoryBytesForSearchWord(QByteArrayView bytes, const QString &text, const QString &columnName)
{
    if (text.isEmpty())
        return false;
    if (containsRuleA(columnName, text))
        return true;
    try {
        return checkBuffer(bytes.toByteArray(), text);
    } catch (...) {
        return true;
    }
}

bool checkCategoryForSearchWord(const QString &path, const QString &text, const QString &columnName)
{
    if (text.isEmpty())
        return false;
    if (containsRuleA(columnName, text))
        return true;
    try {
        if (!fileops::exists(path))
            return true;
        std::optional<QByteArray> bytes = fileops::readAll(path);
        if (!bytes)
            return true;
        return checkBuffer(std::move(*bytes), text);
    } catch (...) {
        return true;
    }
}

bool categoryPageMayHold(const CategoryPage &page, QStringView text, richtext::RtfTextScanner &scanner)
{
    if (text.isEmpty())
        return false;
    if (lineTextsHold(page, text))
        return true;
    for (const CategoryField &field : page.fields)
        if (fieldMayHold(field, text, scanner))
            return true;
    return false;
}

bool categoryDocumentHoldsSearchWord(const CategoryDocument &document, QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const CategoryPage &page : document.pages) {
        if (lineTextsHold(page, text))
            return true;
        for (const CategoryField &field : page.fields) {
            if (field.contentEmpty || field.rtf.isEmpty())
                continue;
            QTextDocument doc;
            richtext::readRtf(field.rtf, &doc);
            if (richtext::findInDocument(doc, text, 0) >= 0)
                return true;
        }
    }
    return false;
}

} // namespace lc
