#pragma once

#include <QColor>

namespace lc::shell {

// How the program's hints look and when they come and go: the colour, the pause the mouse must
// rest before a hint shows, and how long it stays. The start sets one look, the welcome and
// about boxes another for the rest of the run; the application's style and a hint filter apply
// whichever is set to every hint of every widget.
struct HintLook {
    QColor color;
    int pauseMs = 0;     // 0: the style's own pause
    int hidePauseMs = 0; // 0: as long as the toolkit would keep it
};
inline const HintLook kStartHintLook{QColor(201, 227, 253), 999, 3000};
inline const HintLook kBoxHintLook{QColor(201, 227, 253), 400, 25000};

// Sets the look for the whole application, from now on. Needs the application object.
void setApplicationHintLook(const HintLook &look);
HintLook applicationHintLook();

// Puts the hint timing in place (the application's style and its hint filter). Done by
// setApplicationHintLook as well; calling it before the window is built spares re-polishing
// every widget when the style changes.
void installHintTimings();

} // namespace lc::shell
