/*
 * Checks ElementRegistry, which finds registered QObjects by their current objectName. Lookups
 * follow later renames and forget destroyed objects. A batch of renames that swaps two text fields
 * and their description lines must leave each object registered under its partner's former name.
 */
#include "pagemodel/ElementNames.h"
#include "pagemodel/ElementRegistry.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace lc::pagemodel;

class TestElementRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findFollowsRenamesAndDestruction();
    void swappingTwoFieldsKeepsTheControls();
};

void TestElementRegistry::findFollowsRenamesAndDestruction()
{
    ElementRegistry registry;
    auto a = std::make_unique<QObject>();
    a->setObjectName(QStringLiteral("page1rich1"));
    registry.add(a.get());
    QCOMPARE(registry.find(u"page1rich1"), a.get());
    QCOMPARE(registry.find(u"page1rich2"), nullptr);
    // The rename after add is seen without adding the object again. The old name no longer finds
    // it.
    a->setObjectName(QStringLiteral("page1rich2"));
    QCOMPARE(registry.find(u"page1rich1"), nullptr);
    QCOMPARE(registry.find(u"page1rich2"), a.get());
    // Destroying the object removes it from the registry, so the size drops to 0.
    a.reset();
    QCOMPARE(registry.find(u"page1rich2"), nullptr);
    QCOMPARE(registry.size(), 0);
}

void TestElementRegistry::swappingTwoFieldsKeepsTheControls()
{
    ElementRegistry registry;
    std::vector<std::unique_ptr<QObject>> elements;
    for (const QString &name :
         {textFieldName(3, 2), textFieldName(3, 5), descriptionLineName(3, 2), descriptionLineName(3, 5)}) {
        elements.push_back(std::make_unique<QObject>());
        elements.back()->setObjectName(name);
        registry.add(elements.back().get());
    }
    QVERIFY(registry.applyRenames(switchFieldsAndDescriptionLinesRenames(3, 2, 5)));
    QCOMPARE(registry.find(u"page3rich2"), elements[1].get());
    QCOMPARE(registry.find(u"page3rich5"), elements[0].get());
    QCOMPARE(registry.find(u"page3de2"), elements[3].get());
    QCOMPARE(registry.find(u"page3de5"), elements[2].get());
    // After the swap no object is registered under page3rich2renamed, and the count is still 4.
    QCOMPARE(registry.find(u"page3rich2renamed"), nullptr);
    QCOMPARE(registry.size(), 4);
    // Renaming a name that is not registered makes applyRenames return false.
    QVERIFY(!registry.applyRenames({{QStringLiteral("page9rich1"), QStringLiteral("x")}}));
}

QTEST_GUILESS_MAIN(TestElementRegistry)
#include "tst_elementregistry.moc"
