/*
 * Judges whether fields, pages and a whole category count as empty, and hides a page's empty
 * fields. A field's content is judged by the optional isEmpty callback or, without one, by its
 * contentEmpty flag. A caption or title only counts while it is shown, and every text is judged
 * after trimmedLow. The page and category checks build on the field check and answer "not empty"
 * when an exception occurs, so a page that cannot be examined is kept.
 */
#include "CategoryEmptiness.h"

namespace lc {

namespace {

bool contentFieldEmpty(const CategoryField &field, const FieldContentEmpty &isEmpty)
{
    return isEmpty ? isEmpty(field) : field.contentEmpty;
}

} // namespace

QString trimmedLow(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Both loops stop when first meets last. For example, "\t ab \n" gives "ab", and a text made
    // only of such characters gives an empty string.
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

bool checkIfTextFieldIsEmpty(const CategoryField &field, const FieldContentEmpty &isEmpty)
{
    return contentFieldEmpty(field, isEmpty);
}

bool checkIfTextFieldAndDescriptionLineAreEmpty(const CategoryField &field, const FieldContentEmpty &isEmpty)
{
    return checkIfTextFieldIsEmpty(field, isEmpty)
           && (!field.descriptionShown || trimmedLow(field.descriptionText).isEmpty());
}

bool checkIfFieldsEmptyOnPageBeginningWith(const CategoryPage &page, int first, int last,
                                           const FieldContentEmpty &isEmpty)
{
    try {
        // A first below 1 starts at field 1, and a last beyond the page's field count stops at its
        // last field. A range that covers no existing field counts as empty, and inUse is not
        // looked at.
        for (int i = qMax(1, first); i <= last && i <= page.fields.size(); ++i) {
            if (!checkIfTextFieldAndDescriptionLineAreEmpty(page.fields[i - 1], isEmpty))
                return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool checkIfPageIsEmpty(const CategoryPage &page, const FieldContentEmpty &isEmpty)
{
    try {
        if (page.title.shown && !trimmedLow(page.title.text).isEmpty())
            return false;
        const QString caption = trimmedLow(page.caption);
        // A caption of "-" is the one every unnamed page carries, so it does not make the page
        // non-empty.
        if (!caption.isEmpty() && caption != u"-")
            return false;
        return checkIfFieldsEmptyOnPageBeginningWith(page, 1, kMaxFields, isEmpty);
    } catch (...) {
        return false; // a page that cannot be examined is kept
    }
}

bool checkIfWholeCategoryIsEmpty(const CategoryDocument &document, const QString &categoryName,
                                 const FieldContentEmpty &isEmpty)
{
    if (!trimmedLow(categoryName).isEmpty())
        return false;
    for (const CategoryPage &page : document.pages) {
        if (!checkIfPageIsEmpty(page, isEmpty))
            return false;
    }
    return true;
}

bool checkIfEnoughEmptyFieldsAndDeleteThem(CategoryPage &page, int maxFilled,
                                           const std::function<void(CategoryPage &)> &renumber,
                                           const FieldContentEmpty &isEmpty)
{
    int filled = 0;
    try {
        // Only fields in use are counted. A field hidden earlier still keeps its texts but never
        // adds to filled.
        for (const CategoryField &field : std::as_const(page.fields)) {
            if (field.inUse && !checkIfTextFieldAndDescriptionLineAreEmpty(field, isEmpty))
                ++filled;
        }
    } catch (...) {
        // A failure ends the count.
    }
    // An exception while counting keeps the count reached so far, and that count is what is
    // compared with maxFilled.
    if (filled > maxFilled)
        return false;
    try {
        for (CategoryField &field : page.fields) {
            if (!field.inUse || !checkIfTextFieldAndDescriptionLineAreEmpty(field, isEmpty))
                continue;
            // The field is hidden and reset to no content, no caption and a white background. Its
            // caption colours and freeform rectangle are left as they were.
            field.inUse = false;
            field.contentEmpty = true;
            field.rtf.clear();
            field.descriptionShown = false;
            field.descriptionText.clear();
            field.background = colors::clWhite;
        }
        // renumber runs once, after every empty field is cleared, and only when it is given. An
        // exception from it returns false, although the fields stay cleared.
        if (renumber)
            renumber(page);
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace lc
