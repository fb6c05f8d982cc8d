#include "MainWindow.h"

#include "AppInfo.h"
#include "Artwork.h"
#include "CategoryButton.h"
#include "WindowAccessibility.h"
#include "WindowChrome.h"

#include "base/Messages.h"
#include "base/Trace.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/PageDesignGeometry.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "workspace/CategoryColumn.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/ShownChildrenAccessibility.h"
#include "workspace/TabStrip.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

namespace lc::shell {

using namespace lc::pagemodel;
using workspace::LineElement;
using workspace::TextFieldElement;

namespace {

constexpr int kSettleMs = 250;

IconButton *makeIcon(QWidget *parent, Icon icon, const QString &name, const QString &hint)
{
    auto *button = new IconButton(icon, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    return button;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kMainWindowCaption.toString());
    setMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
    setMouseTracking(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kWindowColor);
    setPalette(palette);

    // Accessibility: a window (not a blank filler), without the controls that wait hidden for
    // their mode (the freeform panel, the rename box, the stop-search icon, ...).
    workspace::exposeOnlyShownChildren(staticMetaObject, QAccessible::Window);
    createControls();
    prepareWindowForScreenReaders(*this); // accessibility

    m_tmrAntiFlackern.setSingleShot(true);
    m_tmrAntiFlackern.setInterval(20);
    connect(&m_tmrAntiFlackern, &QTimer::timeout, this,
            [this] { m_notebook->setGeometry(getControlBounds(m_layout, u"ntbNotebook")); });
    m_sizeMoveSettle.setSingleShot(true);
    m_sizeMoveSettle.setInterval(kSettleMs);
    connect(&m_sizeMoveSettle, &QTimer::timeout, this, &MainWindow::sizeMoveFinished);

    resize(1200, 800);
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls()
{
    m_notebook = new workspace::Notebook(this);
    m_designer = std::make_unique<workspace::PageDesigner>(*m_notebook, m_pageLayouts, m_tabs);
    m_notebook->installEventFilter(this);

    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setObjectName(QStringLiteral("scbScrollBar"));
    m_scrollBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int position) {
        if (!m_updatingTabs && m_tabs.ScrollBarChange(position))
            showTabState();
    });

    m_tabStrip = new lc::AdvTabSet(this);
    m_tabStrip->setObjectName(QStringLiteral("AdvTabSet"));
    connect(m_tabStrip, &lc::AdvTabSet::currentChanged, this, [this](int index) {
        if (!m_updatingTabs && m_tabs.selectTab(index))
            showTabState();
    });
    connect(m_tabStrip, &lc::AdvTabSet::tabMoved, this, &MainWindow::tabMoveRequested);
    // Keyboard: Space or Enter on the tabs goes into the page.
    connect(m_tabStrip, &lc::AdvTabSet::enterPressed, this, &MainWindow::focusFirstFieldOfShownPage);

    m_newTab = makeIcon(this, Icon::NewPage, QStringLiteral("pnlNewTab"), QString());
    m_deleteTab = makeIcon(this, Icon::DeletePage, QStringLiteral("pnlDeleteTab"), QString());
    m_exitIcon = makeIcon(this, Icon::Exit, QStringLiteral("imgExitIcon"), QStringLiteral("Exit & Save [ESC]"));
    m_maximizeIcon =
        makeIcon(this, Icon::Maximize, QStringLiteral("imgMaximizeIcon"), QStringLiteral("Maximize [ALT+Enter]"));
    m_minimizeIcon =
        makeIcon(this, Icon::Minimize, QStringLiteral("imgMinimizeIcon"), QStringLiteral("Minimize [F12]"));
    m_menuSymbol = makeIcon(this, Icon::Menu, QStringLiteral("pnlImageMainMenu"),
                            QStringLiteral("Left click to minimize/close, right click for main menu"));
    connect(m_exitIcon, &IconButton::activated, this, &MainWindow::exitRequested);
    connect(m_maximizeIcon, &IconButton::activated, this, &MainWindow::maximizeRequested);
    connect(m_minimizeIcon, &IconButton::activated, this, &MainWindow::minimizeRequested);
    connect(m_menuSymbol, &IconButton::rightPressed, this, &MainWindow::symbolMenuRequested);
    // Tray and symbol menu: the left press acts as the settings say (the controller decides).
    // Accessibility: activated with the keyboard, the menu opens under the symbol.
    connect(m_menuSymbol, &IconButton::activated, this, [this] {
        Q_EMIT menuSymbolPressed(m_menuSymbol->hasFocus() ? m_menuSymbol->mapToGlobal(QPoint(0, m_menuSymbol->height()))
                                                          : QCursor::pos());
    });

    m_searchBox = new QLineEdit(this);
    m_searchBox->setObjectName(QStringLiteral("edtSearchBox"));
    m_searchBox->setContextMenuPolicy(Qt::PreventContextMenu);
    m_startSearch = makeIcon(this, Icon::StartSearch, QStringLiteral("JvPanelStartSearch"), QString());
    m_quitSearch = makeIcon(this, Icon::QuitSearch, QStringLiteral("JvPanelQuitSearch"), QString());
    m_quitSearch->hide();
    // Search: the progress bar takes the box's place while a search runs.
    m_searchProgress = new QProgressBar(this);
    m_searchProgress->setObjectName(QStringLiteral("ggpProgressBar"));
    m_searchProgress->setRange(0, 100);
    m_searchProgress->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_searchProgress->setToolTip(QStringLiteral("Stop the running search (ESC)"));
    m_searchProgress->setContextMenuPolicy(Qt::PreventContextMenu);
    m_searchProgress->hide();

    for (int i = 0; i < 20; ++i) {
        auto *button = new CategoryButton(this);
        button->setObjectName(QStringLiteral("Site%1").arg(i + 1));
        button->makeCategoryButton(i + 1);
        connect(button, &QPushButton::clicked, this, [this, i] { Q_EMIT categoryButtonClicked(i + 1); });
        button->installEventFilter(this);
        m_categoryButtons[std::size_t(i)] = button;
    }
    m_edtRename = new QLineEdit(this);
    m_edtRename->setObjectName(QStringLiteral("edtRename"));
    m_edtRename->setFrame(false);
    m_edtRename->setAlignment(Qt::AlignCenter);
    m_edtRename->setContextMenuPolicy(Qt::PreventContextMenu);
    m_edtRename->hide();
    m_edtRename->installEventFilter(this);

    m_saveButton = new CategoryButton(this);
    m_saveButton->setObjectName(QStringLiteral("cbtSaveButton"));
    m_saveButton->setFace(1);
    m_saveButton->setText(QStringLiteral("Save"));
    m_saveButton->hide();
    connect(m_saveButton, &QPushButton::clicked, this, &MainWindow::saveButtonClicked);

    m_minimizePanel = new QWidget(this);
    m_minimizePanel->setObjectName(QStringLiteral("pnlMinimizeField"));
    m_minimizeField = makeIcon(m_minimizePanel, Icon::MinimizeField, QStringLiteral("imgMinimizeField"),
                               QStringLiteral("Minimize back from full Page view  [CTRL + Space]"));
    m_minimizeField->setGeometry(0, 0, 44, 44);
    m_minimizePanel->hide();
    connect(m_minimizeField, &IconButton::activated, this, [this] { m_designer->TurnMaximizeModeOff(); });
    m_designer->setMinimizePanel(m_minimizePanel);
    m_designer->setHooks({[this] { lockWindowSize(); }, [this] { unlockWindowSize(); },
                          [this](bool active) { m_deleteTab->setActive(active); },
                          [this] { return freeformModeActive && freeformModeActive(); }});
}

CategoryButton *MainWindow::categoryButton(int position) const
{
    if (position < 1 || position > 20)
        return nullptr;
    return m_categoryButtons[std::size_t(position - 1)];
}

void MainWindow::setCurrentCategory(int position)
{
    m_currentCategory = qBound(1, position, 20);
    arrangeCategoryButtons();
}

void MainWindow::setStayOnTopShown(bool on)
{
    m_stayOnTop = on;
    m_menuSymbol->setIcon(on ? Icon::MenuStayOnTop : Icon::Menu);
    m_menuSymbol->setToolTip(on ? QStringLiteral("The red color indicates that Leafcupboard is in 'Stay on Top' mode")
                                : QStringLiteral("Left click to minimize/close, right click for main menu"));
    update();
}

void MainWindow::layoutWindow()
{
    trace::Scope scope(u"layoutWindow");
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : height();
    m_layout = computeLayoutValues(height(), width(), height(), screenHeight);
    m_designer->setLayoutValues(m_layout);
    placeWindowControls();
    FormResizeOnlyFonts();
}

void MainWindow::placeWindowControls()
{
    m_tmrAntiFlackern.stop();
    if (m_sizingWindow)
        m_tmrAntiFlackern.start();
    const QHash<QString, QRect> bounds = pagemodel::placeWindowControls(m_layout);
    m_tabStrip->setTabMargins(tabStripMargins(m_layout));
    if (!m_sizingWindow)
        m_notebook->setGeometry(bounds.value(QStringLiteral("ntbNotebook")));
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_scrollBar, m_tabStrip, m_newTab, m_deleteTab, m_menuSymbol, m_exitIcon,
                                          m_minimizeIcon, m_maximizeIcon, m_searchBox, m_startSearch, m_quitSearch})
        control->setGeometry(bounds.value(control->objectName()));
    m_searchProgress->setGeometry(bounds.value(QStringLiteral("edtSearchBox"))); // search
    arrangeCategoryButtons();
    if (m_saveButton->isVisible())
        m_saveButton->setGeometry(bounds.value(QStringLiteral("cbtSaveButton")));
    if (m_minimizePanel->isVisible())
        m_minimizePanel->setGeometry(bounds.value(QStringLiteral("pnlMinimizeField")));
    applyRegion();
    update();
}

void MainWindow::focusFirstFieldOfShownPage()
{
    TextFieldElement *first = m_notebook->getFirstTextFieldOfPage(m_tabs.shownPage() + 1);
    if (first && first->isVisible())
        first->setFocus(Qt::OtherFocusReason);
}

void MainWindow::applyRegion()
{
    setMask(roundedWindowRegion(size()));
}

void MainWindow::arrangeCategoryButtons()
{
    for (int i = 1; i <= 20; ++i) {
        categoryButton(i)->setGeometry(categoryButtonRect(m_layout, i, i == m_currentCategory));
        categoryButton(i)->setChecked(i == m_currentCategory); // accessibility: the current one is checked
    }
}

void MainWindow::FormResizeOnlyFonts()
{
    const QScopedValueRollback<bool> applying(applyingFonts, true);
    try {
        if (fontFault)
            fontFault();
        m_fonts = computeFontSizes(m_layout, m_fontSettings.textFields, m_fontSettings.descriptions,
                                   m_fontSettings.categoryButtons, m_fontSettings.pageTabs);
        workspace::ElementStyle style = m_notebook->elementStyle();
        style.titleFontSize = m_fonts.titleFontSize;
        style.descriptionFontSize = m_fonts.descriptionFontSize;
        style.textFieldFontSize = m_fonts.textFieldFontSize;
        style.zoomPercent = m_layout.richEditZoom;
        style.wordWrap = m_fontSettings.wordWrap;
        style.fontName = m_fontSettings.mainFont;
        style.titleBounds = titleLineRect(m_layout);
        m_notebook->setElementStyle(style);

        for (int page = 1; page <= kMaxPages; ++page) {
            for (int field = 1; field <= kMaxFields; ++field) {
                TextFieldElement *text = m_notebook->existingTextField(textFieldName(page, field));
                if (!text)
                    break;
                text->setZoomPercent(m_layout.richEditZoom);
            }
            // Elements made later get the style; pages never shown are left as they are.
            if (LineElement *title = m_notebook->existingLineElement(titleLineName(page))) {
                QFont font = title->font();
                font.setPointSize(m_fonts.titleFontSize);
                title->setFont(font);
            }
            for (int field = 1; field <= kMaxFields; ++field) {
                LineElement *line = m_notebook->existingLineElement(descriptionLineName(page, field));
                if (!line)
                    break;
                QFont font = line->font();
                font.setPointSize(m_fonts.descriptionFontSize);
                line->setFont(font);
            }
        }
        for (CategoryButton *button : m_categoryButtons) {
            QFont font = button->font();
            font.setPointSize(m_fonts.categoryButtonFontSize);
            button->setFont(font);
        }
        m_tabStrip->applyFontSize(m_layout, m_fontSettings.pageTabs);
        QFont searchFont = m_searchBox->font();
        searchFont.setPointSize(m_fonts.searchBoxFontSize);
        m_searchBox->setFont(searchFont);
        m_searchProgress->setFont(searchFont); // search
        m_saveButton->setFont(searchFont);
    } catch (...) {
        Q_EMIT fontsFailed(m_fontSettings.mainFont);
        messages::showBugReport(u"FormResizeOnlyFonts");
    }
}

void MainWindow::ApplyOnlyFontName()
{
    const QScopedValueRollback<bool> applying(applyingFonts, true);
    try {
        if (fontFault)
            fontFault();
        const QString family = m_fontSettings.mainFont;
        workspace::ElementStyle style = m_notebook->elementStyle();
        style.fontName = family;
        m_notebook->setElementStyle(style);
        for (int page = 1; page <= kMaxPages; ++page) {
            for (int field = 1; field <= kMaxFields; ++field) {
                TextFieldElement *text = m_notebook->existingTextField(textFieldName(page, field));
                if (!text)
                    break;
                // Fields with content keep their own formatting.
                if (text->document()->blockCount() <= 1 && text->toPlainText().trimmed().isEmpty()) {
                    QFont font = text->document()->defaultFont();
                    font.setFamily(family);
                    text->document()->setDefaultFont(font);
                    text->setFontFamily(family);
                }
            }
            for (QWidget *line : {static_cast<QWidget *>(m_notebook->existingLineElement(titleLineName(page)))}) {
                if (line) {
                    QFont font = line->font();
                    font.setFamily(family);
                    line->setFont(font);
                }
            }
            for (int field = 1; field <= kMaxFields; ++field) {
                LineElement *line = m_notebook->existingLineElement(descriptionLineName(page, field));
                if (!line)
                    break;
                QFont font = line->font();
                font.setFamily(family);
                line->setFont(font);
            }
        }
        for (QWidget *widget :
             std::initializer_list<QWidget *>{m_tabStrip, m_saveButton, m_searchBox, m_searchProgress}) {
            QFont font = widget->font();
            font.setFamily(family);
            widget->setFont(font);
        }
        for (CategoryButton *button : m_categoryButtons) {
            QFont font = button->font();
            font.setFamily(family);
            button->setFont(font);
        }
    } catch (...) {
        m_fontSettings.mainFont = QStringLiteral("Arial");
        Q_EMIT fontsFailed(m_fontSettings.mainFont);
        messages::showBugReport(u"ApplyOnlyFontName");
    }
}

void MainWindow::applyUserDataLayout(bool fromFormCreate)
{
    layoutWindow();
    if (!fromFormCreate)
        m_designer->makeAllPagesDesign();
    ApplyOnlyFontName();
}

void MainWindow::showTabState()
{
    m_updatingTabs = true;
    m_tabStrip->setTabs(m_tabs.captions(), m_tabs.tabIndex());
    m_scrollBar->setRange(1, qMax(1, m_tabs.scrollMaximum()));
    m_scrollBar->setValue(m_tabs.scrollPosition());
    if (m_notebook->pagesCreated() < m_tabs.shownPage() + 1)
        m_notebook->createPage(m_tabs.shownPage() + 1);
    m_notebook->setCurrentIndex(m_tabs.shownPage());
    m_notebook->preparePage(m_tabs.shownPage() + 1);
    // Accessibility: elements are announced with their page's tab position.
    for (int tab = 0; tab < m_tabs.numberOfPages(); ++tab)
        m_notebook->setPagePosition(m_tabs.tabToPage(tab) + 1, tab + 1);
    m_deleteTab->setActive(m_tabs.canDeletePage() && !m_designer->maximizeMode());
    m_newTab->setActive(m_tabs.canInsertPage());
    m_newTab->setToolTip(insertPageHint(m_newTab->isActive()));
    m_deleteTab->setToolTip(deletePageHint(m_deleteTab->isActive()));
    m_updatingTabs = false;
}

void MainWindow::lockWindowSize()
{
    setFixedSize(size());
}

void MainWindow::unlockWindowSize()
{
    setMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void MainWindow::showBeforeItsText()
{
    const workspace::FieldLoadingAfterShow textAfterShow;
    show();
}

void MainWindow::paintEvent(QPaintEvent *)
{
    // For the start-up benchmark: the first whole frame is on screen once this paint, the
    // children's after it and the flush are done, that is, when the event loop next runs.
    if (!std::exchange(m_framePainted, true))
        QTimer::singleShot(0, this, [] { trace::note(u"first frame painted"); });
    QPainter painter(this);
    SkinGeometry skin;
    skin.client = size();
    skin.notebook = m_notebook->geometry();
    skin.tabStrip = m_tabStrip->geometry();
    skin.columnLeft = m_layout.columnLeft;
    skin.stayOnTop = m_stayOnTop;
    paintSkin(painter, skin);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!startingUp && isVisible())
        Q_EMIT userMovedOrResized();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (closeHandler && !closeHandler()) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::FormResize()
{
    if (startingUp || m_designer->maximizeMode() || (freeformModeActive && freeformModeActive()))
        return;
    // The box stands over a button or tab that is about to move.
    if (m_edtRename->isVisible())
        Q_EMIT renameFinished();
    layoutWindow();
    if (!m_sizingWindow) {
        m_designer->makeAllPagesDesign();
        if (isVisible()) {
            // Window placement: sized from outside (a keyboard resize, tiling, another tool);
            // it counts once it has settled, like the end of a frame drag.
            m_resizedFromOutside = true;
            m_sizeMoveSettle.start();
        }
        return;
    }
    // While the frame is dragged only the shown page follows; the rest waits for the end.
    const int page = m_tabs.shownPage() + 1;
    m_designer->makePageDesign(page, m_designer->getPageDesign(page));
    m_sizeMoveSettle.start();
}

void MainWindow::sizeMoveFinished()
{
    if (std::exchange(m_resizedFromOutside, false) && !m_sizingWindow) {
        if (!startingUp)
            Q_EMIT userMovedOrResized();
        return;
    }
    if (!m_sizingWindow)
        return;
    m_sizingWindow = false;
    if (startingUp)
        return;
    placeWindowControls();
    if (!m_designer->maximizeMode())
        m_designer->makeAllPagesDesign();
    Q_EMIT userMovedOrResized();
}

QRect MainWindow::topRightCorner() const
{
    return QRect(width() - 250, 0, 250, 100);
}

void MainWindow::FakeClient(QMouseEvent *event, QWidget *source)
{
    m_cornerPressed = false;
    const QPoint local = mapFromGlobal(event->globalPosition().toPoint());
    const bool onCorner = source != m_notebook && topRightCorner().contains(local);
    if (event->button() == Qt::RightButton) {
        // Tray and symbol menu: the corner image at the top right toggles stay-on-top.
        if (onCorner) {
            Q_EMIT cornerRightPressed();
            return;
        }
        if (source == m_notebook)
            Q_EMIT pageAreaMenuRequested(event->globalPosition().toPoint());
        else
            Q_EMIT symbolMenuRequested(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton || !windowHandle())
        return;
    if (m_edtRename->isVisible())
        Q_EMIT renameFinished();
    const Qt::Edges edges = resizeEdgesAt(local, size());
    if (!edges && onCorner) {
        // The corner image is a button for the about box, not a handle: it acts on the click.
        m_cornerPressed = true;
        return;
    }
    if (edges) {
        m_sizingWindow = true;
        if (!windowHandle()->startSystemResize(edges))
            m_sizingWindow = false;
        else
            m_sizeMoveSettle.start();
        return;
    }
    if (QGuiApplication::platformName().startsWith(u"wayland")) {
        if (windowHandle()->startSystemMove())
            Q_EMIT userMovedOrResized();
        return;
    }
    m_movingWindow = true;
    m_moveGrabOffset = event->globalPosition().toPoint() - pos();
    grabMouse();
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    FakeClient(event, this);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_movingWindow && event->button() == Qt::LeftButton) {
        m_movingWindow = false;
        releaseMouse();
        Q_EMIT userMovedOrResized();
        return;
    }
    if (event->button() == Qt::LeftButton && std::exchange(m_cornerPressed, false)
        && topRightCorner().contains(event->position().toPoint())) {
        Q_EMIT cornerClicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_movingWindow) {
        const QPoint pointer = event->globalPosition().toPoint();
        const QRect wanted(pointer - m_moveGrabOffset, frameGeometry().size());
        const QScreen *screen = QGuiApplication::screenAt(pointer);
        if (!screen)
            screen = this->screen();
        move(screen ? snapToScreenEdges(wanted, screen->availableGeometry()) : wanted.topLeft());
        return;
    }
    setCursor(cursorForEdges(resizeEdgesAt(event->position().toPoint(), size())));
    QWidget::mouseMoveEvent(event);
}

void MainWindow::leaveEvent(QEvent *event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

void MainWindow::putSearchBoxFirstInTabOrder()
{
    QList<QWidget *> before;
    for (QWidget *w = nextInFocusChain(); w && w != this && w != m_searchBox; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            before.append(w);
    }
    QWidget *previous = m_searchBox;
    for (QWidget *w : std::as_const(before)) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // The frame is painted by the window itself, so its hints are the window's.
        const auto *help = static_cast<QHelpEvent *>(event);
        // A hint a control did not take passes to the window: only the bare frame has one.
        const QString hint = childAt(help->pos()) ? QString() : frameHintAt(help->pos(), size());
        if (hint.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), hint, this, QRect(0, height() - 100, 100, 100), toolTipDuration());
        }
        return true;
    }
    if (event->type() == QEvent::Hide && m_movingWindow) {
        m_movingWindow = false;
        releaseMouse();
    }
    return QWidget::event(event);
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The top band maximises or restores.
    if (event->button() == Qt::LeftButton && event->position().y() < m_layout.border)
        Q_EMIT maximizeRequested();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edtRename) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter goes on to the first text field of the page (leaving the box ends the
                // rename), so that the keyboard is in the page again and not on whatever control
                // follows the hidden box.
                focusFirstFieldOfShownPage();
                if (m_edtRename->isVisible())
                    Q_EMIT renameFinished();
                return true;
            }
            break;
        }
        case QEvent::FocusOut: {
            // Leaving the box inside the window ends the rename. The window losing the focus
            // to a box of this program does not; to another program, the application's
            // deactivation ends it (RenameBox).
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (m_edtRename->isVisible() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Q_EMIT renameFinished();
            break;
        }
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
                Q_EMIT renameFinished();
                return true;
            }
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (auto *button = qobject_cast<CategoryButton *>(watched); button && button != m_saveButton) {
        const int position =
            int(std::find(m_categoryButtons.begin(), m_categoryButtons.end(), button) - m_categoryButtons.begin()) + 1;
        switch (event->type()) {
        case QEvent::ToolTip: {
            // The hint names the category's file and when it last changed, read as it is shown.
            const QString file = dataFolder() + categoryFileName(position);
            std::optional<QDateTime> modified;
            if (const auto time = fileops::lastModified(file))
                modified = time->toLocalTime();
            button->setToolTip(categorycolumn::categoryButtonHint(position, dataFolder(), modified));
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            Q_EMIT categoryButtonPressed(position, static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseMove:
            Q_EMIT categoryButtonMoved(position, static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseButtonRelease:
            Q_EMIT categoryButtonReleased(position, static_cast<QMouseEvent *>(event));
            return true;
        default:
            break;
        }
    }
    if (watched == m_notebook && event->type() == QEvent::MouseButtonPress) {
        FakeClient(static_cast<QMouseEvent *>(event), m_notebook);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lc::shell
