#include "workspace/Elements.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

using namespace lc::workspace;

class TestElements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkClickOpensTheAddress();
    void linksAreNotWrittenIntoTheContent();
    void zoomDoesNotChangeWhatIsSaved();
};

void TestElements::linkClickOpensTheAddress()
{
    TextFieldElement field;
    field.resize(400, 200);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.setPlainText("see www.example.com/notes today");
    QSignalSpy clicked(&field, &TextFieldElement::linkClicked);

    QTextCursor cursor(field.document());
    cursor.setPosition(10); // inside the address
    const QPoint onLink = field.cursorRect(cursor).center();
    QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, onLink);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().at(1).toString(), QStringLiteral("www.example.com/notes"));

    cursor.setPosition(1); // on "see"
    QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, field.cursorRect(cursor).center());
    QCOMPARE(clicked.size(), 1);
}

void TestElements::linksAreNotWrittenIntoTheContent()
{
    TextFieldElement field;
    field.setPlainText("http://example.org");
    const QByteArray rtf = field.saveRtf();
    QVERIFY(!rtf.contains("\\ul"));
    QVERIFY(!rtf.contains("HYPERLINK"));
}

void TestElements::zoomDoesNotChangeWhatIsSaved()
{
    TextFieldElement field;
    QFont base("Arial");
    base.setPointSize(10);
    field.setBaseFont(base);
    field.loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 big\\fs16 small\\par}");
    const QByteArray atFull = field.saveRtf();
    field.setZoomPercent(88);
    QCOMPARE(field.document()->begin().begin().fragment().charFormat().fontPointSize(), 12 * 0.88);
    QCOMPARE(field.saveRtf(), atFull);
    field.setZoomPercent(100);
    QCOMPARE(field.saveRtf(), atFull);

    // An undo after a zoom change must not bring back the sizes of the old zoom.
    field.textCursor().insertText("x");
    const QByteArray typed = field.saveRtf();
    field.setZoomPercent(150);
    QVERIFY(!field.document()->isUndoAvailable());
    field.document()->undo();
    QCOMPARE(field.saveRtf(), typed);
}

QTEST_MAIN(TestElements)
#include "tst_elements.moc"
