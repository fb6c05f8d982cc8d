#include "CategoryButton.h"

#include "Artwork.h"

#include "workspace/ElementAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>

namespace lc::shell {

namespace {

// One of the group of category buttons. Qt's own button interface toggles a checkable button
// for a screen reader, which only moves the check mark: the category must be selected the way
// a click selects it, and the check then follows the current category.
class CategoryButtonAccessible final : public QAccessibleWidget
{
public:
    explicit CategoryButtonAccessible(CategoryButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (button()->isEnabled())
            names << pressAction() << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction() || name == toggleAction()) {
            // Later, not inside the screen reader's call: selecting saves and loads, and may ask.
            if (button()->isEnabled())
                button()->animateClick();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    CategoryButton *button() const { return static_cast<CategoryButton *>(widget()); }
};

QAccessibleInterface *categoryButtonFactory(const QString &className, QObject *object)
{
    if (className != QLatin1StringView(CategoryButton::staticMetaObject.className()))
        return nullptr;
    auto *button = qobject_cast<CategoryButton *>(object);
    // The Save button is a plain button.
    return button && button->position() > 0 ? new CategoryButtonAccessible(button) : nullptr;
}

} // namespace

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
    static const bool installed = [] {
        QAccessible::installFactory(categoryButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
    m_position = position;
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(workspace::categoryButtonAccessibleName(text(), position));
    setAccessibleDescription(QStringLiteral("Category %1 of 20").arg(position));
}

void CategoryButton::setCategoryName(const QString &name)
{
    setText(name);
    if (m_position > 0)
        setAccessibleName(workspace::categoryButtonAccessibleName(name, m_position));
}

void CategoryButton::keyPressEvent(QKeyEvent *event)
{
    if (m_position > 0 && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            click();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int next = m_position + (event->key() == Qt::Key_Up ? -1 : 1);
            if (auto *button = parentWidget()->findChild<CategoryButton *>(QStringLiteral("Site%1").arg(next),
                                                                           Qt::FindDirectChildrenOnly))
                button->setFocus(event->key() == Qt::Key_Up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
        default:
            break;
        }
    }
    QPushButton::keyPressEvent(event);
}

void CategoryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, paintCategoryFace(m_face, size(), devicePixelRatioF(), isDown()));
    painter.setFont(font());
    painter.setPen(QColor(20, 30, 45));
    const QString caption = fontMetrics().elidedText(text(), Qt::ElideRight, width() - 6);
    painter.drawText(rect().adjusted(3, 0, -3, 0), Qt::AlignCenter, caption);
    if (hasFocus()) {
        // The keyboard's place in the column.
        painter.setPen(QPen(QColor(20, 30, 45), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

} // namespace lc::shell
