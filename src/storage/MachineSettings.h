#pragma once

#include "UserFile.h"

#include <QString>
#include <QStringList>

// One notebook folder may be used from several machines (a sync engine, a network share). What
// belongs to a machine's screens and keyboard (where the window stands and how big it is,
// stay-on-top, taskbar or tray, the global hot key) is kept per machine, in a settings file of
// the same format under the machine's own folder. The shared "UserLite.xml" keeps every field
// and is still written with this machine's values, so copies that know only that file go on
// working; on reading, the machine's own file wins for its fields.
//
// Before the shared file is replaced, it is checked to be the one this copy last read or wrote.
// When another machine replaced it meanwhile, the two are merged field by field: what this
// copy changed since it read the file wins, everything else is taken from the file on disk.
namespace lc {

// The names of the fields that belong to one machine, in file order.
QStringList perMachineUserFields();
// Copies the per-machine fields of from into to.
void takePerMachineFields(TUser &to, const TUser &from);
// Whether a and b agree on every field that is not kept per machine.
bool sameSharedFields(const TUser &a, const TUser &b);
// The shared fields of mine where they differ from base, of theirs elsewhere; the per-machine
// fields of mine. The load state is mine's.
TUser mergeUserSettings(const TUser &base, const TUser &mine, const TUser &theirs);

// perMachineFolder(the shared file's folder) + "UserLite.xml".
QString perMachineUserFilePath(const QString &sharedFile);

// Reads the shared settings file (loadUserFile, with its retry) and remembers it in
// settings.seen. When it reads well, the per-machine fields come from this machine's file; a
// machine without one (the first run of this version, or a machine that just joined) keeps
// the shared file's values, and its next save stores them as its own. Nothing is written here,
// so a run that changes nothing writes no file. Returns what was read; settings.user is left
// alone.
TUser loadUserSettings(UserSettings &settings, const QString &sharedFile, int retryWaitMs = 1000);

// Writes settings.user to the shared file, merged first with the file on disk when another
// machine replaced it since this copy read it, and then to this machine's own file. The merged
// values become settings.user. 0 on success, 1 when the shared file could not be written (see
// saveUserFile; reported suppresses the silent retry).
int saveUserSettings(UserSettings &settings, const QString &sharedFile, bool reported);

} // namespace lc
