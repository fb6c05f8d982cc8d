#include "platform/Desktop.h"
#include "shell/AppController.h"
#include "shell/AppInfo.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(lc::kApplicationName.toString());
    QApplication::setApplicationVersion(lc::kVersionText.toString());
    // The window stays until the program has saved; closing it does not end the run by itself.
    QApplication::setQuitOnLastWindowClosed(false);

    // The notes live next to the program.
    lc::setDataFolder(QApplication::applicationDirPath());
    QDir::setCurrent(lc::dataFolder());
    lc::fileops::installFaultsFromEnvironment();
    lc::platform::installDesktopHooks();

    lc::shell::AppController controller(app.arguments().mid(1));
    QObject::connect(&controller, &lc::shell::AppController::quitRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    controller.start();
    if (controller.exitRequested())
        return 0;
    return app.exec();
}
