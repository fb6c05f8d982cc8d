#include "base/DataFolderChoice.h"
#include "base/Seams.h"
#include "platform/Desktop.h"
#include "platform/ExitSignals.h"
#include "platform/FontPreload.h"
#include "platform/ScreenReaderBridge.h"
#include "platform/SingleInstance.h"
#include "platform/WaitWithoutInput.h"
#include "shell/AppController.h"
#include "shell/WaitNotice.h"
#include "shell/AppInfo.h"
#include "shell/Application.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSessionManager>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The running program, for the save at an end that comes from inside a library: the window
// system's plugin ends the process with exit() when the display connection breaks (the X
// server died, the session ended without asking).
lc::shell::AppController *g_running = nullptr;

struct RunningProgram {
    explicit RunningProgram(lc::shell::AppController &controller) { g_running = &controller; }
    ~RunningProgram() { g_running = nullptr; }
    Q_DISABLE_COPY_MOVE(RunningProgram)
};

void saveAtSuddenExit()
{
    if (lc::shell::AppController *controller = std::exchange(g_running, nullptr))
        controller->saveAtSuddenEnd();
}

} // namespace

int main(int argc, char *argv[])
{
    // The desktop's permission for this start to take the focus (Wayland's xdg-activation):
    // handed to the running copy when this start hands over. Read before the window system's
    // plugin can take it.
    const QByteArray activationToken = qgetenv("XDG_ACTIVATION_TOKEN");
    using lc::platform::SingleInstance;
    {
        // --show and --toggle ask the running copy before this process reads the fonts and
        // connects to the display: the window the user waits for is that copy's.
        QStringList early;
        for (int i = 1; i < argc; ++i)
            early.append(QString::fromLocal8Bit(argv[i]));
        const SingleInstance::Command command = SingleInstance::takeCommand(early);
        if (command != SingleInstance::Command::Start) {
            QCoreApplication asking(argc, argv);
            SingleInstance instance;
            if (instance.tryRunningCopy(5000, {command, activationToken}) == SingleInstance::RaisedRunningCopy)
                return 0;
        } // None answered: the name is free again for the start below.
    }
    lc::platform::FontPreload fonts;
    lc::shell::Application app(argc, argv);
    QApplication::setApplicationName(lc::kApplicationName.toString());
    QApplication::setApplicationVersion(lc::kVersionText.toString());
    // The window stays until the program has saved; closing it does not end the run by itself.
    QApplication::setQuitOnLastWindowClosed(false);

    // A second copy hands over to the running one when that one allows only one instance, and
    // ends before it touches any file. --show and --toggle always go to the running copy; with
    // none running, they start the program.
    QStringList arguments = app.arguments().mid(1);
    const SingleInstance::Command command = SingleInstance::takeCommand(arguments);
    SingleInstance instance;
    if (instance.tryRunningCopy(5000, {command, activationToken}) == SingleInstance::RaisedRunningCopy)
        return 0;
    lc::platform::startScreenReaderBridge();
    fonts.wait();

    // The notes live next to the program when its folder is writable (a portable copy), in the
    // user's data folder for an installed copy, or where --data-folder says.
    const lc::DataFolderChoice folder = lc::chooseDataFolder(
        arguments, QApplication::applicationDirPath(),
        [](const QString &path) { return QFileInfo(path).isDir() && QFileInfo(path).isWritable(); },
        [](const QString &path) { return QFileInfo(path).isDir(); },
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/leafcupboard-lite"));
    if (!folder.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(folder.error));
        return 2;
    }
    QDir().mkpath(folder.folder);

    // Where the program meets its surroundings; the window layer adds its message boxes later.
    lc::Seams seams;
    seams.dataFolder = folder.folder;
    seams.desktop = lc::platform::desktopHooks();
    seams.wait = &lc::platform::waitWithoutUserInput;
    seams.waitNotice = &lc::shell::showWaitNotice;
    seams.fileFault = lc::fileops::faultRuleFromEnvironment();
    lc::installSeams(std::move(seams));
    QDir::setCurrent(lc::dataFolder());

    lc::shell::AppController controller(folder.arguments);
    QObject::connect(&controller, &lc::shell::AppController::quitRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    instance.listen([&controller] { return controller.user().userStartOneInstance; },
                    [&controller](const SingleInstance::Request &request) {
                        if (request.command == SingleInstance::Command::Toggle)
                            controller.toggleWindow(request.activationToken);
                        else
                            controller.raiseWindow(request.activationToken);
                    });
    controller.setReleaseInstance([&instance] { instance.release(); });

    // Ending the run from outside saves first: a signal leaves as the exit command does, without
    // questions; the session's end saves when the desktop asks; a broken display connection
    // saves what it can on the way out.
    lc::platform::ExitSignals exitSignals;
    QObject::connect(&exitSignals, &lc::platform::ExitSignals::received, &controller,
                     [&controller](int) { controller.leaveWithoutQuestions(); });
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, &controller,
        [&controller](QSessionManager &) { controller.saveForSessionEnd(); }, Qt::DirectConnection);
    QObject::connect(
        &app, &QGuiApplication::saveStateRequest, &controller,
        [&controller](QSessionManager &) { controller.saveForSessionEnd(); }, Qt::DirectConnection);
    const RunningProgram running(controller);

    controller.start();
    if (controller.exitRequested())
        return 0;
    // Registered last, so that it runs before the exit handlers of what the start set up (the
    // trace, Qt's own): those are still there while it saves.
    std::atexit(saveAtSuddenExit);
    const int code = app.exec();
#ifndef LC_FULL_TEARDOWN
    // Everything is saved by now. Ending here spares taking down every page element one by one,
    // which took longer than the save itself with a large category; the system frees the rest.
    // Builds with the leak checker take the long way, so that it sees the whole teardown.
    instance.release();
    std::fflush(nullptr);
    std::_Exit(code);
#endif
    return code;
}
