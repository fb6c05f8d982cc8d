// The search's shortcuts against the slow way: the direct RTF scan may never say "no hit" where
// readRtf's document has one, our find must be QTextDocument::find, and the category pre-check
// may never say "no" where the loaded category holds a hit.
//
// Input: byte 0 chooses the mode (bit 0: category file instead of one field; bit 1: the search
// text in UTF-16 instead of Windows-1252; bit 2: put an RTF header in front of a field), byte 1
// the search text's length in bytes; then the search text, then the field or the file.
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "base/Cp1252.h"
#include "richtext/RichText.h"
#include "richtext/RtfTextScan.h"
#include "richtext/TextMatch.h"
#include "storage/CategoryDocument.h"
#include "workspace/SearchPreCheck.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

namespace {

[[noreturn]] void fail(const char *what, const QString &word)
{
    std::fprintf(stderr, "%s (search text \"%s\")\n", what, qPrintable(word));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int mode = data[0];
    const size_t wordBytes = std::min<size_t>(data[1], size - 2);
    const char *wordData = reinterpret_cast<const char *>(data + 2);
    QString word;
    if (mode & 2) {
        for (size_t i = 0; i + 1 < wordBytes; i += 2)
            word += QChar(char16_t(uchar(wordData[i]) | uchar(wordData[i + 1]) << 8));
    } else {
        word = lc::cp1252::decode(QByteArrayView(wordData, qsizetype(wordBytes)));
    }
    QByteArray rest(wordData + wordBytes, qsizetype(size - 2 - wordBytes));

    if (mode & 1) {
        if (!lc::checkCategoryBytesForSearchWord(rest, word)) {
            const lc::CategoryParseResult parsed = lc::parseCategoryFileBytes(rest);
            if (lc::categoryDocumentHoldsSearchWord(parsed.document, word))
                fail("the pre-check denied a hit of the loaded category", word);
        }
        return 0;
    }

    if (mode & 4)
        rest.prepend("{\\rtf1\\ansi\\deff0 ");
    QTextDocument doc;
    lc::richtext::readRtf(rest, &doc);
    const int hit = lc::richtext::findInDocument(doc, word, 0);
    const QTextCursor documentHit = doc.find(word, 0);
    if (hit != (documentHit.isNull() ? -1 : documentHit.selectionStart()))
        fail("our find differs from the document's find", word);
    lc::richtext::RtfTextScanner scanner(word);
    if (hit >= 0 && scanner.scan(rest) == lc::richtext::RtfScanResult::NoMatch)
        fail("the RTF scan missed a hit", word);
    return 0;
}
