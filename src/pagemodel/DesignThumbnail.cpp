#include "pagemodel/DesignThumbnail.h"

#include "pagemodel/PageDesignGeometry.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lc::pagemodel {

namespace {

// The page is laid out for a typical window and scaled into the picture, so proportions,
// gaps and captions look as they do on screen.
const LayoutValues &referenceLayout()
{
    static const LayoutValues values = computeLayoutValues(800, 1200, 800, 1080);
    return values;
}

QRectF scaled(const QRect &r, qreal sx, qreal sy, const QPointF &origin)
{
    return QRectF(origin.x() + r.x() * sx, origin.y() + r.y() * sy, r.width() * sx, r.height() * sy);
}

} // namespace

QImage paintDesignThumbnail(int design, ThumbnailState state, QSize logicalSize, qreal devicePixelRatio)
{
    if (logicalSize.isEmpty())
        return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage image(QSize(qCeil(logicalSize.width() * dpr), qCeil(logicalSize.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);

    const bool highlighted = state == ThumbnailState::Highlighted;
    const QColor windowBlue(229, 245, 255);
    const QColor frameBlue = highlighted ? QColor(0, 102, 204) : QColor(126, 170, 205);
    const QColor fieldFill = highlighted ? QColor(255, 249, 222) : QColor(255, 255, 255);
    const QColor fieldEdge = highlighted ? QColor(214, 150, 40) : QColor(120, 150, 178);
    const QColor captionFill = highlighted ? QColor(255, 214, 140) : QColor(190, 216, 238);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);

    const qreal w = logicalSize.width();
    const qreal h = logicalSize.height();
    const QRectF card(0.5, 0.5, w - 1, h - 1);
    QLinearGradient background(0, 0, 0, h);
    background.setColorAt(0, highlighted ? QColor(255, 236, 190) : QColor(246, 252, 255));
    background.setColorAt(1, highlighted ? QColor(255, 210, 130) : windowBlue);
    p.setPen(QPen(frameBlue, highlighted ? 2.0 : 1.0));
    p.setBrush(background);
    p.drawRoundedRect(
        card.adjusted(highlighted ? 0.5 : 0, highlighted ? 0.5 : 0, highlighted ? -0.5 : 0, highlighted ? -0.5 : 0), 5,
        5);

    const LayoutValues &v = referenceLayout();
    const PageDesignLayout layout = makePageDesign(v, design);
    const qreal margin = 5;
    const qreal sx = (w - 2 * margin) / v.notebookWidth;
    const qreal sy = (h - 2 * margin) / v.notebookHeight;
    const QPointF origin(margin, margin);

    // Title line: a darker bar, as on the page.
    p.setPen(Qt::NoPen);
    p.setBrush(highlighted ? QColor(214, 150, 40) : QColor(98, 140, 180));
    p.drawRoundedRect(scaled(layout.titleLine, sx, sy, origin), 1, 1);

    for (const FieldPlacement &f : layout.fields) {
        if (!f.shown)
            continue;
        if (f.descriptionShown) {
            p.setPen(Qt::NoPen);
            p.setBrush(captionFill);
            p.drawRect(scaled(f.descriptionLine, sx, sy, origin));
        }
        p.setPen(QPen(fieldEdge, 1.0));
        p.setBrush(fieldFill);
        const QRectF field = scaled(f.field, sx, sy, origin);
        p.drawRect(field.adjusted(0.5, 0.5, -0.5, -0.5));
        // A few text strokes show that a field holds notes.
        p.setPen(QPen(highlighted ? QColor(230, 200, 150) : QColor(214, 228, 240), 1.0));
        for (qreal y = field.top() + 3.5; y < field.bottom() - 2.5; y += 4) {
            p.drawLine(QPointF(field.left() + 2.5, y), QPointF(field.right() - 2.5, y));
        }
    }
    p.end();
    return image;
}

} // namespace lc::pagemodel
