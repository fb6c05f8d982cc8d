#pragma once

#include <QStringView>

namespace lc {

inline constexpr QStringView kApplicationName = u"Leafcupboard Lite";
inline constexpr QStringView kVersionText = u"1.4 Lite (64bit)";
// The main window's caption; a second copy recognises the first by it.
inline constexpr QStringView kMainWindowCaption = u"Leafcupboard 1.4 Lite (64bit)";
// The caption while several copies may run: a second copy then finds no window to hand over to.
inline constexpr QStringView kOrganizerCaption = u"Leafcupboard Organizer";

} // namespace lc
