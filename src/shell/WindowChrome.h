#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

class QPainter;

// The frameless window's own frame: where the mouse resizes it, its rounded outline, and the
// skin painted around the page area.
namespace lc::shell {

inline constexpr QColor kWindowColor{229, 245, 255};

// The window edges a press at p (window coordinates) resizes, or no edge for the client area.
// Corners win over edges, checked bottom-left, bottom-right, top-left, top-right.
Qt::Edges resizeEdgesAt(QPoint p, QSize windowSize);

// The cursor that shows the resize direction for those edges.
Qt::CursorShape cursorForEdges(Qt::Edges edges);

// How near (pixels) an edge of the window must come to an edge of the screen's work area while
// the window is dragged to snap to it.
inline constexpr int kScreenSnapDistance = 10;

// Where a window dragged to the rectangle `window` stands: each of its edges that comes within
// `distance` of the same edge of `area` lies on it (left before right, top before bottom).
QPoint snapToScreenEdges(const QRect &window, const QRect &area, int distance = kScreenSnapDistance);

// The hint of the frame at p (window coordinates): the bottom-left corner image (100 × 100)
// tells how to move the window; elsewhere none.
QString frameHintAt(QPoint p, QSize windowSize);

// A rounded rectangle from (0, 0) to (width + 1, height + 1) with 9 × 9 corner ellipses.
QRegion roundedWindowRegion(QSize windowSize);

// What the skin needs to know of the layout: the page area and the tab strip below it.
struct SkinGeometry {
    QSize client;
    QRect notebook;
    QRect tabStrip;
    int columnLeft = 0;
    bool stayOnTop = false;
};

// Paints the skin: soft blue gradients around a white page area, drawn as vectors so it is
// crisp at any size and pixel ratio.
void paintSkin(QPainter &painter, const SkinGeometry &geometry);

} // namespace lc::shell
