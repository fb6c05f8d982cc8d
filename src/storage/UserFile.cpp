#include "UserFile.h"

#include "CategoryDocument.h"
#include "CategoryWriter.h"
#include "CategoryFile.h"
#include "base/Cp1252.h"
#include "FileOperations.h"
#include "FileOps.h"
#include "MachineSettings.h"
#include "base/Messages.h"
#include "TaggedLine.h"
#include "base/Trace.h"

namespace lc {

namespace {

struct MissingLine {
};

// The lines of one section, read at fixed offsets from its opening line.
class Section
{
public:
    Section(const QStringList &lines, int start)
        : m_lines(lines)
        , m_start(start)
    {}

    const QString &at(int offset) const
    {
        const int i = m_start + offset;
        if (i < 0 || i >= m_lines.size())
            throw MissingLine{};
        return m_lines[i];
    }
    bool boolean(int offset, bool defaultValue) const { return getXMLBooleanValue(at(offset), defaultValue); }
    int integer(int offset, int defaultValue, int minimum, int maximum) const
    {
        return getXMLIntegerValue(at(offset), defaultValue, minimum, maximum);
    }
    QString string(int offset, const QString &defaultValue) const
    {
        return getXMLStringValue(at(offset), defaultValue);
    }
    QString tagName(int offset) const { return getXMLTagName(at(offset)); }

private:
    const QStringList &m_lines;
    int m_start;
};

// Runs read on the section that opens with header; a missing section or line marks the
// settings as not parsed and leaves the rest of that section at its defaults.
template<class Read> void readSection(const QStringList &lines, const char *header, TUser &user, Read &&read)
{
    const int start = findWholeLine(lines, QString::fromLatin1(header));
    if (start < 0) {
        user.userInternalLoadSaveState = RESULT_ERRORPARSE;
        return;
    }
    try {
        read(Section(lines, start));
    } catch (const MissingLine &) {
        user.userInternalLoadSaveState = RESULT_ERRORPARSE;
    }
}

const char *boolWord(bool value)
{
    return value ? "TRUE" : "FALSE";
}

void valueLine(QByteArray &out, const char *start, const QByteArray &value, const char *end)
{
    out += start;
    out += value;
    out += end;
    out += "\r\n";
}

} // namespace

void setUserDefaults(TUser &user)
{
    user = TUser{};
}

TUser parseUserLines(const QStringList &lines, TInternalLoadSaveState loadState)
{
    TUser user;
    user.userInternalLoadSaveState = loadState;
    if (loadState != RESULT_LOADSAVEOKAY)
        return user;

    readSection(lines, "    <Layout>", user, [&](const Section &s) {
        int k = 0;
        if (s.tagName(1).compare(u"userZoomWindowPercent", Qt::CaseInsensitive) == 0) {
            const int percent = s.integer(1, 90, 50, 100);
            user.userZoomWindowHorizontal = percent * 100;
            user.userZoomWindowVertical = percent * 100;
            k = 1;
        } else {
            try {
                const int horizontal = s.integer(4, 9000, 1000, 100000);
                const int vertical = s.integer(5, 9000, 1000, 100000);
                user.userZoomWindowHorizontal = horizontal;
                user.userZoomWindowVertical = vertical;
            } catch (const MissingLine &) {
                // The zoom values keep their defaults; the file is still counted as read.
            }
        }
        user.userWordWrap = s.boolean(k + 1, true);
        user.userFormPositionLeft = s.integer(k + 2, 20, -2000, 10000);
        user.userFormPositionTop = s.integer(k + 3, 20, -2000, 10000);
    });

    readSection(lines, "    <Configuration>", user, [&](const Section &s) {
        user.userWindowStayOnTop = s.boolean(1, false);
        user.userShowInstance = s.string(2, QStringLiteral("TASKBAR")) == u"TRAYSYMBOL" ? TRAYSYMBOL : TASKBAR;
        // An older layout had a browser line before the single-instance line.
        const int k = s.tagName(3).compare(u"userInternetBrowser", Qt::CaseInsensitive) == 0 ? 1 : 0;
        user.userStartOneInstance = s.boolean(k + 3, true);
    });

    readSection(lines, "    <Usability>", user, [&](const Section &s) {
        user.userClosingWithESC = s.boolean(1, false);
        const QString symbol = s.string(2, QStringLiteral("MENU"));
        if (symbol == u"MENU")
            user.userClickedOnSymbol = SYMBOLMENU;
        else if (symbol == u"EXIT")
            user.userClickedOnSymbol = SYMBOLEXIT;
        else
            user.userClickedOnSymbol = SYMBOLMINIMIZE;
        user.userHotkey = std::uint8_t(s.integer(3, 12, 0, 69));
    });

    readSection(lines, "    <Fonts>", user, [&](const Section &s) {
        user.userFontMain = s.string(1, QStringLiteral("Times New Roman"));
        user.userFontSizeTextFields = std::uint8_t(s.integer(2, 0, 0, 26));
        user.userFontSizeDecriptions = std::uint8_t(s.integer(3, 0, 0, 26));
        user.userFontSizeCategoryButtons = std::uint8_t(s.integer(4, 0, 0, 26));
        user.userFontSizePageTabs = std::uint8_t(s.integer(5, 0, 0, 26));
    });

    readSection(lines, "    <Columns>", user, [&](const Section &s) {
        user.userColumn1.columnLastSelectedCategory = std::uint8_t(s.integer(1, 1, 1, 20));
        user.userColumn1.columnLastSelectedPage = std::uint8_t(s.integer(2, 1, 1, 50));
    });
    return user;
}

TUser parseUserFileBytes(QByteArrayView bytes)
{
    const TXMLLoadResult loaded = linesAfterRoot(bytes, QStringLiteral("LeafcupboardUser"));
    if (loaded.state != RESULT_LOADSAVEOKAY)
        return parseUserLines({}, loaded.state);
    return parseUserLines(loaded.lines);
}

TUser loadUserFile(const QString &fileName, int retryWaitMs)
{
    const TXMLLoadResult loaded = loadXMLFile(fileName, QStringLiteral("LeafcupboardUser"), retryWaitMs);
    return parseUserLines(loaded.lines, loaded.state);
}

QByteArray serializeUser(const TUser &user)
{
    QByteArray out;
    out.reserve(2048);
    out += "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
    out += "<!-- Leafcupboard User-Format 1.0 - Do not change! -->\r\n";
    out += "<LeafcupboardUser>\r\n";
    out += "    <Layout>\r\n";
    valueLine(out, "        <userWordWrap>              = \"", boolWord(user.userWordWrap), "\" </userWordWrap>");
    valueLine(out, "        <userFormPositionLeft>      = \"", QByteArray::number(user.userFormPositionLeft),
              "\" </userFormPositionLeft>");
    valueLine(out, "        <userFormPositionTop>       = \"", QByteArray::number(user.userFormPositionTop),
              "\" </userFormPositionTop>");
    valueLine(out, "        <userZoomWindowHorizontal>  = \"", QByteArray::number(user.userZoomWindowHorizontal),
              "\" </userZoomWindowHorizontal>");
    valueLine(out, "        <userZoomWindowVertical>    = \"", QByteArray::number(user.userZoomWindowVertical),
              "\" </userZoomWindowVertical>");
    out += "    </Layout>\r\n";
    out += "    <Configuration>\r\n";
    valueLine(out, "        <userWindowStayOnTop>  = \"", boolWord(user.userWindowStayOnTop),
              "\" </userWindowStayOnTop>");
    valueLine(out, "        <userShowInstance>     = \"",
              user.userShowInstance == TRAYSYMBOL ? "TRAYSYMBOL" : "TASKBAR", "\" </userShowInstance>");
    valueLine(out, "        <userStartOneInstance> = \"", boolWord(user.userStartOneInstance),
              "\" </userStartOneInstance>");
    out += "    </Configuration>\r\n";
    out += "    <Usability>\r\n";
    valueLine(out, "        <userClosingWithESC>       = \"", boolWord(user.userClosingWithESC),
              "\" </userClosingWithESC>");
    const char *symbol = user.userClickedOnSymbol == SYMBOLEXIT       ? "EXIT"
                         : user.userClickedOnSymbol == SYMBOLMINIMIZE ? "MINIMIZE"
                                                                      : "MENU";
    valueLine(out, "        <userClickedOnSymbol>      = \"", symbol, "\" </userClickedOnSymbol>");
    valueLine(out, "        <userHotkey>               = \"", QByteArray::number(user.userHotkey), "\" </userHotkey>");
    out += "    </Usability>\r\n";
    out += "    <Fonts>\r\n";
    valueLine(out, "        <userFontMain>                = \"", cp1252::encode(singleLineValue(user.userFontMain)),
              "\" </userFontMain>");
    valueLine(out, "        <userFontSizeTextFields>      = \"", QByteArray::number(user.userFontSizeTextFields),
              "\" </userFontSizeTextFields>");
    valueLine(out, "        <userFontSizeDecriptions>     = \"", QByteArray::number(user.userFontSizeDecriptions),
              "\" </userFontSizeDecriptions>");
    valueLine(out, "        <userFontSizeCategoryButtons> = \"", QByteArray::number(user.userFontSizeCategoryButtons),
              "\" </userFontSizeCategoryButtons>");
    valueLine(out, "        <userFontSizePageTabs>        = \"", QByteArray::number(user.userFontSizePageTabs),
              "\" </userFontSizePageTabs>");
    out += "    </Fonts>\r\n";
    out += "    <Columns>\r\n";
    valueLine(out, "        <column1LastSelectedCategory> = \"",
              QByteArray::number(user.userColumn1.columnLastSelectedCategory), "\" </column1LastSelectedCategory>");
    valueLine(out, "        <column1LastSelectedPage>     = \"",
              QByteArray::number(user.userColumn1.columnLastSelectedPage), "\" </column1LastSelectedPage>");
    out += "    </Columns>\r\n";
    out += "</LeafcupboardUser>\r\n";
    return out;
}

namespace {

// Writes the settings through a temporary file that is renamed over the old one.
bool replaceUserFile(const QByteArray &bytes, const QString &fileName, const QDateTime &lastWrite)
{
    // Not "User_…": that is the name a damaged settings file is moved aside to.
    const QString temp = writeTempFileNextTo(fileName, QStringLiteral("LeafcupboardTempFile"), bytes);
    if (temp.isEmpty())
        return false;
    // Before the rename, so that the file never shows under its name with another time.
    if (lastWrite.isValid())
        fileops::setLastModified(temp, lastWrite);
    if (fileops::exists(fileName))
        fileops::setReadOnly(fileName, false);
    if (!fileops::replace(temp, fileName)) {
        fileops::remove(temp);
        return false;
    }
    return true;
}

} // namespace

int saveUserFile(const TUser &user, const QString &fileName, bool reported, const QDateTime &lastWrite)
{
    const QByteArray bytes = serializeUser(user);
    if (replaceUserFile(bytes, fileName, lastWrite))
        return 0;
    if (reported)
        return 1;
    waitWithHourglass(10000);
    return replaceUserFile(bytes, fileName, lastWrite) ? 0 : 1;
}

std::int32_t zoomFromSize(int windowSize, int screenSize)
{
    if (screenSize == 0)
        return 0;
    return std::int32_t(qint64(windowSize) * 10000 / screenSize);
}

void saveUserData(UserSettings &settings, const QString &fullName,
                  const std::function<void(TUser &)> &takeCurrentValues, StorageSession &session)
{
    if (!settings.userDataChanged) {
        trace::note(u"Try saveUserData...NOT Changed, Exit");
        return;
    }
    if (takeCurrentValues)
        takeCurrentValues(settings.user);
    int result = 1;
    try {
        result = saveUserSettings(settings, fullName, session.saveErrorReported);
    } catch (...) {
        result = 1;
        messages::error(u"Save Error! File " + fullName
                        + u" is in use and locked.\r\nSaving to this file is not possible. Find out which progam "
                          u"locks the file and turn it off.");
    }
    settings.user.userInternalLoadSaveState = TInternalLoadSaveState(result);
    if (result == 0) {
        session.saveErrorReported = false;
    } else if (!session.saveErrorReported) {
        if (messages::confirmation(couldNotSaveQuestion(fullName)))
            saveUserData(settings, fullName, takeCurrentValues, session);
        session.saveErrorReported = true;
    }
    settings.userDataChanged = false;
}

} // namespace lc
