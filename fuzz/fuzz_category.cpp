// Any bytes to the category reader: a state and a document, never a crash or hang. The fast
// reader on the file's bytes, the buffer-sharing reader and the line reader the loader feeds
// must agree.
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/TaggedLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace lc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const CategoryParseResult fast = parseCategoryFileBytes(bytes);
    const CategoryParseResult shared = parseCategoryFileBuffer(bytes.toByteArray());
    if (!(fast.document == shared.document) || fast.state != shared.state)
        std::abort();
    for (const CategoryPage &page : shared.document.pages)
        for (const CategoryField &field : page.fields)
            if (field.rtf.constData()[field.rtf.size()] != '\0')
                std::abort();

    // The loader's way: lines after the root line, then the line reader.
    QStringList lines = linesFromBytes(bytes);
    if (lines.size() < 3) {
        if (fast.state != RESULT_ERROREMPTY)
            std::abort();
        return 0;
    }
    const int open = findLineWithTag(lines, u"<LeafcupboardCategory>");
    const int close = findLineWithTag(lines, u"</LeafcupboardCategory>");
    if (open < 0 || close < 0 || open >= close) {
        if (fast.state != RESULT_ERRORINDEX)
            std::abort();
        return 0;
    }
    lines.erase(lines.begin(), lines.begin() + open + 1);
    const CategoryParseResult slow = parseCategoryLines(lines);
    if (!(slow.document == fast.document) || slow.state != fast.state)
        std::abort();
    return 0;
}
