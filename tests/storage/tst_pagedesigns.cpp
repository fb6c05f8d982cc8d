#include "storage/PageDesigns.h"

#include <QTest>

using namespace lc;

class TestPageDesigns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordsRoundTrip();
    void wordToNumber_data();
    void wordToNumber();
    void outOfRange();
};

void TestPageDesigns::wordsRoundTrip()
{
    for (int d = 1; d <= kMaxPageDesign; ++d)
        QCOMPARE(getPageDesignBYString(getPageDesignString(d)), d);
    // Design 0 is written with its word and read back as 0.
    QCOMPARE(getPageDesignString(0), QStringLiteral("Error! DESIGN_UNDEFINED"));
    QCOMPARE(getPageDesignBYString(getPageDesignString(0)), 0);
    QCOMPARE(getFieldNumberByPageDesign(FREEFORM), 64);
    QCOMPARE(getFieldNumberByPageDesign(FOUR_FIELDS_SQUARES), 4);
    QCOMPARE(getFieldNumberByPageDesign(SEVEN_FIELDS_WEEK), 7);
    QCOMPARE(getFieldNumberByPageDesign(NINE_FIELDS_THREE_COLUMNS), 9);
}

void TestPageDesigns::wordToNumber_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("number");
    QTest::newRow("freeform") << "FREEFORM" << 1;
    QTest::newRow("lower case") << "freeform" << 0;
    QTest::newRow("undefined") << "DESIGN_UNDEFINED" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("trailing blank") << "ONE_FIELD " << 0;
    QTest::newRow("big right five") << "FIVE_FIELDS_TWO_RIGHT_BOTTOM_BIG" << 21;
}

void TestPageDesigns::wordToNumber()
{
    QFETCH(QString, word);
    QFETCH(int, number);
    QCOMPARE(getPageDesignBYString(word), number);
}

void TestPageDesigns::outOfRange()
{
    QCOMPARE(getPageDesignString(26), QStringLiteral("Error Design!"));
    QCOMPARE(getPageDesignString(255), QStringLiteral("Error Design!"));
    QCOMPARE(getFieldNumberByPageDesign(26), 0);
    QCOMPARE(getFieldNumberByPageDesign(-1), 0);
}

QTEST_GUILESS_MAIN(TestPageDesigns)
#include "tst_pagedesigns.moc"
