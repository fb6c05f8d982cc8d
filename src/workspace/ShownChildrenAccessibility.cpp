#include "ShownChildrenAccessibility.h"

#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QHash>
#include <QMenu>
#include <QWidget>

namespace lc::workspace {

namespace {

QHash<QString, QAccessible::Role> &registeredTypes()
{
    static QHash<QString, QAccessible::Role> types;
    return types;
}

class ShownChildrenAccessible final : public QAccessibleWidget
{
public:
    ShownChildrenAccessible(QWidget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {}

    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = shownChildren();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                     : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(shownChildren().indexOf(static_cast<QWidget *>(child->object())));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (QWidget *w : shownChildren()) {
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
                iface && iface->rect().contains(x, y))
                return iface;
        }
        return nullptr;
    }

private:
    // The same children Qt lists for any widget, less the hidden ones.
    QList<QWidget *> shownChildren() const
    {
        QList<QWidget *> shown;
        for (QObject *object : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(object);
            if (!w || w->isHidden() || w->isWindow() || qobject_cast<QFocusFrame *>(w) || qobject_cast<QMenu *>(w)
                || w->objectName() == QLatin1StringView("qt_rubberband"))
                continue;
            shown.append(w);
        }
        return shown;
    }
};

QAccessibleInterface *shownChildrenFactory(const QString &className, QObject *object)
{
    const auto found = registeredTypes().constFind(className);
    if (found == registeredTypes().constEnd() || !object || !object->isWidgetType())
        return nullptr;
    return new ShownChildrenAccessible(static_cast<QWidget *>(object), found.value());
}

} // namespace

void exposeOnlyShownChildren(const QMetaObject &type, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(shownChildrenFactory);
        return true;
    }();
    Q_UNUSED(installed);
    registeredTypes().insert(QString::fromLatin1(type.className()), role);
}

} // namespace lc::workspace
