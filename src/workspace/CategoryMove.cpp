#include "CategoryMove.h"

#include "storage/FileOps.h"
#include "base/Messages.h"
#include "base/Trace.h"

#include <cstdlib>

namespace lc::categorymove {

namespace {

QString checksumText(int which, QStringView what)
{
    return u"ERROR: While moving the categories a checksum" + QString::number(which) + u" error has occured! "
           + what.toString()
           + u" Please check the medium where you save the files and check your Leafcupboard database for integry.";
}

QString reportAgainText()
{
    return u"If this bug occurs again, please report this bug to the Leafcupboard team:\r\n"
           + messages::kSupportEmail.toString();
}

QString categoryPath(int position)
{
    return dataFolder() + getCategoryFilenameFromIndex1to20(position);
}

bool validPosition(int position)
{
    return position >= 1 && position <= kCategoryCount;
}

} // namespace

QString fatalText(int digit)
{
    QString text = u"FATAL ERROR! Could not move Category!\r\nPlease contact " + messages::kSupportEmail.toString();
    if (digit > 0)
        text += u' ' + QString::number(digit);
    return text;
}

QString writeProtectedText(const QString &path)
{
    return QStringLiteral("Cannot access %1 because it is write protected. If you work in a network, another user "
                          "may write in this Category at this time. Wait a while and try again. If you do not work "
                          "in a network, remove the write protection manually.")
        .arg(path);
}

SwapOutcome switchCategory(int a, int b, const SwapHooks &hooks)
{
    trace::Scope scope(u"switchCategory");
    const ChecksumFn checksum = hooks.checksum ? hooks.checksum : ChecksumFn(&getFileMD5Hash);

    const QString fileA = categoryPath(a);
    const QString fileB = categoryPath(b);
    const QString fileT = dataFolder() + GetRenameFileName();

    const std::optional<QString> csA0 = checksum(fileA);
    const std::optional<QString> csB0 = checksum(fileB);
    if (!csA0 || !csB0)
        return SwapOutcome::NotStarted;

    bool failed = false;

    // Dropping the attributes also drops this copy's own lock on the current category.
    const bool clearedA = setFileReadOnly(fileA, false);
    const bool clearedB = setFileReadOnly(fileB, false);
    if (!clearedA || !clearedB) {
        messages::error(fatalText(1));
        failed = true;
    }

    if (!failed && !fileops::rename(fileB, fileT)) {
        messages::error(fatalText(2));
        failed = true;
    }
    if (!failed && !fileops::rename(fileA, fileB)) {
        if (fileops::exists(fileT))
            fileops::rename(fileT, fileB);
        messages::error(fatalText(2));
        failed = true;
    }
    if (!failed && !fileops::rename(fileT, fileA)) {
        if (fileops::exists(fileB))
            fileops::rename(fileB, fileA);
        if (fileops::exists(fileT))
            fileops::rename(fileT, fileB);
        messages::error(fatalText(3));
        failed = true;
    }

    const std::optional<QString> csA1 = checksum(fileA);
    const std::optional<QString> csB1 = csA1 ? checksum(fileB) : std::nullopt;
    if (!failed) {
        // Every rename is done: A must hold B's old bytes and B A's.
        if (!csA1 || !csB1) {
            trace::note(u"switchCategory: checksum after the swap unreadable");
            messages::error(fatalText(4));
        } else {
            bool switched = false;
            if (*csA1 != *csB0) {
                if (*csA1 == *csB1) {
                    messages::error(checksumText(1, u"Both checksums of the moved files are the same!"));
                } else if (*csA1 == *csA0) {
                    switched = true;
                    messages::error(checksumText(1, u"Both checksums of the moved files are switched!"));
                } else {
                    messages::error(checksumText(1, u"checksum1 of the moved files is not correct!"));
                }
                messages::error(reportAgainText());
            }
            if (*csB1 != *csA0) {
                if (*csA1 == *csB1)
                    messages::error(checksumText(2, u"Both checksums of the moved files are the same!"));
                else if (*csB1 != *csB0)
                    messages::error(checksumText(2, u"checksum2 of the moved files is not correct!"));
                if (!switched)
                    messages::error(reportAgainText());
            }
            failed = switched;
        }
    } else {
        // The swap was undone: both files must hold their old bytes again.
        if (!csA1 || !csB1) {
            messages::error(QStringLiteral("FATAL EXCEPTION in Checksum Check. "));
        } else {
            const QString unsolved =
                u"FATAL ERROR: While moving the categories a checksum error has occured that could not be solved! "
                u"Please check the medium where you save the files and check your Leafcupboard database for "
                u"integry."
                u"Please report this bug and all the circumstances to the Leafcupboard team:\r\n"
                + messages::kSupportEmail.toString();
            if (*csA1 != *csA0)
                messages::error(unsolved);
            if (*csB1 != *csB0)
                messages::error(unsolved);
        }
    }

    if (!failed && hooks.swapColumnEntries && !hooks.swapColumnEntries(a, b)) {
        trace::note(u"switchCategory: column entries not swapped");
        messages::error(fatalText(5));
    }
    return failed ? SwapOutcome::Failed : SwapOutcome::Swapped;
}

int moveCategoryStep(int current, int direction, const SwapHooks &hooks)
{
    trace::Scope scope(direction < 0 ? u"moveCategoryUp" : u"moveCategoryDown");
    const int target = current + direction;
    if (!validPosition(current) || !validPosition(target) || (direction != 1 && direction != -1))
        return current;
    switch (switchCategory(current, target, hooks)) {
    case SwapOutcome::Swapped:
        return target;
    case SwapOutcome::Failed:
        return current;
    case SwapOutcome::NotStarted:
        trace::note(u"moveCategory: a category file could not be read");
        messages::error(fatalText());
        return current;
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
    if (isFileReadOnly(targetFile)) {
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
    if (isFileReadOnly(categoryPath(a))) {
        blocked = categoryPath(a);
    } else {
        for (int k = 1; k <= steps && validPosition(a + direction * k); ++k) {
            const QString path = categoryPath(a + direction * k);
            if (isFileReadOnly(path)) {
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
