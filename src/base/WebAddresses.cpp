#include "WebAddresses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace lc::addresses {

QString manualFile(const QString &programFolder, const FolderTest &isFile)
{
    QStringList candidates;
    const QString installed = installedFilesFolder(programFolder);
    if (!installed.isEmpty())
        candidates << installed + u'/' + kManualFileName;
    candidates << QDir::cleanPath(programFolder + u'/' + kManualFileName);
    for (const QString &candidate : std::as_const(candidates)) {
        if (isFile && isFile(candidate))
            return candidate;
    }
    return candidates.first();
}

QString manualAddress(QStringView section)
{
    const QString file =
        manualFile(QCoreApplication::applicationDirPath(), [](const QString &path) { return QFileInfo(path).isFile(); });
    QUrl url = QUrl::fromLocalFile(file);
    if (!section.isEmpty())
        url.setFragment(section.toString());
    return url.toString();
}

QString homePage()
{
    return manualAddress();
}

QString forum()
{
    return manualAddress(kHelpSection);
}

} // namespace lc::addresses
