#pragma once

// The settings and column files a test of the whole window starts from, in the data folder the
// test's seams name.
#include "storage/ColumnFile.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"

#include <QStringList>

#include <functional>

namespace lc::testing {

// How long these tests let the start's last step wait (AppController::setStartLastStepDelay)
// instead of a second: that second is no part of what they look at, and each test starts the
// window many times.
constexpr int kTestStartLastStepMs = 20;

// The settings file: the defaults, with several copies allowed (a test never hands over to a
// copy that someone else runs), then adjust.
inline void writeTestSettings(const std::function<void(TUser &)> &adjust = {})
{
    TUser user;
    setUserDefaults(user);
    user.userStartOneInstance = false;
    if (adjust)
        adjust(user);
    fileops::writeFile(dataFolder() + kUserFileName, serializeUser(user));
}

// The column file with the first categories named names, then adjust.
inline void writeTestColumn(const QStringList &names, const std::function<void(TColumn &)> &adjust = {})
{
    TColumn column;
    resetColumn(column);
    for (qsizetype i = 0; i < names.size() && i < qsizetype(column.columnCategories.size()); ++i)
        column.columnCategories[std::size_t(i)].categoryName = names[i];
    if (adjust)
        adjust(column);
    fileops::writeFile(dataFolder() + kColumnFileName, serializeColumn(column));
}

} // namespace lc::testing
