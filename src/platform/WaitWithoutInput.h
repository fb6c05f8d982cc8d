#pragma once

namespace lc::platform {

// The program's retry wait: blocks for the given time with the busy cursor shown, handling no
// user input, while the window goes on painting. A local event loop runs until the time is up;
// input from the window system (keys, mouse, wheel, touch, a close request of a window, the
// hot key) stays queued until after the wait, as it did while the thread slept, and input
// events posted inside the program meanwhile are dropped. Timers and other posted events run.
// Without an application, or off its thread, the thread simply sleeps.
void waitWithoutUserInput(int milliseconds);

} // namespace lc::platform
