#include "pagemodel/ElementRegistry.h"

namespace lc::pagemodel {

ElementRegistry::ElementRegistry()
    : m_context(std::make_unique<QObject>())
{}

ElementRegistry::~ElementRegistry() = default;

void ElementRegistry::add(QObject *element)
{
    if (!element)
        return;
    remove(element);
    const QString name = element->objectName();
    m_byName.insert(name, element);
    m_names.insert(element, name);
    QObject::connect(element, &QObject::objectNameChanged, m_context.get(),
                     [this, element](const QString &newName) { nameChanged(element, newName); });
    QObject::connect(element, &QObject::destroyed, m_context.get(), [this, element] {
        const auto it = m_names.constFind(element);
        if (it == m_names.cend())
            return;
        const auto byName = m_byName.constFind(it.value());
        if (byName != m_byName.cend() && (byName.value().isNull() || byName.value() == element))
            m_byName.remove(it.value());
        m_names.remove(element);
    });
}

void ElementRegistry::remove(QObject *element)
{
    const auto it = m_names.constFind(element);
    if (it == m_names.cend())
        return;
    QObject::disconnect(element, nullptr, m_context.get(), nullptr);
    const auto byName = m_byName.constFind(it.value());
    if (byName != m_byName.cend() && byName.value() == element)
        m_byName.remove(it.value());
    m_names.remove(element);
}

QObject *ElementRegistry::find(QStringView name) const
{
    const auto it = m_byName.constFind(name.toString());
    return it == m_byName.cend() ? nullptr : it.value().data();
}

void ElementRegistry::nameChanged(QObject *element, const QString &newName)
{
    const QString old = m_names.value(element);
    const auto byName = m_byName.constFind(old);
    if (byName != m_byName.cend() && byName.value() == element)
        m_byName.remove(old);
    m_names.insert(element, newName);
    m_byName.insert(newName, element);
}

bool ElementRegistry::applyRenames(const QList<ElementRename> &renames)
{
    for (const ElementRename &r : renames) {
        QObject *element = find(r.from);
        if (!element)
            return false;
        element->setObjectName(r.to);
    }
    return true;
}

} // namespace lc::pagemodel
