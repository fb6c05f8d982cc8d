// The names a screen reader announces, and which element names they can be read from.
#include "workspace/ElementAccessibility.h"

#include <QTest>

using namespace lc;
using namespace lc::workspace;

// Data-driven checks of identifyElement, plus the readable names that fall back to numbers when
// the given text is blank.
class TestElementAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void identifiesElementNames_data();
    void identifiesElementNames();
    void blankNamesFallBackToNumbers();
};

void TestElementAccessibility::identifiesElementNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type"); // -1: not an element name
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("field");
    // Title names carry no field number, yet the row expects field number 1 for them.
    QTest::newRow("title") << "page7Title" << int(pagemodel::ELEMENT_TITLELINE) << 7 << 1;
    QTest::newRow("caption") << "page3de12" << int(pagemodel::ELEMENT_DESCRIPTIONLINE) << 3 << 12;
    QTest::newRow("field") << "page50rich64" << int(pagemodel::ELEMENT_TEXTFIELD) << 50 << 64;
    // Renumbering gives elements passing names; they are not announced until they are final.
    QTest::newRow("passing name") << "page1rich2renamed" << -1 << 0 << 0;
    // Together with the rows for page 50 and field 64, these rows mark the upper bounds: page 51
    // and field 65 are rejected.
    QTest::newRow("field 65") << "page1rich65" << -1 << 0 << 0;
    QTest::newRow("page 51") << "page51Title" << -1 << 0 << 0;
    // A leading zero rejects the name rather than reading "02" as 2.
    QTest::newRow("leading zero") << "page1de02" << -1 << 0 << 0;
    QTest::newRow("no number") << "pageTitle" << -1 << 0 << 0;
    QTest::newRow("other control") << "edtSearchBox" << -1 << 0 << 0;
}

void TestElementAccessibility::identifiesElementNames()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(int, page);
    QFETCH(int, field);
    const std::optional<ElementIdentity> identity = identifyElement(name);
    // An identity must be returned exactly for rows with a type; the page and field of rejected
    // rows are filler and are never compared.
    QCOMPARE(identity.has_value(), type >= 0);
    if (!identity)
        return;
    QCOMPARE(int(identity->type), type);
    QCOMPARE(identity->pageNumber, page);
    QCOMPARE(identity->fieldNumber, field);
}

void TestElementAccessibility::blankNamesFallBackToNumbers()
{
    // Surrounding spaces are trimmed, and text of only spaces falls back to "Field" with the given
    // number.
    QCOMPARE(textFieldAccessibleName(u"  Monday ", 2), QStringLiteral("Monday"));
    QCOMPARE(textFieldAccessibleName(u"   ", 2), QStringLiteral("Field 2"));
    // A lone "-" counts as blank for a page tab, and so does an empty category name.
    QCOMPARE(pageTabAccessibleName(u"-", 3), QStringLiteral("Page 3"));
    QCOMPARE(pageTabAccessibleName(u"Ideas", 3), QStringLiteral("Ideas"));
    QCOMPARE(categoryButtonAccessibleName(u"", 20), QStringLiteral("Category 20"));
    QCOMPARE(categoryButtonAccessibleName(u"Work", 1), QStringLiteral("Work"));
}

// No QApplication is created, since these checks build no widget.
QTEST_APPLESS_MAIN(TestElementAccessibility)
#include "tst_elementaccessibility.moc"
