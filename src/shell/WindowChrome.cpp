#include "WindowChrome.h"

#include "pagemodel/LayoutValues.h"

#include <QLinearGradient>
#include <QPainter>

namespace lc::shell {

Qt::Edges resizeEdgesAt(QPoint p, QSize windowSize)
{
    using Zone = pagemodel::WindowHitZone;
    switch (pagemodel::resizeBandHitTest(p.x(), p.y(), windowSize.width(), windowSize.height())) {
    case Zone::BottomLeft:
        return Qt::LeftEdge | Qt::BottomEdge;
    case Zone::BottomRight:
        return Qt::RightEdge | Qt::BottomEdge;
    case Zone::TopLeft:
        return Qt::LeftEdge | Qt::TopEdge;
    case Zone::TopRight:
        return Qt::RightEdge | Qt::TopEdge;
    case Zone::Left:
        return Qt::LeftEdge;
    case Zone::Right:
        return Qt::RightEdge;
    case Zone::Top:
        return Qt::TopEdge;
    case Zone::Bottom:
        return Qt::BottomEdge;
    case Zone::Client:
        break;
    }
    return {};
}

QPoint snapToScreenEdges(const QRect &window, const QRect &area, int distance)
{
    QPoint at = window.topLeft();
    if (qAbs(window.left() - area.left()) <= distance)
        at.setX(area.left());
    else if (qAbs(window.right() - area.right()) <= distance)
        at.setX(area.right() - window.width() + 1);
    if (qAbs(window.top() - area.top()) <= distance)
        at.setY(area.top());
    else if (qAbs(window.bottom() - area.bottom()) <= distance)
        at.setY(area.bottom() - window.height() + 1);
    return at;
}

QString frameHintAt(QPoint p, QSize windowSize)
{
    if (QRect(0, windowSize.height() - 100, 100, 100).contains(p))
        return QStringLiteral("Hold left mouse button to move window, click right for menu");
    return {};
}

Qt::CursorShape cursorForEdges(Qt::Edges edges)
{
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        return Qt::SizeBDiagCursor;
    if (edges & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    if (edges & (Qt::TopEdge | Qt::BottomEdge))
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

QRegion roundedWindowRegion(QSize windowSize)
{
    // A 9 × 9 ellipse in each corner of the (width + 1) × (height + 1) box; the extra pixel
    // lies outside the window, so the visible corners have a radius of 4.5.
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, windowSize.width() + 1, windowSize.height() + 1), 4.5, 4.5);
    return QRegion(path.toFillPolygon().toPolygon()) & QRegion(0, 0, windowSize.width(), windowSize.height());
}

void paintSkin(QPainter &painter, const SkinGeometry &g)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF all(QPointF(0, 0), QSizeF(g.client));

    // The body: a calm vertical gradient in the window's blue.
    QLinearGradient body(all.topLeft(), all.bottomLeft());
    body.setColorAt(0.0, QColor(242, 250, 255));
    body.setColorAt(0.12, kWindowColor);
    body.setColorAt(1.0, QColor(208, 232, 250));
    painter.fillRect(all, body);

    // The category column: a slightly deeper panel on the right.
    if (g.columnLeft > 0) {
        const QRectF column(g.columnLeft - 8.0, 24.0, all.width() - g.columnLeft - 8.0, all.height() - 48.0);
        QLinearGradient side(column.topLeft(), column.topRight());
        side.setColorAt(0.0, QColor(214, 236, 252));
        side.setColorAt(1.0, QColor(198, 226, 248));
        painter.setPen(QPen(QColor(176, 210, 238), 1.0));
        painter.setBrush(side);
        painter.drawRoundedRect(column, 8, 8);
    }

    // The page area sits on a soft shadow, framed by a thin line.
    if (g.notebook.isValid()) {
        const QRectF page = QRectF(g.notebook).adjusted(-3, -3, 3, 3);
        for (int i = 3; i >= 1; --i) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(40, 90, 140, 10 * (4 - i)));
            painter.drawRoundedRect(page.adjusted(-i, -i + 2, i, i + 2), 6 + i, 6 + i);
        }
        // A faint tint, so that the white fields stand out from the page.
        painter.setBrush(QColor(247, 251, 254));
        painter.setPen(QPen(QColor(160, 196, 226), 1.0));
        painter.drawRoundedRect(page, 5, 5);
    }

    // Outline of the whole window, a touch darker, so the frame reads as deliberate.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(g.stayOnTop ? QColor(200, 70, 70) : QColor(120, 170, 215), 1.0));
    painter.drawRoundedRect(all.adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);
    painter.restore();
}

} // namespace lc::shell
