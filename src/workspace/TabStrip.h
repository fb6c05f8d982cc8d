#pragma once

#include "pagemodel/LayoutValues.h"

#include <QFont>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QTimer;

namespace lc {

// The page tab strip under the note area (AdvTabSet). Tabs hang down from its top edge, where
// the page area ends, and the selected tab is drawn in the page's own colour so that it reads
// as part of the page.
//
// The strip only reports what the user does; the page order belongs to TabMapping. A drag never
// reorders the strip: it selects the drop position and reports tabMoved(from, to), and the
// program answers with setTabs() after it has (or has not) reordered its model. QTabBar selects
// and reorders tabs by itself, which is why this is a widget of its own.
//
// Signals:
// - currentChanging(from, to), then currentChanged(to): every change of the selection, whether
//   the program calls setCurrentIndex() or the user presses a tab (OnChange, then OnClick).
//   Selecting the tab that is already selected raises nothing. setTabs() and the selection of
//   the drop position after a drag raise nothing: the program already knows.
// - tabClicked(index): only for a user's left press on a tab, also on the tab that is already
//   selected.
// - pageMenuRequested(tab, globalPos): a right press over a tab, after that tab was selected.
//   A right press beside the tabs opens no menu; it selects tab 0 when no tab is selected.
//   Open the menu with QMenu::popup(), so that the strip still sees the release.
// - renameRequested(tab): a left double click while a tab is selected (the selected tab).
// - tabMoved(from, to): a finished drag that ended on another tab.
// - mousePressed / mouseReleased (advTabSetMouseDown and advTabSetMouseUp): every press and
//   release on the strip. Presses never reach the parent, so the window does not start a move
//   of itself from the strip, not even while the strip is disabled.
//
// A left press on a tab: currentChanging, currentChanged (when it is another tab), tabClicked,
// mousePressed. A right press over a tab: currentChanging, currentChanged (when it is another
// tab), mousePressed, pageMenuRequested. A double click: mousePressed (doubleClick true),
// renameRequested. A release: tabMoved (after a drag onto another tab), mouseReleased.
//
// The keyboard: Tab reaches the strip (a click leaves the keyboard where it is); Left and Right
// select the tab before or after, Home and End the first and the last (as a click selects, with
// currentChanging and currentChanged); Space and Enter raise enterPressed, to go into the page.
class AdvTabSet : public QWidget
{
    Q_OBJECT

public:
    explicit AdvTabSet(QWidget *parent = nullptr);
    ~AdvTabSet() override;

    int count() const { return m_captions.size(); }
    int currentIndex() const { return m_current; }
    QString tabText(int index) const { return m_captions.value(index); }
    const QStringList &tabTexts() const { return m_captions; }

    // The model's state, shown as it is: no events. selected outside the tabs selects tab 0
    // (none when there are no tabs). Ends a drag that is still running.
    void setTabs(const QStringList &captions, int selected);
    void setTabText(int index, const QString &caption);

    // Selecting from the program: raises currentChanging and currentChanged when index is
    // another tab; nothing for the current tab or a position outside the strip.
    void setCurrentIndex(int index);

    // A new tab at the end with an empty caption; then tab 0 is selected (raising the events
    // when that changes the selection). Returns the new tab's position.
    int addTab(const QString &caption = QString());
    // Removing the selected tab selects the new last tab and raises currentChanged only.
    void removeTab(int index);

    // Start margin: where the first shown tab begins (negative tucks its edge under the insert
    // icon). Left and right margin: room beside the caption inside a tab.
    void setTabMargins(const pagemodel::TabStripMargins &margins);
    pagemodel::TabStripMargins tabMargins() const { return m_margins; }

    // The strip's place and margins for the window's layout (the screen class's margins).
    void applyLayout(const pagemodel::LayoutValues &values);
    // The tab font and the selected tab's font in the size for the screen class, or the user's
    // size (userFontSizePageTabs, 0 automatic); the font names stay.
    void applyFontSize(const pagemodel::LayoutValues &values, int userFontSizePageTabs);

    // The selected tab's font; when never set it follows font(), in bold.
    void setActiveFont(const QFont &font);
    QFont activeFont() const;

    // Height of a tab, from the font; at most the strip's height.
    int tabHeight() const;

    // Strip coordinates; the rectangle of a tab that is scrolled out of view is empty.
    QRect tabRect(int index) const;
    // The tab under pos, or -1 beside the tabs.
    int tabAt(QPoint pos) const;

    // Scrolling: the first tab shown, and the arrows shown when the tabs do not fit.
    int firstVisibleTab() const { return m_first; }
    bool scrollButtonsVisible() const;
    QAbstractButton *scrollLeftButton() const { return m_scrollLeft; }
    QAbstractButton *scrollRightButton() const { return m_scrollRight; }
    void ensureTabVisible(int index);
    void scrollTabs(int steps);

    // Where the in-place rename edit goes over a tab, in the parent's coordinates: 2 pixels in
    // from the tab's left, 8 pixels wider than the tab and as high as a tab. Scrolls the tab into
    // view first.
    QRect renameEditGeometry(int index);

    bool isDragging() const { return m_dragging; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void currentChanging(int from, int to);
    void currentChanged(int index);
    void tabClicked(int index);
    void pageMenuRequested(int tab, QPoint globalPos);
    void renameRequested(int tab);
    void tabMoved(int from, int to);
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos, bool doubleClick);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void enterPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int tabWidth(int index) const;
    // Left edge of a tab at or after the first shown one, whether in view or not.
    int tabLeft(int index) const;
    // Width left for tabs: all of it, or up to the scroll arrows.
    int tabAreaWidth() const;
    QSize scrollButtonSize() const;
    int totalTabsWidth() const;
    int lastFirstTab() const;
    void relayout();
    void placeScrollButtons();
    void selectTab(int index);
    int dropTargetAt(QPoint pos) const;
    void updateAutoScroll(QPoint pos);
    void endDrag();

    QStringList m_captions;
    int m_current = -1;
    int m_first = 0;
    pagemodel::TabStripMargins m_margins{0, 6, 6};
    QFont m_activeFont;
    bool m_activeFontSet = false;
    // Text widths of captions in the tab font and the selected tab's font, the larger of the
    // two: a paint asks for every tab's place, and each place adds up the widths of all tabs.
    mutable QHash<QString, int> m_textWidths;

    QAbstractButton *m_scrollLeft = nullptr;
    QAbstractButton *m_scrollRight = nullptr;
    QTimer *m_autoScroll = nullptr;
    int m_autoScrollStep = 0;

    int m_hover = -1;
    int m_pressTab = -1;
    QPoint m_pressPos;
    QPoint m_dragPos;
    bool m_dragging = false;
    int m_dropTarget = -1;
};

} // namespace lc
