/*
 * Answers, from a page as it was read, what its controls would give back once built, without
 * building them. layoutOfStoredPage turns the stored fields into a layout record; pageAsBuilt
 * feeds that record and the layout values to makePageDesign, then rebuilds each field from its
 * placement, its stored field and, for RTF this program did not write, the foreignText callback.
 */
#include "UnbuiltPage.h"

#include "pagemodel/PageDesignGeometry.h"

namespace lc::workspace {

using namespace lc::pagemodel;

PageLayout layoutOfStoredPage(const CategoryPage &stored)
{
    PageLayout layout;
    // Stored fields beyond kMaxFields are ignored; layout field numbers are 1-based.
    const int fieldCount = qMin<int>(stored.fields.size(), kMaxFields);
    for (int i = 1; i <= fieldCount; ++i) {
        const CategoryField &field = stored.fields[i - 1];
        FieldLayout &fieldLayout = layout.field(i);
        fieldLayout.descriptionShown = field.descriptionShown;
        fieldLayout.fieldInUse = true;
        fieldLayout.freeformRect =
            QRect(field.freeformRect.left, field.freeformRect.top, field.freeformRect.width, field.freeformRect.height);
    }
    // Slots without a stored field count as unused, with the caption flag set.
    for (int i = fieldCount + 1; i <= kMaxFields; ++i) {
        layout.field(i).descriptionShown = true;
        layout.field(i).fieldInUse = false;
    }
    return layout;
}

bool rtfReadsBackUnchanged(const QByteArray &rtf)
{
    return rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl") && rtf.endsWith("}\r\n");
}

std::optional<CategoryPage> pageAsBuilt(const CategoryPage &stored, const QString &caption, const LayoutValues &values,
                                        bool withContent, const ForeignText &foreignText)
{
    const int stored_count = qMin<int>(stored.fields.size(), kMaxFields);
    PageLayout layout = layoutOfStoredPage(stored);
    // The design number as the layout record keeps it.
    layout.pageDesign = std::uint8_t(stored.design);
    const PageDesignLayout geometry = makePageDesign(values, stored.design, layout, stored_count);
    const bool freeform = stored.design == FREEFORM;

    CategoryPage page;
    page.caption = caption;
    page.design = layout.pageDesign;
    // Every design shows the title line; a hidden one was loaded without its text.
    page.title.shown = true;
    page.title.text = stored.title.shown ? stored.title.text : QString();
    page.title.fontColor = stored.title.fontColor;
    page.title.background = stored.title.background;

    // The fixed designs create the fields they place.
    int count = stored_count;
    // Freeform pages keep exactly the stored fields; a fixed design that places more adds empty
    // ones, e.g. 2 stored and 4 placed give 4 fields, the last two without a source.
    if (geometry.fieldsLaidOut && !freeform)
        count = qMax<int>(count, geometry.fields.size());
    for (int i = 1; i <= count; ++i) {
        const bool fromFile = i <= stored_count;
        const CategoryField *source = fromFile ? &stored.fields[i - 1] : nullptr;
        CategoryField field;
        const FieldPlacement *placement = geometry.fieldsLaidOut ? geometry.placement(i) : nullptr;
        // A field is in use only when the design places and shows it, so no field is in use when
        // the design lays out none.
        field.inUse = placement && placement->shown;
        // The placement decides the caption's visibility; without one, hideFieldsFrom hides it
        // from that field number on, and otherwise the stored flag decides.
        if (placement)
            field.descriptionShown = placement->shown && placement->descriptionShown;
        else if (geometry.hideFieldsFrom > 0 && i >= geometry.hideFieldsFrom)
            field.descriptionShown = false;
        else
            field.descriptionShown = source && source->descriptionShown;
        if (source) {
            field.descriptionText = source->descriptionShown ? source->descriptionText : QString();
            field.descriptionFontColor = source->descriptionFontColor;
            field.descriptionBackground = source->descriptionBackground;
            field.background = source->background;
        }
        // inUse implies a placement here; the pixel rectangle is turned back into relative units
        // against the notebook size, as a built page would save it.
        if (freeform && field.inUse)
            field.freeformRect = [&] {
                const QRect r =
                    pixelRectToRelative(placement->field, values.notebookWidth, values.notebookHeight, false);
                return FreeformRect{r.left(), r.top(), r.width(), r.height()};
            }();
        // RTF is kept as it is only when it reads back byte for byte; other RTF needs foreignText,
        // and without it the whole page has no answer. With withContent false only contentEmpty is
        // set and the RTF is dropped.
        if (source && !source->contentEmpty && !source->rtf.isEmpty()) {
            if (rtfReadsBackUnchanged(source->rtf)) {
                field.contentEmpty = false;
                if (withContent)
                    field.rtf = source->rtf;
            } else if (foreignText) {
                SavedFieldText saved = foreignText(source->rtf);
                field.contentEmpty = saved.empty;
                if (withContent && !saved.empty)
                    field.rtf = std::move(saved.rtf);
            } else {
                return std::nullopt;
            }
        }
        // A field whose caption the design hides hands a caption to an empty title.
        if (placement && placement->shown && !placement->descriptionShown && placement->copyCaptionToTitle
            && !field.descriptionText.trimmed().isEmpty() && page.title.text.trimmed().isEmpty())
            page.title.text = field.descriptionText;
        page.fields.append(field);
    }
    return page;
}

} // namespace lc::workspace
