// Any text to the paste readers of the clipboard exchange: a status and a model, never a crash
// or hang. A pasted page, put into a category and saved, reads back as it was pasted, and
// copying it again pastes the same page; a pasted category is only handed out when its very
// bytes read as a category.
//
// The first byte chooses a header to put in front (none, page, category), so that the
// readers' structure is reached quickly; the rest is UTF-8 text, which may hold characters
// outside Windows-1252, NUL and any line ends.
#include "workspace/ClipboardText.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace lc;
using namespace lc::clipboard;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

const QString kPageHeader = QStringLiteral("<!-- Leafcupboard Page in Clipboard! -->\r\n"
                                           "<LeafcupboardPageCopyToClipboard>\r\n"
                                           "    <pageName>  = \"Fuzz\" </pageName>\r\n"
                                           "</LeafcupboardCategoryPageToClipboard>\r\n"
                                           " \r\n");
const QString kCategoryHeader = QStringLiteral("<!-- Leafcupboard Category in Clipboard! -->\r\n"
                                               "<LeafcupboardCategoryCopyToClipboard>\r\n"
                                               "    <categoryName>  = \"Fuzz\" </categoryName>\r\n"
                                               "    <CategoryColor> = \"RED\" </CategoryColor>\r\n"
                                               "</LeafcupboardCategoryCopyToClipboard>\r\n"
                                               " \r\n");

void checkPage(const QString &text, unsigned selector)
{
    const PastedPage pasted = readPastedPage(text);
    if (pasted.status != PasteStatus::Ok)
        return;
    const CategoryPage &page = pasted.page;
    check(page.fields.size() <= kMaxFields);
    for (const CategoryField &field : page.fields) {
        const FreeformRect &r = field.freeformRect;
        for (const int v : {r.left, r.top, r.width, r.height})
            check(v >= 0 && v <= 10000);
    }

    // Into a category of two pages, onto an empty or a filled one.
    CategoryDocument doc = defaultCategoryDocument();
    doc.pages[1].caption = QStringLiteral("Filled");
    const std::optional<int> tab = placePastedPage(doc, int(selector & 1), page);
    check(tab.has_value());
    const QByteArray bytes = serializeCategory(doc, QStringLiteral("Fuzz"));
    check(!bytes.contains('\0'));
    const CategoryParseResult back = parseCategoryFileBytes(bytes);
    check(back.state == RESULT_LOADSAVEOKAY);
    check(back.document.pages == doc.pages);

    // Copied again and pasted, it is the same page.
    const PastedPage again = readPastedPage(copyPageText(page, *tab + 1));
    check(again.status == PasteStatus::Ok);
    check(again.page == page);
}

void checkCategory(const QString &text)
{
    const PastedCategory pasted = readPastedCategory(text);
    if (pasted.status != PasteStatus::Ok) {
        check(pasted.fileBytes.isEmpty());
        return;
    }
    check(!pasted.fileBytes.contains('\0'));
    const CategoryParseResult read = parseCategoryFileBytes(pasted.fileBytes);
    check(read.state == RESULT_LOADSAVEOKAY);
    check(read.document == pasted.document);
    check(pasted.document.pages.size() <= kMaxPages);
    // Saved the normal way under its pasted name, the category reads back as a category.
    const QByteArray saved = serializeCategory(pasted.document, pasted.name);
    check(!saved.contains('\0'));
    check(parseCategoryFileBytes(saved).state == RESULT_LOADSAVEOKAY);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned selector = data[0];
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (selector % 3) {
    case 1:
        text.prepend(kPageHeader);
        break;
    case 2:
        text.prepend(kCategoryHeader);
        break;
    default:
        break;
    }
    // Recognition never fails, whatever the text.
    const bool page = isPageText(text);
    const bool category = isCategoryText(text);
    check(isPlainPasteText(text) == (!text.isEmpty() && !page && !category));
    checkPage(text, selector >> 2);
    checkCategory(text);
    return 0;
}
