#pragma once

#include <QDateTime>
#include <QString>

namespace lc {

// The name of a conflict copy this program writes beside fileName (a category or column file,
// without folder) when another copy's version could not be merged: the file's own name, then
// ".conflict-", the local date and time, the machine whose text it holds, and the file's suffix,
// e.g. "01-03-Category.conflict-20261213-104200-LAPTOP.lcw". It never reads as a category file.
QString conflictCopyName(const QString &fileName, const QDateTime &when, const QString &machineName);

} // namespace lc
