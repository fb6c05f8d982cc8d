#pragma once

#include "AutoSave.h"
#include "RunState.h"

#include "storage/ColumnFile.h"
#include "storage/StorageSession.h"
#include "storage/UserFile.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace lc {
class VersionStore;
}

namespace lc::workspace {
class CategoryView;
}

namespace lc::shell {

struct AppContext;
class CategorySession;
class ClipboardExchange;
class ColumnController;
class EditingController;
class FolderWatch;
class FreeformController;
class KeyboardRouter;
class LinkLauncher;
class MainWindow;
class MessageBoxes;
class PagesController;
class RenameBox;
class RescueCopies;
class SearchController;
class StartUp;
class TrayController;
class VersionsController;

// The program as a whole: it owns the settings, the column, the window and one controller per
// capability, wires them to each other, and holds the one exit path (ExitLeafcupboard, the
// emergency exit, Restart and the window's close). The window shows; the controllers decide.
class AppController final : public QObject
{
    Q_OBJECT

public:
    explicit AppController(const QStringList &arguments, QObject *parent = nullptr);
    ~AppController() override;

    // The window-creation step and FormCreate; then the start-up timers take over.
    void start();
    // Tests: the start's last step comes after this instead of one second (before start()).
    void setStartLastStepDelay(int milliseconds);

    MainWindow &window() { return *m_window; }
    const TUser &user() const { return m_settings.user; }
    const TColumn &column() const { return m_column.column; }
    const RunState &run() const { return m_run; }
    bool settingsChanged() const { return m_settings.userDataChanged; }
    bool exitRequested() const { return m_exitRequested; }

    CategorySession &session() { return *m_session; }
    ColumnController &columnController() { return *m_columnController; }
    PagesController &pages() { return *m_pages; }
    EditingController &editing() { return *m_editing; }
    TrayController &tray() { return *m_tray; }
    // Clipboard exchange and links.
    ClipboardExchange &clipboard() { return *m_clipboard; }
    LinkLauncher &links() { return *m_links; }
    FreeformController &freeform() { return *m_freeform; }
    SearchController &search() { return *m_search; }
    KeyboardRouter &keyboard() { return *m_keyboard; }
    // What other machines change in the data folder.
    FolderWatch &folderWatch() { return *m_folderWatch; }
    // The versions window and its restores.
    VersionsController &versionsController() { return *m_versionsController; }
    // The earlier versions of the categories.
    VersionStore &versions() { return *m_versions; }

    // Leaves the rename box, the full page view and freeform mode before a command changes what
    // is shown.
    void leaveSpecialModes();

    void ExitLeafcupboard();
    // Starts a new copy of the program and ends this one: this copy saves and gives up the
    // single-instance name first, so the new copy never sees it half-way.
    void Restart();
    void NotfallExitNixSpeichern(bool showMessage);
    // Saves and ends the run without asking anything: a signal (SIGTERM, SIGHUP, SIGINT) or the
    // end of the desktop session. Open dialogs are closed first (as if cancelled); what cannot
    // be written goes to the rescue copy.
    void leaveWithoutQuestions();
    // The desktop session asks to save (it may still be cancelled): everything is written now,
    // without a question, and the program runs on.
    void saveForSessionEnd();
    // The process is ending under the program's feet (the display connection broke): what can
    // be written without the window system is written, no dialog is shown.
    void saveAtSuddenEnd();
    // Shows the window in its normal state and brings it to the front (a second copy asked),
    // with the desktop's activation token of that start where the desktop wants one.
    void raiseWindow(const QByteArray &activationToken = {});
    // As the hot key: shows the window, or puts it away when it is the active window
    // (leafcupboard-lite --toggle).
    void toggleWindow(const QByteArray &activationToken = {});
    // How this copy gives up the single-instance name (set by main before start).
    void setReleaseInstance(std::function<void()> release) { m_releaseInstance = std::move(release); }

Q_SIGNALS:
    // The program is to end (the event loop should quit).
    void quitRequested();

private:
    void createWindowAndControllers();
    void wireControllers();
    // False when the user chose to stay (edits that could not be written).
    bool FormClose();
    void saveUserData();
    void takeCurrentValues(TUser &user) const;
    bool handleCloseRequest();
    void afterMove();
    // Something a save of the program's own must not cut into is under way.
    bool busyForAutoSave() const;
    AutoSave::SaveResult autoSaveNow();

    QStringList m_arguments;
    RunState m_run;
    UserSettings m_settings;
    ColumnTable m_column;
    StorageSession m_storage;
    // Made with the window, when the data folder is fixed; gone after every controller.
    std::unique_ptr<VersionStore> m_versions;
    std::function<void()> m_releaseInstance;
    std::unique_ptr<StartUp> m_startUp;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<MessageBoxes> m_messageBoxes;
    std::unique_ptr<workspace::CategoryView> m_view;
    std::unique_ptr<RescueCopies> m_rescueCopies;
    std::unique_ptr<CategorySession> m_session;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<RenameBox> m_renameBox;
    std::unique_ptr<ColumnController> m_columnController;
    std::unique_ptr<PagesController> m_pages;
    std::unique_ptr<EditingController> m_editing;
    std::unique_ptr<TrayController> m_tray;
    std::unique_ptr<LinkLauncher> m_links;
    std::unique_ptr<ClipboardExchange> m_clipboard;
    std::unique_ptr<SearchController> m_search;
    std::unique_ptr<FreeformController> m_freeform;
    std::unique_ptr<FolderWatch> m_folderWatch;
    std::unique_ptr<KeyboardRouter> m_keyboard; // uses the controllers above: made after, gone before
    std::unique_ptr<VersionsController> m_versionsController;
    bool m_exitRequested = false;
    bool m_inExit = false;
    bool m_exitWaiting = false; // asked for during a category move
    bool m_noQuestions = false; // a signal or the session's end: nobody to ask
    std::unique_ptr<AutoSave> m_autoSave;
};

} // namespace lc::shell
