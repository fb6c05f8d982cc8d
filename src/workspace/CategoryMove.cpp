#include "CategoryMove.h"

#include "base/Messages.h"
#include "base/Trace.h"
#include "storage/LockNoteFile.h"

#include <cstdlib>

namespace lc::categorymove {

namespace {

QString categoryPath(int position)
{
    return dataFolder() + getCategoryFilenameFromIndex1to20(position);
}

bool validPosition(int position)
{
    return position >= 1 && position <= kCategoryCount;
}

// Read-only, or held by another copy by its lock note where the attribute did not travel.
bool writeProtected(const QString &path)
{
    return isFileReadOnly(path) || locknote::lockedByAnotherCopy(path);
}

} // namespace

QString writeProtectedText(const QString &path)
{
    return QStringLiteral("Cannot access %1 because it is write protected. If you work in a network, another user "
                          "may write in this Category at this time. Wait a while and try again. If you do not work "
                          "in a network, remove the write protection manually.")
        .arg(path);
}

CategorySwapResult switchCategory(int a, int b, const SwapHooks &hooks)
{
    if (hooks.filesUnchanged && !hooks.filesUnchanged(a, b))
        return CategorySwapResult{};
    const CategorySwapResult result = swapCategoryFiles(a, b, hooks.checksum);
    if (result.swapped() && hooks.filesSwapped)
        hooks.filesSwapped(a, b);
    if (result.swapped() && hooks.swapColumnEntries && !hooks.swapColumnEntries(a, b)) {
        trace::note(u"switchCategory: column entries not swapped");
        messages::error(categoryMoveFatalText(5));
    }
    return result;
}

int moveCategoryStep(int current, int direction, const SwapHooks &hooks)
{
    trace::Scope scope(direction < 0 ? u"moveCategoryUp" : u"moveCategoryDown");
    const int target = current + direction;
    if (!validPosition(current) || !validPosition(target) || (direction != 1 && direction != -1))
        return current;
    const CategorySwapResult result = switchCategory(current, target, hooks);
    if (result.swapped())
        return target;
    if (result.reason == CategorySwapResult::Reason::Unreadable) {
        trace::note(u"moveCategory: a category file could not be read");
        messages::error(categoryMoveFatalText());
    }
    return current;
}

int moveCategoryStepWithChecks(int current, int direction, const std::function<bool()> &lockActualCategory,
                               const SwapHooks &hooks)
{
    trace::Scope scope(direction < 0 ? u"MoveCategoryUpCheckThenMove" : u"MoveCategoryDownCheckThenMove");
    const int target = current + direction;
    if (!validPosition(current) || !validPosition(target) || (direction != 1 && direction != -1))
        return current;
    if (lockActualCategory && !lockActualCategory())
        return current;
    const QString targetFile = categoryPath(target);
    if (writeProtected(targetFile)) {
        messages::error(writeProtectedText(targetFile));
        return current;
    }
    return moveCategoryStep(current, direction, hooks);
}

namespace {

void call(const std::function<void()> &f)
{
    if (f)
        f();
}

} // namespace

int moveCategorySteps(int steps, int direction, const MoveContext &context)
{
    if (steps <= 0 || (direction != 1 && direction != -1))
        return 0;
    if (context.lockColumn && !context.lockColumn())
        return 0;
    call(context.saveCategory);

    const int a = context.currentCategory();
    QString blocked;
    if (writeProtected(categoryPath(a))) {
        blocked = categoryPath(a);
    } else {
        for (int k = 1; k <= steps && validPosition(a + direction * k); ++k) {
            const QString path = categoryPath(a + direction * k);
            if (writeProtected(path)) {
                blocked = path;
                break;
            }
        }
    }

    int made = 0;
    if (!blocked.isEmpty()) {
        messages::error(writeProtectedText(blocked));
    } else {
        for (int i = 0; i < steps; ++i) {
            const int current = context.currentCategory();
            if (direction > 0 && current == kCategoryCount) {
                messages::error(QStringLiteral("Error! Move Category 20 not possible!"));
                break;
            }
            if (direction < 0 && current == 1) {
                messages::error(QStringLiteral("Error! Move Category 1 not possible!"));
                break;
            }
            const int next = moveCategoryStepWithChecks(current, direction, context.lockActualCategory, context.swap);
            if (context.setCurrentCategory)
                context.setCurrentCategory(next);
            call(context.processEvents);
            // A step that did not move would only fail again the same way.
            if (next == current)
                break;
            ++made;
        }
    }

    call(context.saveCategory);
    call(context.unlockColumnAndSave);
    call(context.refreshColumns);
    return made;
}

int moveCategoryWithKey(int direction, const MoveContext &context)
{
    const int current = context.currentCategory();
    if ((direction != 1 && direction != -1) || !validPosition(current + direction))
        return 0;
    if (context.lockColumn && !context.lockColumn())
        return 0;
    call(context.saveCategory);
    const int next = moveCategoryStepWithChecks(current, direction, context.lockActualCategory, context.swap);
    if (context.setCurrentCategory)
        context.setCurrentCategory(next);
    call(context.saveCategory);
    call(context.unlockColumnAndSave);
    call(context.refreshColumns);
    return next == current ? 0 : 1;
}

int buttonCentre(int top, int height)
{
    // top + height / 2 is a whole or a half number; halves go to the even neighbour.
    const int twice = 2 * top + height;
    if (twice % 2 == 0)
        return twice / 2;
    const int below = (twice - 1) / 2;
    return below % 2 == 0 ? below : below + 1;
}

bool isCategoryDrop(int buttonLeft, int buttonTop, int buttonWidth, int buttonHeight, int columnLeft, int dragStartTop)
{
    return std::abs(buttonLeft - columnLeft) < buttonWidth && std::abs(buttonTop - dragStartTop) > buttonHeight;
}

DropPlan planCategoryDrop(int a, int y, const std::array<int, kCategoryCount> &centres)
{
    DropPlan plan;
    for (int centre : centres) {
        if (centre < y)
            ++plan.slot;
    }
    plan.target = plan.slot >= a ? plan.slot : plan.slot + 1;
    plan.steps = std::abs(a - plan.target);
    plan.direction = plan.target > a ? 1 : (plan.target < a ? -1 : 0);
    return plan;
}

} // namespace lc::categorymove
