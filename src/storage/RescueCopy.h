#pragma once

#include "CategoryDocument.h"

#include <QDateTime>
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

// The messages around a rescue copy (%1 = its path; empty: none could be written).
QString rescueMessage(const QString &rescuePath);
QString switchWithUnsavedQuestion(const QString &rescuePath);
QString exitWithUnsavedQuestion(const QString &rescuePath);

} // namespace lc
