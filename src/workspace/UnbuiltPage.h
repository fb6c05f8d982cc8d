#pragma once

#include "ForeignRtf.h"

#include "pagemodel/LayoutValues.h"
#include "pagemodel/PageLayout.h"
#include "storage/CategoryDocument.h"

#include <functional>
#include <optional>

// A loaded page whose elements have not been built yet is kept as it was read. These plain
// functions answer from that model what the built page would answer, so that saving, the
// emptiness tests and the clipboard need not build pages nobody looked at.
namespace lc::workspace {

// The layout record a page gets from its file, before its design is applied.
PageLayout layoutOfStoredPage(const CategoryPage &stored);

// RTF that loading and saving again would give back byte for byte: what this program writes
// begins like this (an older writer puts \deflang or no \nouicompat in it) and ends with a line
// end.
bool rtfReadsBackUnchanged(const QByteArray &rtf);

// The page as the controls would give it back (CategoryView::collectPage) once it was built on
// a notebook page without elements and laid out with values: what the design shows and hides,
// the caption copied into an empty title, the freeform rectangles through the pixels and back,
// texts of hidden lines dropped. Content this program did not write is rewritten by loading it:
// foreignText gives what the field would save; without it the answer is none (only the controls
// can tell).
using ForeignText = std::function<SavedFieldText(const QByteArray &rtf)>;
std::optional<CategoryPage> pageAsBuilt(const CategoryPage &stored, const QString &caption,
                                        const pagemodel::LayoutValues &values, bool withContent,
                                        const ForeignText &foreignText = {});

} // namespace lc::workspace
