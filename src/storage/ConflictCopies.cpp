#include "ConflictCopies.h"

namespace lc {

namespace {

// Keeps a machine's name safe in a file name on every file system a sync engine may carry it to.
QString fileNameSafe(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const bool safe = c.isLetterOrNumber() || c == u'-' || c == u'_';
        out += safe ? c : QChar(u'_');
    }
    return out.isEmpty() ? QStringLiteral("unknown") : out.left(40);
}

} // namespace

QString conflictCopyName(const QString &fileName, const QDateTime &when, const QString &machineName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString suffix = dot > 0 ? fileName.mid(dot) : QString();
    return stem + u".conflict-" + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'-' + fileNameSafe(machineName)
           + suffix;
}

} // namespace lc
