#pragma once

#include "base/Seams.h"

#include <QString>
#include <QUrl>

namespace lc::platform {

// The real desktop (busy cursor, file manager, opening targets), for the program to install as
// its desktop seam at start; tests never do.
DesktopHooks desktopHooks();

// Shows folder in the file manager; with a file, asks the freedesktop file manager to select
// it and falls back to opening its folder.
void showInFileManager(const QString &path, bool select);

// Opens a document, folder or address with the desktop's handler, never through a shell
// command line. Plain paths open as local files, "www." addresses as http. False when no
// handler could be started (no desktop, no xdg-open).
bool openWithDesktop(const QString &target);
// The URL openWithDesktop hands to the desktop.
QUrl urlForTarget(const QString &target);

// Busy cursor on or off; off removes every busy cursor, nesting is not counted.
void setBusyCursor(bool on);

} // namespace lc::platform
