// Parse, write, parse again: the second document is what the writer keeps of the first (the
// written fields of every page, values as they are stored), and writing it again gives the
// same bytes.
#include "storage/CategoryDocument.h"
#include "storage/CategoryEmptiness.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "base/Cp1252.h"
#include "storage/TaggedLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace lc;

namespace {

QString stored(const QString &value)
{
    return decodeValueText(cp1252::decode(cp1252::encode(singleLineValue(value))));
}

// The content as it reads back: the writer's content with every line end made CR LF.
QByteArray storedContent(const QByteArray &rtf)
{
    QByteArray written;
    appendFieldContent(written, rtf);
    QByteArray out;
    const QStringList lines = splitLines(cp1252::decode(written));
    for (const QString &line : lines)
        out += cp1252::encode(line) + "\r\n";
    return out;
}

// What a document looks like after it was written and read again.
CategoryDocument expectedAfterWriting(const CategoryDocument &doc, const QString &name)
{
    if (doc.pages.isEmpty() || checkIfWholeCategoryIsEmpty(doc, name)) {
        CategoryDocument empty = defaultCategoryDocument();
        empty.markedEmpty = true;
        return empty;
    }
    CategoryDocument out;
    for (const CategoryPage &page : doc.pages) {
        CategoryPage p;
        p.caption = stored(page.caption);
        p.title.shown = page.title.shown;
        if (page.title.shown) {
            p.title.text = stored(page.title.text);
            p.title.fontColor = page.title.fontColor;
            p.title.background = page.title.background;
        }
        p.design = page.design <= kMaxPageDesign ? page.design : 0;
        for (const int i : writtenFieldNumbers(page)) {
            const CategoryField &f = page.fields[i - 1];
            CategoryField g;
            g.descriptionShown = f.descriptionShown;
            if (f.descriptionShown) {
                g.descriptionText = stored(f.descriptionText);
                g.descriptionFontColor = f.descriptionFontColor;
                g.descriptionBackground = f.descriptionBackground;
            }
            g.background = f.background;
            if (page.design == FREEFORM)
                g.freeformRect = f.freeformRect;
            g.contentEmpty = f.contentEmpty;
            if (!f.contentEmpty)
                g.rtf = storedContent(f.rtf);
            p.fields.append(g);
        }
        out.pages.append(p);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first byte chooses whether the category has a name (a named category is never empty).
    const QString name = (size > 0 && (data[0] & 1)) ? QStringLiteral("Fuzz") : QString();
    const CategoryParseResult first = parseCategoryFileBytes(bytes);
    const QByteArray written = serializeCategory(first.document, name);
    if (written.contains('\0'))
        std::abort();
    const CategoryParseResult second = parseCategoryFileBytes(written);
    if (second.state != RESULT_LOADSAVEOKAY)
        std::abort();
    if (!(second.document == expectedAfterWriting(first.document, name)))
        std::abort();
    // A full file written again gives the same bytes; unless the category is empty by now, which
    // happens when only fields that were not written (hidden ones count for emptiness) held text.
    const bool fullForm = !written.contains("<LeafcupboardCategoryIsEmpty> = \"TRUE\"");
    if (fullForm && !checkIfWholeCategoryIsEmpty(second.document, name)
        && serializeCategory(second.document, name) != written)
        std::abort();
    return 0;
}
