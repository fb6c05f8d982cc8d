#include "MainWindow.h"

#include "AppInfo.h"

namespace lc::shell {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kMainWindowCaption.toString());
    resize(1040, 760);
}

} // namespace lc::shell
