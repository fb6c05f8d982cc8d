#include "platform/Desktop.h"
#include "shell/AppInfo.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/PageDesigns.h"
#include "workspace/PageDesigner.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(lc::kApplicationName.toString());
    QApplication::setApplicationVersion(lc::kVersionText.toString());

    // The notes live next to the program.
    lc::setDataFolder(QApplication::applicationDirPath());
    QDir::setCurrent(lc::dataFolder());
    lc::fileops::installFaultsFromEnvironment();
    lc::platform::installDesktopHooks();

    lc::shell::MainWindow window;
    lc::shell::MessageBoxes boxes(&window, [] { return false; });
    lc::messages::setHandler(&boxes);
    QObject::connect(&window, &lc::shell::MainWindow::exitRequested, &window, &QWidget::close);
    window.tabs().loadPages({QStringLiteral("-"), QStringLiteral("-")});
    window.applyUserDataLayout(true);
    window.designer().makePageDesign(1, lc::FOUR_FIELDS_SQUARES);
    window.designer().makePageDesign(2, lc::ONE_FIELD);
    window.showTabState();
    window.show();
    const int rc = app.exec();
    lc::messages::setHandler(nullptr);
    return rc;
}
