#pragma once

#include <QString>
#include <QStringView>

#include <vector>

class QTextDocument;

// How a text field finds a search text: forwards from a position, letter case ignored,
// anywhere in a word, never across a paragraph break. This is what QTextDocument::find does
// without FindCaseSensitively, spelled out so that a test can hold the two together and a
// matcher that never builds a document can do exactly the same:
// - the document is searched paragraph (block) by paragraph; a hit lies inside one block's text;
// - in a block's text every non-breaking space counts as a blank (in the block only, not in the
//   search text);
// - characters are compared after simple case folding, one UTF-16 unit at a time (a
//   surrogate pair is folded as one character), so 'A' matches 'a', 'Ä' matches 'ä' and the
//   long s 'ſ' matches 's', while 'ß' stays 'ß'.
namespace lc::richtext {

// The simple case folding of one UTF-16 unit, as the comparison above applies it. Surrogates
// fold to themselves.
char16_t foldForFind(char16_t unit);

// The first hit of text in one block's text at or after from, or -1.
qsizetype findInBlockText(QStringView blockText, QStringView text, qsizetype from);

// The first hit of text in the document at or after position from, -1 when there is none or
// text is empty. Equal to QTextDocument::find(text, from) without flags.
int findInDocument(const QTextDocument &document, QStringView text, int from);

// The same comparison over a stream of characters: feed a block's characters one by one,
// call paragraphBreak() between blocks; feed() answers true once the text has been completed.
// A text with surrogates (characters beyond the Basic Multilingual Plane) is not handled here:
// usable() is false for it and for an empty text.
class StreamMatcher
{
public:
    explicit StreamMatcher(QStringView text);

    bool usable() const { return m_usable; }
    qsizetype length() const { return qsizetype(m_folded.size()); }
    // The folded search text; a block character c is compared as haystackUnit(c).
    const std::vector<char16_t> &folded() const { return m_folded; }
    static char16_t haystackUnit(char16_t c) { return c == 0x00A0 ? char16_t(u' ') : foldForFind(c); }

    void paragraphBreak() { m_state = 0; }
    // c already passed through haystackUnit.
    bool feedFolded(char16_t c)
    {
        qsizetype k = m_state;
        while (k > 0 && m_folded[size_t(k)] != c)
            k = m_fail[size_t(k - 1)];
        if (m_folded[size_t(k)] == c)
            ++k;
        if (k == qsizetype(m_folded.size())) {
            m_state = m_fail[size_t(k - 1)];
            return true;
        }
        m_state = k;
        return false;
    }
    bool feed(char16_t c) { return feedFolded(haystackUnit(c)); }
    // How much of the text the last characters matched (0 = nothing pending).
    qsizetype state() const { return m_state; }

private:
    std::vector<char16_t> m_folded;
    std::vector<qsizetype> m_fail;
    qsizetype m_state = 0;
    bool m_usable = false;
};

} // namespace lc::richtext
