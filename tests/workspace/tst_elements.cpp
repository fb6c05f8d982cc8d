/*
 * Checks how TextFieldElement handles links, zoom, deferred loading and protected text. Links are
 * found and made clickable when shown, but they never reach the saved RTF, and zoom scales the
 * sizes on screen without changing what is saved or leaving an undo step. RTF passed to
 * loadRtfWhenNeeded is held until the field is shown. Until then saveRtf and isEmptyField answer
 * from the held bytes, and the later load reports no edit and leaves nothing to undo. A
 * FieldLoadingAfterShow scope postpones loading of fields shown during it until the scope ends,
 * and any clear, setPlainText or loadRtf drops held content.
 */
#include "workspace/Elements.h"
#include "workspace/ProtectedText.h"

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
    void contentIsLoadedWhenShown();
    void fieldsShownInTheFirstShowAreLoadedAfterIt();
    void contentNotYetLoadedIsSavedAsLoaded_data();
    void contentNotYetLoadedIsSavedAsLoaded();
    void replacingDropsContentNotYetLoaded_data();
    void replacingDropsContentNotYetLoaded();
    void protectedTextSurvivesLoadingOnShow();
};

namespace {

// RTF as this program writes it.
QByteArray ownRtf(const QString &text)
{
    // Passing text through a writer yields exactly the bytes saveRtf produces, so a field still
    // holding these bytes unloaded can be compared byte for byte with them.
    TextFieldElement writer;
    writer.setPlainText(text);
    return writer.saveRtf();
}

// RTF with a header and line endings unlike this program's own output, so the lazy/eager rows show
// that held content is saved as a loaded field would save it, not as the raw bytes.
const QByteArray kOldRtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
                           "\\viewkind4\\uc1\\pard\\f0\\fs24 old \\b note\\b0\\par\r\n}\r\n";

} // namespace

void TestElements::linkClickOpensTheAddress()
{
    TextFieldElement field;
    // The field must be shown and exposed so cursorRect gives real pixel positions for the mouse
    // clicks.
    field.resize(400, 200);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.setPlainText("see www.example.com/notes today");
    QSignalSpy clicked(&field, &TextFieldElement::linkClicked);

    QTextCursor cursor(field.document());
    // Position 10 falls inside the address, which spans positions 4 to 24 of the text.
    cursor.setPosition(10); // inside the address
    const QPoint onLink = field.cursorRect(cursor).center();
    QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, onLink);
    QCOMPARE(clicked.size(), 1);
    // The second signal argument carries the address exactly as written, with no scheme added.
    QCOMPARE(clicked.first().at(1).toString(), QStringLiteral("www.example.com/notes"));

    cursor.setPosition(1); // on "see"
    QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, field.cursorRect(cursor).center());
    // The count is still 1: a click on plain text emits nothing.
    QCOMPARE(clicked.size(), 1);
}

void TestElements::linksAreNotWrittenIntoTheContent()
{
    TextFieldElement field;
    field.setPlainText("http://example.org");
    const QByteArray rtf = field.saveRtf();
    // Links shown on screen must add neither underline nor hyperlink field codes to the saved RTF.
    QVERIFY(!rtf.contains("\\ul"));
    QVERIFY(!rtf.contains("HYPERLINK"));
}

void TestElements::zoomDoesNotChangeWhatIsSaved()
{
    TextFieldElement field;
    QFont base("Arial");
    base.setPointSize(10);
    field.setBaseFont(base);
    // RTF sizes are in half points, so \fs24 is 12 pt and \fs16 is 8 pt.
    field.loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 big\\fs16 small\\par}");
    const QByteArray atFull = field.saveRtf();
    field.setZoomPercent(88);
    // At 88 % the first fragment shows 12 × 0.88 = 10.56 pt: zoom scales the sizes held in the
    // document itself.
    QCOMPARE(field.document()->begin().begin().fragment().charFormat().fontPointSize(), 12 * 0.88);
    // Yet the saved RTF keeps the unzoomed sizes, both while zoomed and after returning to 100 %.
    QCOMPARE(field.saveRtf(), atFull);
    field.setZoomPercent(100);
    QCOMPARE(field.saveRtf(), atFull);

    // An undo after a zoom change must not bring back the sizes of the old zoom.
    field.textCursor().insertText("x");
    const QByteArray typed = field.saveRtf();
    field.setZoomPercent(150);
    // Changing the zoom clears the undo stack, so the undo below does nothing and the typed "x"
    // stays.
    QVERIFY(!field.document()->isUndoAvailable());
    field.document()->undo();
    QCOMPARE(field.saveRtf(), typed);
}

void TestElements::contentIsLoadedWhenShown()
{
    QWidget page;
    page.resize(400, 200);
    TextFieldElement field(&page);
    field.resize(400, 200);
    field.setZoomPercent(88);
    const QByteArray rtf = ownRtf("see www.example.com today");
    // Zoom is set before the deferred load so the load has to apply it.
    field.loadRtfWhenNeeded(rtf);
    QVERIFY(!field.isLoaded());
    QVERIFY(!field.isEmptyField());
    QCOMPARE(field.saveRtf(), rtf);
    QVERIFY(!field.isLoaded());

    QSignalSpy changed(&field, &QTextEdit::textChanged);
    // Showing the parent page is what triggers the load of its child field.
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(field.isLoaded());
    QCOMPARE(field.toPlainText(), QStringLiteral("see www.example.com today"));
    // Loading is no edit: no change reported, nothing to undo, zoom applied, links shown.
    QCOMPARE(changed.size(), 0);
    QVERIFY(!field.document()->isUndoAvailable());
    QCOMPARE(field.saveRtf(), rtf);
    const QTextBlock block = field.document()->begin();
    // The links show as extra formats on the block layout, which is why the saved RTF above still
    // matches the input.
    QVERIFY(!block.layout()->formats().isEmpty());

    // A field already on screen loads at once.
    field.loadRtfWhenNeeded(ownRtf("again"));
    QVERIFY(field.isLoaded());
    QCOMPARE(field.toPlainText(), QStringLiteral("again"));
}

void TestElements::fieldsShownInTheFirstShowAreLoadedAfterIt()
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("paragraph %1 of a long field with some words to wrap\n").arg(i);
    const QByteArray rtf = ownRtf(text);

    // The same content read in the ordinary way, for the layout it must come to.
    QWidget reference;
    reference.resize(300, 200);
    TextFieldElement plain(&reference);
    plain.resize(300, 200);
    // The reference is read with loadRtf and shown, so its document size is the layout the
    // deferred field must reach.
    plain.loadRtf(rtf);
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference));

    QWidget page;
    page.resize(300, 200);
    auto *shown = new TextFieldElement(&page);
    shown->resize(300, 200);
    auto *hiddenAgain = new TextFieldElement(&page);
    // The three fields cover staying shown, being hidden again, and being deleted while the scope
    // is open; the scope's end has to cope with all three.
    auto *deleted = new TextFieldElement(&page);
    for (TextFieldElement *field : {shown, hiddenAgain, deleted})
        field->loadRtfWhenNeeded(rtf);
    {
        const FieldLoadingAfterShow afterShow;
        page.show();
        QVERIFY(shown->isVisible());
        QVERIFY(!shown->isLoaded());
        hiddenAgain->hide();
        delete deleted;
    }
    // Read in before anything else can happen, and laid out as if read the ordinary way.
    QVERIFY(shown->isLoaded());
    QCOMPARE(shown->toPlainText(), plain.toPlainText());
    QCOMPARE(shown->document()->size(), plain.document()->size());
    // A field hidden again before the scope ended is not loaded at its end; only the field still
    // visible is.
    QVERIFY(!hiddenAgain->isLoaded());

    // Outside the scope a field is read in as it is shown.
    hiddenAgain->show();
    // With no scope open, showing the field loads it at once.
    QVERIFY(hiddenAgain->isLoaded());
}

void TestElements::contentNotYetLoadedIsSavedAsLoaded_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("zoom");
    const QByteArray own = ownRtf("line one\nline two");
    QTest::newRow("own, 100 %") << own << 100;
    QTest::newRow("own, 88 %") << own << 88;
    QTest::newRow("older writer, 100 %") << kOldRtf << 100;
    QTest::newRow("older writer, 95 %") << kOldRtf << 95;
    // Input that is not RTF at all must still give the same text, emptiness and saved bytes when
    // held as when loaded.
    QTest::newRow("plain text") << QByteArray("just text\r\n") << 100;
    // A paragraph holding only a space: whatever the eager field decides about emptiness, the lazy
    // one must agree.
    QTest::newRow("white space only") << QByteArray("{\\rtf1\\ansi \\par\r\n}") << 100;
}

void TestElements::contentNotYetLoadedIsSavedAsLoaded()
{
    // Whether or not a field was looked at, the file gets the same content and emptiness.
    QFETCH(QByteArray, rtf);
    QFETCH(int, zoom);
    TextFieldElement eager;
    eager.setZoomPercent(zoom);
    eager.loadRtf(rtf);
    TextFieldElement lazy;
    lazy.setZoomPercent(zoom);
    lazy.loadRtfWhenNeeded(rtf);
    // Both the answers given from held content and the ones given after ensureLoaded must match
    // the eager field.
    QCOMPARE(lazy.isEmptyField(), eager.isEmptyField());
    QCOMPARE(lazy.saveRtf(), eager.saveRtf());
    lazy.ensureLoaded();
    QCOMPARE(lazy.toPlainText(), eager.toPlainText());
    QCOMPARE(lazy.saveRtf(), eager.saveRtf());
}

void TestElements::replacingDropsContentNotYetLoaded_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("clear") << 0;
    QTest::newRow("setPlainText") << 1;
    QTest::newRow("loadRtf") << 2;
}

void TestElements::replacingDropsContentNotYetLoaded()
{
    QFETCH(int, how);
    TextFieldElement field;
    field.loadRtfWhenNeeded(ownRtf("stale"));
    // The values 0, 1 and 2 select clear, setPlainText and loadRtf, matching the data rows.
    if (how == 0)
        field.clear();
    else if (how == 1)
        field.setPlainText("fresh");
    else
        field.loadRtf(ownRtf("fresh"));
    // Each replacement leaves the field loaded, so the held "stale" bytes are gone and showing the
    // field below cannot bring them back.
    QVERIFY(field.isLoaded());
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QCOMPARE(field.toPlainText(), how == 0 ? QString() : QStringLiteral("fresh"));
    // Only clear leaves the field empty.
    QCOMPARE(field.isEmptyField(), how == 0);
}

void TestElements::protectedTextSurvivesLoadingOnShow()
{
    // Loading on show is no user edit over protected text; an edit afterwards still is one.
    TextFieldElement field;
    field.resize(300, 120);
    // The guard watches this field and emits protectionLifted when an edit touches protected text.
    ProtectedTextGuard guard(&field);
    QSignalSpy lifted(&guard, &ProtectedTextGuard::protectionLifted);
    TextFieldElement writer;
    writer.loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 free \\protect locked\\protect0  more\\par"
                   " tail text\\par}");
    const QByteArray rtf = writer.saveRtf();
    QVERIFY(rtf.contains("\\protect"));
    field.loadRtfWhenNeeded(rtf);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // A short wait gives any queued reaction of the guard to the load a chance to emit before the
    // count is checked.
    QTest::qWait(20);
    QCOMPARE(lifted.size(), 0);
    QCOMPARE(field.saveRtf(), rtf);

    QTextCursor cursor(field.document());
    // Position 8 lies inside "locked", which spans positions 5 to 10 after "free ".
    cursor.setPosition(8); // inside "locked"
    cursor.insertText("x");
    // QTRY_COMPARE waits, since the guard's signal may arrive through the event loop.
    QTRY_COMPARE(lifted.size(), 1);
}

// QTEST_MAIN creates the QApplication that these widget tests need.
QTEST_MAIN(TestElements)
#include "tst_elements.moc"
