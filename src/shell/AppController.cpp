#include "AppController.h"

#include "AppContext.h"
#include "AutoSave.h"
#include "CategorySession.h"
#include "ClipboardExchange.h"
#include "ColumnController.h"
#include "EditingController.h"
#include "FolderWatch.h"
#include "FreeformController.h"
#include "KeyboardRouter.h"
#include "LinkLauncher.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "OtherCopyMerge.h"
#include "PagesController.h"
#include "RenameBox.h"
#include "RescueCopies.h"
#include "SearchController.h"
#include "StartUp.h"
#include "TrayController.h"
#include "VersionsController.h"

#include "base/DataFolderChoice.h"
#include "base/MachineIdentity.h"
#include "base/Messages.h"
#include "base/Trace.h"
#include "platform/WindowHints.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/LockNoteFile.h"
#include "storage/RescueCopy.h"
#include "storage/VersionStore.h"
#include "storage/WriteLocks.h"
#include "workspace/CategoryView.h"
#include "workspace/PageDesigner.h"
#include "workspace/RichTextMenu.h"
#include "workspace/VersionTextIndex.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace lc::shell {

namespace {

// How long the end of the program waits for versions still being written.
constexpr int kVersionWritesAtExitMs = 1500;

} // namespace

AppController::AppController(const QStringList &arguments, QObject *parent)
    : QObject(parent)
    , m_arguments(arguments)
{
    m_storage.emergencyExit = [this](bool showMessage) { NotfallExitNixSpeichern(showMessage); };
    // The lock note beside a file names the machine that last wrote it, when the note travelled
    // with the file; a note naming this machine is older than the version that arrived.
    m_storage.whoLastWrote = [](const QString &path) {
        const std::optional<locknote::LastWriter> writer = locknote::lastWriterOf(path);
        if (!writer || writer->machineName == machine::machineName())
            return QString();
        return writer->machineName;
    };
    StartUp::Hooks hooks;
    hooks.loadColumn = [this] {
        m_columnController->loadColumn1();
        m_columnController->refreshColumns();
    };
    hooks.registerHotkey = [this](int value) { m_tray->registerHotkey(value); };
    hooks.enableDrops = [this] { m_editing->enableDrops(); };
    hooks.internationalize = [this] { m_tray->Internationalization(); };
    hooks.takeCurrentValues = [this](TUser &u) { takeCurrentValues(u); };
    // Rescue copies of saves that failed in an earlier run, offered back before the first load.
    m_rescueCopies = std::make_unique<RescueCopies>(rescueFolder());
    hooks.offerRescueCopies = [this] { return m_rescueCopies->offerBack(dataFolder()); };
    hooks.clearChangedFlags = [this] {
        if (m_session)
            m_session->dropChangedFlag();
        m_column.columnChanged = false;
    };
    m_startUp = std::make_unique<StartUp>(m_arguments, m_run, m_settings, m_storage, hooks);
    connect(m_startUp.get(), &StartUp::quitRequested, this, [this] {
        m_exitRequested = true;
        Q_EMIT quitRequested();
    });
}

AppController::~AppController()
{
    // Versions still being written get a moment; the program does not wait on them for long.
    if (m_versions && !m_versions->waitForWrites(kVersionWritesAtExitMs))
        trace::note(u"Exit: versions still being written were left out");
    if (seams().messages == m_messageBoxes.get()) {
        Seams without = seams();
        without.messages = nullptr;
        installSeams(std::move(without));
    }
}

void AppController::setStartLastStepDelay(int milliseconds)
{
    m_startUp->setLastStepDelay(milliseconds);
}

void AppController::start()
{
    m_startUp->CreateParams([this] { createWindowAndControllers(); });
    m_startUp->FormCreate();
}

void AppController::createWindowAndControllers()
{
    m_window = std::make_unique<MainWindow>();
    m_window->startingUp = true;
    m_messageBoxes =
        std::make_unique<MessageBoxes>(m_window.get(), [this] { return m_settings.user.userWindowStayOnTop; });
    // Tests install their own recorder first; the program gets the real dialogs.
    if (!seams().messages) {
        Seams withBoxes = seams();
        withBoxes.messages = m_messageBoxes.get();
        installSeams(std::move(withBoxes));
    }
    m_view = std::make_unique<workspace::CategoryView>(m_window->notebook(), m_window->pageLayouts(), m_window->tabs(),
                                                       m_window->designer());
    m_versions = std::make_unique<VersionStore>(dataFolder(), machine::machineId(), machine::machineName());
    // Each version carries a summary of its texts, so that the versions search passes over most.
    m_versions->setIndexer(
        [](const QByteArray &content, const std::atomic_bool &hurry) { return versionTextIndex(content, &hurry); });
    m_storage.versions = m_versions.get();
    m_session = std::make_unique<CategorySession>(*m_window, *m_view, m_settings, m_column, m_storage,
                                                  m_startUp->setup(), m_run, *m_rescueCopies);
    m_context = std::make_unique<AppContext>(
        AppContext{*m_window, *m_view, m_settings, m_column, m_storage, m_startUp->setup(), m_run, *m_session,
                   m_session->locks(), *m_messageBoxes, [this] { leaveSpecialModes(); }, m_versions.get()});
    m_startUp->attach(*m_context);

    m_renameBox = std::make_unique<RenameBox>(*m_context);
    m_columnController = std::make_unique<ColumnController>(*m_context, *m_renameBox);
    m_pages = std::make_unique<PagesController>(*m_context, *m_renameBox);
    m_editing = std::make_unique<EditingController>(*m_context);
    m_tray = std::make_unique<TrayController>(
        *m_context, *m_renameBox,
        TrayController::Commands{[this] { saveUserData(); }, [this] { ExitLeafcupboard(); }, [this] { Restart(); }});
    m_links = std::make_unique<LinkLauncher>(*m_context, *m_editing);
    m_clipboard = std::make_unique<ClipboardExchange>(*m_context, *m_editing, *m_columnController, *m_pages);
    m_search = std::make_unique<SearchController>(*m_context, *m_pages);
    m_freeform = std::make_unique<FreeformController>(*m_context);
    m_folderWatch = std::make_unique<FolderWatch>(*m_context);
    // The whole keyboard table, over the commands of the controllers above.
    m_keyboard = std::make_unique<KeyboardRouter>(*m_context,
                                                  KeyboardRouter::Controllers{*m_renameBox, *m_columnController,
                                                                              *m_pages, *m_editing, *m_tray, *m_search,
                                                                              *m_freeform, *m_clipboard},
                                                  [this] { ExitLeafcupboard(); });
    m_versionsController = std::make_unique<VersionsController>(*m_context, *m_pages, *m_columnController, *m_versions);
    m_keyboard->setShowVersions([this] { m_versionsController->mnuVersionsClick(); });
    wireControllers();
}

void AppController::wireControllers()
{
    connect(m_window.get(), &MainWindow::fontsFailed, this, [this](const QString &mainFont) {
        m_settings.user.userFontMain = mainFont;
        m_settings.userDataChanged = true;
    });
    // Freeform mode and the search know of each other only through these hooks.
    m_search->freeformMode = [this] { return m_freeform->freeformMode(); };
    m_freeform->setSearchIdle = [this] {
        if (m_search->searchState() != 0)
            m_search->edtSearchBoxChange();
    };
    m_editing->setFreeformModeQuery([this] {
        MainWindow &w = *m_window;
        return w.freeformModeActive && w.freeformModeActive();
    });
    m_session->setColumnHooks(
        [this] {
            m_columnController->loadColumn1();
            m_columnController->refreshColumns();
        },
        [this] { m_columnController->saveColumn1(); });
    connect(m_columnController.get(), &ColumnController::columnFocused, this,
            [this] { m_pages->setPagesHaveFocus(false); });
    connect(m_columnController.get(), &ColumnController::moveFinished, this, &AppController::afterMove);
    connect(m_pages.get(), &PagesController::pageDesignRequested, m_editing.get(),
            &EditingController::mnuPageDesignClick);

    MainWindow *w = m_window.get();
    connect(w, &MainWindow::exitRequested, this, &AppController::ExitLeafcupboard);
    connect(w, &MainWindow::saveButtonClicked, m_session.get(), &CategorySession::saveCommand);
    connect(w, &MainWindow::userMovedOrResized, this, [this] {
        if (!m_run.startingUp())
            m_settings.userDataChanged = true;
    });
    m_window->closeHandler = [this] { return handleCloseRequest(); };

    // Freeform mode
    m_session->setLeaveSpecialModes([this] { leaveSpecialModes(); });
    m_freeform->attachStartItem(m_editing->richTextMenu().mnuFreeformDesignRichEdit);
    // Attached: the text menu's rules enable it from now on (and so decide where its F5 acts).
    m_editing->richTextMenu().pendingItems.removeAll(m_editing->richTextMenu().mnuFreeformDesignRichEdit);
    m_freeform->emergencyExit = [this] { NotfallExitNixSpeichern(true); };
    // Internationalization runs once: at the second start-up step, or earlier when the first
    // context menu opens.
    const auto internationalizeOnOpen = [this](QMenu *menu) {
        if (menu)
            connect(menu, &QMenu::aboutToShow, m_tray.get(), &TrayController::Internationalization);
    };
    internationalizeOnOpen(w->findChild<QMenu *>(QStringLiteral("pmnCategoriesMenu")));
    internationalizeOnOpen(w->findChild<QMenu *>(QStringLiteral("pmnPagesMenu")));
    internationalizeOnOpen(m_editing->richTextMenu().menu);
    // Tray and symbol menu: the taskbar or tray mode is fixed with the window.
    m_tray->ShowInTrayOrBar();

    // What other machines change: not while the user renames, arranges fields or searches.
    m_folderWatch->windowBusy = [this] {
        return m_renameBox->isOpen() || m_freeform->freeformMode() || m_search->searchState() == 1;
    };
    // A version that arrives while this copy has unsaved edits joins them, as at the first
    // keystroke after it.
    m_folderWatch->mergeChangedFile = [this] { m_session->otherCopies().mergeChangedFileIntoWindow(); };
    m_folderWatch->mergeConflictCopy = [this](const ConflictCopy &copy, const QString &path) {
        return m_session->otherCopies().mergeConflictCopy(copy, path);
    };
    m_folderWatch->start();

    // The category saves by itself a short while after typing stops.
    m_autoSave = std::make_unique<AutoSave>(
        AutoSave::Hooks{[this] { return busyForAutoSave(); }, [this] { return autoSaveNow(); }});
    connect(m_session.get(), &CategorySession::edited, m_autoSave.get(), &AutoSave::edited);
    connect(m_session.get(), &CategorySession::categorySaved, m_autoSave.get(), &AutoSave::saved);
    connect(m_session.get(), &CategorySession::backgroundSaveFinished, m_autoSave.get(), &AutoSave::backgroundFinished);
}

bool AppController::busyForAutoSave() const
{
    return m_inExit || m_run.startingUp() || m_run.emergencyExit() || m_run.movingCategories()
           || m_storage.savingCategory || m_session->loadingCategory() || m_session->editPending()
           || m_renameBox->isOpen() || m_freeform->freeformMode() || m_search->searchState() == 1
           || QApplication::activeModalWidget() || QApplication::activePopupWidget() || m_startUp->waitingForNotes();
}

AutoSave::SaveResult AppController::autoSaveNow()
{
    // The category is written off the window's thread; typing goes on meanwhile.
    using Start = CategorySession::BackgroundStart;
    const Start started = m_session->startBackgroundSave();
    if (started == Start::Failed)
        return AutoSave::SaveResult::Failed;
    // The column's own changes (names, colours) go with it; they ask no lock of the user.
    if (m_column.columnChanged && !m_run.emergencyExit()) {
        const QScopedValueRollback<bool> quiet(m_storage.saveErrorReported, true);
        m_columnController->saveColumn1();
    }
    return started == Start::Started ? AutoSave::SaveResult::Started : AutoSave::SaveResult::Saved;
}

void AppController::leaveSpecialModes()
{
    m_renameBox->finishIfOpen();
    m_window->designer().TurnMaximizeModeOff();
    if (m_freeform)
        m_freeform->leaveSpecialModes();
}

void AppController::raiseWindow(const QByteArray &activationToken)
{
    if (m_startUp->waitingForNotes())
        return; // the wait box is this copy's window until the notes are there
    if (m_tray)
        m_tray->raiseWindow(activationToken);
}

void AppController::toggleWindow(const QByteArray &activationToken)
{
    if (m_tray)
        m_tray->toggleWindow(activationToken);
}

void AppController::takeCurrentValues(TUser &u) const
{
    const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    const QRect monitor = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Where the platform reports no position (Wayland), the stored one stays as it is.
    if (platform::windowControls().positionKnown) {
        u.userFormPositionLeft = m_window->x();
        u.userFormPositionTop = m_window->y();
    }
    u.userZoomWindowHorizontal = zoomFromSize(m_window->width(), monitor.width());
    u.userZoomWindowVertical = zoomFromSize(m_window->height(), monitor.height());
    u.userColumn1.columnLastSelectedCategory = std::uint8_t(m_session->currentCategory());
    u.userColumn1.columnLastSelectedPage = std::uint8_t(m_window->tabs().tabIndex() + 1);
}

void AppController::saveUserData()
{
    lc::saveUserData(
        m_settings, dataFolder() + kUserFileName, [this](TUser &u) { takeCurrentValues(u); }, m_storage);
}

bool AppController::FormClose()
{
    if (!m_session)
        return true; // the window was never made
    try {
        m_columnController->saveColumn1();
        saveUserData();
        leaveSpecialModes();
        if (!m_session->SaveCategory(m_noQuestions ? CategorySession::SaveKind::Leaving
                                                   : CategorySession::SaveKind::Asked)
            && !m_run.emergencyExit() && !m_noQuestions) {
            // The edits could not be written: the program stays unless the user agrees; the
            // rescue copy holds them either way.
            if (!messages::confirmation(exitWithUnsavedQuestion(m_session->rescuePath())))
                return false;
            m_session->giveUpUnsavedEdits();
        }
    } catch (...) {
        trace::note(u"Exception in FormClose");
    }
    return true;
}

void AppController::ExitLeafcupboard()
{
    trace::Scope scope(u"ExitLeafcupboard");
    if (m_inExit)
        return;
    if (m_run.movingCategories()) {
        // Files are being swapped: the exit runs when the move has finished.
        m_exitWaiting = true;
        return;
    }
    m_inExit = true;
    try {
        // A swap of two categories that failed half-way can leave a category's only copy under
        // the rename name, so only an empty leftover is removed.
        const QString renameFile = dataFolder() + GetRenameFileName();
        if (fileops::exists(renameFile)) {
            if (QFileInfo(renameFile).size() == 0)
                fileops::remove(renameFile);
            else
                trace::note(QString(u"Kept the rename file, it holds data: " + renameFile));
        }
        m_startUp->stopTimers();
        if (!FormClose()) {
            m_inExit = false; // the user keeps the program with its unsaved edits
            return;
        }
        if (m_tray)
            m_tray->unregisterHotkey();
        m_exitRequested = true;
        Q_EMIT quitRequested();
    } catch (...) {
        messages::showBugReport(u"ExitLeafcupboard");
        m_inExit = false;
    }
}

void AppController::afterMove()
{
    if (std::exchange(m_exitWaiting, false)) {
        m_tray->dropWaitingMinimise();
        ExitLeafcupboard();
        return;
    }
    m_tray->runWaitingMinimise();
}

void AppController::Restart()
{
    trace::Scope scope(u"Restart");
    try {
        QApplication::setApplicationName(QStringLiteral("Larder Exit"));
        ExitLeafcupboard();
        if (!m_exitRequested)
            return;
        if (m_releaseInstance)
            m_releaseInstance();
        // The new copy keeps this copy's data folder.
        QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                {kDataFolderOption.toString(), QDir::cleanPath(dataFolder())});
    } catch (...) {
        messages::showBugReport(u"Restart");
    }
}

void AppController::NotfallExitNixSpeichern(bool showMessage)
{
    trace::Scope scope(u"NotfallExitNixSpeichern");
    m_run.setEmergencyExit();
    if (m_search)
        m_search->JvImageQuitSearchClick(); // a running search ends
    if (m_window)
        m_window->designer().TurnMaximizeModeOff();
    if (m_freeform)
        m_freeform->leaveSpecialModes(); // nothing is marked or saved any more
    m_settings.userDataChanged = false;
    // Nothing more goes into the notes folder, but the window's unsaved text is kept aside.
    const bool hadEdits = m_session && m_session->categoryChanged();
    QString rescued;
    if (hadEdits)
        rescued = m_session->rescueUnsaved();
    if (m_session)
        m_session->dropChangedFlag();
    m_column.columnChanged = false;
    showEmergencyExitMessage(showMessage, m_storage.saveErrorReported);
    if (hadEdits)
        messages::information(rescueMessage(rescued));
    if (m_inExit) {
        // The exit that is running writes nothing more now and ends the program.
        return;
    }
    ExitLeafcupboard();
}

void AppController::leaveWithoutQuestions()
{
    trace::Scope scope(u"leaveWithoutQuestions");
    m_noQuestions = true;
    // An open dialog runs an event loop of its own: it is cancelled, and the exit runs once the
    // code that opened it has gone on.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->close();
        QTimer::singleShot(0, this, &AppController::leaveWithoutQuestions);
        return;
    }
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // A save of the program's own in flight ends first; the exit's save comes after it.
    if (m_session)
        m_session->finishSaveInFlight();
    if (m_run.movingCategories() || (m_storage.savingCategory)) {
        QTimer::singleShot(50, this, &AppController::leaveWithoutQuestions);
        return;
    }
    if (!m_session) {
        m_exitRequested = true;
        Q_EMIT quitRequested();
        return;
    }
    ExitLeafcupboard();
}

void AppController::saveForSessionEnd()
{
    trace::Scope scope(u"saveForSessionEnd");
    if (m_session)
        m_session->finishSaveInFlight();
    if (!m_session || m_inExit || m_run.emergencyExit() || m_run.movingCategories() || m_storage.savingCategory)
        return;
    const QScopedValueRollback<bool> quiet(m_noQuestions, true);
    const QScopedValueRollback<bool> reported(m_storage.saveErrorReported, true);
    m_renameBox->finishIfOpen();
    m_session->SaveCategory(CategorySession::SaveKind::Leaving);
    m_columnController->saveColumn1();
    saveUserData();
}

void AppController::saveAtSuddenEnd()
{
    if (!m_session || m_exitRequested || m_run.emergencyExit())
        return;
    // No dialog can be shown any more: every message goes to the error output.
    Seams silent = seams();
    silent.messages = nullptr;
    installSeams(std::move(silent));
    // A save of the program's own in flight ends first; one of the window's own is under way.
    m_session->finishSaveInFlight();
    if (m_storage.savingCategory)
        return;
    m_noQuestions = true;
    m_storage.saveErrorReported = true;
    try {
        m_session->SaveCategory(CategorySession::SaveKind::Leaving);
        m_columnController->saveColumn1();
    } catch (...) {
        m_session->rescueUnsaved();
    }
    // The process ends without taking the controller down: the version of this save gets its
    // moment here.
    if (m_versions)
        m_versions->waitForWrites(kVersionWritesAtExitMs);
}

bool AppController::handleCloseRequest()
{
    if (!m_exitRequested)
        ExitLeafcupboard();
    return m_exitRequested;
}

} // namespace lc::shell
