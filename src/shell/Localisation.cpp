#include "Localisation.h"

#include <QStringList>

#include <array>

namespace lc::shell {

namespace {

struct Names {
    const char16_t *congruency;
    const char16_t *language;
};

constexpr std::array<Names, 12> kNames{{
    {u"DEUTSCH", u"DEUTSCH"},
    {u"ENGLISCH", u"ENGLISH"},
    {u"HOLLAENDISCH", u"DUTCH"},
    {u"FRANZOESISCH", u"FRENCH"},
    {u"ITALIENISCH", u"ITALIAN"},
    {u"PORTUGIESISCHSTANDARD", u"PORTUGUESESTANDARD"},
    {u"RUSSISCH", u"RUSSIAN"},
    {u"SLOWAKISCH", u"SLOVAK"},
    {u"SPANISCH", u"SPANISH"},
    {u"UKRAINISCH", u"UKRAINIAN"},
    {u"TÜRKISCH", u"TURKISH"},
    {u"RUMÄNISCH", u"ROMANIAN"},
}};

} // namespace

QString congruencyName(int language)
{
    return language >= 0 && language < int(kNames.size()) ? QString::fromUtf16(kNames[std::size_t(language)].congruency)
                                                          : QString();
}

QString languageName(int language)
{
    return language >= 0 && language < int(kNames.size()) ? QString::fromUtf16(kNames[std::size_t(language)].language)
                                                          : QString();
}

QString congruencyCheck(QStringView versionText, const QString &expectedName, int language,
                        const QString &checkModuleLanguage)
{
    QString result;
    if (expectedName != congruencyName(language))
        result = QStringLiteral("ERROR: The Congruency language is DIFFERENT to the Main language!");
    if (languageName(language) != checkModuleLanguage)
        result = u"DLL - Wrong language! \r\n\r\nExpected:  " + languageName(language) + u"\r\nFound:  "
                 + checkModuleLanguage;
    if (versionText.contains(u"beta"))
        result = u"DLL - BETA NOT active in beta version! \r\nVersion:  " + versionText.toString();
    return result;
}

QStringList internationalizationMessages(int language, const QString &resourceName)
{
    QStringList messages;
    if (languageName(language) != u"ENGLISH")
        messages.append(u"Wrong language! \r\n\r\nExpected:  " + languageName(language) + u"\r\nFound:  ENGLISH");
    if (resourceName != languageName(language))
        messages.append(u"Wrong constants!\r\n\r\nExpected:  " + languageName(language) + u"\r\nFound:  "
                        + resourceName);
    return messages;
}

} // namespace lc::shell
