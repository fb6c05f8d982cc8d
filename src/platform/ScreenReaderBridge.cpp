#include "platform/ScreenReaderBridge.h"

#include <QAccessible>

namespace lc::platform {

void startScreenReaderBridge()
{
    // Asking whether a screen reader listens makes the platform's bridge.
    (void)QAccessible::isActive();
}

} // namespace lc::platform
