/*
 * Checks the naming scheme of page elements. It builds title line, description line and text field
 * names from page and field numbers, then reads page number, element number and type back from
 * such names. Each parse must run without messages, while a name with no trailing number must
 * record a fatal error through messages::Recorder. The element type comes from the rich-edit flag
 * rather than from the name. It also checks the mapping between a text field's name and its
 * description line's name.
 */
#include "pagemodel/ElementNames.h"
#include "base/Messages.h"

#include <QTest>

using namespace lc;
using namespace lc::pagemodel;

class TestElementNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builders();
    void parsing_data();
    void parsing();
    void numberWithoutTrailingDigitReportsError();
    void partnerNames_data();
    void partnerNames();
};

void TestElementNames::builders()
{
    // These show the formats "page<n>Title", "page<n>de<m>", "page<n>rich<m>" and the tab caption
    // "Page<n>".
    QCOMPARE(titleLineName(7), QStringLiteral("page7Title"));
    QCOMPARE(descriptionLineName(12, 64), QStringLiteral("page12de64"));
    QCOMPARE(textFieldName(50, 1), QStringLiteral("page50rich1"));
    QCOMPARE(notebookPageCaption(3), QStringLiteral("Page3"));
}

void TestElementNames::parsing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rich");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("type");
    // The rich column tells whether the control is a rich edit. A title line always parses as
    // number 1.
    QTest::newRow("page12rich3") << "page12rich3" << true << 12 << 3 << int(ELEMENT_TEXTFIELD);
    QTest::newRow("page3de12") << "page3de12" << false << 3 << 12 << int(ELEMENT_DESCRIPTIONLINE);
    QTest::newRow("page7Title") << "page7Title" << false << 7 << 1 << int(ELEMENT_TITLELINE);
    QTest::newRow("page12Title") << "page12Title" << false << 12 << 1 << int(ELEMENT_TITLELINE);
    QTest::newRow("page7rich12") << "page7rich12" << true << 7 << 12 << int(ELEMENT_TEXTFIELD);
    QTest::newRow("page1rich64") << "page1rich64" << true << 1 << 64 << int(ELEMENT_TEXTFIELD);
    QTest::newRow("three digits") << "page1rich123" << true << 1 << 123 << int(ELEMENT_TEXTFIELD);
    QTest::newRow("page50de9") << "page50de9" << false << 50 << 9 << int(ELEMENT_DESCRIPTIONLINE);
    // Type comes from the control's kind, not the name.
    QTest::newRow("rich edit named like a title") << "page2Title7" << true << 2 << 7 << int(ELEMENT_TEXTFIELD);
    // A name without digits after "page" gives page -1, yet the number and the type still parse
    // and no message is recorded.
    QTest::newRow("no page digit") << "pageXde3" << false << -1 << 3 << int(ELEMENT_DESCRIPTIONLINE);
    QTest::newRow("short name") << "p1" << false << -1 << 1 << int(ELEMENT_DESCRIPTIONLINE);
}

void TestElementNames::parsing()
{
    QFETCH(QString, name);
    QFETCH(bool, rich);
    QFETCH(int, page);
    QFETCH(int, number);
    QFETCH(int, type);
    // The recorder collects every message raised while it lives. An empty log at the end shows
    // that none of these names, including those with page -1, report an error.
    messages::Recorder recorder;
    QCOMPARE(getPageNumberOfLeafcupboardElement(name), page);
    QCOMPARE(getNumberOfLeafcupboardElement(name, rich), number);
    QCOMPARE(int(getTypeOfLeafcupboardElement(name, rich)), type);
    QVERIFY(recorder.entries().isEmpty());
}

void TestElementNames::numberWithoutTrailingDigitReportsError()
{
    messages::Recorder recorder;
    // A name that does not end in a digit returns -1 and records one fatal error, and so does the
    // empty name, which is why two identical entries are expected.
    QCOMPARE(getNumberOfLeafcupboardElement(u"page1rich3renamed", true), -1);
    QCOMPARE(getNumberOfLeafcupboardElement(u"", false), -1);
    QCOMPARE(
        recorder.texts(messages::Recorder::Kind::Error),
        QStringList({"FATAL ERROR! getNumberOfLeafcupboardElement", "FATAL ERROR! getNumberOfLeafcupboardElement"}));
    // A title line is number 1 whatever its name ends in.
    recorder.clear();
    QCOMPARE(getNumberOfLeafcupboardElement(u"page1Title", false), 1);
    QVERIFY(recorder.entries().isEmpty());
}

void TestElementNames::partnerNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("textField");
    // A text field maps to its description line and a description line to its text field. A name
    // already of the target kind comes back unchanged.
    QTest::newRow("text field") << "page4rich2"
                                << "page4de2"
                                << "page4rich2";
    QTest::newRow("description line") << "page4de2"
                                      << "page4de2"
                                      << "page4rich2";
    // A title line is its own description partner, and its text field partner is field 1 of the
    // same page.
    QTest::newRow("title line") << "page4Title"
                                << "page4Title"
                                << "page4rich1";
    QTest::newRow("two digit page") << "page12rich64"
                                    << "page12de64"
                                    << "page12rich64";
}

void TestElementNames::partnerNames()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, textField);
    QCOMPARE(descriptionNameOfTextFieldName(name), description);
    QCOMPARE(textFieldNameOfLineName(name), textField);
}

// QTEST_APPLESS_MAIN creates no application object, which is enough because only strings are
// handled.
QTEST_APPLESS_MAIN(TestElementNames)
#include "tst_elementnames.moc"
