#include "LinkLauncher.h"

#include "AppContext.h"
#include "MainWindow.h"

#include "base/Messages.h"
#include "storage/FileOperations.h"
#include "workspace/Notebook.h"

namespace lc::shell {

LinkLauncher::LinkLauncher(AppContext &context, QObject *parent)
    : QObject(parent)
{
    connect(&context.window.notebook(), &workspace::Notebook::linkClicked, this,
            [this](QWidget *, const QString &link, Qt::MouseButton) { openLink(link); });
}

void LinkLauncher::openLink(const QString &link)
{
    try {
        shellOpenFile(link);
    } catch (...) {
        messages::showBugReport(u"rtfURLClick");
    }
}

} // namespace lc::shell
