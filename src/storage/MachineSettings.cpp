#include "MachineSettings.h"

#include "FileOps.h"
#include "SyncedFolder.h"
#include "base/MachineIdentity.h"
#include "base/Trace.h"

#include <QCryptographicHash>

#include <array>

namespace lc {

namespace {

struct UserField {
    const char *name;
    bool perMachine;
    bool (*differ)(const TUser &, const TUser &);
    void (*take)(TUser &, const TUser &);
};

// clang-format off
#define LC_USER_FIELD(member, perMachine)                                                        \
    UserField{#member, perMachine,                                                               \
              [](const TUser &a, const TUser &b) { return !(a.member == b.member); },            \
              [](TUser &to, const TUser &from) { to.member = from.member; }}
// clang-format on

// Every field of the settings file. Position and size depend on the machine's screens,
// stay-on-top and taskbar-or-tray on its desktop, the hot key on its keyboard and on the other
// programs that grab keys there. The rest is how the user wants the notebook to behave and look.
const std::array kUserFields = {
    LC_USER_FIELD(userWordWrap, false),
    LC_USER_FIELD(userFormPositionLeft, true),
    LC_USER_FIELD(userFormPositionTop, true),
    LC_USER_FIELD(userZoomWindowHorizontal, true),
    LC_USER_FIELD(userZoomWindowVertical, true),
    LC_USER_FIELD(userWindowStayOnTop, true),
    LC_USER_FIELD(userShowInstance, true),
    LC_USER_FIELD(userStartOneInstance, false),
    LC_USER_FIELD(userClosingWithESC, false),
    LC_USER_FIELD(userClickedOnSymbol, false),
    LC_USER_FIELD(userHotkey, true),
    LC_USER_FIELD(userFontMain, false),
    LC_USER_FIELD(userFontSizeTextFields, false),
    LC_USER_FIELD(userFontSizeDecriptions, false),
    LC_USER_FIELD(userFontSizeCategoryButtons, false),
    LC_USER_FIELD(userFontSizePageTabs, false),
    LC_USER_FIELD(userColumn1.columnLastSelectedCategory, false),
    LC_USER_FIELD(userColumn1.columnLastSelectedPage, false),
};

#undef LC_USER_FIELD

QByteArray hashOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QString folderOf(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.left(slash + 1);
}

// A time without its fraction may come from a file system (or a sync engine) that keeps
// whole seconds only: two versions can share it, so the content decides.
bool stampIsCertain(const fileops::FileStamp &stamp)
{
    return stamp.modified % 1000000000 != 0;
}

void remember(UserFileSeen &seen, const QString &path, const QByteArray &bytes, const TUser &values)
{
    seen.known = true;
    seen.stamp = fileops::stamp(path);
    seen.hash = seen.stamp ? hashOf(bytes) : QByteArray();
    seen.values = values;
}

// The settings another machine wrote to path since this copy read or wrote it; nothing when the
// file is still the one this copy knows, gone, or unreadable (then it is simply replaced).
std::optional<TUser> changedUnderneath(const UserFileSeen &seen, const QString &path)
{
    const std::optional<fileops::FileStamp> now = fileops::stamp(path);
    if (!now)
        return std::nullopt;
    if (seen.known && seen.stamp && *now == *seen.stamp && stampIsCertain(*now) && !seen.hash.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes = fileops::readAll(path);
    if (!bytes)
        return std::nullopt;
    if (seen.known && !seen.hash.isEmpty() && hashOf(*bytes) == seen.hash)
        return std::nullopt;
    TUser theirs = parseUserFileBytes(*bytes);
    if (theirs.userInternalLoadSaveState != RESULT_LOADSAVEOKAY)
        return std::nullopt;
    return theirs;
}

void writeMachineFile(const TUser &user, const QString &sharedFile)
{
    const QString path = perMachineUserFilePath(sharedFile);
    if (!fileops::makeFolder(folderOf(path)) || saveUserFile(user, path, true) != 0)
        trace::note(QString(u"Could not write the settings of this machine: " + path));
}

} // namespace

QStringList perMachineUserFields()
{
    QStringList names;
    for (const UserField &field : kUserFields) {
        if (field.perMachine)
            names.append(QString::fromLatin1(field.name));
    }
    return names;
}

void takePerMachineFields(TUser &to, const TUser &from)
{
    for (const UserField &field : kUserFields) {
        if (field.perMachine)
            field.take(to, from);
    }
}

bool sameSharedFields(const TUser &a, const TUser &b)
{
    for (const UserField &field : kUserFields) {
        if (!field.perMachine && field.differ(a, b))
            return false;
    }
    return true;
}

TUser mergeUserSettings(const TUser &base, const TUser &mine, const TUser &theirs)
{
    TUser merged = mine;
    for (const UserField &field : kUserFields) {
        if (!field.perMachine && !field.differ(mine, base))
            field.take(merged, theirs);
    }
    return merged;
}

QString perMachineUserFilePath(const QString &sharedFile)
{
    return machine::perMachineFolder(folderOf(sharedFile)) + QStringLiteral("UserLite.xml");
}

TUser loadUserSettings(UserSettings &settings, const QString &sharedFile, int retryWaitMs)
{
    TUser shared = loadUserFile(sharedFile, retryWaitMs);
    const std::optional<QByteArray> bytes = fileops::readAll(sharedFile);
    remember(settings.seen, sharedFile, bytes.value_or(QByteArray()), shared);
    // Replaced between the two reads: the values are not those of the bytes, so a later save
    // compares the file by its values.
    if (bytes && shared.userInternalLoadSaveState == RESULT_LOADSAVEOKAY && !(parseUserFileBytes(*bytes) == shared))
        settings.seen.hash.clear();
    if (shared.userInternalLoadSaveState != RESULT_LOADSAVEOKAY)
        return shared;

    // Without a file of its own (or with a damaged one) the machine keeps the shared values;
    // its next save of the settings stores them as its own. Reading writes nothing.
    const std::optional<QByteArray> own = fileops::readAll(perMachineUserFilePath(sharedFile));
    const TUser machine = own ? parseUserFileBytes(*own) : TUser{};
    if (own && machine.userInternalLoadSaveState == RESULT_LOADSAVEOKAY)
        takePerMachineFields(shared, machine);
    return shared;
}

int saveUserSettings(UserSettings &settings, const QString &sharedFile, bool reported)
{
    const TInternalLoadSaveState state = settings.user.userInternalLoadSaveState;
    TUser toWrite = settings.user;
    if (const std::optional<TUser> theirs = changedUnderneath(settings.seen, sharedFile)) {
        trace::note(QString(u"Settings changed by another copy, merged: " + sharedFile));
        toWrite = mergeUserSettings(settings.seen.known ? settings.seen.values : TUser{}, settings.user, *theirs);
    }
    toWrite.userInternalLoadSaveState = state;

    // Made for a new notebook and still what was made: let any real settings win.
    settings.createdFresh = settings.createdFresh && sameSharedFields(toWrite, settings.seen.values);
    const int result =
        saveUserFile(toWrite, sharedFile, reported, settings.createdFresh ? freshFileTime() : QDateTime());
    if (result != 0)
        return result;
    settings.user = toWrite;
    const QByteArray written = serializeUser(toWrite);
    remember(settings.seen, sharedFile, written, toWrite);
    // Another machine's version may have taken the name right after the rename: then the next
    // save must not take the stamp for this copy's.
    if (fileops::readAll(sharedFile).value_or(QByteArray()) != written)
        settings.seen.stamp.reset();
    writeMachineFile(toWrite, sharedFile);
    return 0;
}

} // namespace lc
