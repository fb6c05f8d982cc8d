/*
 * Paints the shell's own graphics: gradient pixmaps for category buttons, vector icons scaled to
 * any square, and IconButton, which draws one of those icons. paintCategoryFace shades the colour
 * returned by categoryFaceColor, and IconButton's paintEvent calls paintIcon with the button's
 * active and hover state. IconButton emits activated only while active, from a left press, Return
 * or Enter, or Space. It emits rightPressed from a right press, Shift+F10 or the menu key.
 */
#include "Artwork.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace lc::shell {

QColor categoryFaceColor(int face)
{
    // Base colours of the faces, softened versions of the category colours so that black
    // captions stay legible on every face.
    static const std::array<QColor, kCategoryFaceCount> colors{
        QColor(120, 186, 240), // normal
        QColor(255, 176, 64),  // the Save button
        QColor(240, 110, 110), // red
        QColor(120, 210, 120), // green
        QColor(110, 150, 235), // blue
        QColor(245, 228, 90),  // yellow
        QColor(250, 165, 80),  // orange
        QColor(195, 195, 200), // gray
        QColor(215, 130, 225), // purple
        QColor(100, 220, 225), // aqua
    };
    // Out-of-range faces are clamped: a negative face gives the first colour and one past the end
    // gives the last.
    return colors[std::size_t(qBound(0, face, kCategoryFaceCount - 1))];
}

QPixmap paintCategoryFace(int face, QSize size, qreal devicePixelRatio, bool pressed)
{
    // The pixmap has device pixels but is painted in logical units. For example, a size of 100x30
    // at ratio 2 gives a 200x60 pixmap.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    // An empty size returns the transparent pixmap without painting anything.
    if (size.isEmpty())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres so it draws sharp.
    const QRectF r = QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    const QColor base = categoryFaceColor(face);
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    // A raised face is lighter at the top; a pressed face is darker at the top and keeps the base
    // colour at the bottom, since darker(100) leaves a colour unchanged.
    gradient.setColorAt(0.0, pressed ? base.darker(110) : base.lighter(135));
    gradient.setColorAt(0.5, pressed ? base.darker(105) : base);
    gradient.setColorAt(1.0, base.darker(pressed ? 100 : 112));
    // The corner radius is at most 6 and at most a third of the height. For example, a 12-pixel
    // height gives a radius of 4.
    const qreal radius = qMin(6.0, size.height() / 3.0);
    painter.setPen(QPen(base.darker(150), 1.0));
    painter.setBrush(gradient);
    painter.drawRoundedRect(r, radius, radius);
    // A gloss line along the top edge.
    painter.setPen(QPen(QColor(255, 255, 255, 150), 1.0));
    // The gloss line is inset by the radius so it stays inside the rounded corners.
    painter.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
    return pixmap;
}

void paintIcon(QPainter &painter, Icon icon, const QRectF &rect, bool active, bool hover)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Inactive icons are grey, and active icons get a darker blue while hovered.
    const QColor ink = !active ? QColor(170, 185, 200) : hover ? QColor(20, 90, 170) : QColor(50, 110, 170);
    const qreal s = qMin(rect.width(), rect.height());
    // Glyphs are drawn in a centred square of side s, and inner leaves a quarter of s on every
    // side. For example, s = 40 gives a 20x20 inner square.
    const QRectF box(rect.center().x() - s / 2, rect.center().y() - s / 2, s, s);
    const QRectF inner = box.adjusted(s * 0.25, s * 0.25, -s * 0.25, -s * 0.25);
    // The stroke scales with size but never drops below 1.5; s = 40 gives a width of 4.
    QPen pen(ink, qMax(1.5, s / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The light backdrop appears only when the button is both hovered and active.
    if (hover && active) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 170));
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), s / 5, s / 5);
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
    case Icon::Exit:
        painter.drawLine(inner.topLeft(), inner.bottomRight());
        painter.drawLine(inner.topRight(), inner.bottomLeft());
        break;
    case Icon::Maximize:
        painter.drawRect(inner);
        painter.drawLine(inner.topLeft() + QPointF(0, s * 0.08), inner.topRight() + QPointF(0, s * 0.08));
        break;
    case Icon::Minimize:
        painter.drawLine(QPointF(inner.left(), inner.bottom()), inner.bottomRight());
        break;
    case Icon::Menu:
    case Icon::MenuStayOnTop: {
        const QColor fill = icon == Icon::MenuStayOnTop ? QColor(210, 60, 60) : ink;
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // The menu bars use the whole rect rather than the square: with h a fifth of the height,
        // the bars start at 0, 2h and 4h, so bars and gaps exactly fill the height.
        const qreal h = rect.height() / 5.0;
        for (int i = 0; i < 3; ++i)
            painter.drawRoundedRect(QRectF(rect.left() + 1, rect.top() + i * 2 * h, rect.width() - 2, h), h / 2, h / 2);
        break;
    }
    case Icon::NewPage:
    case Icon::DeletePage: {
        const QRectF sheet = box.adjusted(s * 0.22, s * 0.12, -s * 0.22, -s * 0.12);
        painter.setPen(QPen(ink, 1.2));
        painter.setBrush(active ? QColor(255, 255, 255) : QColor(240, 244, 248));
        painter.drawRoundedRect(sheet, 2, 2);
        const QPointF c = sheet.center();
        const qreal a = sheet.width() * 0.28;
        painter.setPen(
            QPen(icon == Icon::NewPage ? (active ? QColor(40, 150, 60) : ink) : (active ? QColor(200, 60, 60) : ink),
                 qMax(1.8, s / 12.0), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
        // The vertical stroke turns NewPage's minus into a plus; DeletePage keeps only the minus.
        if (icon == Icon::NewPage)
            painter.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
        break;
    }
    case Icon::StartSearch: {
        // The lens fills the upper-left 70% of inner, and the handle runs from down-right of the
        // lens centre to inner's bottom-right corner.
        const QRectF lens(inner.left(), inner.top(), inner.width() * 0.7, inner.height() * 0.7);
        painter.drawEllipse(lens);
        painter.drawLine(lens.center() + QPointF(lens.width() * 0.36, lens.height() * 0.36), inner.bottomRight());
        break;
    }
    case Icon::QuitSearch:
        painter.setPen(QPen(active ? QColor(200, 60, 60) : ink, pen.widthF(), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(inner.topLeft(), inner.bottomRight());
        painter.drawLine(inner.topRight(), inner.bottomLeft());
        break;
    // Draws a framed backdrop, a smaller square, and two lines joining the corners of inner to
    // that square.
    case Icon::MinimizeField: {
        painter.setPen(QPen(ink, 1.5));
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), s / 6, s / 6);
        const QRectF small = inner.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(pen);
        painter.drawRect(small);
        painter.drawLine(inner.topLeft(), small.topLeft());
        painter.drawLine(inner.bottomRight(), small.bottomRight());
        break;
    }
    }
    // Restoring undoes the pen, brush and render hint changes, so the caller's painter comes back
    // unchanged.
    painter.restore();
}

IconButton::IconButton(Icon icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    // Only Tab gives the button focus, so clicking never shows the focus frame.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // Space (QAbstractButton's key) is the only way to a click: presses are taken below.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Space ends in clicked, which becomes activated only while the button is active.
        if (m_active)
            Q_EMIT activated();
    });
}

void IconButton::setIcon(Icon icon)
{
    m_icon = icon;
    update();
}

void IconButton::setActive(bool active)
{
    m_active = active;
    // Only an active button shows the pointing-hand cursor.
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintIcon(painter, m_icon, QRectF(rect()), m_active, m_hover);
    if (hasFocus()) {
        // Where the keyboard is: only ever reached with Tab.
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor(40, 110, 190), 1.0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
}

void IconButton::mousePressEvent(QMouseEvent *event)
{
    // A right press emits the global point at once. The base class is not called, so the button
    // never enters its pressed state.
    if (event->button() == Qt::RightButton) {
        Q_EMIT rightPressed(event->globalPosition().toPoint());
        return;
    }
    // With no base call, a mouse press never produces clicked, so activated is emitted once per
    // press.
    if (event->button() == Qt::LeftButton && m_active)
        Q_EMIT activated();
}

void IconButton::keyPressEvent(QKeyEvent *event)
{
    // Return or Enter without modifiers is consumed even when the button is inactive, so it never
    // reaches the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (m_active)
            Q_EMIT activated();
        return;
    }
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        Q_EMIT rightPressed(menuPoint());
        return;
    }
    // All other keys, Space among them, go to QAbstractButton, which emits clicked for Space.
    QAbstractButton::keyPressEvent(event);
}

void IconButton::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu key; a right mouse press has acted already.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        Q_EMIT rightPressed(menuPoint());
        return;
    }
    // Ignoring the event passes it on to the parent, as with any unhandled event.
    event->ignore();
}

QPoint IconButton::menuPoint() const
{
    // The menu opens at the button's bottom-left corner, in global coordinates.
    return mapToGlobal(QPoint(0, height()));
}

void IconButton::enterEvent(QEnterEvent *)
{
    // The hover flag drives paintIcon's highlight and ink colour.
    m_hover = true;
    update();
}

void IconButton::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

} // namespace lc::shell
