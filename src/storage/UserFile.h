#pragma once

#include "FileOps.h"
#include "LoadState.h"
#include "StorageSession.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace lc {

enum TShowInstance : std::uint8_t { TASKBAR = 0, TRAYSYMBOL = 1 };
enum TClickedOnSymbol : std::uint8_t { SYMBOLEXIT = 0, SYMBOLMINIMIZE = 1, SYMBOLMENU = 2 };

struct TColumnPosition {
    std::uint8_t columnLastSelectedCategory = 1;
    std::uint8_t columnLastSelectedPage = 1;
    bool operator==(const TColumnPosition &) const = default;
};

// The user settings; the member initialisers are the defaults.
struct TUser {
    bool userWordWrap = true;
    std::int32_t userFormPositionLeft = 20;
    std::int32_t userFormPositionTop = 20;
    std::int32_t userZoomWindowHorizontal = 9000;
    std::int32_t userZoomWindowVertical = 9000;
    bool userWindowStayOnTop = false;
    TShowInstance userShowInstance = TASKBAR;
    bool userStartOneInstance = true;
    bool userClosingWithESC = false;
    TClickedOnSymbol userClickedOnSymbol = SYMBOLMENU;
    std::uint8_t userHotkey = 12;
    QString userFontMain = QStringLiteral("Times New Roman");
    std::uint8_t userFontSizeTextFields = 0;
    std::uint8_t userFontSizeDecriptions = 0;
    std::uint8_t userFontSizeCategoryButtons = 0;
    std::uint8_t userFontSizePageTabs = 0;
    TColumnPosition userColumn1;
    TInternalLoadSaveState userInternalLoadSaveState = RESULT_LOADSAVEOKAY;

    bool operator==(const TUser &) const = default;
};

void setUserDefaults(TUser &user);

// Fills the settings from the lines after the root line; missing sections or lines give
// RESULT_ERRORPARSE and keep their defaults, the rest is still read.
TUser parseUserLines(const QStringList &lines, TInternalLoadSaveState loadState = RESULT_LOADSAVEOKAY);
// A whole file's bytes as the loader would see them, without its retries.
TUser parseUserFileBytes(QByteArrayView bytes);
// Loads the file (one retry after 1 s) and reads it.
TUser loadUserFile(const QString &fileName, int retryWaitMs = 1000);

// The 32-line file.
QByteArray serializeUser(const TUser &user);
// 0 on success, 1 on failure. The file is replaced through a temporary file
// ("LeafcupboardTempFile_{GUID}.tmp") flushed to disk and renamed over it, so a failed write
// keeps the old file; one silent retry after 10 s unless a save error was already reported.
// A valid lastWrite is given to the file before it takes the name.
int saveUserFile(const TUser &user, const QString &fileName, bool reported, const QDateTime &lastWrite = {});

// window width × 10000 ÷ screen width, truncated; 0 for a screen of no size.
std::int32_t zoomFromSize(int windowSize, int screenSize);

// The settings file as this copy last read or wrote it: what tells whether another machine
// replaced it since, and the values a merge starts from.
struct UserFileSeen {
    // Unset until the file was read (or found missing) once.
    bool known = false;
    // No stamp: there was no file.
    std::optional<fileops::FileStamp> stamp;
    // Of the bytes; empty when there was no file or it must be compared by its values.
    QByteArray hash;
    TUser values;
};

struct UserSettings {
    TUser user;
    bool userDataChanged = false;
    UserFileSeen seen;
    // The settings file was made for a new notebook by this copy and none of its shared values
    // changed since: it keeps its last-write time far in the past.
    bool createdFresh = false;
};

// Writes the settings when they changed. takeCurrentValues puts the window's position, size,
// the current category and tab into the settings first. A failure asks once (until a save
// succeeds) whether to try again; the settings count as saved afterwards either way.
void saveUserData(UserSettings &settings, const QString &fullName,
                  const std::function<void(TUser &)> &takeCurrentValues, StorageSession &session);

} // namespace lc
