/*
 * Builds the fresh default category and chooses which document the window shows, using the page
 * designs' field counts and caption rules.
 */
#include "CategoryDocument.h"

namespace lc {

CategoryDocument defaultCategoryDocument()
{
    CategoryDocument doc;
    for (const int design : {int(FOUR_FIELDS_SQUARES), int(ONE_FIELD)}) {
        CategoryPage page;
        page.design = design;
        // Each design gets exactly as many fields as getFieldNumberByPageDesign gives it, and
        // fieldHasCaption decides per field whether the caption shows.
        for (int i = 1; i <= getFieldNumberByPageDesign(design); ++i) {
            CategoryField field;
            field.descriptionShown = fieldHasCaption(design, i);
            page.fields.append(field);
        }
        doc.pages.append(page);
    }
    return doc;
}

CategoryDocument shownDocument(CategoryDocument document)
{
    // The empty mark wins: a file marked empty shows the default pages even when it still holds
    // pages of its own.
    return document.markedEmpty || document.pages.isEmpty() ? defaultCategoryDocument() : document;
}

} // namespace lc
