#include "SiblingPrograms.h"

#include "base/Trace.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace lc::platform {

namespace {

QString withDelimiter(const QString &folder)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

// The folder that holds the program's folder, with a trailing delimiter.
QString parentFolder(const QString &dataFolder)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(dataFolder));
    const qsizetype cut = clean.lastIndexOf(u'/');
    if (cut <= 0)
        return QStringLiteral("/");
    return clean.left(cut + 1);
}

QString firstProgram(const QString &folder, const QStringList &windowsNames, const ProgramTest &isProgram)
{
    for (const QString &name : windowsNames) {
        for (const QString &candidate : programFileNames(name)) {
            const QString path = folder + candidate;
            if (isProgram(path))
                return path;
        }
    }
    return {};
}

} // namespace

bool isStartableProgram(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
#ifdef Q_OS_WIN
    return true;
#else
    return info.isExecutable();
#endif
}

QStringList programFileNames(const QString &windowsName)
{
    QStringList names{windowsName};
#ifndef Q_OS_WIN
    if (windowsName.endsWith(u".exe", Qt::CaseInsensitive))
        names << windowsName.chopped(4);
#endif
    return names;
}

CalculatorPlaces systemCalculatorPlaces()
{
    CalculatorPlaces places;
#ifdef Q_OS_WIN
    const QString windows = qEnvironmentVariable("SystemRoot", QStringLiteral("C:/Windows"));
    places.folders = {windows, windows + QStringLiteral("/System32")};
    places.names = {QStringLiteral("Calc.exe")};
#else
    const QString path = qEnvironmentVariable("PATH", QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    for (const QString &folder : path.split(u':', Qt::SkipEmptyParts)) {
        // Only absolute folders: a relative PATH entry would make the result depend on the
        // current folder.
        if (QDir::isAbsolutePath(folder) && !places.folders.contains(folder))
            places.folders << folder;
    }
    places.names = {QStringLiteral("gnome-calculator"),
                    QStringLiteral("kcalc"),
                    QStringLiteral("qalculate-qt"),
                    QStringLiteral("qalculate-gtk"),
                    QStringLiteral("galculator"),
                    QStringLiteral("mate-calc"),
                    QStringLiteral("xcalc")};
#endif
    return places;
}

SiblingPaths findSiblingPrograms(const QString &dataFolder, const CalculatorPlaces &calculator,
                                 const ProgramTest &isProgram)
{
    const QString folder = withDelimiter(QDir::fromNativeSeparators(dataFolder));
    SiblingPaths paths;

    paths.timerPluginPath =
        firstProgram(folder,
                     {QStringLiteral("Plugins/Kilntimer.exe"), QStringLiteral("Plugins/Kiln-Timer.exe"),
                      QStringLiteral("Plugins/Chime Timer.exe"), QStringLiteral("Plugins/Chime-Timer.exe"),
                      QStringLiteral("Plugins/ChimeTimer.exe")},
                     isProgram);

    for (const QString &name : calculator.names) {
        for (const QString &place : calculator.folders) {
            paths.calculatorPath = firstProgram(withDelimiter(QDir::fromNativeSeparators(place)), {name}, isProgram);
            if (!paths.calculatorPath.isEmpty())
                break;
        }
        if (!paths.calculatorPath.isEmpty())
            break;
    }

    paths.stepUpPath = firstProgram(
        folder,
        {QStringLiteral("Plugins/StepUp.exe"), QStringLiteral("Plugins/Step Up.exe"), QStringLiteral("StepUp.exe")},
        isProgram);
    if (paths.stepUpPath.isEmpty()) {
        paths.stepUpPath =
            firstProgram(parentFolder(folder),
                         {QStringLiteral("Leafcupboard/Plugins/StepUp.exe"), QStringLiteral("Agenda/StepUp.exe"),
                          QStringLiteral("Agenda/AgendaProject.exe")},
                         isProgram);
    }
    return paths;
}

SiblingPaths findSiblingPrograms(const QString &dataFolder)
{
    return findSiblingPrograms(dataFolder, systemCalculatorPlaces(), &isStartableProgram);
}

QStringList timerArguments(int minutes)
{
    return {u"-t" + QString::number(minutes)};
}

void startSiblingProgram(const QString &program, const QStringList &arguments, const ProgramStarter &starter)
{
    if (program.isEmpty())
        return;
    try {
        const bool started = starter ? starter(program, arguments) : QProcess::startDetached(program, arguments);
        if (!started)
            trace::note(QString(u"Could not start " + program));
    } catch (const std::exception &e) {
        trace::note(QString(u"Could not start " + program + u": " + QString::fromLocal8Bit(e.what())));
    } catch (...) {
        trace::note(QString(u"Could not start " + program));
    }
}

} // namespace lc::platform
