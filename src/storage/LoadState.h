#pragma once

#include <QStringList>

namespace lc {

// The outcome of loading one of our files; the numbers are part of the user settings and
// column records and must not change.
enum TInternalLoadSaveState : int {
    RESULT_LOADSAVEOKAY = 0,
    RESULT_ERRORLOCKED = 1,
    RESULT_ERRORNOTEXISTS = 2,
    RESULT_ERRORINDEX = 3,
    RESULT_ERRORPARSE = 4,
    RESULT_ERROREMPTY = 5,
};

// The reason shown by the repair question, or empty text for states that are not repaired.
QString loadStateReasonText(TInternalLoadSaveState state);

struct TXMLLoadResult {
    QStringList lines; // the lines after the opening root line
    TInternalLoadSaveState state = RESULT_LOADSAVEOKAY;
};

} // namespace lc
