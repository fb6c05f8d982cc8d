#pragma once

#include <QString>
#include <QStringView>

// The interface language is fixed when the program is built; this build is English.
namespace lc::shell {

inline constexpr int kInterfaceLanguage = 1;

// The names of a language constant: the one the consistency check uses and the language name.
QString congruencyName(int language);
QString languageName(int language);

// The build's consistency check: empty when the language module, the check module and the
// version text agree, otherwise the message to show.
QString congruencyCheck(QStringView versionText, const QString &expectedName, int language = kInterfaceLanguage,
                        const QString &checkModuleLanguage = QStringLiteral("ENGLISH"));

// The messages Internationalization shows for a language constant whose texts are not built in.
QStringList internationalizationMessages(int language = kInterfaceLanguage,
                                         const QString &resourceName = QStringLiteral("ENGLISH"));

} // namespace lc::shell
