#include "CategorySwap.h"

#include "FileOperations.h"
#include "FileOps.h"
#include "base/Messages.h"
#include "base/Trace.h"

namespace lc {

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

QString unsolvedText()
{
    return u"FATAL ERROR: While moving the categories a checksum error has occured that could not be solved! "
           u"Please check the medium where you save the files and check your Leafcupboard database for "
           u"integry."
           u"Please report this bug and all the circumstances to the Leafcupboard team:\r\n"
           + messages::kSupportEmail.toString();
}

} // namespace

QString categoryMoveFatalText(int digit)
{
    QString text = u"FATAL ERROR! Could not move Category!\r\nPlease contact " + messages::kSupportEmail.toString();
    if (digit > 0)
        text += u' ' + QString::number(digit);
    return text;
}

CategorySwapResult swapCategoryFiles(int a, int b, const ChecksumFn &checksumFn)
{
    trace::Scope scope(u"switchCategory");
    using Outcome = CategorySwapResult::Outcome;
    const ChecksumFn checksum = checksumFn ? checksumFn : ChecksumFn(&getFileMD5Hash);
    CategorySwapResult result;

    const QString fileA = dataFolder() + getCategoryFilenameFromIndex1to20(a);
    const QString fileB = dataFolder() + getCategoryFilenameFromIndex1to20(b);
    const QString fileT = dataFolder() + GetRenameFileName();

    const std::optional<QString> csA0 = checksum(fileA);
    const std::optional<QString> csB0 = checksum(fileB);
    if (!csA0 || !csB0) {
        result.outcome = Outcome::Unchanged;
        result.reason = CategorySwapResult::Reason::Unreadable;
        return result;
    }

    // The step that failed: 0 none, else the number of the fatal message shown.
    int fatal = 0;

    // Dropping the attributes also drops this copy's own lock on the current category.
    const bool clearedA = setFileReadOnly(fileA, false);
    const bool clearedB = setFileReadOnly(fileB, false);
    if (!clearedA || !clearedB)
        fatal = 1;

    if (!fatal && !fileops::rename(fileB, fileT))
        fatal = 2;
    if (!fatal && !fileops::rename(fileA, fileB)) {
        if (fileops::exists(fileT))
            fileops::rename(fileT, fileB);
        fatal = 2;
    }
    if (!fatal && !fileops::rename(fileT, fileA)) {
        if (fileops::exists(fileB))
            fileops::rename(fileB, fileA);
        if (fileops::exists(fileT))
            fileops::rename(fileT, fileB);
        fatal = 3;
    }
    if (fatal)
        messages::error(categoryMoveFatalText(fatal));

    const std::optional<QString> csA1 = checksum(fileA);
    const std::optional<QString> csB1 = csA1 ? checksum(fileB) : std::nullopt;
    if (fatal) {
        // The swap was undone: both files must hold their old bytes again.
        result.outcome = Outcome::Fatal;
        result.fatal = fatal;
        if (!csA1 || !csB1) {
            messages::error(QStringLiteral("FATAL EXCEPTION in Checksum Check. "));
            result.state = CategorySwapResult::State::Unknown;
            return result;
        }
        result.state = CategorySwapResult::State::Restored;
        if (*csA1 != *csA0) {
            messages::error(unsolvedText());
            result.state = CategorySwapResult::State::NotRestored;
        }
        if (*csB1 != *csB0) {
            messages::error(unsolvedText());
            result.state = CategorySwapResult::State::NotRestored;
        }
        return result;
    }

    // Every rename is done: A must hold B's old bytes and B A's.
    result.outcome = Outcome::Swapped;
    if (!csA1 || !csB1) {
        trace::note(u"switchCategory: checksum after the swap unreadable");
        messages::error(categoryMoveFatalText(4));
        result.warned = true;
        return result;
    }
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
        result.warned = true;
    }
    if (*csB1 != *csA0) {
        if (*csA1 == *csB1)
            messages::error(checksumText(2, u"Both checksums of the moved files are the same!"));
        else if (*csB1 != *csB0)
            messages::error(checksumText(2, u"checksum2 of the moved files is not correct!"));
        if (!switched)
            messages::error(reportAgainText());
        result.warned = true;
    }
    if (switched) {
        result.outcome = Outcome::Unchanged;
        result.reason = CategorySwapResult::Reason::ChecksumsShowNoMove;
    }
    return result;
}

} // namespace lc
