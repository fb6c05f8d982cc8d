/*
 * Checks the page-design chooser end to end. It covers the mapping between design numbers,
 * thumbnail picture names, picture rectangles and grid cells, and the centring of the chooser
 * window on a monitor. It checks the chooser state through click, double click, accept and cancel,
 * and the rules that decide whether a switch to a design with fewer fields is applied. It also
 * samples pixels of the painted thumbnails. Designs 2 to 25 fill the 4 x 6 picture grid, while 0,
 * 1 and 26 have no picture. The fewer-fields test logs each callback it hands to
 * shouldApplyDesignChange, so the order in which the checks ran can be compared as one string.
 */
#include "pagemodel/DesignChooserModel.h"
#include "pagemodel/DesignThumbnail.h"
#include "pagemodel/PageDesignGeometry.h"
#include "storage/PageDesigns.h"

#include <QSet>
#include <QTest>

using namespace lc;
using namespace lc::pagemodel;

// Each slot paired with a _data slot runs once for every row added there with QTest::newRow, and
// QFETCH reads that row's columns by name.
class TestDesignChooser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturePositions_data();
    void picturePositions();
    void everyCellHoldsOneDesign();
    void windowIsCentredOnTheMonitor();
    void preselection_data();
    void preselection();
    void clickDoubleClickCancel();
    void fewerFieldsRules_data();
    void fewerFieldsRules();
    void freeformCountsVisibleFields();
    void thumbnailsFollowTheGeometry();
    void thumbnailsAreCrispOnHiDpi();
};

void TestDesignChooser::picturePositions_data()
{
    QTest::addColumn<int>("design");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    // Every picture is 84 x 77. The name is "img" followed by a row letter and a column number,
    // which picturePositions splits apart again to look up the cell.
    QTest::newRow("ONE_FIELD") << 2 << "imgA1" << QRect(15, 43, 84, 77);
    QTest::newRow("TWO_FIELDS_VERTICAL") << 4 << "imgA2" << QRect(107, 43, 84, 77);
    QTest::newRow("FIVE_FIELDS_TWO_LEFT_TOP_BIG") << 20 << "imgC4" << QRect(294, 223, 84, 77);
    QTest::newRow("NINE_FIELDS_THREE_COLUMNS") << 25 << "imgD6" << QRect(477, 311, 84, 77);
    // An empty name and a null QRect mark designs without a picture. The row named FREEFORM uses
    // 1, and 0 and 26 lie outside the picture range.
    QTest::newRow("FREEFORM has none") << 1 << "" << QRect();
    QTest::newRow("0 has none") << 0 << "" << QRect();
    QTest::newRow("26 has none") << 26 << "" << QRect();
}

void TestDesignChooser::picturePositions()
{
    QFETCH(int, design);
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QCOMPARE(designChooserPictureName(design), name);
    QCOMPARE(designChooserPictureRect(design), rect);
    // Only designs with a picture get the reverse lookups. For example QRect(15, 43, 84, 77) has
    // its centre at (56, 81), which must map back to design 2, and "imgA1" splits into row 'A' at
    // index 3 and column 1 from index 4 on.
    if (!rect.isNull()) {
        QCOMPARE(designAtChooserPoint(rect.center().x(), rect.center().y()), design);
        QCOMPARE(designAtChooserCell(name.at(3).toLatin1(), name.mid(4).toInt()), design);
    }
}

void TestDesignChooser::everyCellHoldsOneDesign()
{
    QSet<int> seen;
    // All 24 cells of rows A to D and columns 1 to 6 must hold a design in 2..25. With 24 distinct
    // values in the set, each fixed design appears in exactly one cell.
    for (char row = 'A'; row <= 'D'; ++row) {
        for (int column = 1; column <= 6; ++column) {
            const int d = designAtChooserCell(row, column);
            QVERIFY2(d >= 2 && d <= 25, qPrintable(QStringLiteral("%1%2").arg(QChar(row)).arg(column)));
            seen.insert(d);
            QVERIFY(designChooserPictureRect(d).bottom() < 415); // above the buttons
        }
    }
    QCOMPARE(seen.size(), 24);
    // Point (5, 5) lies left of the first picture, which starts at x 15, so no design is hit and
    // the result is 0.
    QCOMPARE(designAtChooserPoint(5, 5), 0);
}

void TestDesignChooser::windowIsCentredOnTheMonitor()
{
    // A 585 x 490 window on a 1920 x 1080 monitor has left 960 - 292.5 = 667.5, which rounds half
    // to even to 668. Its top is 540 - 245 = 295.
    QCOMPARE(designChooserWindowRect(QRect(0, 0, 1920, 1080)), QRect(668, 295, 585, 490));
    // 1920 + 1281 / 2 - 292.5 = 2268 exactly; 1920 + 1280 / 2 - 292.5 = 2267.5, the half goes to even.
    QCOMPARE(designChooserWindowRect(QRect(1920, 0, 1281, 1024)).left(), 2268);
    QCOMPARE(designChooserWindowRect(QRect(1920, 0, 1280, 1024)).left(), 2268);
}

void TestDesignChooser::preselection_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("highlighted");
    QTest::addColumn<bool>("okEnabled");
    // A fixed design is highlighted and OK is enabled. FREEFORM and no design highlight nothing
    // (0) and disable OK, yet chosenDesign and accept still return the current design.
    QTest::newRow("fixed design") << 11 << 11 << true;
    QTest::newRow("FREEFORM") << 1 << 0 << false;
    QTest::newRow("no design") << 0 << 0 << false;
}

void TestDesignChooser::preselection()
{
    QFETCH(int, current);
    QFETCH(int, highlighted);
    QFETCH(bool, okEnabled);
    // The state is built from the page's current design only, before any click.
    const DesignChooserState s(current);
    QCOMPARE(s.highlightedDesign(), highlighted);
    QCOMPARE(s.okEnabled(), okEnabled);
    QCOMPARE(s.chosenDesign(), current);
    QCOMPARE(s.accept(), current); // Enter on a FREEFORM page changes nothing
}

void TestDesignChooser::clickDoubleClickCancel()
{
    // The test starts on a FREEFORM page. A click highlights a design and enables OK, and a later
    // click replaces the highlight.
    DesignChooserState s(1);
    s.click(5);
    QCOMPARE(s.highlightedDesign(), 5);
    QVERIFY(s.okEnabled());
    s.click(7);
    QCOMPARE(s.highlightedDesign(), 7);
    QCOMPARE(s.accept(), 7);
    // Cancel still returns the starting design 1 after accept, so accept does not overwrite what
    // cancel reports.
    QCOMPARE(s.cancel(), 1);
    DesignChooserState t(4);
    // A double click returns the double-clicked design at once, with no separate accept.
    QCOMPARE(t.doubleClick(25), 25);
}

void TestDesignChooser::fewerFieldsRules_data()
{
    QTest::addColumn<int>("oldDesign");
    QTest::addColumn<int>("newDesign");
    QTest::addColumn<bool>("emptyBeyond");
    QTest::addColumn<bool>("enoughEmpty");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("apply");
    QTest::addColumn<QString>("asked"); // which checks ran, in order
    // The logged letters are E for fieldsEmptyBeginningWith, D for enoughEmptyFieldsAndDeleteThem
    // and Q for confirmFewerFields. When E returns true the change is applied without asking D. D
    // is asked only after E fails, and Q only after both fail, with Q's answer deciding. Same
    // design, more fields and an equal count run no check, and only the same design is rejected.
    QTest::newRow("same design") << 11 << 11 << false << false << false << false << "";
    QTest::newRow("more fields") << 2 << 11 << false << false << false << true << "";
    QTest::newRow("equal count") << 4 << 3 << false << false << false << true << "";
    QTest::newRow("dropped fields empty") << 11 << 4 << true << false << false << true << "E(3,4)";
    QTest::newRow("enough empty fields") << 11 << 4 << false << true << false << true << "E(3,4) D(2)";
    QTest::newRow("question yes") << 11 << 2 << false << false << true << true << "E(2,4) D(1) Q";
    QTest::newRow("question no") << 11 << 2 << false << false << false << false << "E(2,4) D(1) Q";
}

void TestDesignChooser::fewerFieldsRules()
{
    QFETCH(int, oldDesign);
    QFETCH(int, newDesign);
    QFETCH(bool, emptyBeyond);
    QFETCH(bool, enoughEmpty);
    QFETCH(bool, answer);
    QFETCH(bool, apply);
    QFETCH(QString, asked);
    QStringList log;
    DesignChangeChecks checks;
    // The lambdas capture by reference, so each call appends to log and returns the canned answer
    // of the current row.
    checks.fieldsEmptyBeginningWith = [&](int from, int to) {
        log << QStringLiteral("E(%1,%2)").arg(from).arg(to);
        return emptyBeyond;
    };
    checks.enoughEmptyFieldsAndDeleteThem = [&](int count) {
        log << QStringLiteral("D(%1)").arg(count);
        return enoughEmpty;
    };
    checks.confirmFewerFields = [&] {
        log << QStringLiteral("Q");
        return answer;
    };
    // For a fixed design the second argument is not used (see freeformCountsVisibleFields), so 0
    // is passed.
    const int oldCount = fieldCountForDesignChange(oldDesign, 0);
    QCOMPARE(shouldApplyDesignChange(oldDesign, newDesign, oldCount, checks), apply);
    // The entries are joined with single spaces, for example "E(3,4) D(2)", and compared with the
    // row's expected order.
    QCOMPARE(log.join(u' '), asked);
}

void TestDesignChooser::freeformCountsVisibleFields()
{
    // FREEFORM counts the visible fields passed in. A fixed design counts its own six fields
    // whatever visible count is given.
    QCOMPARE(fieldCountForDesignChange(FREEFORM, 7), 7);
    QCOMPARE(fieldCountForDesignChange(SIX_FIELDS_TWO_COLUMNS, 7), 6);
    // None of these callbacks are set, so any path that would need a check cannot end in a yes.
    DesignChangeChecks none;
    QVERIFY(!shouldApplyDesignChange(FREEFORM, SIX_FIELDS_TWO_COLUMNS, 7, none)); // no Yes without a question
    // SEVEN_FIELDS_WEEK is applied even with no callbacks set, so this change needs no check.
    QVERIFY(shouldApplyDesignChange(FREEFORM, SEVEN_FIELDS_WEEK, 7, none));
    // Only the start of the question text is compared.
    QVERIFY(kFewerFieldsQuestion.startsWith(u"The choosen Page design has fewer fields"));
}

void TestDesignChooser::thumbnailsFollowTheGeometry()
{
    // This is the layout of an 800 x 1200 window, whose notebook area the thumbnail maps into a 74
    // x 67 interior offset 5 px inside the 84 x 77 picture.
    const LayoutValues v = computeLayoutValues(800, 1200, 800, 1080);
    QSet<QByteArray> distinct;
    for (int d = 2; d <= 25; ++d) {
        const QImage normal = paintDesignThumbnail(d, ThumbnailState::Normal);
        const QImage high = paintDesignThumbnail(d, ThumbnailState::Highlighted);
        QCOMPARE(normal.size(), QSize(84, 77));
        // The highlighted picture must differ from the normal one for every design.
        QVERIFY(normal != high);
        // The raw pixel bytes serve as a fingerprint, so the final set size of 24 proves that no
        // two designs paint the same picture.
        distinct.insert(QByteArray(reinterpret_cast<const char *>(normal.constBits()), normal.sizeInBytes()));
        // The picture's field interiors are light exactly where the layout puts fields.
        const qreal sx = 74.0 / v.notebookWidth;
        const qreal sy = 67.0 / v.notebookHeight;
        const PageDesignLayout layout = makePageDesign(v, d);
        for (const FieldPlacement &f : layout.fields) {
            // A field centre maps as 5 + centre * 74 / notebookWidth. For example a field at x 5
            // with width 510 has centre 260, which gives 5 + 18.5 = 23.5, and toPoint rounds that
            // to pixel column 24.
            const QPointF c(5 + (f.field.x() + f.field.width() / 2.0) * sx,
                            5 + (f.field.y() + f.field.height() / 2.0) * sy);
            const QColor pixel = normal.pixelColor(c.toPoint());
            // Light means every channel is above 200.
            QVERIFY2(pixel.red() > 200 && pixel.green() > 200 && pixel.blue() > 200,
                     qPrintable(QStringLiteral("design %1 field %2").arg(d).arg(f.fieldNumber)));
        }
        const QRect t = layout.titleLine;
        const QColor title = normal.pixelColor(
            QPointF(5 + (t.x() + t.width() / 2.0) * sx, 5 + (t.y() + t.height() / 2.0) * sy).toPoint());
        // The title line's centre must be dark, with red below 150, so it is not mistaken for a
        // field interior.
        QVERIFY(title.red() < 150);
    }
    QCOMPARE(distinct.size(), 24);
}

void TestDesignChooser::thumbnailsAreCrispOnHiDpi()
{
    // A device pixel ratio of 2.0 doubles the backing image to 168 x 154. The ratio is stored on
    // the image, so it keeps the logical size 84 x 77.
    const QImage image = paintDesignThumbnail(11, ThumbnailState::Normal, QSize(84, 77), 2.0);
    QCOMPARE(image.size(), QSize(168, 154));
    QCOMPARE(image.devicePixelRatio(), 2.0);
    // A zero size yields a null image instead of a painted one.
    QVERIFY(paintDesignThumbnail(11, ThumbnailState::Normal, QSize(0, 0)).isNull());
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDesignChooser)
#include "tst_designchooser.moc"
