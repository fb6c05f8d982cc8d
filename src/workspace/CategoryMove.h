#pragma once

#include "storage/CategorySwap.h"
#include "storage/FileOperations.h"

#include <QString>

#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

// Moving a category to another position in the column: the position is the number in the
// category file's name, so a move by one swaps two files on disk (swapCategoryFiles) and the two
// column entries. Longer moves are single steps. This is the decision of what to swap and when;
// the file work is storage's.
namespace lc::categorymove {

using lc::ChecksumFn;
// Swaps the column entries of two positions (name and colour together); false on failure.
using SwapEntriesFn = std::function<bool(int a, int b)>;

struct SwapHooks {
    ChecksumFn checksum;             // unset: getFileMD5Hash
    SwapEntriesFn swapColumnEntries; // unset: the column is not touched
    // Asked before two files swap: false refuses the step with no file touched (a file changed
    // since this copy read it). Unset: every step may go.
    std::function<bool(int a, int b)> filesUnchanged;
    // Told after two files swapped places.
    std::function<void(int a, int b)> filesSwapped;
};

// "Cannot access %s because it is write protected. ..." for the full path.
QString writeProtectedText(const QString &path);

// Swaps the categories at positions a and b (switchCategory): the files, then, when they changed
// places, the column entries ("FATAL ERROR! ... 5" when those cannot be swapped).
CategorySwapResult switchCategory(int a, int b, const SwapHooks &hooks = {});

// One step of the current category by one position up (-1) or down (+1) without checks
// (moveCategoryUp/moveCategoryDown). Returns the new current category: the target when the swap
// succeeded, else current. A swap that could not start shows the plain fatal text.
int moveCategoryStep(int current, int direction, const SwapHooks &hooks = {});

// One step with the checks (MoveCategoryUpCheckThenMove/MoveCategoryDownCheckThenMove): the
// current category's lock, then the target file's write protection. Leaving the full page view
// and freeform mode is the caller's first step.
int moveCategoryStepWithChecks(int current, int direction, const std::function<bool()> &lockActualCategory,
                               const SwapHooks &hooks = {});

// What the window provides to a multi-step move (a button drop or a keyboard move).
struct MoveContext {
    std::function<int()> currentCategory;
    std::function<void(int)> setCurrentCategory; // and arrangeCategoryButtons
    std::function<bool()> lockColumn;
    std::function<bool()> lockActualCategory;
    std::function<void()> saveCategory;
    std::function<void()> unlockColumnAndSave;
    std::function<void()> refreshColumns;
    std::function<void()> processEvents;
    SwapHooks swap;
};

// The drop of a dragged button (steps 7 and 8 of btnCategoryMouseUp): moves the current
// category steps positions in direction, after checking that its own file and every file on the
// way is writable. Stops at the first step that does not move. Returns the number of steps made.
int moveCategorySteps(int steps, int direction, const MoveContext &context);

// The keyboard move: one step with the same wrapping (lock column, save, step, save, unlock,
// refresh); nothing at the ends of the column.
int moveCategoryWithKey(int direction, const MoveContext &context);

// ---- The drop rule of a dragged category button ----

// Round(top + height / 2) with halves to even, as buttonCentres are taken.
int buttonCentre(int top, int height);
// It is a drop only when the button stayed near the column and moved more than its height.
bool isCategoryDrop(int buttonLeft, int buttonTop, int buttonWidth, int buttonHeight, int columnLeft, int dragStartTop);

struct DropPlan {
    int slot = 0;      // number of centres above the dropped button's centre
    int target = 0;    // the position the category goes to
    int steps = 0;     // single moves needed
    int direction = 0; // -1 up, +1 down, 0 none
};
// centres[k - 1] is buttonCentres[k]; y the dropped button's centre; a its position.
DropPlan planCategoryDrop(int a, int y, const std::array<int, kCategoryCount> &centres);

// Swaps entries a and b (1-based positions) of a table whose entry for position p sits at index
// p - 1; false for a position outside 1..20.
template<typename Entries> bool swapColumnEntries(Entries &entries, int a, int b)
{
    if (a < 1 || b < 1 || a > kCategoryCount || b > kCategoryCount || qsizetype(std::size(entries)) < kCategoryCount)
        return false;
    using std::swap;
    swap(entries[a - 1], entries[b - 1]);
    return true;
}

} // namespace lc::categorymove
