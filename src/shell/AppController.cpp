#include "AppController.h"

#include "AppInfo.h"
#include "CategoryButton.h"
#include "Localisation.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "WelcomeBox.h"

#include "platform/GlobalHotkey.h"

#include "pagemodel/DesignChooserModel.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/LayoutValues.h"
#include "pagemodel/Rounding.h"
#include "storage/CategoryFile.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "base/Messages.h"
#include "base/Trace.h"
#include "workspace/CategoryColumn.h"
#include "workspace/CategoryView.h"
#include "workspace/DesignChooserDialog.h"
#include "workspace/Elements.h"
#include "workspace/FileDrops.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/RichTextMenu.h"
#include "workspace/TextFormatting.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

namespace lc::shell {

namespace {

QString userFilePath()
{
    return dataFolder() + kUserFileName;
}

QString columnFilePath()
{
    return dataFolder() + kColumnFileName;
}

} // namespace

AppController::AppController(const QStringList &arguments, QObject *parent)
    : QObject(parent)
    , m_arguments(arguments)
{
    m_tmrAnwendungsStart.setSingleShot(true);
    m_tmrAnwendungsStart.setInterval(1);
    connect(&m_tmrAnwendungsStart, &QTimer::timeout, this, &AppController::tmrAnwendungsStartOnTimer);
    m_tmrAnwendungStartOneSecond.setSingleShot(true);
    m_tmrAnwendungStartOneSecond.setInterval(1000);
    connect(&m_tmrAnwendungStartOneSecond, &QTimer::timeout, this, &AppController::tmrAnwendungStartOneSecondTimer);
    m_tmrHideSavingImage.setSingleShot(true);
    m_tmrHideSavingImage.setInterval(700);
    connect(&m_tmrHideSavingImage, &QTimer::timeout, this, [this] {
        m_window->saveButton()->hide();
        m_window->saveButton()->setText(QStringLiteral("Save"));
    });

    m_session.emergencyExit = [this](bool showMessage) { NotfallExitNixSpeichern(showMessage); };
    m_session.unlockCategory = [this](const QString &) { m_locks->UNlockActualCategory(); };
}

AppController::~AppController()
{
    if (messages::handler() == m_messageBoxes.get())
        messages::setHandler(nullptr);
}

void AppController::start()
{
    CreateParams();
    FormCreate();
}

void AppController::CreateParams()
{
    trace::Scope scope(u"CreateParams");
    startingUp = true;
    installRepairQuestion(m_session);
    DataFolderHooks hooks;
    hooks.applyUserData = [this](UserSettings &) {
        applyUserDataConfiguration();
        applyUserDataLayout(true);
    };
    hooks.takeCurrentValues = [this](TUser &u) { takeCurrentValues(u); };
    hooks.clearChangedFlags = [this] {
        categoryChanged = false;
        m_column.columnChanged = false;
    };
    m_setup = std::make_unique<DataFolderSetup>(dataFolder(), m_session, m_settings, hooks);
    m_setup->loadUserDataCreateParams();
    userDataReadFailed = m_setup->userDataReadFailed();

    m_window = std::make_unique<MainWindow>();
    m_window->startingUp = true;
    m_messageBoxes =
        std::make_unique<MessageBoxes>(m_window.get(), [this] { return m_settings.user.userWindowStayOnTop; });
    // Tests install their own recorder first; the program gets the real dialogs.
    if (!messages::handler())
        messages::setHandler(m_messageBoxes.get());
    m_view = std::make_unique<workspace::CategoryView>(m_window->notebook(), m_window->pageLayouts(), m_window->tabs(),
                                                       m_window->designer());

    m_hotkey = platform::createGlobalHotkey(m_window.get());
    connect(m_hotkey.get(), &platform::GlobalHotkey::activated, this, [this] {
        // The hot key brings the window up, or puts it away when it is in front.
        if (m_window->isVisible() && !m_window->isMinimized() && m_window->isActiveWindow()) {
            minimizeLeafcupboard();
        } else {
            raiseWindow();
        }
    });
    m_locks = std::make_unique<WriteLocks>(
        LockState{categoryChanged, m_column.columnChanged, categoryTimestamp, m_column.columnTimestamp},
        LockHooks{[this] { return getCategoryFileAndPath(); },
                  [] { return columnFilePath(); },
                  [this] { ReloadAndRestoreCategory(); },
                  [this] {
                      loadColumn1();
                      refreshColumns();
                  },
                  [] { QApplication::beep(); },
                  {},
                  [this] { displaySaveButton(); },
                  [this] { saveColumn1(m_column, dataFolder(), m_session); }});

    connect(&m_window->notebook(), &workspace::Notebook::elementChanged, this, &AppController::ctlOnChangeSaveTest);
    connect(m_window.get(), &MainWindow::exitRequested, this, &AppController::ExitLeafcupboard);
    connect(m_window.get(), &MainWindow::saveButtonClicked, this, &AppController::SaveCategory);
    connect(m_window.get(), &MainWindow::categoryButtonClicked, this, &AppController::CategorySelected);
    connect(m_window.get(), &MainWindow::minimizeRequested, this, &AppController::minimizeLeafcupboard);
    connect(m_window.get(), &MainWindow::maximizeRequested, this, [this] {
        m_settings.userDataChanged = true;
        if (m_window->isMaximized())
            m_window->showNormal();
        else
            m_window->showMaximized();
    });
    connect(m_window.get(), &MainWindow::userMovedOrResized, this, [this] {
        if (!startingUp)
            m_settings.userDataChanged = true;
    });
    m_window->closeHandler = [this] { return handleCloseRequest(); };
    connect(m_window.get(), &MainWindow::tabMoveRequested, this, [this](int from, int to) {
        m_window->tabs().AdvTabSetTabMoved(from, to, [this] { return m_locks->lockActualCategory(); });
        m_window->showTabState();
    });

    createMenus();
    createRichTextMenu();
    m_pmnNotebook = new QMenu(m_window.get());
    m_pmnNotebook->setObjectName(QStringLiteral("pmnNotebook"));
    QAction *freeform = m_pmnNotebook->addAction(QStringLiteral("Freeform Design"));
    freeform->setObjectName(QStringLiteral("mnuFreeformDesign"));
    freeform->setShortcutVisibleInContextMenu(true);
    freeform->setShortcut(QKeySequence(Qt::Key_F5));
    freeform->setEnabled(false); // freeform mode is not available yet
    QAction *design = m_pmnNotebook->addAction(QStringLiteral("Page &Design"));
    design->setObjectName(QStringLiteral("mnuPageDesign"));
    connect(design, &QAction::triggered, this, &AppController::mnuPageDesignClick);
    connect(m_window.get(), &MainWindow::pageAreaMenuRequested, this, [this](const QPoint &pos) {
        const bool enabled = !m_window->designer().maximizeMode();
        for (QAction *action : m_pmnNotebook->actions())
            action->setEnabled(enabled && action->objectName() != u"mnuFreeformDesign");
        m_pmnNotebook->popup(pos);
    });
}

void AppController::mnuPageDesignClick()
{
    if (m_locks->lockActualCategory())
        choosePageDesign();
}

void AppController::choosePageDesign()
{
    trace::Scope scope(u"choosePageDesign");
    workspace::PageDesigner &designer = m_window->designer();
    const int page = m_window->tabs().shownPage() + 1;
    const int oldDesign = designer.getPageDesign(page);
    const bool stayOnTop = m_settings.user.userWindowStayOnTop;
    if (stayOnTop)
        setTopmost(m_window.get(), false);
    const int newDesign = workspace::TGetDesignPageForm::showDesignChooser(oldDesign, m_settings.user.userFontMain,
                                                                           stayOnTop, m_window.get());
    if (stayOnTop)
        setTopmost(m_window.get(), true);
    if (newDesign == oldDesign)
        return;
    const int oldCount = pagemodel::fieldCountForDesignChange(oldDesign, m_view->visibleTextFieldCount(page));
    const int newCount = getFieldNumberByPageDesign(newDesign);
    pagemodel::DesignChangeChecks checks;
    checks.fieldsEmptyBeginningWith = [&](int from, int to) {
        return m_view->checkIfFieldsEmptyOnPageBeginningWith(page, from, to);
    };
    checks.enoughEmptyFieldsAndDeleteThem = [&](int count) {
        return m_view->checkIfEnoughEmptyFieldsAndDeleteThem(page, count);
    };
    checks.confirmFewerFields = [] { return messages::confirmation(pagemodel::kFewerFieldsQuestion.toString()); };
    if (!pagemodel::shouldApplyDesignChange(oldDesign, newDesign, oldCount, checks))
        return;
    designer.makePageDesign(page, newDesign);
    for (int i = 1; i <= newCount; ++i) {
        if (QWidget *field = m_window->notebook().element(pagemodel::textFieldName(page, i)))
            field->update();
    }
}

void AppController::FormCreate()
{
    trace::Scope scope(u"FormCreate");
    m_window->setWindowTitle(kMainWindowCaption.toString());
    if (userDataReadFailed) {
        // A missing file is the first start; a damaged one is offered for repair.
        m_setup->loadUserData();
        firstStart = m_setup->firstStart();
    }
    if (emergencyExit)
        return;
    applyUserDataConfiguration();
    applyUserDataLayout(true);
    loadColumn1();
    refreshColumns();
    m_tmrAnwendungsStart.start();
}

void AppController::applyUserDataConfiguration()
{
    TUser &u = m_settings.user;
    QScreen *screen = QGuiApplication::screenAt(QPoint(u.userFormPositionLeft, u.userFormPositionTop));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect monitor = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect desktop = screen ? screen->virtualGeometry() : monitor;

    const int width =
        qMax(pagemodel::kMinimumWindowWidth,
             int(pagemodel::roundHalfEven(monitor.width() * double(u.userZoomWindowHorizontal) / 10000.0)));
    const int height =
        qMax(pagemodel::kMinimumWindowHeight,
             int(pagemodel::roundHalfEven(monitor.height() * double(u.userZoomWindowVertical) / 10000.0)));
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
    m_window->setGeometry(left, top, width, height);
    setTopmost(m_window.get(), u.userWindowStayOnTop);
    m_window->setStayOnTopShown(u.userWindowStayOnTop);
    m_window->setWindowTitle(u.userStartOneInstance ? kMainWindowCaption.toString()
                                                    : QStringLiteral("Leafcupboard Organizer"));
    registerHotkey(u.userHotkey);
    currentCategory = qBound(1, int(u.userColumn1.columnLastSelectedCategory), 20);
    m_window->setCurrentCategory(currentCategory);
}

void AppController::applyUserDataLayout(bool fromFormCreate)
{
    FontSettings fonts;
    fonts.mainFont = m_settings.user.userFontMain;
    fonts.textFields = m_settings.user.userFontSizeTextFields;
    fonts.descriptions = m_settings.user.userFontSizeDecriptions;
    fonts.categoryButtons = m_settings.user.userFontSizeCategoryButtons;
    fonts.pageTabs = m_settings.user.userFontSizePageTabs;
    fonts.wordWrap = m_settings.user.userWordWrap;
    m_window->setFontSettings(fonts);
    applyingFonts = true;
    m_window->applyUserDataLayout(fromFormCreate);
    applyingFonts = false;
}

void AppController::tmrAnwendungsStartOnTimer()
{
    trace::Scope scope(u"tmrAnwendungsStartOnTimer");
    m_tmrAnwendungsStart.stop();
    m_window->move(m_settings.user.userFormPositionLeft, m_settings.user.userFormPositionTop);
    if (!fileops::exists(dataFolder() + QStringLiteral("01-20-Category.lcw"))
        && fileops::exists(dataFolder() + QStringLiteral("01 Site.ic3"))) {
        messages::error(QStringLiteral("Very old Leafcupboard Database found! - Migration is NOT possible, sorry - "
                                       "Please use Leafcupboard Professional for the import. Exiting Leafcupboard "
                                       "Lite now!"));
        m_exitRequested = true;
        Q_EMIT quitRequested();
        return;
    }
    LoadCategory();
    if (emergencyExit)
        return;
    if (!m_arguments.isEmpty() && m_arguments.first() == u"-m")
        startHidden = true;
    if (!startHidden)
        m_window->show();
    m_tmrAnwendungStartOneSecond.start();
}

void AppController::tmrAnwendungStartOneSecondTimer()
{
    trace::Scope scope(u"tmrAnwendungStartOneSecondTimer");
    m_tmrAnwendungStartOneSecond.stop();
    for (const QString &message : internationalizationMessages())
        messages::error(message);
    m_window->setAcceptDrops(true);
    m_dropFilter->setEnabled(true);
    for (QObject *page : m_window->notebook().children()) {
        if (auto *w = qobject_cast<QWidget *>(page)) {
            w->setAcceptDrops(true);
            w->installEventFilter(m_dropFilter);
        }
    }
    setApplicationHintLook({QColor(201, 227, 253), 999, 3000});
    if (firstStart) {
        registerHotkey(12); // F11
        copyBasicTutorialSentences();
        showWelcomeBox(m_window.get());
        m_settings.userDataChanged = true;
    }
    startingUp = false;
    m_window->startingUp = false;
    try {
        const QString congruency = congruencyCheck(kVersionText, congruencyName(kInterfaceLanguage));
        if (!congruency.isEmpty())
            messages::error(congruency);
    } catch (...) {
        messages::error(QStringLiteral("ERROR: The Congruency language is DIFFERENT to the Main language!"));
    }
    if (startHidden && m_settings.user.userShowInstance == TASKBAR) {
        m_window->showMinimized();
        startHidden = false;
    }
}

QString AppController::getCategoryFileAndPath() const
{
    return dataFolder() + categoryFileName(currentCategory);
}

QString AppController::getCategoryName() const
{
    return m_column.column.columnCategories[std::size_t(currentCategory - 1)].categoryName;
}

void AppController::LoadCategory()
{
    trace::Scope scope(u"LoadCategory");
    if (m_session.savingCategory) {
        messages::showBugReportWithHead(u"Exception in LoadCategory: Already saving! ");
        NotfallExitNixSpeichern(true);
        return;
    }
    loadingCategory = true;
    const QString path = getCategoryFileAndPath();
    const QString name = categoryFileName(currentCategory);
    m_view->ClearWholeCategory();
    const CategoryLoadResult loaded = loadCategoryFile(path, firstStart ? 1 : 10000);
    categoryTimestamp = getFileTimestamp(path);
    switch (loaded.state) {
    case RESULT_LOADSAVEOKAY:
        m_view->showDocument(loaded.document);
        break;
    case RESULT_ERRORLOCKED:
        messages::error(loadLockedMessage(path));
        NotfallExitNixSpeichern(false);
        return;
    case RESULT_ERRORNOTEXISTS:
        createEmptyCategoryFile(path);
        break;
    default: {
        m_view->showDocument(loaded.document);
        const QString message = QStringLiteral("File \"%s\" containts a category in which some of your notes could "
                                               "have been saved!\r\n\r\nThis error has been found:\r\n%s");
        const bool moved = m_session.askToRepairFile
                           && m_session.askToRepairFile(path, name, QStringLiteral("Category"), loaded.state, message);
        if (!moved) {
            if (!m_session.askToRepairFile)
                NotfallExitNixSpeichern(true);
            return;
        }
        createEmptyCategoryFile(path);
        break;
    }
    }
    finishCategoryLoad();
    categoryChanged = false;
    loadingCategory = false;
}

void AppController::createEmptyCategoryFile(const QString &path)
{
    m_view->ClearWholeCategory();
    m_view->makeCategoryDesignTWO_PAGES_SQUARES_BIG();
    categoryTimestamp = m_setup->createEmptyCategoryFile(path);
    m_settings.user.userColumn1.columnLastSelectedPage = 1;
    hideSaveButton();
}

void AppController::finishCategoryLoad()
{
    workspace::Notebook &notebook = m_window->notebook();
    TabMapping &tabs = m_window->tabs();
    for (int t = 0; t < tabs.numberOfPages(); ++t) {
        const int page = tabs.tabToPage(t) + 1;
        for (int m = 1; m <= kMaxFields; ++m) {
            workspace::TextFieldElement *field = notebook.textField(pagemodel::textFieldName(page, m));
            if (!field)
                break;
            field->document()->clearUndoRedoStacks();
        }
    }
    const int lastPage = m_settings.user.userColumn1.columnLastSelectedPage;
    tabs.selectTab(startingUp && tabs.numberOfPages() >= lastPage ? lastPage - 1 : 0);
    m_window->showTabState();
    if (workspace::TextFieldElement *first = notebook.getFirstTextFieldOfPage(tabs.shownPage() + 1))
        first->setFocus();
    applyingFonts = true;
    m_window->FormResizeOnlyFonts();
    applyingFonts = false;
}

void AppController::SaveCategory()
{
    trace::Scope scope(u"SaveCategory");
    if (!categoryChanged) {
        trace::note(u"Try SaveCategory...NOT Changed, Exit");
        return;
    }
    workspace::PageDesigner &designer = m_window->designer();
    QPointer<QWidget> maximized = designer.maximizeMode() ? designer.maximizedField() : nullptr;
    if (maximized)
        designer.TurnMaximizeModeOff();
    const CategoryDocument document = m_view->collectDocument(true);
    const CategorySaveResult result =
        saveCategoryFile(getCategoryFileAndPath(), document, getCategoryName(), m_session);
    if (result.outcome == SaveOutcome::Saved) {
        categoryTimestamp = result.timestamp;
        hideSaveButton();
    }
    if (maximized && !emergencyExit)
        designer.MaximizeFieldToFullScreen(qobject_cast<workspace::TextFieldElement *>(maximized.data()));
}

void AppController::displaySaveButton()
{
    m_tmrHideSavingImage.stop();
    CategoryButton *button = m_window->saveButton();
    button->setGeometry(pagemodel::getControlBounds(m_window->layoutValues(), u"cbtSaveButton"));
    button->setText(QStringLiteral("Save"));
    button->show();
    categoryChanged = true;
}

void AppController::hideSaveButton()
{
    m_window->saveButton()->setText(QStringLiteral("Saving"));
    categoryChanged = false;
    m_tmrHideSavingImage.start();
}

void AppController::ctlOnChangeSaveTest(QWidget *element)
{
    if (loadingCategory || applyingFonts || m_window->applyingFonts || startingUp)
        return;
    try {
        // The lock is taken after the edit has been processed: a refusal reloads the category,
        // which must not happen inside the control's own change notification.
        if (!categoryChanged && !m_lockPending) {
            m_lockPending = true;
            QMetaObject::invokeMethod(this, &AppController::requestLock, Qt::QueuedConnection);
        }
        if (auto *field = qobject_cast<workspace::TextFieldElement *>(element);
            field && field->document()->characterCount() >= workspace::TextFieldElement::kMaximumLength)
            messages::error(QStringLiteral("Textfield is full! Delete some lines or use another one!"));
    } catch (...) {
        static bool textExceptionShown = false;
        if (!textExceptionShown) {
            textExceptionShown = true;
            messages::error(QStringLiteral(
                "An Text-Exception has occured: 32KB limit of this text field is reached!\r\nThis is a bug of your "
                "system and NOT of Leafcupboard.\r\nThe problem lays in your version of riched20.dll and "
                "riched32.dll!\r\nWe strongly recommend to replace them!"));
        }
    }
}

void AppController::requestLock()
{
    m_lockPending = false;
    if (categoryChanged || emergencyExit)
        return;
    m_locks->lockActualCategory();
}

void AppController::ReloadAndRestoreCategory()
{
    const int tab = m_window->tabs().tabIndex();
    LoadCategory();
    if (m_window->tabs().selectTab(tab))
        m_window->showTabState();
}

void AppController::CategorySelected(int n)
{
    trace::Scope scope(u"CategorySelected");
    m_window->designer().TurnMaximizeModeOff();
    n = categorycolumn::checkedCategory(n, currentCategory);
    if (n == currentCategory)
        return;
    m_window->notebook().clearFocusTracking();
    SaveCategory();
    if (emergencyExit)
        return;
    currentCategory = n;
    m_window->setCurrentCategory(n);
    LoadCategory();
    m_settings.userDataChanged = true;
}

void AppController::copyBasicTutorialSentences()
{
    TabMapping &tabs = m_window->tabs();
    workspace::Notebook &notebook = m_window->notebook();
    const int page = tabs.tabToPage(0) + 1;
    const TutorialTexts texts = lc::copyBasicTutorialSentences(m_view->collectPage(page, false));
    loadingCategory = true; // these are not the user's edits
    if (!texts.tabCaption.isEmpty())
        tabs.setCaption(0, texts.tabCaption);
    if (!texts.title.isEmpty())
        notebook.getTitleLineOfPageIfMissingCreate(page)->setText(texts.title);
    if (!texts.description.isEmpty())
        notebook.getDescriptionLineIfMissingCreate(page, 1)->setText(texts.description);
    if (!texts.text.isEmpty())
        notebook.getTextFieldIfMissingCreate(page, 1)->setPlainText(
            QString(texts.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    loadingCategory = false;
    m_window->showTabState();
    categoryChanged = true;
    SaveCategory();
}

void AppController::registerHotkey(int value)
{
    if (m_hotkey)
        m_hotkey->registerHotkey(value);
}

void AppController::raiseWindow()
{
    if (startHidden) {
        startHidden = false;
        m_window->show();
    }
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

void AppController::loadColumn1()
{
    if (m_column.columnChanged)
        messages::error(QStringLiteral("Error in loadColumn1: Column is changed and load called!"));
    TColumn fresh;
    loadColumnData(fresh, 1, columnFilePath(), kColumnFileName.toString(), m_column, dataFolder(), m_session);
    m_column.column = fresh;
    m_column.columnChanged = false;
    m_column.columnTimestamp = getFileTimestamp(columnFilePath());
}

void AppController::refreshColumns()
{
    for (int i = 1; i <= 20; ++i) {
        CategoryButton *button = m_window->categoryButton(i);
        const TCategory &entry = m_column.column.columnCategories[std::size_t(i - 1)];
        button->setText(entry.categoryName);
        if (const std::optional<int> face = categorycolumn::buttonFace(entry.categoryColor))
            button->setFace(*face);
    }
}

void AppController::takeCurrentValues(TUser &u) const
{
    const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    const QRect monitor = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    u.userFormPositionLeft = m_window->x();
    u.userFormPositionTop = m_window->y();
    u.userZoomWindowHorizontal = zoomFromSize(m_window->width(), monitor.width());
    u.userZoomWindowVertical = zoomFromSize(m_window->height(), monitor.height());
    u.userColumn1.columnLastSelectedCategory = std::uint8_t(currentCategory);
    u.userColumn1.columnLastSelectedPage = std::uint8_t(m_window->tabs().tabIndex() + 1);
}

void AppController::saveUserData()
{
    lc::saveUserData(
        m_settings, userFilePath(), [this](TUser &u) { takeCurrentValues(u); }, m_session);
}

void AppController::FormClose()
{
    try {
        saveColumn1(m_column, dataFolder(), m_session);
        saveUserData();
        m_window->designer().TurnMaximizeModeOff();
        SaveCategory();
    } catch (...) {
        trace::note(u"Exception in FormClose");
    }
}

void AppController::ExitLeafcupboard()
{
    trace::Scope scope(u"ExitLeafcupboard");
    if (m_inExit)
        return;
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
        m_tmrAnwendungsStart.stop();
        m_tmrAnwendungStartOneSecond.stop();
        m_tmrHideSavingImage.stop();
        FormClose();
        if (m_hotkey)
            m_hotkey->unregisterHotkey();
        m_exitRequested = true;
        Q_EMIT quitRequested();
    } catch (...) {
        messages::showBugReport(u"ExitLeafcupboard");
        m_inExit = false;
    }
}

void AppController::minimizeLeafcupboard()
{
    if (movingCategories)
        return;
    if (m_window->renameEdit()->isVisible())
        RenameFinished();
    m_settings.user.userFormPositionLeft = m_window->x();
    m_settings.user.userFormPositionTop = m_window->y();
    m_settings.userDataChanged = true;
    saveUserData();
    if (!m_window->designer().maximizeMode())
        SaveCategory();
    if (m_settings.user.userShowInstance == TRAYSYMBOL)
        m_window->hide();
    else
        m_window->showMinimized();
}

void AppController::Restart()
{
    trace::Scope scope(u"Restart");
    try {
        QApplication::setApplicationName(QStringLiteral("Larder Exit"));
        ExitLeafcupboard();
        if (!m_exitRequested)
            return;
        if (releaseInstance)
            releaseInstance();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    } catch (...) {
        messages::showBugReport(u"Restart");
    }
}

void AppController::NotfallExitNixSpeichern(bool showMessage)
{
    trace::Scope scope(u"NotfallExitNixSpeichern");
    emergencyExit = true;
    m_window->designer().TurnMaximizeModeOff();
    m_settings.userDataChanged = false;
    categoryChanged = false;
    m_column.columnChanged = false;
    showEmergencyExitMessage(showMessage, m_session.saveErrorReported);
    if (m_inExit) {
        // The exit that is running writes nothing more now and ends the program.
        return;
    }
    ExitLeafcupboard();
}

bool AppController::handleCloseRequest()
{
    if (!m_exitRequested)
        ExitLeafcupboard();
    return m_exitRequested;
}

} // namespace lc::shell
