#pragma once

#include "DataFolderChoice.h"

#include <QString>
#include <QStringView>

// The addresses the program's texts name (the about box, help, the first-start and error
// messages), in one place. There is no web site: the home page and the help pages are the
// manual made from the README at build time and installed with the program, so they open
// without a network; reports go where the manual's "Help and problems" section says.
namespace lc::addresses {

// The manual, relative to a portable copy's folder or to the installed files folder.
inline constexpr QStringView kManualFileName = u"manual/index.html";
// The id of the manual's section on getting help and reporting problems.
inline constexpr QStringView kHelpSection = u"help-and-problems";

// The manual of a program in programFolder: in an installed copy's files folder
// (<prefix>/share/leafcupboard-lite/manual/), else beside the program (manual/). When isFile
// finds neither, the place where it belongs, so that a message can name it.
QString manualFile(const QString &programFolder, const FolderTest &isFile);

// The running program's manual as a file URL; with a section, the URL of that section.
QString manualAddress(QStringView section = {});

// The home page (the about box, the download hint of the start-up check): the manual.
QString homePage();
// Where the start-up check sends users who still have problems: the manual's help section.
QString forum();

} // namespace lc::addresses
