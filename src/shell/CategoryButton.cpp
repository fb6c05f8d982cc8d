#include "CategoryButton.h"

#include "Artwork.h"

#include "workspace/ElementAccessibility.h"

#include <QPainter>

namespace lc::shell {

CategoryButton::CategoryButton(QWidget *parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFlat(true);
}

void CategoryButton::setFace(int face)
{
    if (face == m_face)
        return;
    m_face = face;
    update();
}

void CategoryButton::makeCategoryButton(int position)
{
    m_position = position;
    setCheckable(true);
    setAutoExclusive(true);
    setAccessibleName(workspace::categoryButtonAccessibleName(text(), position));
    setAccessibleDescription(QStringLiteral("Category %1 of 20").arg(position));
}

void CategoryButton::setCategoryName(const QString &name)
{
    setText(name);
    if (m_position > 0)
        setAccessibleName(workspace::categoryButtonAccessibleName(name, m_position));
}

void CategoryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, paintCategoryFace(m_face, size(), devicePixelRatioF(), isDown()));
    painter.setFont(font());
    painter.setPen(QColor(20, 30, 45));
    const QString caption = fontMetrics().elidedText(text(), Qt::ElideRight, width() - 6);
    painter.drawText(rect().adjusted(3, 0, -3, 0), Qt::AlignCenter, caption);
}

} // namespace lc::shell
