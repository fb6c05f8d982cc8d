#include "CategorySession.h"

#include "CategoryButton.h"
#include "MainWindow.h"
#include "OtherCopyMerge.h"
#include "RescueCopies.h"
#include "RunState.h"

#include "base/MachineIdentity.h"
#include "base/Messages.h"
#include "base/Trace.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/LayoutValues.h"
#include "richtext/RichText.h"
#include "storage/BaseVersions.h"
#include "storage/CategoryFile.h"
#include "storage/CategoryMerge.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/ConflictCopies.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/GuardedSave.h"
#include "storage/RescueCopy.h"
#include "storage/StorageSession.h"
#include "storage/UserFile.h"
#include "storage/VersionStore.h"
#include "storage/WriteLocks.h"
#include "workspace/CategoryColumn.h"
#include "workspace/CategoryView.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/PlaceInCategory.h"
#include "workspace/UnbuiltPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTextDocument>

#include <algorithm>
#include <future>
#include <optional>
#include <utility>

namespace lc::shell {

// A save of the program's own: its version is collected a few pages at a time on the window's
// thread, then written on a worker thread.
struct CategorySession::BackgroundSave {
    quint64 id = 0;
    int category = 0;
    QString path;
    QString fileName;
    QString categoryName;
    DiskVersion known;
    // The edits counted when collecting began.
    quint64 generation = 0;
    int tabs = 0;
    CategoryDocument document;
    bool writing = false;
    std::future<UnattendedCategorySave> result;
};

namespace {

// How long one turn of collecting may keep the window's events waiting.
constexpr qint64 kCollectSliceNs = 3'000'000;

} // namespace

CategorySession::CategorySession(MainWindow &window, workspace::CategoryView &view, UserSettings &settings,
                                 ColumnTable &column, StorageSession &storage, DataFolderSetup &setup, RunState &run,
                                 RescueCopies &rescue)
    : m_window(window)
    , m_view(view)
    , m_settings(settings)
    , m_column(column)
    , m_storage(storage)
    , m_setup(setup)
    , m_run(run)
    , m_rescue(rescue)
    , m_bases(std::make_unique<BaseVersions>(machine::perMachineFolder(dataFolder()) + u"base/"))
    , m_otherCopies(std::make_unique<OtherCopyMerge>(*this))
{
    m_storage.bases = m_bases.get();
    m_locks = std::make_unique<WriteLocks>(
        LockState{m_categoryChanged, m_column.columnChanged, m_categoryTimestamp, m_column.columnTimestamp},
        LockHooks{[this] { return getCategoryFileAndPath(); },
                  [this] { return m_setup.columnFilePath(); },
                  [this] { ReloadAndRestoreCategory(); },
                  [this] {
                      if (m_reloadColumn)
                          m_reloadColumn();
                  },
                  [] { QApplication::beep(); },
                  {},
                  [this] { displaySaveButton(); },
                  [this] {
                      if (m_saveColumn)
                          m_saveColumn();
                  }});
    m_storage.unlockCategory = [this](const QString &) { m_locks->UNlockActualCategory(); };
    m_storage.asCollected = [this](const CategoryDocument &document) { return m_otherCopies->asCollected(document); };
    // A file another copy changed is merged into the window, never loaded over its edits.
    m_locks->setCategoryChangeHooks(
        [this] {
            // This copy's own save in flight is no other copy's change.
            finishSaveInFlight();
            return !unchangedSince(getCategoryFileAndPath(), m_categoryVersion);
        },
        [this] { return m_otherCopies->mergeChangedFileIntoWindow(); });
    m_locks->setColumnChangeHook([this] {
        return m_column.columnVersion.known ? !unchangedSince(m_setup.columnFilePath(), m_column.columnVersion)
                                            : m_locks->columnTimestampChangedByTime();
    });

    m_tmrHideSavingImage.setSingleShot(true);
    m_tmrHideSavingImage.setInterval(workspace::SaveButtonState::kSavingMilliseconds);
    connect(&m_tmrHideSavingImage, &QTimer::timeout, this, [this] {
        m_saveButton.tmrHideSavingImageOnTimer();
        showSaveButtonState();
    });
    connect(&m_window.notebook(), &workspace::Notebook::elementChanged, this, &CategorySession::ctlOnChangeSaveTest);
}

CategorySession::~CategorySession()
{
    if (m_inFlight && m_inFlight->result.valid())
        m_inFlight->result.wait();
    m_storage.unlockCategory = nullptr;
    m_storage.asCollected = nullptr;
    if (m_storage.bases == m_bases.get())
        m_storage.bases = nullptr;
}

void CategorySession::setColumnHooks(std::function<void()> reloadColumn, std::function<void()> saveColumn)
{
    m_reloadColumn = std::move(reloadColumn);
    m_saveColumn = std::move(saveColumn);
}

void CategorySession::setCurrentCategory(int n)
{
    finishSaveInFlight();
    m_currentCategory = n;
    m_window.setCurrentCategory(n);
}

QString CategorySession::getCategoryFileAndPath() const
{
    return dataFolder() + categoryFileName(m_currentCategory);
}

QString CategorySession::getCategoryName() const
{
    return m_column.column.columnCategories[std::size_t(m_currentCategory - 1)].categoryName;
}

void CategorySession::LoadCategory(CategoryReadAhead *readAhead)
{
    trace::Scope scope(u"LoadCategory");
    finishSaveInFlight();
    if (m_storage.savingCategory) {
        messages::showBugReportWithHead(u"Exception in LoadCategory: Already saving! ");
        m_storage.callEmergencyExit(true);
        return;
    }
    if (m_leaveSpecialModes)
        m_leaveSpecialModes();
    m_loadingCategory = true;
    const QString path = getCategoryFileAndPath();
    const QString name = categoryFileName(m_currentCategory);
    m_view.ClearWholeCategory();
    const CategoryLoadResult loaded = loadCategoryFile(path, m_run.firstStart() ? 1 : 10000, readAhead);
    m_categoryTimestamp = getFileTimestamp(path);
    if (loaded.state == RESULT_LOADSAVEOKAY)
        rememberCategoryFile(path, loaded.bytes, DiskVersion::of(path, loaded.bytes, loaded.stampBefore), false);
    else
        m_categoryVersion = {};
    switch (loaded.state) {
    case RESULT_LOADSAVEOKAY:
        m_view.showDocument(loaded.document);
        break;
    case RESULT_ERRORLOCKED:
        messages::error(loadLockedMessage(path));
        m_storage.callEmergencyExit(false);
        return;
    case RESULT_ERRORNOTEXISTS:
        createEmptyCategoryFile(path);
        break;
    default: {
        m_view.showDocument(loaded.document);
        const QString message = QStringLiteral("File \"%s\" containts a category in which some of your notes could "
                                               "have been saved!\r\n\r\nThis error has been found:\r\n%s");
        const bool moved = m_storage.askToRepairFile
                           && m_storage.askToRepairFile(path, name, QStringLiteral("Category"), loaded.state, message);
        if (!moved) {
            if (!m_storage.askToRepairFile)
                m_storage.callEmergencyExit(true);
            return;
        }
        createEmptyCategoryFile(path);
        break;
    }
    }
    finishCategoryLoad();
    m_categoryChanged = false;
    m_loadingCategory = false;
    Q_EMIT categoryFileInStep(path);
}

void CategorySession::createEmptyCategoryFile(const QString &path)
{
    finishSaveInFlight();
    m_view.ClearWholeCategory();
    m_view.makeCategoryDesignTWO_PAGES_SQUARES_BIG();
    m_categoryTimestamp = m_setup.createEmptyCategoryFile(path);
    rememberCategoryFileAsItIs(path);
    m_settings.user.userColumn1.columnLastSelectedPage = 1;
    hideSaveButton();
    Q_EMIT categoryFileInStep(path);
}

void CategorySession::finishCategoryLoad()
{
    m_window.putSearchBoxFirstInTabOrder();
    workspace::Notebook &notebook = m_window.notebook();
    TabMapping &tabs = m_window.tabs();
    for (int t = 0; t < tabs.numberOfPages(); ++t) {
        const int page = tabs.tabToPage(t) + 1;
        for (int m = 1; m <= kMaxFields; ++m) {
            workspace::TextFieldElement *field = notebook.existingTextField(pagemodel::textFieldName(page, m));
            if (!field)
                break;
            field->document()->clearUndoRedoStacks();
        }
    }
    const int lastPage = m_settings.user.userColumn1.columnLastSelectedPage;
    tabs.selectTab(m_run.startingUp() && tabs.numberOfPages() >= lastPage ? lastPage - 1 : 0);
    m_window.showTabState();
    if (workspace::TextFieldElement *first = notebook.getFirstTextFieldOfPage(tabs.shownPage() + 1))
        first->setFocus();
    const QScopedValueRollback<bool> applying(m_window.applyingFonts, true);
    m_window.FormResizeOnlyFonts();
}

bool CategorySession::SaveCategory(SaveKind kind)
{
    trace::Scope scope(u"SaveCategory");
    finishSaveInFlight();
    if (!m_categoryChanged) {
        trace::note(u"Try SaveCategory...NOT Changed, Exit");
        Q_EMIT categorySaved();
        return true;
    }
    workspace::PageDesigner &designer = m_window.designer();
    QPointer<QWidget> maximized = designer.maximizeMode() ? designer.maximizedField() : nullptr;
    if (maximized)
        designer.TurnMaximizeModeOff();
    const CategoryDocument document = m_view.collectDocument(true);
    const QString path = getCategoryFileAndPath();
    const QString name = categoryFileName(m_currentCategory);
    // The user's save asks again every time it fails; a save of the program's own asks nothing
    // (its failure shows on the Save button and is told at the user's next save).
    if (kind == SaveKind::Asked)
        m_storage.saveErrorReported = false;
    const QScopedValueRollback<bool> quiet(m_storage.saveErrorReported,
                                           kind == SaveKind::Asked ? false : true);
    // Only the user's save may end the program over a file error: a save of the program's own
    // keeps the window and its edits, and the next save of the user's meets the error.
    bool exitWanted = false;
    std::function<void(bool)> emergencyExit = m_storage.emergencyExit;
    if (kind != SaveKind::Asked)
        m_storage.emergencyExit = [&exitWanted](bool) { exitWanted = true; };
    // Never over a file this copy did not read: a version another copy wrote is merged first.
    const GuardedCategorySave saved =
        saveCategoryGuarded(path, document, getCategoryName(), m_bases->base(name), m_categoryVersion, m_storage);
    m_storage.emergencyExit = std::move(emergencyExit);
    if (saved.outcome == SaveOutcome::Saved) {
        m_categoryTimestamp = getFileTimestamp(path);
        rememberCategoryFile(path, saved.written, saved.version, true);
        m_saveFailed = false;
        hideSaveButton();
        Q_EMIT categoryFileInStep(path);
        if (saved.found == FoundOnDisk::Changed && !(saved.merged == document))
            m_otherCopies->showMergedDocument(saved.merged);
        if (!saved.conflictCopy.isEmpty())
            messages::information(categoryConflictMessage(saved, getCategoryName(), m_currentCategory));
    } else if (saved.found == FoundOnDisk::OtherCategory) {
        maximized = nullptr;
        m_otherCopies->keepWindowVersionOfMovedCategory(saved.conflictCopy, saved.theirCategoryName);
    } else if (m_categoryChanged && !m_run.emergencyExit()) {
        // A version another copy wrote could not be kept aside, so nothing was written: the user
        // hears of it at once when the save was theirs.
        if (saved.conflictCopyFailed && kind == SaveKind::Asked)
            messages::information(conflictCopyFailedMessage(saved, getCategoryName(), m_currentCategory, dataFolder()));
        rescueAfterFailedSave(document);
        if (kind == SaveKind::Asked)
            messages::information(rescueMessage(rescuePath()));
    }
    if (maximized && !m_run.emergencyExit())
        designer.MaximizeFieldToFullScreen(qobject_cast<workspace::TextFieldElement *>(maximized.data()));
    if (!m_categoryChanged)
        Q_EMIT categorySaved();
    return !m_categoryChanged;
}

void CategorySession::rescueAfterFailedSave(const CategoryDocument &document)
{
    // The file could not be written: the text goes where it can be brought back from.
    m_rescue.keep(m_currentCategory, document, getCategoryName());
    m_saveFailed = true;
    showSaveButtonState();
    trace::note(u"Save failed");
}

CategorySession::BackgroundStart CategorySession::startBackgroundSave()
{
    finishSaveInFlight();
    if (!m_categoryChanged) {
        Q_EMIT categorySaved();
        return BackgroundStart::NothingToSave;
    }
    // The full page view changes the field's place on the page: that save is done here.
    if (m_window.designer().maximizeMode())
        return SaveCategory(SaveKind::Automatic) ? BackgroundStart::Saved : BackgroundStart::Failed;
    trace::Scope scope(u"startBackgroundSave");
    auto job = std::make_unique<BackgroundSave>();
    job->id = ++m_backgroundSaves;
    job->category = m_currentCategory;
    job->path = getCategoryFileAndPath();
    job->fileName = categoryFileName(m_currentCategory);
    job->categoryName = getCategoryName();
    job->known = m_categoryVersion;
    job->generation = m_editGeneration;
    job->tabs = m_window.tabs().numberOfPages();
    m_inFlight = std::move(job);
    // What watches the folder, the autosave and the exit see a save under way.
    m_storage.savingCategory = true;
    Q_EMIT saveStarted();
    collectForBackgroundSave(false);
    return BackgroundStart::Started;
}

void CategorySession::collectForBackgroundSave(bool all)
{
    // Pages are collected for a few milliseconds a turn; keys typed in between count as typed
    // meanwhile (the edit counter was read before the first page), so they stay unsaved even
    // where they went into a page collected after them. Whatever changes pages, tabs or the
    // layout takes the lock first, which collects the rest at once.
    BackgroundSave &job = *m_inFlight;
    if (m_window.designer().maximizeMode()) {
        // The full page view came on in between: this save is done here, the way SaveCategory does it.
        m_inFlight.reset();
        m_storage.savingCategory = false;
        const bool saved = SaveCategory(SaveKind::Automatic);
        Q_EMIT backgroundSaveFinished(saved, false);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    TabMapping &tabs = m_window.tabs();
    while (job.document.pages.size() < job.tabs && (all || clock.nsecsElapsed() < kCollectSliceNs)) {
        // Fields not edited since the last save give back what they wrote then.
        const int tab = int(job.document.pages.size());
        job.document.pages.append(m_view.collectPage(tabs.tabToPage(tab) + 1, true));
    }
    if (job.document.pages.size() < job.tabs) {
        QMetaObject::invokeMethod(
            this,
            [this, id = job.id] {
                if (m_inFlight && m_inFlight->id == id && !m_inFlight->writing)
                    collectForBackgroundSave(false);
            },
            Qt::QueuedConnection);
        return;
    }
    job.writing = true;
    const QString baseFolder = m_bases->folder();
    // What the save replaces is kept as a version by the worker, from the base this copy holds.
    VersionStore *versions = m_storage.versions;
    const std::optional<QByteArray> base = versions ? m_bases->base(job.fileName) : std::nullopt;
    const QString lastWrittenBy =
        versions && m_storage.whoLastWrote ? m_storage.whoLastWrote(job.path) : QString();
    job.result = std::async(std::launch::async, [this, id = job.id, path = job.path, fileName = job.fileName,
                                                 document = std::move(job.document), name = job.categoryName,
                                                 known = job.known, baseFolder, versions, base, lastWrittenBy]() {
        UnattendedCategorySave saved =
            saveCategoryIfUnchanged(path, document, name, known, versions, base, lastWrittenBy);
        // The base of the next merge goes to disk here too; the window's thread only remembers it.
        if (saved.outcome == SaveOutcome::Saved)
            BaseVersions::keepOnDisk(baseFolder, fileName, saved.written, saved.version);
        // Back to the window's thread; a wait there may have taken it already.
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                if (m_inFlight && m_inFlight->id == id)
                    finishSaveInFlight();
            },
            Qt::QueuedConnection);
        return saved;
    });
}

void CategorySession::finishSaveInFlight()
{
    if (!m_inFlight)
        return;
    if (!m_inFlight->writing && m_run.emergencyExit()) {
        // Nothing more is written; the edits go to the rescue copy.
        m_inFlight.reset();
        m_storage.savingCategory = false;
        return;
    }
    if (!m_inFlight->writing)
        collectForBackgroundSave(true);
    if (!m_inFlight)
        return; // done here instead
    std::unique_ptr<BackgroundSave> job = std::move(m_inFlight);
    m_storage.savingCategory = false;
    takeBackgroundResult(*job);
}

void CategorySession::takeBackgroundResult(BackgroundSave &job)
{
    trace::Scope scope(u"takeBackgroundResult");
    UnattendedCategorySave saved = job.result.get();
    // The worker could show nothing: its messages (a file error) are shown now.
    messages::showHeld(saved.messages);
    const bool editsPending = m_editGeneration != job.generation;
    if (saved.outcome == SaveOutcome::Saved) {
        m_categoryTimestamp = getFileTimestamp(job.path);
        // The worker kept it on disk already.
        rememberCategoryFile(job.path, saved.written, saved.version, false);
        m_saveFailed = false;
        Q_EMIT categoryFileInStep(job.path);
        if (!editsPending) {
            // The new file is writable: the lock is released as by every save.
            m_locks->releaseCategoryNote();
            hideSaveButton();
            Q_EMIT categorySaved();
        } else {
            // What was typed meanwhile is not in the file: this copy keeps the lock.
            setFileReadOnly(job.path, true);
            trace::note(u"Saved in the background; edits typed meanwhile wait for the next save");
        }
        Q_EMIT backgroundSaveFinished(true, editsPending);
        return;
    }
    if (m_run.emergencyExit() || !m_categoryChanged) {
        Q_EMIT backgroundSaveFinished(false, false);
        return;
    }
    if (saved.needsMerge) {
        // Another copy wrote the file: merged here, with what the window holds now.
        const bool done = SaveCategory(SaveKind::Automatic);
        Q_EMIT backgroundSaveFinished(done, false);
        return;
    }
    // Not written: the edits stay unsaved, and the window's version goes to the rescue copy.
    rescueAfterFailedSave(m_view.collectDocument(true));
    Q_EMIT backgroundSaveFinished(false, editsPending);
}

QString CategorySession::rescueUnsaved()
{
    finishSaveInFlight();
    if (!m_categoryChanged)
        return {};
    m_window.designer().TurnMaximizeModeOff();
    return m_rescue.keep(m_currentCategory, m_view.collectDocument(true), getCategoryName());
}

QString CategorySession::rescuePath() const
{
    return m_rescue.lastPath();
}

void CategorySession::giveUpUnsavedEdits()
{
    finishSaveInFlight();
    if (!m_categoryChanged)
        return;
    m_locks->UNlockActualCategory();
    m_saveFailed = false;
    hideSaveButton();
    Q_EMIT categorySaved();
}

void CategorySession::saveCommand()
{
    if (!m_run.movingCategories())
        SaveCategory();
}

void CategorySession::saveAsEdited()
{
    m_categoryChanged = true;
    SaveCategory();
}

void CategorySession::rememberFileAsSaved()
{
    const QString path = getCategoryFileAndPath();
    m_categoryTimestamp = getFileTimestamp(path);
    // Its time was set by this copy: neither the check before the next save nor the folder's
    // watch may take it for another copy's write.
    rememberCategoryFileAsItIs(path);
    Q_EMIT categoryFileInStep(path);
}

void CategorySession::changeWithoutEdit(const std::function<void()> &change)
{
    const QScopedValueRollback<bool> loading(m_loadingCategory, true);
    change();
}

void CategorySession::ReloadAndRestoreCategory()
{
    const int tab = m_window.tabs().tabIndex();
    LoadCategory();
    if (m_window.tabs().selectTab(tab))
        m_window.showTabState();
}

void CategorySession::reloadKeepingPlace()
{
    trace::Scope scope(u"reloadKeepingPlace");
    workspace::Notebook &notebook = m_window.notebook();
    workspace::PageDesigner &designer = m_window.designer();
    const QPointer<QWidget> focus = m_window.focusWidget();
    workspace::PlaceInCategory place = workspace::rememberPlace(notebook, focus);
    place.tab = m_window.tabs().tabIndex();
    if (designer.maximizeMode() && designer.maximizedField())
        place.maximizedField = designer.maximizedField()->objectName();
    LoadCategory();
    if (m_run.emergencyExit())
        return;
    TabMapping &tabs = m_window.tabs();
    if (tabs.selectTab(std::min(place.tab, tabs.numberOfPages() - 1)))
        m_window.showTabState();
    changeWithoutEdit([&] {
        if (!place.maximizedField.isEmpty())
            designer.MaximizeFieldToFullScreen(notebook.textField(place.maximizedField));
        if (!workspace::restorePlace(place, notebook) && focus && !notebook.isAncestorOf(focus))
            focus->setFocus(Qt::OtherFocusReason); // the search box, say: the load took the keyboard
    });
}

void CategorySession::CategorySelected(int n)
{
    trace::Scope scope(u"CategorySelected");
    if (m_run.movingCategories())
        return; // the move decides which category is current
    if (m_leaveSpecialModes)
        m_leaveSpecialModes();
    else
        m_window.designer().TurnMaximizeModeOff();
    n = categorycolumn::checkedCategory(n, m_currentCategory);
    if (n == m_currentCategory)
        return;
    m_window.notebook().clearFocusTracking();
    Q_EMIT categorySelecting();
    if (!SaveCategory() && !m_run.emergencyExit()) {
        // The edits could not be written: the other category is shown only with the user's
        // consent, and the edits are in the rescue copy either way.
        if (!messages::confirmation(switchWithUnsavedQuestion(rescuePath())))
            return;
        giveUpUnsavedEdits();
    }
    if (m_run.emergencyExit())
        return;
    setCurrentCategory(n);
    LoadCategory();
    m_settings.userDataChanged = true;
}

bool CategorySession::lockActualCategory()
{
    finishSaveInFlight();
    if (m_run.movingCategories()) {
        QApplication::beep();
        return false;
    }
    return m_locks->lockActualCategory();
}

bool CategorySession::lockBoth()
{
    finishSaveInFlight();
    if (m_run.movingCategories()) {
        QApplication::beep();
        return false;
    }
    return m_locks->lockBoth();
}

void CategorySession::beginMove()
{
    finishSaveInFlight();
    m_savesInMove = 0;
    m_unsavedBeforeMove = false;
    m_editRefusedInMove = false;
}

void CategorySession::saveDuringMove()
{
    if (m_savesInMove++ == 0) {
        SaveCategory();
        // A failed save leaves edits that exist only in the window; they are never given up.
        m_unsavedBeforeMove = m_categoryChanged;
        return;
    }
    // Edits refused during the move, or a step refused because a file changed elsewhere: the lock
    // the move took is given back and the file shown as it is; nothing of the window's is lost,
    // because whatever was there before the move was saved by the first save.
    const bool editRefused = std::exchange(m_editRefusedInMove, false);
    if ((editRefused || m_moveRefused) && !m_unsavedBeforeMove && !m_run.emergencyExit()) {
        m_locks->UNlockActualCategory();
        ReloadAndRestoreCategory();
        if (!m_categoryChanged)
            hideSaveButton();
        return;
    }
    SaveCategory();
}

void CategorySession::displaySaveButton()
{
    m_saveButton.displaySaveButton();
    m_categoryChanged = true;
    m_window.saveButton()->setGeometry(pagemodel::getControlBounds(m_window.layoutValues(), u"cbtSaveButton"));
    showSaveButtonState();
}

void CategorySession::hideSaveButton()
{
    m_saveButton.hideSaveButton();
    m_categoryChanged = false;
    showSaveButtonState();
}

void CategorySession::showSaveButtonState()
{
    CategoryButton *button = m_window.saveButton();
    // A failed save stays in sight until a save succeeds: the button says so and where the
    // text is kept.
    const bool failed = m_saveFailed && m_categoryChanged;
    button->setText(failed ? QStringLiteral("Not saved!") : m_saveButton.caption());
    button->setToolTip(failed ? rescueMessage(rescuePath()) : QString());
    if (m_saveButton.timerRunning())
        m_tmrHideSavingImage.start();
    else
        m_tmrHideSavingImage.stop();
    button->setVisible(m_saveButton.isVisible());
}

void CategorySession::ctlOnChangeSaveTest(QWidget *element)
{
    if (!m_loadingCategory)
        ++m_editGeneration;
    if (!m_loadingCategory && !m_run.startingUp() && !m_run.movingCategories())
        Q_EMIT edited();
    if (m_categoryChanged && !m_loadingCategory)
        m_locks->categoryEdited(); // the lock note's "last change", about once a minute
    m_changeTest.loadingCategory = m_loadingCategory;
    m_changeTest.applyingFonts = m_window.applyingFonts;
    m_changeTest.startingUp = m_run.startingUp();
    // During a move every edit asks, so that every edit is refused.
    m_changeTest.categoryChanged = !m_run.movingCategories() && (m_categoryChanged || m_lockPending);
    // The lock is taken after the edit has been processed: a refusal reloads the category,
    // which must not happen inside the control's own change notification.
    workspace::ctlOnChangeSaveTest(element, m_changeTest, [this] {
        if (m_run.movingCategories()) {
            refuseEditDuringMove();
            return false;
        }
        m_lockPending = true;
        QMetaObject::invokeMethod(this, &CategorySession::requestLock, Qt::QueuedConnection);
        return true;
    });
}

void CategorySession::refuseEditDuringMove()
{
    // The files are being swapped: the edit cannot be locked now, and the move's closing save
    // puts the file's content back over it.
    m_editRefusedInMove = true;
    QApplication::beep();
}

void CategorySession::requestLock()
{
    m_lockPending = false;
    if (m_categoryChanged || m_run.emergencyExit())
        return;
    if (m_run.movingCategories()) {
        refuseEditDuringMove();
        return;
    }
    m_locks->lockActualCategory();
}

void CategorySession::rememberCategoryFile(const QString &path, const QByteArray &bytes, const DiskVersion &version,
                                           bool keepNow)
{
    m_categoryVersion = version;
    // A base that was only read goes to disk with the next save: a run that only reads writes
    // nothing.
    m_bases->remember(QFileInfo(path).fileName(), bytes, version,
                      keepNow ? BaseVersions::Keep::Now : BaseVersions::Keep::Later);
}

void CategorySession::rememberCategoryFileAsItIs(const QString &path)
{
    QByteArray bytes;
    DiskVersion version;
    if (readFileVersion(path, &bytes, &version))
        rememberCategoryFile(path, bytes, version, false);
    else
        m_categoryVersion = {};
}

bool CategorySession::filesUnchangedForSwap(int a, int b)
{
    finishSaveInFlight();
    for (int position : {a, b}) {
        const QString path = dataFolder() + categoryFileName(position);
        DiskVersion seen = position == m_currentCategory ? m_categoryVersion
                                                         : m_bases->version(categoryFileName(position));
        if (!seen.known || unchangedSince(path, seen))
            continue;
        m_moveRefused = true;
        const TCategory &entry = m_column.column.columnCategories[std::size_t(position - 1)];
        messages::information(
            u"The category was not moved: the file of the category \"" + entry.categoryName + u"\" (position "
            + QString::number(position) + u") was changed on another computer since it was read here, and moving "
            + u"it now could put the wrong notes under a name. No file was changed.\r\n\r\nThe column and the "
            + u"category are now shown as they are on disk; you can move the category again.");
        return false;
    }
    return true;
}

void CategorySession::filesSwapped(int a, int b)
{
    m_bases->swap(categoryFileName(a), categoryFileName(b));
    if (m_storage.versions)
        m_storage.versions->swap(a, b);
    // The conflict copies go along too, or the versions window would list them with the
    // category that now holds the other position.
    for (const QString &name : swapConflictCopies(dataFolder(), a, b))
        trace::note(QString(u"Conflict copy renamed with its category: " + name));
}

} // namespace lc::shell
