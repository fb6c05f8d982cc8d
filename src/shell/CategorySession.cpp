#include "CategorySession.h"

#include "CategoryButton.h"
#include "MainWindow.h"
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
    m_storage.asCollected = [this](const CategoryDocument &document) { return asCollected(document); };
    // A file another copy changed is merged into the window, never loaded over its edits.
    m_locks->setCategoryChangeHooks(
        [this] {
            // This copy's own save in flight is no other copy's change.
            finishSaveInFlight();
            return !unchangedSince(getCategoryFileAndPath(), m_categoryVersion);
        },
                                    [this] { return mergeChangedFileIntoWindow(); });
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
            showMergedDocument(saved.merged);
        if (!saved.conflictCopy.isEmpty())
            messages::information(categoryConflictMessage(saved, getCategoryName(), m_currentCategory));
    } else if (saved.found == FoundOnDisk::OtherCategory) {
        maximized = nullptr;
        keepWindowVersionOfMovedCategory(saved.conflictCopy, saved.theirCategoryName);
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
    job.result = std::async(std::launch::async, [this, id = job.id, path = job.path, fileName = job.fileName,
                                                 document = std::move(job.document), name = job.categoryName,
                                                 known = job.known, baseFolder]() {
        UnattendedCategorySave saved = saveCategoryIfUnchanged(path, document, name, known);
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
    // Its time was set by this copy: the check before the next save must not take it for
    // another copy's write.
    rememberCategoryFileAsItIs(path);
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

namespace {

// Where the focus was, by tab position rather than notebook page: a reload numbers the pages in
// tab order again.
struct FocusPlace {
    int tab = -1;
    QString kind; // "Title", "de" or "rich"
    int field = 0;
    int caret = -1;
};

FocusPlace focusPlaceIn(const workspace::Notebook &notebook, const TabMapping &tabs)
{
    FocusPlace place;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !notebook.isAncestorOf(focus))
        return place;
    static const QRegularExpression names(QStringLiteral("^page(\\d+)(Title|de|rich)(\\d*)$"));
    const QRegularExpressionMatch match = names.match(focus->objectName());
    if (!match.hasMatch())
        return place;
    place.tab = tabs.notebookToTab(match.captured(1).toInt() - 1);
    place.kind = match.captured(2);
    place.field = match.captured(3).toInt();
    if (auto *text = qobject_cast<workspace::TextFieldElement *>(focus))
        place.caret = text->textCursor().position();
    else if (auto *line = qobject_cast<workspace::LineElement *>(focus))
        place.caret = line->cursorPosition();
    return place;
}

// The one text field in which mine differs from base (tab and field index), when nothing else
// differs: the edit that asked for the lock.
struct FieldAt {
    int tab = 0;
    int field = 0;
};

std::optional<FieldAt> onlyChangedField(const CategoryDocument &base, const CategoryDocument &mine)
{
    if (base.pages.size() != mine.pages.size() || base.markedEmpty != mine.markedEmpty)
        return std::nullopt;
    std::optional<FieldAt> found;
    for (qsizetype t = 0; t < base.pages.size(); ++t) {
        if (base.pages[t] == mine.pages[t])
            continue;
        CategoryPage a = base.pages[t];
        CategoryPage b = mine.pages[t];
        if (a.fields.size() != b.fields.size())
            return std::nullopt;
        for (qsizetype f = 0; f < a.fields.size(); ++f) {
            if (a.fields[f] == b.fields[f])
                continue;
            CategoryField fa = a.fields[f];
            fa.rtf = b.fields[f].rtf;
            fa.contentEmpty = b.fields[f].contentEmpty;
            if (!(fa == b.fields[f]) || found)
                return std::nullopt;
            found = FieldAt{int(t), int(f)};
        }
        a.fields.clear();
        b.fields.clear();
        if (!(a == b))
            return std::nullopt;
    }
    return found;
}

QString fieldText(const CategoryField &field)
{
    if (field.contentEmpty || field.rtf.isEmpty())
        return {};
    QTextDocument document;
    richtext::readRtf(field.rtf, &document);
    return document.toRawText();
}

// An edit of a text as the part between a common start and a common end.
struct TextEdit {
    QString before; // the text the edit was made in
    int prefix = 0;
    int suffix = 0;
    QString removed;
    QString inserted;
};

TextEdit textEdit(const QString &before, const QString &after)
{
    TextEdit edit;
    edit.before = before;
    const int most = int(qMin(before.size(), after.size()));
    while (edit.prefix < most && before[edit.prefix] == after[edit.prefix])
        ++edit.prefix;
    while (edit.suffix < most - edit.prefix
           && before[before.size() - 1 - edit.suffix] == after[after.size() - 1 - edit.suffix])
        ++edit.suffix;
    edit.removed = before.mid(edit.prefix, before.size() - edit.prefix - edit.suffix);
    edit.inserted = after.mid(edit.prefix, after.size() - edit.prefix - edit.suffix);
    return edit;
}

// Where the same edit goes in another version of the text, when the text around it is still
// there: typed at the end goes to the end (the start still the same), typed at the start goes to
// the start (the end still the same), else before the same end or after the same start. Nothing
// when the place cannot be told or the removed part is not there.
std::optional<int> placeOfEdit(const TextEdit &edit, const QString &other)
{
    const QString end = edit.before.right(edit.suffix);
    const QString start = edit.before.left(edit.prefix);
    std::optional<int> at;
    if (edit.suffix == 0) {
        if (other.startsWith(start))
            at = int(other.size() - edit.removed.size());
    } else if (edit.prefix == 0) {
        if (other.endsWith(end))
            at = 0;
    } else if (other.endsWith(end)) {
        at = int(other.size() - edit.suffix - edit.removed.size());
    } else if (other.startsWith(start)) {
        at = edit.prefix;
    }
    if (!at || *at < 0 || other.mid(*at, edit.removed.size()) != edit.removed)
        return std::nullopt;
    return at;
}

} // namespace

CategoryDocument CategorySession::asCollected(const CategoryDocument &document) const
{
    // As the window would give it back once shown: what a design hides, the caption in an empty
    // title. Versions compared with the window's must be alike where nobody changed anything.
    CategoryDocument shown = document;
    const pagemodel::LayoutValues &values = m_window.designer().layoutValues();
    for (CategoryPage &page : shown.pages) {
        if (std::optional<CategoryPage> built = workspace::pageAsBuilt(page, page.caption, values, true)) {
            page = std::move(*built);
        } else {
            // Content written by another program: the frame as shown, the content as stored.
            CategoryPage bare = page;
            for (CategoryField &field : bare.fields) {
                field.rtf.clear();
                field.contentEmpty = true;
            }
            if (std::optional<CategoryPage> frame = workspace::pageAsBuilt(bare, page.caption, values, true)) {
                for (qsizetype f = 0; f < frame->fields.size() && f < page.fields.size(); ++f) {
                    frame->fields[f].rtf = page.fields[f].rtf;
                    frame->fields[f].contentEmpty = page.fields[f].contentEmpty;
                }
                page = std::move(*frame);
            }
        }
    }
    return shown;
}

bool CategorySession::replayEditOnFileVersion(const CategoryDocument *base, const CategoryDocument &mine,
                                              const CategoryDocument &theirs)
{
    // Only the edits that asked for the lock: with older edits held, the merge decides.
    if (!base || m_categoryChanged)
        return false;
    const std::optional<FieldAt> at = onlyChangedField(*base, mine);
    if (!at || at->tab >= theirs.pages.size() || at->field >= theirs.pages[at->tab].fields.size()
        || !theirs.pages[at->tab].fields[at->field].inUse)
        return false;
    const TextEdit edit = textEdit(fieldText(base->pages[at->tab].fields[at->field]),
                                   fieldText(mine.pages[at->tab].fields[at->field]));
    const std::optional<int> place = placeOfEdit(edit, fieldText(theirs.pages[at->tab].fields[at->field]));
    if (!place)
        return false;
    showMergedDocument(theirs);
    TabMapping &tabs = m_window.tabs();
    workspace::TextFieldElement *field =
        m_window.notebook().textField(pagemodel::textFieldName(tabs.tabToPage(at->tab) + 1, at->field + 1));
    if (!field)
        return false;
    changeWithoutEdit([&] {
        QTextCursor cursor(field->document());
        cursor.setPosition(*place);
        cursor.setPosition(*place + int(edit.removed.size()), QTextCursor::KeepAnchor);
        cursor.insertText(edit.inserted);
        if (field->hasFocus() || !QApplication::focusWidget())
            field->setTextCursor(cursor);
    });
    return true;
}

void CategorySession::showMergedDocument(const CategoryDocument &document)
{
    workspace::Notebook &notebook = m_window.notebook();
    TabMapping &tabs = m_window.tabs();
    const int tab = tabs.tabIndex();
    const FocusPlace place = focusPlaceIn(notebook, tabs);
    {
        const QScopedValueRollback<bool> loading(m_loadingCategory, true);
        m_view.ClearWholeCategory();
        m_view.showDocument(document);
        finishCategoryLoad();
        if (tabs.selectTab(qMin(tab, tabs.numberOfPages() - 1)))
            m_window.showTabState();
    }
    if (place.tab < 0 || place.tab >= tabs.numberOfPages())
        return;
    const int page = tabs.tabToPage(place.tab) + 1;
    QWidget *target = nullptr;
    if (place.kind == u"Title")
        target = notebook.lineElement(pagemodel::titleLineName(page));
    else if (place.kind == u"de")
        target = notebook.lineElement(pagemodel::descriptionLineName(page, place.field));
    else
        target = notebook.textField(pagemodel::textFieldName(page, place.field));
    if (!target || !target->isVisibleTo(&m_window))
        return;
    target->setFocus();
    if (auto *text = qobject_cast<workspace::TextFieldElement *>(target)) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(qBound(0, place.caret, text->document()->characterCount() - 1));
        text->setTextCursor(cursor);
    } else if (auto *line = qobject_cast<workspace::LineElement *>(target)) {
        line->setCursorPosition(qBound(0, place.caret, int(line->text().size())));
    }
}

void CategorySession::keepWindowVersionOfMovedCategory(const QString &conflictCopy, const QString &theirName)
{
    GuardedCategorySave found;
    found.found = FoundOnDisk::OtherCategory;
    found.conflictCopy = conflictCopy;
    found.theirCategoryName = theirName;
    found.theirMachine = m_storage.whoLastWrote ? m_storage.whoLastWrote(getCategoryFileAndPath()) : QString();
    // The column may already name the category moved in: the window's came from its base.
    const QString shownName = knownCategoryName(m_bases->base(categoryFileName(m_currentCategory)), getCategoryName());
    if (conflictCopy.isEmpty()) {
        // Not kept anywhere else: the window keeps it, and the next save tries again.
        messages::information(otherCategoryMessage(found, shownName, m_currentCategory));
        return;
    }
    // This copy's lock belongs to a file that is no longer there; the one there now is not ours.
    m_categoryChanged = false;
    hideSaveButton();
    if (m_reloadColumn && !m_column.columnChanged)
        m_reloadColumn();
    ReloadAndRestoreCategory();
    messages::information(otherCategoryMessage(found, shownName, m_currentCategory));
}

bool CategorySession::mergeChangedFileIntoWindow()
{
    trace::Scope scope(u"mergeChangedFileIntoWindow");
    const QString path = getCategoryFileAndPath();
    if (saveInFlight()) {
        finishSaveInFlight();
        if (unchangedSince(path, m_categoryVersion))
            return true; // it was this copy's own save
    }
    const QString name = categoryFileName(m_currentCategory);
    QByteArray theirBytes;
    DiskVersion theirVersion;
    if (!readFileVersion(path, &theirBytes, &theirVersion))
        return false; // unreadable now: the edit waits, nothing is lost from the window
    const CategoryDocument mine = m_view.collectDocument(true);
    if (!theirVersion.exists) {
        // Gone elsewhere: the window's category is written anew by the next save.
        m_categoryVersion = theirVersion;
        m_categoryTimestamp = -1;
        return true;
    }
    CategoryParseResult theirs = parseCategoryFileBytes(theirBytes);
    theirs.document = asCollected(theirs.document);
    const std::optional<QByteArray> baseBytes = m_bases->base(name);
    std::optional<CategoryDocument> base;
    if (baseBytes) {
        const CategoryParseResult parsedBase = parseCategoryFileBytes(*baseBytes);
        if (parsedBase.state == RESULT_LOADSAVEOKAY)
            base = asCollected(parsedBase.document);
    }
    GuardedCategorySave report;
    report.found = FoundOnDisk::Changed;
    report.theirMachine = m_storage.whoLastWrote ? m_storage.whoLastWrote(path) : QString();
    report.theirTime = fileops::lastModified(path).value_or(QDateTime()).toLocalTime();
    CategoryDocument merged = mine;
    bool keepTheirs = false;
    if (theirs.state != RESULT_LOADSAVEOKAY) {
        keepTheirs = true; // not readable as a category: the window's version stays whole
    } else {
        if (!holdsSameCategory(base, mine, theirs.document, categoryNameInFile(theirBytes).value_or(QString()),
                               knownCategoryName(baseBytes, getCategoryName()))) {
            const QString copy =
                writeConflictCopy(path, serializeCategory(mine, knownCategoryName(baseBytes, getCategoryName())),
                                  QDateTime::currentDateTime(), machine::machineName());
            keepWindowVersionOfMovedCategory(copy, categoryNameInFile(theirBytes).value_or(QString()));
            return false;
        }
        // The usual case on one shared folder: the window held nothing unsaved, the keystroke
        // that asks for the lock meets a version another copy saved. It goes into that version
        // where it was typed.
        if (replayEditOnFileVersion(base ? &*base : nullptr, mine, theirs.document)) {
            m_categoryTimestamp = getFileTimestamp(path);
            rememberCategoryFile(path, theirBytes, theirVersion, true);
            return true;
        }
        const CategoryMergeResult merge = mergeCategories(base.value_or(CategoryDocument{}), mine, theirs.document);
        merged = merge.merged;
        keepTheirs = merge.hasConflicts();
        for (int tab : merge.conflictPagesTheirs) {
            if (tab >= 1 && tab <= theirs.document.pages.size())
                report.conflictPages << theirs.document.pages[tab - 1].caption;
        }
    }
    if (keepTheirs) {
        report.conflictCopy =
            writeConflictCopy(path, theirBytes, report.theirTime, machineForMessage(report.theirMachine));
        if (report.conflictCopy.isEmpty())
            return false; // the other version would be in no file of its own: nothing changes yet
    }
    // The file's version is now the base: the window holds it merged with this copy's edits.
    m_categoryTimestamp = getFileTimestamp(path);
    rememberCategoryFile(path, theirBytes, theirVersion, true);
    if (!(merged == mine))
        showMergedDocument(merged);
    if (keepTheirs)
        messages::information(categoryConflictMessage(report, getCategoryName(), m_currentCategory));
    return true;
}

bool CategorySession::mergeConflictCopy(const ConflictCopy &copy, const QString &copyPath)
{
    finishSaveInFlight();
    // This program's own copies hold what could not be merged; only a sync engine's are tried.
    if (copy.categoryPosition < 1 || copy.categoryPosition > 20 || copy.maker == ConflictMaker::ThisProgram)
        return false;
    const int position = copy.categoryPosition;
    // Unsaved edits are merged by their own save; the copy is told about meanwhile.
    if (position == m_currentCategory && (m_categoryChanged || m_lockPending || m_loadingCategory))
        return false;
    const QString name = categoryFileName(position);
    const QString path = dataFolder() + name;
    if (fileops::isReadOnly(path))
        return false; // another copy is editing it
    QList<QByteArray> candidates;
    for (const std::optional<QByteArray> &known : {m_bases->base(name), m_bases->earlier(name)}) {
        if (known)
            candidates << *known;
    }
    QByteArray fileBytes;
    DiskVersion fileVersion;
    if (candidates.isEmpty() || !readFileVersion(path, &fileBytes, &fileVersion) || !fileVersion.exists)
        return false;
    const std::optional<QByteArray> copyBytes = fileops::readAll(copyPath);
    if (!copyBytes)
        return false;
    const std::optional<CategoryDocument> merged =
        mergeConflictCopyOnto(fileBytes, *copyBytes, candidates, m_storage.asCollected);
    if (!merged)
        return false;
    trace::Scope scope(u"mergeConflictCopy");
    const QString categoryName = m_column.column.columnCategories[std::size_t(position - 1)].categoryName;
    const std::optional<QByteArray> fileBase = fileBytes;
    const GuardedCategorySave saved =
        saveCategoryGuarded(path, *merged, categoryName, fileBase, fileVersion, m_storage);
    if (saved.outcome != SaveOutcome::Saved)
        return false;
    m_bases->remember(name, saved.written, saved.version);
    if (position == m_currentCategory)
        reloadKeepingPlace();
    messages::information(conflictCopyMergedMessage(copyPath, categoryName, position));
    // Changed once more while merging: what collided then is in a copy of its own.
    if (!saved.conflictCopy.isEmpty())
        messages::information(categoryConflictMessage(saved, categoryName, position));
    return true;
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

bool CategorySession::keepOtherVersionBeforeReplace()
{
    finishSaveInFlight();
    const QString path = getCategoryFileAndPath();
    DiskVersion seen = m_categoryVersion;
    if (!seen.known || unchangedSince(path, seen))
        return true;
    QByteArray theirBytes;
    DiskVersion theirVersion;
    if (!readFileVersion(path, &theirBytes, &theirVersion))
        return false;
    if (!theirVersion.exists)
        return true; // nothing there to keep
    const QString machine = machineForMessage(m_storage.whoLastWrote ? m_storage.whoLastWrote(path) : QString());
    const QDateTime when = fileops::lastModified(path).value_or(QDateTime::currentDateTime()).toLocalTime();
    const QString copy = writeConflictCopy(path, theirBytes, when, machine);
    if (copy.isEmpty()) {
        messages::error(u"The category "" + getCategoryName() + u"" was changed on " + machine
                        + u" since it was read here, and that version could not be kept in a file of its own in "
                        + dataFolder() + u". The category was not replaced; nothing was written.");
        return false;
    }
    messages::information(u"The category "" + getCategoryName() + u"" (position "
                          + QString::number(m_currentCategory) + u") was changed on " + machine
                          + u" since it was read here. It is replaced by the pasted category as you asked; the "
                          + u"version from " + machine + u" is kept whole in this file:\r\n" + copy);
    return true;
}

void CategorySession::filesSwapped(int a, int b)
{
    m_bases->swap(categoryFileName(a), categoryFileName(b));
}

} // namespace lc::shell
