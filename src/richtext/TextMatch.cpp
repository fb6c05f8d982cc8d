// The find of the text fields, and the same comparison as a streaming matcher.
#include "richtext/TextMatch.h"

#include <QTextBlock>
#include <QTextDocument>

#include <array>
#include <memory>

namespace lc::richtext {
namespace {

// One table for the whole Basic Multilingual Plane: folding is asked for every character of
// every field a search passes over.
const std::array<char16_t, 65536> &foldTable()
{
    static const std::unique_ptr<std::array<char16_t, 65536>> table = [] {
        auto t = std::make_unique<std::array<char16_t, 65536>>();
        for (char32_t u = 0; u < 65536; ++u) {
            const char32_t f = QChar::isSurrogate(u) ? u : QChar::toCaseFolded(u);
            (*t)[u] = f < 65536 ? char16_t(f) : char16_t(u);
        }
        return t;
    }();
    return *table;
}

} // namespace

char16_t foldForFind(char16_t unit)
{
    return foldTable()[unit];
}

qsizetype findInBlockText(QStringView blockText, QStringView text, qsizetype from)
{
    if (text.isEmpty() || from < 0 || from > blockText.size())
        return -1;
    QString block = blockText.toString();
    block.replace(QChar(QChar::Nbsp), QChar(u' '));
    return block.indexOf(text, from, Qt::CaseInsensitive);
}

int findInDocument(const QTextDocument &document, QStringView text, int from)
{
    if (text.isEmpty())
        return -1;
    if (from < 0)
        from = 0;
    if (from >= document.characterCount())
        return -1;
    QTextBlock block = document.findBlock(from);
    qsizetype offset = from - block.position();
    for (; block.isValid(); block = block.next()) {
        const qsizetype hit = findInBlockText(block.text(), text, offset);
        if (hit >= 0)
            return block.position() + int(hit);
        offset = 0;
    }
    return -1;
}

StreamMatcher::StreamMatcher(QStringView text)
{
    m_usable = !text.isEmpty();
    m_folded.reserve(size_t(text.size()));
    for (QChar c : text) {
        if (c.isSurrogate())
            m_usable = false;
        m_folded.push_back(foldForFind(c.unicode()));
    }
    if (!m_usable) {
        m_folded.assign(1, char16_t(0));
        m_fail.assign(1, 0);
        return;
    }
    // Failure function of the folded text (Knuth-Morris-Pratt): a stream needs no look-back.
    m_fail.assign(m_folded.size(), 0);
    qsizetype k = 0;
    for (size_t i = 1; i < m_folded.size(); ++i) {
        while (k > 0 && m_folded[i] != m_folded[size_t(k)])
            k = m_fail[size_t(k - 1)];
        if (m_folded[i] == m_folded[size_t(k)])
            ++k;
        m_fail[i] = k;
    }
}

} // namespace lc::richtext
