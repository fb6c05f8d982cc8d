#pragma once

#include "pagemodel/ReadingOrder.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>

#include <memory>

// The lookup of page elements by name. It follows every change of an element's object name
// (freeform renumbering swaps names) and forgets destroyed elements, so a look-up is one hash
// access instead of a walk over all children.
namespace lc::pagemodel {

class ElementRegistry
{
public:
    ElementRegistry();
    ~ElementRegistry();
    Q_DISABLE_COPY_MOVE(ElementRegistry)

    // Registers element under its object name; a later element of the same name takes it over.
    void add(QObject *element);
    void remove(QObject *element);
    QObject *find(QStringView name) const;
    template<typename T> T *find(QStringView name) const { return qobject_cast<T *>(find(name)); }
    qsizetype size() const { return m_byName.size(); }

    // Performs the renames in order (by the elements' current names). False, and nothing more
    // renamed, as soon as a name is missing.
    bool applyRenames(const QList<ElementRename> &renames);

private:
    void nameChanged(QObject *element, const QString &newName);

    QHash<QString, QPointer<QObject>> m_byName;
    QHash<QObject *, QString> m_names;
    std::unique_ptr<QObject> m_context; // owns the connections
};

} // namespace lc::pagemodel
