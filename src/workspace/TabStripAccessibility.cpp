#include "workspace/TabStripAccessibility.h"

#include "workspace/ElementAccessibility.h"
#include "workspace/TabStrip.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace lc {

namespace {

// One page tab: no widget of its own, so it lives as long as the strip's interface keeps it.
class PageTabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PageTabAccessible(AdvTabSet *strip, int index)
        : m_strip(strip)
        , m_index(index)
    {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    bool isValid() const override { return m_strip && m_index < m_strip->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_strip ? m_strip->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_strip.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid())
            return {};
        if (type == QAccessible::Name)
            return workspace::pageTabAccessibleName(m_strip->tabText(m_index), m_index + 1);
        if (type == QAccessible::Description)
            return QStringLiteral("Page %1 of %2").arg(m_index + 1).arg(m_strip->count());
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = m_strip->tabRect(m_index);
        return tab.isEmpty() ? QRect() : QRect(m_strip->mapToGlobal(tab.topLeft()), tab.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.selected = m_index == m_strip->currentIndex();
        // The keyboard on the strip is on the selected tab.
        state.focusable = m_strip->focusPolicy() != Qt::NoFocus;
        state.focused = state.selected && m_strip->hasFocus();
        state.disabled = !m_strip->isEnabled();
        // Scrolled out of the strip.
        state.offscreen = m_strip->tabRect(m_index).isEmpty();
        state.invisible = !m_strip->isVisible();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid() && m_strip->isEnabled())
            m_strip->setCurrentIndex(m_index);
    }

private:
    QPointer<AdvTabSet> m_strip;
    int m_index;
};

// The strip: its page tabs, then its two scroll arrows.
class TabStripAccessible final : public QAccessibleWidget
{
public:
    explicit TabStripAccessible(AdvTabSet *strip)
        : QAccessibleWidget(strip, QAccessible::PageTabList)
    {}

    ~TabStripAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return strip()->count() + 2; }

    QAccessibleInterface *child(int index) const override
    {
        const int tabs = strip()->count();
        if (index < 0 || index >= tabs + 2)
            return nullptr;
        if (index == tabs)
            return QAccessible::queryAccessibleInterface(strip()->scrollLeftButton());
        if (index == tabs + 1)
            return QAccessible::queryAccessibleInterface(strip()->scrollRightButton());
        if (const QAccessible::Id id = m_tabs.value(index))
            return QAccessible::accessibleInterface(id);
        auto *tab = new PageTabAccessible(strip(), index);
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        const int tabs = strip()->count();
        if (child->object() && child->object() == strip()->scrollLeftButton())
            return tabs;
        if (child->object() && child->object() == strip()->scrollRightButton())
            return tabs + 1;
        for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < tabs ? it.key() : -1;
        }
        return -1;
    }

    QAccessibleInterface *focusChild() const override
    {
        if (!strip()->hasFocus() || strip()->currentIndex() < 0)
            return nullptr;
        return child(strip()->currentIndex());
    }

    QString text(QAccessible::Text type) const override
    {
        const QString own = QAccessibleWidget::text(type);
        if (type == QAccessible::Name && own.isEmpty())
            return QStringLiteral("Pages");
        return own;
    }

private:
    AdvTabSet *strip() const { return static_cast<AdvTabSet *>(widget()); }

    mutable QHash<int, QAccessible::Id> m_tabs;
};

QAccessibleInterface *tabStripFactory(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(AdvTabSet::staticMetaObject.className()) && object && object->isWidgetType())
        return new TabStripAccessible(static_cast<AdvTabSet *>(object));
    return nullptr;
}

} // namespace

void installTabStripAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(tabStripFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void announceTabStripChange(AdvTabSet *strip)
{
    if (!QAccessible::isActive() || !strip)
        return;
    if (strip->currentIndex() >= 0) {
        QAccessibleEvent selection(strip, QAccessible::Selection);
        selection.setChild(strip->currentIndex());
        QAccessible::updateAccessibility(&selection);
        if (strip->hasFocus()) {
            // The keyboard went with the selection: the screen reader reads the tab.
            QAccessibleEvent focus(strip, QAccessible::Focus);
            focus.setChild(strip->currentIndex());
            QAccessible::updateAccessibility(&focus);
        }
    }
}

} // namespace lc
