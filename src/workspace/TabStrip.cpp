#include "workspace/TabStrip.h"
#include "workspace/TabStripAccessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace lc {

namespace {

// The window's blue family: the page tint for the selected tab, soft blues for the others.
constexpr QColor kPageColor{247, 251, 254};
constexpr QColor kEdgeColor{160, 196, 226};
constexpr QColor kTabTop{224, 241, 253};
constexpr QColor kTabBottom{204, 229, 248};
constexpr QColor kHoverTop{238, 248, 255};
constexpr QColor kHoverBottom{218, 237, 252};
constexpr QColor kAccent{60, 130, 200};
constexpr QColor kActiveText{20, 45, 80};
constexpr QColor kText{45, 75, 110};
constexpr QColor kDisabledText{150, 165, 180};

// The slanted side of a tab, and the least room for a caption.
constexpr int kSlant = 5;
constexpr int kMinimumTabWidth = 2 * kSlant + 6;
// Room above and below the caption inside a tab.
constexpr int kTabTextPadding = 10;
// While dragging, this close to an end of the tab area the tabs scroll.
constexpr int kAutoScrollZone = 12;
constexpr int kAutoScrollInterval = 180;

// A small arrow button, painted in the strip's colours.
class ScrollArrow final : public QAbstractButton
{
public:
    ScrollArrow(Qt::ArrowType direction, QWidget *parent)
        : QAbstractButton(parent)
        , m_direction(direction)
    {
        setFocusPolicy(Qt::NoFocus);
        setAutoRepeat(true);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool active = isEnabled();
        QColor fill = kTabTop;
        if (active && isDown())
            fill = kTabBottom;
        else if (active && underMouse())
            fill = kHoverTop;
        painter.setPen(QPen(active ? kEdgeColor : kEdgeColor.lighter(115), 1.0));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 3, 3);

        const qreal cx = box.center().x();
        const qreal cy = box.center().y();
        const qreal half = std::min(box.width(), box.height()) / 5.0;
        const qreal sign = m_direction == Qt::LeftArrow ? -1.0 : 1.0;
        QPainterPath chevron;
        chevron.moveTo(cx - sign * half * 0.6, cy - half);
        chevron.lineTo(cx + sign * half * 0.6, cy);
        chevron.lineTo(cx - sign * half * 0.6, cy + half);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(active ? kAccent : kDisabledText, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
    }

private:
    Qt::ArrowType m_direction;
};

// A tab hanging down from y = 0: straight top, slanted sides, rounded bottom corners. Open at
// the top so its outline joins the page above.
QPainterPath tabOutline(const QRect &r)
{
    const qreal left = r.left() + 0.5;
    const qreal right = r.left() + r.width() - 0.5;
    const qreal bottom = r.bottom() - 0.5;
    const qreal round = 3.0;
    QPainterPath path;
    path.moveTo(left, -1.0);
    path.lineTo(left + kSlant - 1.0, bottom - round);
    path.quadTo(left + kSlant, bottom, left + kSlant + round, bottom);
    path.lineTo(right - kSlant - round, bottom);
    path.quadTo(right - kSlant, bottom, right - kSlant + 1.0, bottom - round);
    path.lineTo(right, -1.0);
    return path;
}

} // namespace

AdvTabSet::AdvTabSet(QWidget *parent)
    : QWidget(parent)
    , m_scrollLeft(new ScrollArrow(Qt::LeftArrow, this))
    , m_scrollRight(new ScrollArrow(Qt::RightArrow, this))
    , m_autoScroll(new QTimer(this))
{
    setObjectName(QStringLiteral("AdvTabSet"));
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    // The page menu comes from pageMenuRequested over a tab only; beside the tabs no menu may
    // open, not even the parent's.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // A press must not reach the window even while the strip is disabled (freeform mode): the
    // window would take it for the start of a move.
    setAttribute(Qt::WA_NoMousePropagation);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_scrollLeft->setObjectName(QStringLiteral("AdvTabSetScrollLeft"));
    m_scrollRight->setObjectName(QStringLiteral("AdvTabSetScrollRight"));
    m_scrollLeft->hide();
    m_scrollRight->hide();
    // Screen readers.
    installTabStripAccessibility();
    setAccessibleName(QStringLiteral("Pages"));
    m_scrollLeft->setAccessibleName(QStringLiteral("Scroll the tabs left"));
    m_scrollRight->setAccessibleName(QStringLiteral("Scroll the tabs right"));
    connect(m_scrollLeft, &QAbstractButton::clicked, this, [this] { scrollTabs(-1); });
    connect(m_scrollRight, &QAbstractButton::clicked, this, [this] { scrollTabs(1); });
    m_autoScroll->setInterval(kAutoScrollInterval);
    connect(m_autoScroll, &QTimer::timeout, this, [this] {
        if (!m_dragging || m_autoScrollStep == 0) {
            m_autoScroll->stop();
            return;
        }
        scrollTabs(m_autoScrollStep);
        m_dropTarget = dropTargetAt(m_dragPos);
        updateAutoScroll(m_dragPos);
        update();
    });
}

AdvTabSet::~AdvTabSet() = default;

void AdvTabSet::setTabs(const QStringList &captions, int selected)
{
    endDrag();
    m_captions = captions;
    if (m_captions.isEmpty())
        m_current = -1;
    else if (selected < 0 || selected >= m_captions.size())
        m_current = 0;
    else
        m_current = selected;
    m_hover = -1;
    relayout();
    ensureTabVisible(m_current);
    updateGeometry();
    announceTabStripChange(this);
}

void AdvTabSet::setTabText(int index, const QString &caption)
{
    if (index < 0 || index >= count() || m_captions[index] == caption)
        return;
    m_captions[index] = caption;
    relayout();
    updateGeometry();
}

void AdvTabSet::setCurrentIndex(int index)
{
    selectTab(index);
}

void AdvTabSet::selectTab(int index)
{
    if (index < 0 || index >= count() || index == m_current)
        return;
    const int previous = m_current;
    Q_EMIT currentChanging(previous, index);
    // A handler may have changed the tabs meanwhile (a rename finished, say).
    if (index >= count())
        return;
    m_current = index;
    ensureTabVisible(index);
    update();
    announceTabStripChange(this);
    Q_EMIT currentChanged(index);
}

int AdvTabSet::addTab(const QString &caption)
{
    m_captions.append(caption);
    relayout();
    updateGeometry();
    const int added = count() - 1;
    selectTab(0);
    return added;
}

void AdvTabSet::removeTab(int index)
{
    if (index < 0 || index >= count())
        return;
    if (m_dragging)
        endDrag();
    m_captions.removeAt(index);
    m_hover = -1;
    const bool wasSelected = index == m_current;
    if (wasSelected)
        m_current = count() - 1;
    else if (index < m_current)
        --m_current;
    relayout();
    ensureTabVisible(m_current);
    updateGeometry();
    announceTabStripChange(this);
    if (wasSelected && m_current >= 0)
        Q_EMIT currentChanged(m_current);
}

void AdvTabSet::setTabMargins(const pagemodel::TabStripMargins &margins)
{
    m_margins = margins;
    relayout();
    ensureTabVisible(m_current);
    updateGeometry();
}

void AdvTabSet::applyLayout(const pagemodel::LayoutValues &values)
{
    setGeometry(pagemodel::getControlBounds(values, u"AdvTabSet"));
    setTabMargins(pagemodel::tabStripMargins(values));
}

void AdvTabSet::applyFontSize(const pagemodel::LayoutValues &values, int userFontSizePageTabs)
{
    const int size = pagemodel::getFontSizeOfElement(values, pagemodel::FontElement::AdvTabSet, userFontSizePageTabs);
    if (size <= 0)
        return;
    QFont tabs = font();
    tabs.setPointSize(size);
    setFont(tabs);
    if (m_activeFontSet) {
        QFont active = m_activeFont;
        active.setPointSize(size);
        setActiveFont(active);
    }
}

void AdvTabSet::setActiveFont(const QFont &font)
{
    m_activeFont = font;
    m_activeFontSet = true;
    m_textWidths.clear();
    relayout();
    updateGeometry();
}

QFont AdvTabSet::activeFont() const
{
    if (m_activeFontSet)
        return m_activeFont;
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

int AdvTabSet::tabHeight() const
{
    const int text = std::max(QFontMetrics(font()).height(), QFontMetrics(activeFont()).height());
    const int wanted = text + kTabTextPadding;
    return height() > 0 ? std::min(wanted, height()) : wanted;
}

int AdvTabSet::tabWidth(int index) const
{
    const QString &caption = m_captions[index];
    // The widths are dropped when either font changes (changeEvent, setActiveFont), so a look-up
    // here costs no font comparison: a paint asks for each tab's width many times.
    if (m_textWidths.size() > 200)
        m_textWidths.clear();
    auto known = m_textWidths.constFind(caption);
    if (known == m_textWidths.constEnd())
        known = m_textWidths.insert(caption, std::max(QFontMetrics(font()).horizontalAdvance(caption),
                                                      QFontMetrics(activeFont()).horizontalAdvance(caption)));
    const int text = *known;
    return std::max(kMinimumTabWidth, text + m_margins.leftMargin + m_margins.rightMargin + 2 * kSlant);
}

int AdvTabSet::totalTabsWidth() const
{
    int total = 0;
    for (int i = 0; i < count(); ++i)
        total += tabWidth(i);
    return total;
}

bool AdvTabSet::scrollButtonsVisible() const
{
    return count() > 0 && m_margins.startMargin + totalTabsWidth() > width();
}

int AdvTabSet::tabAreaWidth() const
{
    if (!scrollButtonsVisible())
        return width();
    return std::max(0, width() - 2 * scrollButtonSize().width() - 5);
}

QSize AdvTabSet::scrollButtonSize() const
{
    const int h = std::max(10, tabHeight() - 6);
    return {std::max(14, h * 3 / 4), h};
}

int AdvTabSet::lastFirstTab() const
{
    // The first tab from which all remaining tabs fit; the last tab when even it alone does not.
    const int area = tabAreaWidth();
    int used = m_margins.startMargin;
    int first = count();
    while (first > 0 && used + tabWidth(first - 1) <= area) {
        used += tabWidth(first - 1);
        --first;
    }
    return std::max(0, std::min(first, count() - 1));
}

void AdvTabSet::placeScrollButtons()
{
    const int w = scrollButtonSize().width();
    const int h = scrollButtonSize().height();
    const int top = std::max(0, (tabHeight() - h) / 2);
    m_scrollRight->setGeometry(width() - w - 1, top, w, h);
    m_scrollLeft->setGeometry(width() - 2 * w - 3, top, w, h);
}

void AdvTabSet::relayout()
{
    const bool arrows = scrollButtonsVisible();
    // The arrows' place follows the tab height, which takes loading the fonts: hidden arrows need
    // none, so a strip without tabs (the start, before the category is loaded) measures nothing.
    if (arrows)
        placeScrollButtons();
    m_scrollLeft->setVisible(arrows);
    m_scrollRight->setVisible(arrows);
    m_first = arrows ? std::clamp(m_first, 0, lastFirstTab()) : 0;
    m_scrollLeft->setEnabled(m_first > 0);
    m_scrollRight->setEnabled(arrows && m_first < lastFirstTab());
    update();
}

void AdvTabSet::scrollTabs(int steps)
{
    if (!scrollButtonsVisible())
        return;
    const int first = std::clamp(m_first + steps, 0, lastFirstTab());
    if (first == m_first)
        return;
    m_first = first;
    m_hover = -1;
    relayout();
}

void AdvTabSet::ensureTabVisible(int index)
{
    if (index < 0 || index >= count())
        return;
    if (index < m_first) {
        m_first = index;
    } else {
        const int area = tabAreaWidth();
        while (m_first < index && tabLeft(index) + tabWidth(index) > area)
            ++m_first;
    }
    relayout();
}

int AdvTabSet::tabLeft(int index) const
{
    int x = m_margins.startMargin;
    for (int i = m_first; i < index; ++i)
        x += tabWidth(i);
    return x;
}

QRect AdvTabSet::tabRect(int index) const
{
    if (index < m_first || index >= count())
        return {};
    // Only whole tabs are shown, except a first one that is wider than the strip.
    const int x = tabLeft(index);
    if (index > m_first && x + tabWidth(index) > tabAreaWidth())
        return {};
    return {x, 0, tabWidth(index), tabHeight()};
}

int AdvTabSet::tabAt(QPoint pos) const
{
    if (pos.y() < 0 || pos.y() >= tabHeight() || pos.x() < 0 || pos.x() >= tabAreaWidth())
        return -1;
    for (int i = m_first; i < count(); ++i) {
        const QRect r = tabRect(i);
        if (r.isEmpty())
            break;
        if (pos.x() >= r.left() && pos.x() <= r.right())
            return i;
    }
    return -1;
}

QRect AdvTabSet::renameEditGeometry(int index)
{
    ensureTabVisible(index);
    const QRect r = tabRect(index);
    if (r.isEmpty())
        return {};
    return {x() + r.left() + 2, y() + r.top(), r.width() + 8, tabHeight()};
}

QSize AdvTabSet::sizeHint() const
{
    return {std::max(0, m_margins.startMargin + totalTabsWidth()), tabHeight() + 4};
}

QSize AdvTabSet::minimumSizeHint() const
{
    return {4 * kMinimumTabWidth, tabHeight()};
}

int AdvTabSet::dropTargetAt(QPoint pos) const
{
    // Only the x position counts, so a drop a little below the tabs still lands.
    if (count() == 0 || pos.x() < 0 || pos.x() >= tabAreaWidth())
        return -1;
    int last = -1;
    for (int i = m_first; i < count(); ++i) {
        const QRect r = tabRect(i);
        if (r.isEmpty())
            break;
        if (pos.x() <= r.right())
            return i;
        last = i;
    }
    return last;
}

void AdvTabSet::updateAutoScroll(QPoint pos)
{
    int step = 0;
    if (pos.x() < kAutoScrollZone && m_first > 0)
        step = -1;
    else if (pos.x() >= tabAreaWidth() - kAutoScrollZone && scrollButtonsVisible() && m_first < lastFirstTab())
        step = 1;
    m_autoScrollStep = step;
    if (step == 0)
        m_autoScroll->stop();
    else if (!m_autoScroll->isActive())
        m_autoScroll->start();
}

void AdvTabSet::endDrag()
{
    if (m_dragging)
        unsetCursor();
    m_dragging = false;
    m_dropTarget = -1;
    m_pressTab = -1;
    m_autoScrollStep = 0;
    m_autoScroll->stop();
    update();
}

void AdvTabSet::mousePressEvent(QMouseEvent *event)
{
    // Accepted, so that a press on the strip never reaches the window beneath.
    event->accept();
    const QPoint pos = event->position().toPoint();
    const int tab = tabAt(pos);
    int menuTab = -1;
    if (event->button() == Qt::LeftButton) {
        if (tab >= 0) {
            selectTab(tab);
            if (tab < count()) {
                m_pressTab = tab;
                m_pressPos = pos;
                Q_EMIT tabClicked(tab);
            }
        }
    } else if (event->button() == Qt::RightButton) {
        if (m_current < 0) {
            selectTab(0);
        } else if (tab >= 0) {
            selectTab(tab);
            if (m_current == tab)
                menuTab = tab;
        }
    }
    Q_EMIT mousePressed(event->button(), event->modifiers(), pos, false);
    if (menuTab >= 0)
        Q_EMIT pageMenuRequested(menuTab, event->globalPosition().toPoint());
}

void AdvTabSet::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const int tab = tabAt(pos);
    if (tab >= 0)
        selectTab(tab);
    Q_EMIT mousePressed(event->button(), event->modifiers(), pos, true);
    if (m_current >= 0 && m_current < count())
        Q_EMIT renameRequested(m_current);
}

void AdvTabSet::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint pos = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        const int hover = tabAt(pos);
        if (hover != m_hover) {
            m_hover = hover;
            update();
        }
        return;
    }
    if (m_pressTab < 0)
        return;
    if (!m_dragging && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (m_dragging) {
        m_dragPos = pos;
        m_dropTarget = dropTargetAt(pos);
        updateAutoScroll(pos);
        update();
    }
}

void AdvTabSet::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const bool dragged = m_dragging;
        const int from = m_pressTab;
        const int to = dragged ? dropTargetAt(pos) : -1;
        endDrag();
        if (dragged && from >= 0 && from < count() && to >= 0 && to != from) {
            // The strip selects the drop position silently; the order is the program's to change.
            m_current = to;
            ensureTabVisible(to);
            update();
            Q_EMIT tabMoved(from, to);
        }
    }
    Q_EMIT mouseReleased(event->button(), event->modifiers(), pos);
}

void AdvTabSet::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_hover != -1) {
        m_hover = -1;
        update();
    }
}

void AdvTabSet::wheelEvent(QWheelEvent *event)
{
    event->accept();
    const QPoint delta = event->angleDelta();
    const int d = delta.y() != 0 ? delta.y() : delta.x();
    if (d > 0)
        scrollTabs(-1);
    else if (d < 0)
        scrollTabs(1);
}

void AdvTabSet::keyPressEvent(QKeyEvent *event)
{
    // Keys with modifiers belong to the window's keyboard table (Alt+Left, Ctrl+Alt+Right, ...).
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        selectTab(m_current - 1);
        break;
    case Qt::Key_Right:
        selectTab(m_current + 1);
        break;
    case Qt::Key_Home:
        selectTab(0);
        break;
    case Qt::Key_End:
        selectTab(count() - 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT enterPressed();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void AdvTabSet::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    announceTabStripChange(this);
}

void AdvTabSet::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void AdvTabSet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
    ensureTabVisible(m_current);
}

void AdvTabSet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_textWidths.clear();
        relayout();
        ensureTabVisible(m_current);
        updateGeometry();
    } else if (event->type() == QEvent::EnabledChange) {
        update();
    }
}

void AdvTabSet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int area = tabAreaWidth();
    painter.setClipRect(QRect(0, 0, area, height()));
    const bool enabled = isEnabled();

    const auto drawTab = [&](int i, const QRect &r) {
        const bool selected = i == m_current;
        const QPainterPath outline = tabOutline(r);
        QPainterPath body = outline;
        body.closeSubpath();
        if (selected) {
            painter.fillPath(body, kPageColor);
        } else {
            const bool hover = enabled && i == m_hover && !m_dragging;
            QLinearGradient fill(0, 0, 0, r.height());
            fill.setColorAt(0.0, hover ? kHoverTop : kTabTop);
            fill.setColorAt(1.0, hover ? kHoverBottom : kTabBottom);
            painter.fillPath(body, fill);
        }
        painter.strokePath(outline, QPen(kEdgeColor, 1.0));
        if (selected && enabled) {
            const qreal y = r.bottom() - 2.0;
            painter.setPen(QPen(kAccent, 2.0, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(r.left() + kSlant + 4.0, y), QPointF(r.left() + r.width() - kSlant - 4.0, y));
        }
        if (m_dragging && i == m_pressTab) {
            QColor veil = kAccent;
            veil.setAlpha(40);
            painter.fillPath(body, veil);
        }
        const QRect text(r.left() + kSlant + m_margins.leftMargin, r.top(),
                         r.width() - 2 * kSlant - m_margins.leftMargin - m_margins.rightMargin, r.height());
        painter.setFont(selected ? activeFont() : font());
        painter.setPen(!enabled ? kDisabledText : selected ? kActiveText : kText);
        painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, m_captions[i]);
    };

    // Only whole tabs are shown: past the first one that does not fit, none does.
    for (int i = m_first; i < count(); ++i) {
        const QRect r = tabRect(i);
        if (r.isEmpty())
            break;
        if (i != m_current)
            drawTab(i, r);
    }
    // The page's lower edge runs along the top; the selected tab opens it.
    painter.setPen(QPen(kEdgeColor, 1.0));
    painter.drawLine(QPointF(0, 0.5), QPointF(area, 0.5));
    if (const QRect r = tabRect(m_current); m_current >= m_first && !r.isEmpty()) {
        drawTab(m_current, r);
        if (hasFocus()) {
            // The keyboard is on the strip.
            painter.setPen(QPen(kActiveText, 1.0, Qt::DotLine));
            painter.drawRect(QRectF(r.adjusted(kSlant + 2, 3, -kSlant - 3, -4)));
        }
    }

    // Where a dragged tab would land: a bar at the edge of the target it goes past.
    if (m_dragging && m_dropTarget >= 0 && m_dropTarget != m_pressTab) {
        const QRect r = tabRect(m_dropTarget);
        if (!r.isEmpty()) {
            const qreal x = m_dropTarget > m_pressTab ? r.left() + r.width() - 1.0 : r.left() + 1.0;
            painter.setPen(QPen(kAccent, 2.0, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(x, 2.0), QPointF(x, r.height() - 3.0));
            QPainterPath marker;
            marker.moveTo(x - 4.0, 0.0);
            marker.lineTo(x + 4.0, 0.0);
            marker.lineTo(x, 5.0);
            marker.closeSubpath();
            painter.fillPath(marker, kAccent);
        }
    }
}

} // namespace lc
