#include "AppController.h"

#include "AppInfo.h"
#include "CategoryButton.h"
#include "MainWindow.h"
#include "MessageBoxes.h"

#include "pagemodel/ElementNames.h"
#include "pagemodel/LayoutValues.h"
#include "pagemodel/Rounding.h"
#include "storage/CategoryFile.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/Messages.h"
#include "storage/Trace.h"
#include "workspace/CategoryColumn.h"
#include "workspace/CategoryView.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace lc::shell {

namespace {

const QString kUserFileName = QStringLiteral("UserLite.xml");
const QString kColumnFileName = QStringLiteral("Column1.xml");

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
    connect(&m_tmrAnwendungStartOneSecond, &QTimer::timeout, this,
            &AppController::tmrAnwendungStartOneSecondTimer);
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
    m_settings.user = loadUserFile(userFilePath());
    if (m_settings.user.userInternalLoadSaveState != RESULT_LOADSAVEOKAY) {
        userDataReadFailed = true;
        setUserDefaults(m_settings.user);
    }

    m_window = std::make_unique<MainWindow>();
    m_window->startingUp = true;
    m_messageBoxes =
        std::make_unique<MessageBoxes>(m_window.get(), [this] { return m_settings.user.userWindowStayOnTop; });
    messages::setHandler(m_messageBoxes.get());
    m_view = std::make_unique<workspace::CategoryView>(m_window->notebook(), m_window->pageLayouts(), m_window->tabs(),
                                                       m_window->designer());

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
    connect(m_window.get(), &MainWindow::minimizeRequested, this, [this] {
        SaveCategory();
        saveUserData();
        m_window->showMinimized();
    });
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
}

void AppController::FormCreate()
{
    trace::Scope scope(u"FormCreate");
    m_window->setWindowTitle(kMainWindowCaption.toString());
    if (userDataReadFailed) {
        // loadUserData: a missing file is the first start; a damaged one is offered for repair.
        m_settings.user = loadUserFile(userFilePath());
        switch (m_settings.user.userInternalLoadSaveState) {
        case RESULT_LOADSAVEOKAY:
            m_settings.userDataChanged = false;
            break;
        case RESULT_ERRORLOCKED:
            setUserDefaults(m_settings.user);
            messages::error(loadLockedMessage(userFilePath()));
            NotfallExitNixSpeichern(false);
            break;
        case RESULT_ERRORNOTEXISTS:
            setUserDefaults(m_settings.user);
            firstStart = true;
            m_settings.userDataChanged = true;
            break;
        default:
            setUserDefaults(m_settings.user);
            m_settings.userDataChanged = true;
            break;
        }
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

    const int width = qMax(pagemodel::kMinimumWindowWidth,
                           int(pagemodel::roundHalfEven(monitor.width() * double(u.userZoomWindowHorizontal) / 10000.0)));
    const int height = qMax(pagemodel::kMinimumWindowHeight,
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
    m_window->setAcceptDrops(true);
    if (firstStart)
        m_settings.userDataChanged = true;
    startingUp = false;
    m_window->startingUp = false;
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
        const bool moved =
            m_session.askToRepairFile && m_session.askToRepairFile(path, name, QStringLiteral("Category"), loaded.state, message);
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
    writeCreatedEmptyCategoryFile(path);
    m_settings.user.userColumn1.columnLastSelectedPage = 1;
    categoryTimestamp = getFileTimestamp(path);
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
    const CategorySaveResult result = saveCategoryFile(getCategoryFileAndPath(), document, getCategoryName(), m_session);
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
    if (loadingCategory || applyingFonts || startingUp)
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

void AppController::loadColumn1()
{
    if (m_column.columnChanged)
        messages::error(QStringLiteral("Error in loadColumn1: Column is changed and load called!"));
    TColumn fresh;
    loadColumnData(fresh, 1, columnFilePath(), kColumnFileName, m_column, dataFolder(), m_session);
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
    lc::saveUserData(m_settings, userFilePath(), [this](TUser &u) { takeCurrentValues(u); }, m_session);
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
        m_exitRequested = true;
        Q_EMIT quitRequested();
    } catch (...) {
        messages::showBugReport(u"ExitLeafcupboard");
        m_inExit = false;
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
