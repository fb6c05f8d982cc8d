#pragma once

#include "CategoryDocument.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QString>

// Where the text of a category goes when its file in the notes folder cannot be written: a
// copy in the user's own data folder, so that nothing typed is lost whatever the user answers.
// The copy is a whole category file: put back in the notes folder under its category's file
// name, it is that category again.
namespace lc {

// The folder of the rescue copies: "leafcupboard-lite/rescue" in the user's data folder
// (XDG_DATA_HOME, ~/.local/share by default).
QString rescueFolder();

// The name of a rescue copy of the category file fileName made at when:
// "01-03-Category.lcw" -> "01-03-Category-20261214-003012.lcw".
QString rescueCopyName(const QString &fileName, const QDateTime &when);

// Writes the category (named categoryName) as a rescue copy of fileName into folder, or over
// previous (a copy this run made before) when that is given and still in folder. Returns the
// full path, empty when nothing could be written.
QString writeRescueCopy(const QString &folder, const QString &fileName, const CategoryDocument &document,
                        const QString &categoryName, const QString &previous = {},
                        const QDateTime &when = QDateTime::currentDateTime());

// As writeRescueCopy into rescueFolder(), else into the system's temporary folder.
QString rescueCategory(const QString &fileName, const CategoryDocument &document, const QString &categoryName,
                       const QString &previous = {});

// A rescue copy newer than its category's file, to be offered back at the start.
struct RescueCopyOffer {
    QString path;         // the rescue copy
    QString categoryFile; // the full path of its category's file
    int position = 0;     // 1..20
    QString categoryName; // as the copy names it
    QDateTime written;    // the copy's last-write time
};

// The newest rescue copy ("NN-NN-Category-yyyyMMdd-HHmmss.lcw") of each category in
// rescueFolder that is a whole category file, newer than its category's file in dataFolder and
// different from it; names in declined are passed over, and so is a category file another copy
// holds locked (read-only). A copy belongs to the category file its name names while that file
// holds a category of the same name (or none); otherwise to the one file that does.
QList<RescueCopyOffer> findRescueCopiesToOffer(const QString &rescueFolder, const QString &dataFolder,
                                               const QStringList &declined = {});

// The rescue copies the user chose to leave where they are (".declined.txt" in rescueFolder, one
// name a line): not offered again.
QStringList declinedRescueCopies(const QString &rescueFolder);
void declineRescueCopy(const QString &rescueFolder, const QString &fileName);

// Puts the rescue copy in place of its category's file. The file it replaces is kept in
// rescueFolder first; returns where (the replaced file did not exist: the copy's own path), empty
// when nothing was replaced.
QString restoreRescueCopy(const RescueCopyOffer &offer, const QString &rescueFolder);

// The question at the start, and what the user is told after either answer.
QString rescueCopyQuestion(const RescueCopyOffer &offer);
QString rescueCopyRestoredMessage(const RescueCopyOffer &offer, const QString &keptAside);
QString rescueCopyKeptMessage(const RescueCopyOffer &offer);

// The messages around a rescue copy (%1 = its path; empty: none could be written).
QString rescueMessage(const QString &rescuePath);
QString switchWithUnsavedQuestion(const QString &rescuePath);
QString exitWithUnsavedQuestion(const QString &rescuePath);

} // namespace lc
