// Feeds arbitrary bytes to the line splitter, the loader's root search and the value readers.
#include "storage/TaggedLine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = lc::linesFromBytes(bytes);
    for (const QString &line : lines) {
        lc::getXMLStringValue(line, QStringLiteral("d"));
        lc::getXMLIntegerValue(line, 7, -100, 100);
        lc::getXMLBooleanValue(line, true);
        lc::getXMLTagName(line);
    }
    if (!lines.isEmpty())
        lc::findLineWithTag(lines, lines.first());
    lc::findLineWithTag(lines, u"<LeafcupboardCategory>");
    return 0;
}
