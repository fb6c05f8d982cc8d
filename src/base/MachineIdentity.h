#pragma once

#include <QString>

// Who and where this copy runs: what a lock note, a conflict copy and the per-machine settings
// name. Several machines may share one data folder through a sync engine or a network share, so
// anything that belongs to one machine is kept apart by these.
//
// LEAFCUPBOARD_MACHINE_NAME and LEAFCUPBOARD_MACHINE_ID stand in for the real values, so that
// end-to-end tests can run two "machines" on one computer.
namespace lc::machine {

// The machine's name as people know it (the host name), never empty.
QString machineName();
// A stable id of this machine: the system's machine id where it has one, else derived from the
// host name. Only letters and digits, safe in a file name.
QString machineId();
// The logged-in user's name, or "unknown".
QString userName();
// This process's id.
qint64 processId();

// The folder inside dataFolder that holds what belongs to this machine alone (with a trailing
// '/'): dataFolder + ".leafcupboard-lite/machines/" + machineId() + "/". Not created here.
QString perMachineFolder(const QString &dataFolder);
// The folder inside dataFolder that the program keeps its own bookkeeping in, shared by all
// machines (with a trailing '/'): dataFolder + ".leafcupboard-lite/".
QString stateFolder(const QString &dataFolder);

} // namespace lc::machine
