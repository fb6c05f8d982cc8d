#include "TrayAvailability.h"

#include "base/Messages.h"

#include <QSystemTrayIcon>

namespace lc::shell {

bool systemTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

TShowInstance effectiveShowInstance(TShowInstance wanted, bool trayAvailable)
{
    return wanted == TRAYSYMBOL && !trayAvailable ? TASKBAR : wanted;
}

QString noTrayMessage()
{
    return QStringLiteral("There is no system tray on this desktop!\r\n\r\n"
                          "Leafcupboard is shown in the taskbar instead.\r\n"
                          "To keep it there and stop this message, check \"Show Symbol In Taskbar\" "
                          "in the Configuration menu.");
}

TrayFallback::TrayFallback(std::function<bool()> trayAvailable)
    : m_trayAvailable(trayAvailable ? std::move(trayAvailable) : std::function<bool()>(&systemTrayAvailable))
{}

TShowInstance TrayFallback::choose(TShowInstance wanted)
{
    if (wanted != TRAYSYMBOL)
        return wanted;
    const TShowInstance mode = effectiveShowInstance(wanted, m_trayAvailable());
    if (mode != wanted && !m_told) {
        m_told = true;
        messages::information(noTrayMessage());
    }
    return mode;
}

} // namespace lc::shell
