// Text-level services of the text fields: emptiness, link recognition, paragraph indents,
// protected text.
#include "richtext/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lc::richtext {

QString plainText(const QTextDocument &document)
{
    QString text = document.toRawText();
    text.replace(QChar(QChar::ParagraphSeparator), u'\n');
    text.replace(QChar(QChar::LineSeparator), u'\n');
    return text;
}

bool holdsEmbeddedObjects(const QTextDocument &document)
{
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat f = frag.charFormat();
            if (f.isImageFormat() || f.objectType() != QTextFormat::NoObject
                || frag.text().contains(QChar(QChar::ObjectReplacementCharacter)))
                return true;
        }
    }
    return false;
}

bool checkIfTextFieldIsEmpty(const QTextDocument &document)
{
    const QString text = document.toRawText();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Paragraph ends and line breaks stand for the CR and VT of the stored text.
        if (u > 32 && u != QChar::ParagraphSeparator && u != QChar::LineSeparator)
            return false;
    }
    return !holdsEmbeddedObjects(document);
}

namespace {

bool startsWithNoCase(QStringView text, qsizetype at, QStringView prefix)
{
    return text.size() - at >= prefix.size()
           && text.sliced(at, prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

bool isAddressChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u <= 32 || u == 0x7f)
        return false;
    switch (u) {
    case u'<':
    case u'>':
    case u'"':
    case 0x00A0:
    case 0x2028:
    case 0x2029:
    case 0xFFFC:
        return false;
    default:
        return !c.isSpace();
    }
}

} // namespace

QList<LinkRange> findLinks(QStringView text)
{
    static const char16_t *const prefixes[] = {u"http://", u"https://", u"ftp://", u"ftp.", u"www.", u"news:"};
    QList<LinkRange> links;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        const char16_t lower = c.toLower().unicode();
        const bool candidate = (lower == u'h' || lower == u'f' || lower == u'w' || lower == u'n')
                               && (i == 0
                                   || !(text[i - 1].isLetterOrNumber() || text[i - 1] == u'.' || text[i - 1] == u'/'
                                        || text[i - 1] == u'@' || text[i - 1] == u'\\'));
        qsizetype prefixLength = 0;
        if (candidate) {
            for (const char16_t *p : prefixes) {
                const QStringView prefix(p);
                if (startsWithNoCase(text, i, prefix)) {
                    prefixLength = prefix.size();
                    break;
                }
            }
        }
        if (!prefixLength) {
            ++i;
            continue;
        }
        qsizetype end = i + prefixLength;
        while (end < n && isAddressChar(text[end]))
            ++end;
        // Punctuation that ends a sentence is not part of the address; a closing bracket is only
        // when the address did not open it.
        while (end > i + prefixLength) {
            const QChar last = text[end - 1];
            if (QStringView(u".,;:!?'").contains(last)) {
                --end;
                continue;
            }
            if (last == u')' || last == u']' || last == u'}') {
                const QChar open = last == u')' ? u'(' : last == u']' ? u'[' : u'{';
                const QStringView body = text.sliced(i, end - i);
                if (body.count(open) < body.count(last)) {
                    --end;
                    continue;
                }
            }
            break;
        }
        if (end > i + prefixLength) {
            links.append({i, end - i});
            i = end;
        } else {
            i += prefixLength;
        }
    }
    return links;
}

LinkRange linkAt(QStringView text, qsizetype position)
{
    for (const LinkRange &l : findLinks(text)) {
        if (position >= l.start && position < l.start + l.length)
            return l;
    }
    return {};
}

ParagraphIndents paragraphIndents(const QTextBlockFormat &format)
{
    // The first line starts at \li + \fi; the following lines lie -\fi from it.
    const int li = int(std::lround(format.leftMargin() * TwipsPerUnit));
    const int fi = int(std::lround(format.textIndent() * TwipsPerUnit));
    return {li + fi, -fi, int(std::lround(format.rightMargin() * TwipsPerUnit))};
}

void setParagraphIndents(QTextBlockFormat &format, const ParagraphIndents &indents)
{
    // Divided the way the reader divides \li, \fi and \ri, so read and set values compare equal.
    format.setLeftMargin((indents.firstTwips + indents.leftTwips) / TwipsPerUnit);
    format.setTextIndent(-indents.leftTwips / TwipsPerUnit);
    format.setRightMargin(indents.rightTwips / TwipsPerUnit);
}

bool liftProtection(QTextDocument *document)
{
    if (!document)
        return false;
    struct Range {
        int position;
        int length;
        QTextCharFormat format;
    };
    std::vector<Range> ranges;
    std::vector<int> emptyBlocks;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        if (b.charFormat().hasProperty(ProtectedProperty))
            emptyBlocks.push_back(b.position());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.isValid() && frag.charFormat().hasProperty(ProtectedProperty))
                ranges.push_back({frag.position(), frag.length(), frag.charFormat()});
        }
    }
    if (ranges.empty() && emptyBlocks.empty())
        return false;
    QTextCursor c(document);
    c.beginEditBlock();
    for (Range &r : ranges) {
        r.format.clearProperty(ProtectedProperty);
        c.setPosition(r.position);
        c.setPosition(r.position + r.length, QTextCursor::KeepAnchor);
        c.setCharFormat(r.format);
    }
    for (int position : emptyBlocks) {
        c.setPosition(position);
        QTextCharFormat f = c.blockCharFormat();
        f.clearProperty(ProtectedProperty);
        c.setBlockCharFormat(f);
    }
    c.endEditBlock();
    return true;
}

} // namespace lc::richtext
