#include "StartUp.h"

#include "AppContext.h"
#include "AppInfo.h"
#include "Artwork.h"
#include "CategorySession.h"
#include "HintTimings.h"
#include "Localisation.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "NotesWaitBox.h"
#include "RunState.h"
#include "WelcomeBox.h"

#include "base/Messages.h"
#include "base/Trace.h"
#include "pagemodel/LayoutValues.h"
#include "pagemodel/Rounding.h"
#include "pagemodel/WindowBehaviour.h"
#include "platform/WindowHints.h"
#include "storage/CategoryReadAhead.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/LeftoverTempFiles.h"
#include "storage/RescueCopy.h"
#include "storage/LockNoteFile.h"
#include "storage/StorageSession.h"
#include "storage/SyncedFolder.h"
#include "storage/UserFile.h"
#include "workspace/CategoryView.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScreen>

namespace lc::shell {

namespace {

// Shorter than the shortest whole category file (the five lines of an empty one): the load will
// wait for it.
constexpr qint64 kShortestCategoryFile = 64;

} // namespace

StartUp::StartUp(const QStringList &arguments, RunState &run, UserSettings &settings, StorageSession &storage,
                 Hooks hooks)
    : m_arguments(arguments)
    , m_run(run)
    , m_settings(settings)
    , m_storage(storage)
    , m_hooks(std::move(hooks))
{
    m_tmrAnwendungsStart.setSingleShot(true);
    m_tmrAnwendungsStart.setInterval(1);
    connect(&m_tmrAnwendungsStart, &QTimer::timeout, this, &StartUp::tmrAnwendungsStartOnTimer);
    m_tmrAnwendungStartOneSecond.setSingleShot(true);
    m_tmrAnwendungStartOneSecond.setInterval(1000);
    connect(&m_tmrAnwendungStartOneSecond, &QTimer::timeout, this, &StartUp::tmrAnwendungStartOneSecondTimer);
}

StartUp::~StartUp() = default;

void StartUp::CreateParams(const std::function<void()> &createWindow)
{
    trace::Scope scope(u"CreateParams");
    m_run.setStartingUp(true);
    // Before any widget exists: putting the hint timing into the style later re-polishes them all.
    installHintTimings();
    installRepairQuestion(m_storage);
    DataFolderHooks hooks;
    hooks.applyUserData = [this](UserSettings &) {
        applyUserDataConfiguration();
        applyUserDataLayout(true);
    };
    hooks.takeCurrentValues = m_hooks.takeCurrentValues;
    hooks.clearChangedFlags = m_hooks.clearChangedFlags;
    hooks.waitForNotes = [this](const SyncEngineFound &engine) {
        const QScopedValueRollback<bool> waiting(m_waitingForNotes, true);
        return waitForNotesToArrive(dataFolder(), engine.engine);
    };
    m_setup = std::make_unique<DataFolderSetup>(dataFolder(), m_storage, m_settings, hooks);
    m_setup->loadUserDataCreateParams();
    m_userDataReadFailed = m_setup->userDataReadFailed();
    // The category the first start-up step loads, unless the settings are yet to be repaired or
    // made: reading and parsing it takes milliseconds the window's construction can cover.
    if (!m_userDataReadFailed) {
        m_categoryReadAhead = std::make_unique<CategoryReadAhead>();
        m_categoryReadAhead->start(dataFolder() + categoryFileName(startCategory()));
    }
    createWindow();
}

void StartUp::attach(AppContext &context)
{
    m_context = &context;
}

void StartUp::FormCreate()
{
    trace::Scope scope(u"FormCreate");
    MainWindow &window = m_context->window;
    window.setWindowTitle(kMainWindowCaption.toString());
    if (m_userDataReadFailed) {
        // A missing file is the first start; a damaged one is offered for repair.
        m_setup->loadUserData();
        m_run.setFirstStart(m_setup->firstStart());
    }
    if (m_run.emergencyExit())
        return;
    applyUserDataConfiguration();
    applyUserDataLayout(true);
    if (m_hooks.loadColumn)
        m_hooks.loadColumn();
    m_tmrAnwendungsStart.start();
}

void StartUp::applyUserDataConfiguration()
{
    MainWindow &window = m_context->window;
    TUser &u = m_settings.user;
    QScreen *screen = QGuiApplication::screenAt(QPoint(u.userFormPositionLeft, u.userFormPositionTop));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect monitor = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect desktop = screen ? screen->virtualGeometry() : monitor;

    // A size larger than the screen (the settings edited, or written on a larger screen) is
    // taken as the whole screen, and saved so.
    for (std::int32_t *zoom : {&u.userZoomWindowHorizontal, &u.userZoomWindowVertical}) {
        if (*zoom > pagemodel::kMaxWindowZoom) {
            *zoom = pagemodel::kMaxWindowZoom;
            m_settings.userDataChanged = true;
        }
    }
    const int width =
        pagemodel::windowLengthOnScreen(u.userZoomWindowHorizontal, monitor.width(), pagemodel::kMinimumWindowWidth);
    const int height =
        pagemodel::windowLengthOnScreen(u.userZoomWindowVertical, monitor.height(), pagemodel::kMinimumWindowHeight);
    int left = u.userFormPositionLeft;
    int top = u.userFormPositionTop;
    if (left > desktop.right() + 1 - 40 || left + width < desktop.left() + 10) {
        left = monitor.left() + (u.userZoomWindowHorizontal == 10000 ? 0 : 20);
        u.userFormPositionLeft = left;
        m_settings.userDataChanged = true;
    }
    if (top > desktop.bottom() + 1 - 40 || top + height < desktop.top() + 10) {
        top = monitor.top() + (u.userZoomWindowVertical == 10000 ? 0 : 20);
        u.userFormPositionTop = top;
        m_settings.userDataChanged = true;
    }
    window.setGeometry(left, top, width, height);
    setTopmost(&window, u.userWindowStayOnTop);
    // The red symbol only where the window can really stay on top.
    window.setStayOnTopShown(u.userWindowStayOnTop && platform::windowControls().stayOnTop);
    window.setWindowTitle(u.userStartOneInstance ? kMainWindowCaption.toString()
                                                 : QStringLiteral("Leafcupboard Organizer"));
    if (m_hooks.registerHotkey)
        m_hooks.registerHotkey(u.userHotkey);
    m_context->session.setCurrentCategory(startCategory());
}

int StartUp::startCategory() const
{
    return qBound(1, int(m_settings.user.userColumn1.columnLastSelectedCategory), 20);
}

void StartUp::applyUserDataLayout(bool fromFormCreate)
{
    MainWindow &window = m_context->window;
    FontSettings fonts;
    fonts.mainFont = m_settings.user.userFontMain;
    fonts.textFields = m_settings.user.userFontSizeTextFields;
    fonts.descriptions = m_settings.user.userFontSizeDecriptions;
    fonts.categoryButtons = m_settings.user.userFontSizeCategoryButtons;
    fonts.pageTabs = m_settings.user.userFontSizePageTabs;
    fonts.wordWrap = m_settings.user.userWordWrap;
    window.setFontSettings(fonts);
    const QScopedValueRollback<bool> applying(window.applyingFonts, true);
    window.applyUserDataLayout(fromFormCreate);
}

void StartUp::stopTimers()
{
    m_tmrAnwendungsStart.stop();
    m_tmrAnwendungStartOneSecond.stop();
}

void StartUp::tmrAnwendungsStartOnTimer()
{
    trace::Scope scope(u"tmrAnwendungsStartOnTimer");
    m_tmrAnwendungsStart.stop();
    MainWindow &window = m_context->window;
    window.move(m_settings.user.userFormPositionLeft, m_settings.user.userFormPositionTop);
    if (!fileops::exists(dataFolder() + QStringLiteral("01-20-Category.lcw"))
        && fileops::exists(dataFolder() + QStringLiteral("01 Site.ic3"))) {
        messages::error(QStringLiteral("Very old Leafcupboard Database found! - Migration is NOT possible, sorry - "
                                       "Please use Leafcupboard Professional for the import. Exiting Leafcupboard "
                                       "Lite now!"));
        Q_EMIT quitRequested();
        return;
    }
    bool putBack = takeLeftoverTempFiles();
    if (m_hooks.offerRescueCopies && m_hooks.offerRescueCopies())
        putBack = true;
    if (putBack)
        m_categoryReadAhead.reset(); // a category file was put back: read again
    if (!m_arguments.isEmpty() && m_arguments.first() == u"-m")
        m_run.setStartHidden(true);
    // A category file that is missing or holds less than a whole category is waited for (another
    // copy may be writing it): the window is up meanwhile, the notice over it says what for.
    const std::optional<fileops::FileStamp> stamp = fileops::stamp(m_context->session.getCategoryFileAndPath());
    if (!m_run.startHidden() && !m_run.firstStart() && (!stamp || stamp->size < kShortestCategoryFile))
        window.showBeforeItsText();
    m_context->session.LoadCategory(m_categoryReadAhead.get());
    m_categoryReadAhead.reset();
    if (m_run.emergencyExit())
        return;
    if (!m_run.startHidden())
        window.showBeforeItsText();
    // The program's picture (built into the executable) comes after the window is up: decoding
    // it and handing it to the window system is work the first appearance need not wait for.
    QIcon programIcon;
    programIcon.addFile(QStringLiteral(":/icons/leafcupboard-lite-48.png"));
    programIcon.addFile(QStringLiteral(":/icons/leafcupboard-lite-256.png"));
    QApplication::setWindowIcon(programIcon);
    m_tmrAnwendungStartOneSecond.start();
}

bool StartUp::takeLeftoverTempFiles()
{
    trace::Scope scope(u"takeLeftoverTempFiles");
    bool restored = false;
    for (const LeftoverTempFile &leftover : findLeftoverTempFiles(dataFolder(), QDateTime::currentDateTime())) {
        if (leftover.action == LeftoverTempFile::Action::Remove) {
            fileops::remove(leftover.path);
            trace::note(QString(u"Removed a leftover temporary file: " + leftover.path));
            continue;
        }
        const int position = QFileInfo(leftover.categoryFile).fileName().mid(3, 2).toInt();
        if (messages::confirmation(leftoverQuestion(leftover, position))) {
            const QString kept = restoreLeftover(leftover, rescueFolder());
            if (kept.isEmpty())
                messages::error(u"The newer version could not be put in place. It stays in this file:\r\n"
                                + leftover.path);
            restored = restored || !kept.isEmpty();
            continue;
        }
        // Declined: the newer version leaves the notes folder but is not thrown away.
        const std::optional<QByteArray> bytes = fileops::readAll(leftover.path);
        const QString kept = rescueFolder() + u'/'
                             + rescueCopyName(QFileInfo(leftover.categoryFile).fileName(), leftover.modified);
        if (bytes && (fileops::exists(rescueFolder()) || fileops::makeFolder(rescueFolder()))
            && fileops::writeFile(kept, *bytes, true)) {
            fileops::remove(leftover.path);
            // The user chose: it is not offered again as a rescue copy.
            declineRescueCopy(rescueFolder(), QFileInfo(kept).fileName());
            messages::information(u"The newer version is kept in this file:\r\n" + kept);
        }
    }
    return restored;
}

void StartUp::tmrAnwendungStartOneSecondTimer()
{
    trace::Scope scope(u"tmrAnwendungStartOneSecondTimer");
    m_tmrAnwendungStartOneSecond.stop();
    MainWindow &window = m_context->window;
    if (m_hooks.internationalize)
        m_hooks.internationalize();
    else
        for (const QString &message : internationalizationMessages())
            messages::error(message);
    if (m_hooks.enableDrops)
        m_hooks.enableDrops();
    setApplicationHintLook(kStartHintLook);
    if (m_run.firstStart()) {
        if (m_hooks.registerHotkey)
            m_hooks.registerHotkey(12); // F11
        // A word to try the search with at once.
        window.searchBox()->setText(QStringLiteral("find"));
        window.startSearchIcon()->setActive(true);
        copyBasicTutorialSentences();
        showWelcomeBox(&window);
        m_settings.userDataChanged = true;
    }
    // Locks this machine left when a copy ended without saving: the process that held them is
    // gone, so they are nobody's. (An edit before this runs clears its own category's lock.)
    if (const int cleared = locknote::clearStaleOwnLocksIn(dataFolder()))
        trace::note(QStringLiteral("Cleared %1 stale lock(s) of this machine").arg(cleared));
    m_run.setStartingUp(false);
    window.startingUp = false;
    try {
        const QString congruency = congruencyCheck(kVersionText, congruencyName(kInterfaceLanguage));
        if (!congruency.isEmpty())
            messages::error(congruency);
    } catch (...) {
        messages::error(QStringLiteral("ERROR: The Congruency language is DIFFERENT to the Main language!"));
    }
    if (m_run.startHidden() && m_settings.user.userShowInstance == TASKBAR) {
        window.showMinimized();
        m_run.setStartHidden(false);
    }
}

void StartUp::copyBasicTutorialSentences()
{
    MainWindow &window = m_context->window;
    TabMapping &tabs = window.tabs();
    workspace::Notebook &notebook = window.notebook();
    const int page = tabs.tabToPage(0) + 1;
    const TutorialTexts texts = lc::copyBasicTutorialSentences(m_context->view.collectPage(page, false));
    m_context->session.changeWithoutEdit([&] {
        if (!texts.tabCaption.isEmpty())
            tabs.setCaption(0, texts.tabCaption);
        if (!texts.title.isEmpty())
            notebook.getTitleLineOfPageIfMissingCreate(page)->setText(texts.title);
        if (!texts.description.isEmpty())
            notebook.getDescriptionLineIfMissingCreate(page, 1)->setText(texts.description);
        if (!texts.text.isEmpty())
            notebook.getTextFieldIfMissingCreate(page, 1)->setPlainText(
                QString(texts.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    });
    window.showTabState();
    m_context->session.saveAsEdited();
    // A tutorial in a file this start made is no one's notes yet: dated back like the other new
    // files, so the real notes of another machine win over it.
    const QString path = m_context->session.getCategoryFileAndPath();
    if (m_setup->createdThisRun(path) && !m_context->session.categoryChanged()
        && fileops::setLastModified(path, freshFileTime()))
        m_context->session.rememberFileAsSaved();
}

} // namespace lc::shell
