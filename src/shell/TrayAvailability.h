#pragma once

#include "storage/UserFile.h"

#include <QString>

#include <functional>

namespace lc::shell {

// Whether the desktop has a tray (a StatusNotifier or XEmbed host) to put the symbol into.
bool systemTrayAvailable();

// The mode the window really takes: the tray only where one exists, the taskbar otherwise,
// so the window is never left without a way back. The setting itself stays as the user chose.
TShowInstance effectiveShowInstance(TShowInstance wanted, bool trayAvailable);

// Said once per run when the tray was wanted but there is none.
QString noTrayMessage();

// Tells the user once per run (through the information helper) and returns the mode to use.
// trayAvailable defaults to systemTrayAvailable.
class TrayFallback final
{
public:
    explicit TrayFallback(std::function<bool()> trayAvailable = {});
    TShowInstance choose(TShowInstance wanted);
    bool told() const { return m_told; }

private:
    std::function<bool()> m_trayAvailable;
    bool m_told = false;
};

} // namespace lc::shell
