#pragma once

#include "storage/PageDesigns.h"

#include <QRect>

#include <array>
#include <cstdint>

// The per-page layout record shared by the page designs, freeform mode and the category file.
namespace lc {

struct FieldLayout {
    bool descriptionShown = false;
    bool fieldInUse = false;
    // The text field's rectangle in 1/10000 of the notebook's width (Left, Width) and height
    // (Top, Height); QRect here only carries the four numbers Left, Top, Width, Height.
    QRect freeformRect;

    friend bool operator==(const FieldLayout &, const FieldLayout &) = default;
};

struct PageLayout {
    std::uint8_t pageDesign = 0;
    // Index 0 is field 1.
    std::array<FieldLayout, kMaxFields> fieldLayouts{};

    FieldLayout &field(int fieldNumber) { return fieldLayouts[static_cast<std::size_t>(fieldNumber - 1)]; }
    const FieldLayout &field(int fieldNumber) const { return fieldLayouts[static_cast<std::size_t>(fieldNumber - 1)]; }

    friend bool operator==(const PageLayout &, const PageLayout &) = default;
};

// Indexed by page number - 1.
using PageLayouts = std::array<PageLayout, kMaxPages>;

} // namespace lc
