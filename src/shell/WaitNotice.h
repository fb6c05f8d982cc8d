#pragma once

#include <QString>

namespace lc::shell {

// While a loader's retry wait lasts (up to ten seconds, often before the main window is up), a
// small window says which file the program waits for and why, so that the wait is no blank
// screen. showWaitNotice(text) shows or updates it; empty text closes it.
void showWaitNotice(const QString &text);

// The text the notice shows now; empty when none is shown (for the tests).
QString waitNoticeText();

} // namespace lc::shell
