#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QSize>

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
