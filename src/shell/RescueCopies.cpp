#include "RescueCopies.h"

#include "base/Messages.h"
#include "base/Trace.h"
#include "storage/CategoryFile.h"
#include "storage/FileOperations.h"
#include "storage/RescueCopy.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace lc::shell {

RescueCopies::RescueCopies(QString folder)
    : m_folder(std::move(folder))
{}

QString RescueCopies::keep(int position, const CategoryDocument &document, const QString &categoryName)
{
    const QString previous = position == m_lastPosition ? m_lastPath : QString();
    const QString fileName = getCategoryFilenameFromIndex1to20(position);
    QString path = writeRescueCopy(m_folder, fileName, document, categoryName, previous);
    if (path.isEmpty()) {
        const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                             + QStringLiteral("/leafcupboard-lite-rescue");
        path = writeRescueCopy(temp, fileName, document, categoryName, previous);
    }
    m_lastPath = path;
    m_lastPosition = position;
    trace::note(QString(u"Rescue copy: " + path));
    return path;
}

bool RescueCopies::offerBack(const QString &dataFolder)
{
    trace::Scope scope(u"offerRescueCopiesBack");
    bool restored = false;
    for (const RescueCopyOffer &offer : findRescueCopiesToOffer(m_folder, dataFolder, declinedRescueCopies(m_folder))) {
        if (!messages::confirmation(rescueCopyQuestion(offer))) {
            declineRescueCopy(m_folder, QFileInfo(offer.path).fileName());
            messages::information(rescueCopyKeptMessage(offer));
            continue;
        }
        const QString kept = restoreRescueCopy(offer, m_folder);
        if (kept.isEmpty()) {
            messages::error(u"The rescue copy could not be put in place. It stays in this file:\r\n" + offer.path);
            continue;
        }
        // In place now: the category's file is newer than the copy, which is not offered again.
        restored = true;
        messages::information(rescueCopyRestoredMessage(offer, kept));
    }
    return restored;
}

} // namespace lc::shell
