#pragma once

#include "pagemodel/LayoutValues.h"
#include "pagemodel/PageLayout.h"
#include "workspace/TabMapping.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLineEdit;
class QProgressBar;
class QScrollBar;

namespace lc {
class AdvTabSet;
}

namespace lc::workspace {

class Notebook;
class PageDesigner;
} // namespace lc::workspace

namespace lc::shell {

class CategoryButton;
class IconButton;

// The user's font choices the layout applies (sizes 0 mean automatic).
struct FontSettings {
    QString mainFont = QStringLiteral("Times New Roman");
    int textFields = 0;
    int descriptions = 0;
    int categoryButtons = 0;
    int pageTabs = 0;
    bool wordWrap = true;
};

// The main window: frameless, drawn by its own skin, laid out by computed rules. It owns the
// controls and wires them; the logic lives in the collaborators it holds.
class MainWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    workspace::Notebook &notebook() { return *m_notebook; }
    workspace::PageDesigner &designer() { return *m_designer; }
    TabMapping &tabs() { return m_tabs; }
    PageLayouts &pageLayouts() { return m_pageLayouts; }
    const pagemodel::LayoutValues &layoutValues() const { return m_layout; }
    const pagemodel::FontSizes &fontSizes() const { return m_fonts; }

    void setFontSettings(const FontSettings &settings) { m_fontSettings = settings; }
    const FontSettings &fontSettings() const { return m_fontSettings; }
    void setStayOnTopShown(bool on);

    // computeLayoutValues, placeWindowControls, FormResizeOnlyFonts.
    void layoutWindow();
    void placeWindowControls();
    void FormResizeOnlyFonts();
    void ApplyOnlyFontName();
    // layoutWindow, then (unless creating) makeAllPagesDesign, then ApplyOnlyFontName.
    void applyUserDataLayout(bool fromFormCreate);

    // The selected tab's page and the strip, scroll bar and notebook put in step with the model.
    void showTabState();
    // The window's first showing (at start, or after a hidden start): the window goes up, and
    // the shown fields' text is read in right after, before any event is handled.
    void showBeforeItsText();

    void lockWindowSize();
    void unlockWindowSize();
    bool sizingWindow() const { return m_sizingWindow; }

    CategoryButton *categoryButton(int position) const;
    CategoryButton *saveButton() const { return m_saveButton; }
    // The in-place rename box shared by categories and pages.
    QLineEdit *renameEdit() const { return m_edtRename; }
    IconButton *newTabIcon() const { return m_newTab; }
    IconButton *deleteTabIcon() const { return m_deleteTab; }
    lc::AdvTabSet *tabStripWidget() const { return m_tabStrip; }
    QScrollBar *scrollBar() const { return m_scrollBar; }
    // Search: the box, its start and stop icons and the progress bar that stands in its place.
    QLineEdit *searchBox() const { return m_searchBox; }
    // The search box becomes the first stop of Tab in the window; the stops before it follow it
    // in their order.
    void putSearchBoxFirstInTabOrder();
    IconButton *startSearchIcon() const { return m_startSearch; }
    IconButton *quitSearchIcon() const { return m_quitSearch; }
    QProgressBar *searchProgressBar() const { return m_searchProgress; }
    // Places the 20 buttons; the current one stands out to the left.
    void arrangeCategoryButtons();
    void setCurrentCategory(int position);
    int currentCategory() const { return m_currentCategory; }

    // Set while the program starts up; resizes are ignored meanwhile.
    bool startingUp = false;
    // Set while fonts and the text zoom are applied: those changes are no edits.
    bool applyingFonts = false;
    // Asked when the window is to close (window manager, session end); false keeps it open.
    std::function<bool()> closeHandler;
    // Freeform mode: asked by the page designer (no full page view) and by resizing (the
    // pages are not laid out again while the mode runs).
    std::function<bool()> freeformModeActive;
    // Runs first in each font step and may throw, as a failing font would. For tests.
    std::function<void()> fontFault;

Q_SIGNALS:
    // A font step failed: the settings are to hold this main font (the fallback after a failed
    // font name) and be saved, so that the failing choice does not come back at the next start.
    void fontsFailed(const QString &mainFont);
    void exitRequested();
    void minimizeRequested();
    void maximizeRequested();
    void categoryButtonClicked(int position);
    void saveButtonClicked();
    void symbolMenuRequested(const QPoint &globalPos);
    // Tray and symbol menu: a left press on the menu symbol, a right press on the corner image.
    void menuSymbolPressed(const QPoint &globalPos);
    void cornerRightPressed();
    void cornerClicked(); // a left click on the corner image at the top right
    void pageAreaMenuRequested(const QPoint &globalPos);
    void userMovedOrResized();
    // A tab was dragged from one position to another; the model decides (and may refuse).
    void tabMoveRequested(int from, int to);
    // The rename box was left: Enter, focus loss or a right click.
    void renameFinished();
    void categoryButtonPressed(int position, QMouseEvent *event);
    void categoryButtonMoved(int position, QMouseEvent *event);
    void categoryButtonReleased(int position, QMouseEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void FormResize();
    void sizeMoveFinished();
    void FakeClient(QMouseEvent *event, QWidget *source);
    QRect topRightCorner() const;
    QWidget *windowForHandles();
    void applyRegion();
    void focusFirstFieldOfShownPage();

    std::unique_ptr<workspace::Notebook> m_notebookOwner;
    workspace::Notebook *m_notebook = nullptr;
    PageLayouts m_pageLayouts{};
    TabMapping m_tabs;
    std::unique_ptr<workspace::PageDesigner> m_designer;

    QScrollBar *m_scrollBar = nullptr;
    lc::AdvTabSet *m_tabStrip = nullptr;
    IconButton *m_newTab = nullptr;
    IconButton *m_deleteTab = nullptr;
    IconButton *m_exitIcon = nullptr;
    IconButton *m_maximizeIcon = nullptr;
    IconButton *m_minimizeIcon = nullptr;
    IconButton *m_menuSymbol = nullptr;
    QLineEdit *m_searchBox = nullptr;
    IconButton *m_startSearch = nullptr;
    IconButton *m_quitSearch = nullptr;
    QProgressBar *m_searchProgress = nullptr; // search: ggpProgressBar
    IconButton *m_minimizeField = nullptr;
    QWidget *m_minimizePanel = nullptr;
    std::array<CategoryButton *, 20> m_categoryButtons{};
    CategoryButton *m_saveButton = nullptr;
    QLineEdit *m_edtRename = nullptr;

    pagemodel::LayoutValues m_layout;
    pagemodel::FontSizes m_fonts;
    FontSettings m_fontSettings;
    int m_currentCategory = 1;
    bool m_stayOnTop = false;
    bool m_framePainted = false;
    bool m_sizingWindow = false;
    bool m_cornerPressed = false; // a left press on the top-right corner image, waiting for its release
    // The window follows the mouse from a press on its frame (snapping to the screen's edges)
    // until the button is released; where the window system moves windows itself (Wayland) it
    // does the move instead.
    bool m_movingWindow = false;
    QPoint m_moveGrabOffset; // the pointer's place in the window at the press
    bool m_updatingTabs = false;
    // Window placement: a size change from outside the window (window manager keys, tiling,
    // another tool) waits for the settle timer like the end of a frame drag.
    bool m_resizedFromOutside = false;
    // The anti-flicker timer sets the page area while the frame is dragged; the settle timer
    // stands for the end of the drag, which X11 does not report.
    QTimer m_tmrAntiFlackern;
    QTimer m_sizeMoveSettle;
};

} // namespace lc::shell
