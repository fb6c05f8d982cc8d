#pragma once

#include <QStringView>

// The maker's addresses, in one place: the texts that name them (the about box, online help,
// the first-start and error messages) all read them from here. The reserved .example domain
// stands in until the project has a public site.
namespace lc::addresses {

// The home page: the about box's link and the download hint of the start-up file check.
inline constexpr QStringView kHomePage = u"https://www.leafcupboard-lite.example/";
// Online help (F1, "&Help").
inline constexpr QStringView kOnlineManual = u"https://www.leafcupboard-lite.example/manual/";
// The forum the start-up file check points to.
inline constexpr QStringView kForum = u"https://forum.leafcupboard-lite.example/";
// Where bug reports and data-at-risk messages send the user.
inline constexpr QStringView kSupportEmail = u"support@leafcupboard-lite.example";

} // namespace lc::addresses
