/*
 * Tests the renumbering of text fields into reading order, by the key left + 10 x top, and the
 * element renames used to swap two fields. `bringAllTextFieldsInTheRightSequence` returns the
 * reordered slots together with the 1-based swaps that lead there. The tests replay those swaps on
 * the input to prove they are complete and in the right order. A `messages::Recorder` captures
 * error messages, so the test can check that only negative keys produce one.
 */
#include "pagemodel/ReadingOrder.h"
#include "base/Messages.h"

#include <QTest>

using namespace lc;
using namespace lc::pagemodel;

// `QFETCH` and `addColumn` need these list types registered as metatypes.
Q_DECLARE_METATYPE(QList<TextFieldSlot>)
Q_DECLARE_METATYPE(QList<FieldSwap>)

namespace {

// The three values are: exists, visible, bounds. Every field is 100 x 50, so only its top-left
// decides the order.
TextFieldSlot shown(int x, int y)
{
    return {true, true, QRect(x, y, 100, 50)};
}

TextFieldSlot hidden(int x = 0, int y = 0)
{
    return {true, false, QRect(x, y, 100, 50)};
}

} // namespace

class TestReadingOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void renumbering_data();
    void renumbering();
    void negativeKeyIsReportedOnceAndSortingStillEnds();
    void renamesSwapFieldsAndCaptions();
};

void TestReadingOrder::renumbering_data()
{
    QTest::addColumn<QList<TextFieldSlot>>("fields");
    QTest::addColumn<QList<FieldSwap>>("swaps");
    QTest::addColumn<QList<QPoint>>("visibleOrder"); // top-lefts of fields 1..k after the swaps

    QTest::newRow("already in order") << QList<TextFieldSlot>{shown(5, 50), shown(300, 50), shown(5, 300)}
                                      << QList<FieldSwap>{} << QList<QPoint>{{5, 50}, {300, 50}, {5, 300}};
    // top-right, top-left, bottom -> 1 top-left, 2 top-right, 3 bottom
    QTest::newRow("freeform Ok example") << QList<TextFieldSlot>{shown(600, 100), shown(5, 100), shown(5, 400)}
                                         << QList<FieldSwap>{{2, 1}} << QList<QPoint>{{5, 100}, {600, 100}, {5, 400}};
    // Visible fields 4 and 5 move into the gaps at 2 and 3, so the hidden ones end up after all
    // visible fields.
    QTest::newRow("gaps are closed first")
        << QList<TextFieldSlot>{shown(5, 50), hidden(), hidden(), shown(300, 50), shown(5, 300)}
        << QList<FieldSwap>{{4, 2}, {5, 3}} << QList<QPoint>{{5, 50}, {300, 50}, {5, 300}};
    // Field 2 does not exist at all. The visible field 3 still moves to number 1 past the hidden
    // field 1.
    QTest::newRow("missing field is skipped")
        << QList<TextFieldSlot>{hidden(), TextFieldSlot{false, false, {}}, shown(5, 50)} << QList<FieldSwap>{{3, 1}}
        << QList<QPoint>{{5, 50}};
    // The keys are 3005, 800 and 505. The three swaps are a bubble-style sort of neighbouring
    // pairs that ends at 505, 800, 3005.
    QTest::newRow("reverse order") << QList<TextFieldSlot>{shown(5, 300), shown(300, 50), shown(5, 50)}
                                   << QList<FieldSwap>{{2, 1}, {3, 2}, {2, 1}}
                                   << QList<QPoint>{{5, 50}, {300, 50}, {5, 300}};
    // Left + 10 x Top: 5 + 1490 comes before 500 + 1000? No: 1495 < 1500, so the lower one at
    // the far left comes first when it lies less than a tenth of the distance lower.
    QTest::newRow("slightly lower but far left comes first")
        << QList<TextFieldSlot>{shown(505, 100), shown(5, 149)} << QList<FieldSwap>{{2, 1}}
        << QList<QPoint>{{5, 149}, {505, 100}};
}

void TestReadingOrder::renumbering()
{
    QFETCH(QList<TextFieldSlot>, fields);
    QFETCH(QList<FieldSwap>, swaps);
    QFETCH(QList<QPoint>, visibleOrder);
    messages::Recorder recorder;
    const ReadingOrderResult r = bringAllTextFieldsInTheRightSequence(fields);
    QCOMPARE(r.swaps, swaps);
    QList<QPoint> order;
    for (const TextFieldSlot &f : r.fields) {
        if (f.exists && f.visible)
            order.append(f.bounds.topLeft());
    }
    QCOMPARE(order, visibleOrder);
    // Visible fields carry the numbers 1..k.
    for (int i = 0; i < order.size(); ++i)
        QVERIFY(r.fields.at(i).visible);
    // Replaying the swaps on the input gives the result.
    QList<TextFieldSlot> replay = fields;
    // Each swap is a 1-based pair, hence the - 1 when applied to the list.
    for (const FieldSwap &s : r.swaps)
        replay.swapItemsAt(s.a - 1, s.b - 1);
    for (int i = 0; i < replay.size(); ++i)
        QCOMPARE(replay.at(i).bounds, r.fields.at(i).bounds);
    QVERIFY(!r.coordinatesWrong);
    QVERIFY(recorder.entries().isEmpty());
}

void TestReadingOrder::negativeKeyIsReportedOnceAndSortingStillEnds()
{
    messages::Recorder recorder;
    // The keys are -70, 3005, -90 and 505. Two of them are negative, yet exactly one error message
    // is expected.
    const ReadingOrderResult r =
        bringAllTextFieldsInTheRightSequence({shown(-50, -2), shown(5, 300), shown(-80, -1), shown(5, 50)});
    QVERIFY(r.coordinatesWrong);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), QStringList{kCoordinatesWrongMessage.toString()});
    QList<int> keys;
    for (const TextFieldSlot &f : r.fields)
        keys.append(f.bounds.left() + 10 * f.bounds.top());
    // Negative keys still sort ascending, so the sort finishes normally despite the error.
    QCOMPARE(keys, (QList<int>{-90, -70, 505, 3005}));
}

void TestReadingOrder::renamesSwapFieldsAndCaptions()
{
    // Swapping fields 2 and 5 on page 3 uses a temporary "renamed" name, because the second rename
    // would otherwise collide with the first. The same three steps are applied to the text field
    // names and then to the caption names.
    const QList<ElementRename> renames = switchFieldsAndDescriptionLinesRenames(3, 2, 5);
    QCOMPARE(renames, (QList<ElementRename>{{"page3rich2", "page3rich2renamed"},
                                            {"page3rich5", "page3rich2"},
                                            {"page3rich2renamed", "page3rich5"},
                                            {"page3de2", "page3de2renamed"},
                                            {"page3de5", "page3de2"},
                                            {"page3de2renamed", "page3de5"}}));
}

QTEST_APPLESS_MAIN(TestReadingOrder)
#include "tst_readingorder.moc"
