#pragma once

#include <QString>

#include <functional>
#include <optional>

// Two category files changing places on disk: the position of a category is the number in its
// file's name, so moving a category by one swaps two files. The swap goes through a temporary
// name, is checked by MD5 before and after, and is undone as far as possible when a step fails.
// Every failure is reported through the message helpers as it happens; the result says what
// state the files are left in, so that the caller can decide what follows.
namespace lc {

// MD5 of a file as 32 hex digits, nothing when it cannot be read (getFileMD5Hash).
using ChecksumFn = std::function<std::optional<QString>(const QString &fileName)>;

struct CategorySwapResult {
    enum class Outcome {
        // The files changed places. `warned` when the check afterwards found a problem and said
        // so (FATAL 4 or a checksum error); the files were moved all the same.
        Swapped,
        // The files are where they were; `reason` says why.
        Unchanged,
        // A step failed: "FATAL ERROR! Could not move Category!" with number `fatal` (1: the
        // attributes, 2 or 3: a rename) was shown and the swap undone; `state` says how far.
        Fatal,
    };
    enum class Reason {
        None,
        // A file could not be read before the swap: nothing was touched, nothing was said.
        Unreadable,
        // Every rename was made, yet each file holds its own bytes again (a checksum error
        // was shown).
        ChecksumsShowNoMove,
    };
    enum class State {
        None,
        // Both files hold their old bytes again.
        Restored,
        // A file's bytes differ from before the swap ("...could not be solved!" was shown).
        NotRestored,
        // A file could not be read after the undo, e.g. its bytes are still under the temporary
        // name ("FATAL EXCEPTION in Checksum Check." was shown).
        Unknown,
    };

    Outcome outcome = Outcome::Unchanged;
    Reason reason = Reason::None;
    int fatal = 0;
    State state = State::None;
    bool warned = false;

    bool swapped() const { return outcome == Outcome::Swapped; }
};

// "FATAL ERROR! Could not move Category!\r\nPlease contact " + support address (+ " " + digit).
QString categoryMoveFatalText(int digit = 0);

// Swaps the category files of positions a and b (1..20) in the data folder (switchCategory's
// file work). Dropping the read-only attributes on the way also drops this copy's own lock on
// the current category. checksum unset: getFileMD5Hash.
CategorySwapResult swapCategoryFiles(int a, int b, const ChecksumFn &checksum = {});

} // namespace lc
