#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The sibling programs the symbol menu offers when they lie next to this program: a kitchen
// timer, the system calculator and a to-do program. They are looked for each time the menu
// opens, so a program copied into place while this one runs shows up on the next opening.
namespace lc::platform {

struct SiblingPaths {
    QString timerPluginPath; // kitchen or music timer; empty when not found
    QString calculatorPath;  // the system calculator
    QString stepUpPath;      // the to-do program
    bool operator==(const SiblingPaths &) const = default;
};

// Whether a path names a program that can be started.
using ProgramTest = std::function<bool(const QString &path)>;

// An existing file; away from Windows it must also carry the executable bit.
bool isStartableProgram(const QString &path);

// The names a program is looked for under, in order: as given and, away from Windows, also
// without its ".exe" suffix (a native build of the same program).
QStringList programFileNames(const QString &windowsName);

// Where the system calculator is looked for: each name in each folder, names first.
struct CalculatorPlaces {
    QStringList folders;
    QStringList names;
};
// Windows: "Calc.exe" in the Windows folder, then in the system folder. Elsewhere: the common
// desktop calculators in the folders of PATH.
CalculatorPlaces systemCalculatorPlaces();

// The search itself, over any file test; dataFolder is the program's folder.
SiblingPaths findSiblingPrograms(const QString &dataFolder, const CalculatorPlaces &calculator,
                                 const ProgramTest &isProgram);
// The search on this computer.
SiblingPaths findSiblingPrograms(const QString &dataFolder);

// The minutes of the timer's submenu, in its order.
inline constexpr std::array<int, 7> kKilnMinutes{5, 8, 12, 15, 20, 30, 60};
// The timer's one argument: "-t" directly followed by the minutes.
QStringList timerArguments(int minutes);

// Starts a program with an argument list (never through a shell command line). A failure is
// only traced; the caller is told nothing, as with a program that simply does not react.
using ProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
void startSiblingProgram(const QString &program, const QStringList &arguments, const ProgramStarter &starter = {});

} // namespace lc::platform
