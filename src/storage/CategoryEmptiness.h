#pragma once

#include "CategoryDocument.h"

#include <QString>

#include <functional>

namespace lc {

// Whether a field's text is empty; unset means the field's contentEmpty flag.
using FieldContentEmpty = std::function<bool(const CategoryField &field)>;

// Text with all characters of code 32 or below removed from both ends.
QString trimmedLow(const QString &text);

bool checkIfTextFieldIsEmpty(const CategoryField &field, const FieldContentEmpty &isEmpty = {});
bool checkIfTextFieldAndDescriptionLineAreEmpty(const CategoryField &field, const FieldContentEmpty &isEmpty = {});
// Fields first .. last (from 1) that exist, shown or not.
bool checkIfFieldsEmptyOnPageBeginningWith(const CategoryPage &page, int first, int last,
                                           const FieldContentEmpty &isEmpty = {});
bool checkIfPageIsEmpty(const CategoryPage &page, const FieldContentEmpty &isEmpty = {});
// A named category is never empty.
bool checkIfWholeCategoryIsEmpty(const CategoryDocument &document, const QString &categoryName,
                                 const FieldContentEmpty &isEmpty = {});
// When at most maxFilled shown fields hold text or a caption: hides and clears the empty shown
// fields, lets renumber put the rest in order, and returns true. Otherwise changes nothing and
// returns false.
bool checkIfEnoughEmptyFieldsAndDeleteThem(CategoryPage &page, int maxFilled,
                                           const std::function<void(CategoryPage &)> &renumber,
                                           const FieldContentEmpty &isEmpty = {});

} // namespace lc
