// Text fields holding more text than they show: such a text is kept as it came and written back
// unchanged, the field shows a read-only notice, and a paste or drop that would make a field's
// text too long is refused with a message. The inputs are generated, megabytes in size.
#include "workspace/Elements.h"

#include "base/Messages.h"
#include "richtext/RichText.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

using lc::workspace::TextFieldElement;

namespace {

constexpr qsizetype kLimit = TextFieldElement::kMaximumShownCharacters;

// Words with blanks, so that a paragraph wraps as a long note would.
QByteArray words(qsizetype size)
{
    static const QByteArray pattern = "lorem ipsum dolor sit amet consectetur ";
    QByteArray out;
    out.reserve(size + pattern.size());
    while (out.size() < size)
        out += pattern;
    out.truncate(size);
    return out;
}

QByteArray rtfOneLine(qsizetype characters)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 " + words(characters) + "\\par}\r\n";
}

// Short paragraphs on lines of their own, as this program writes a long note.
QByteArray rtfParagraphs(qsizetype characters)
{
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20\r\n";
    const QByteArray line = words(79) + "\\par\r\n";
    for (qsizetype n = 0; n < characters; n += 80)
        out += line;
    return out + "}\r\n";
}

// Few characters in many bytes: picture data (which shows as one placeholder character).
QByteArray rtfLargePicture(qsizetype bytes)
{
    return "{\\rtf1\\ansi{\\pict\\wmetafile8\\picw100\\pich100 " + QByteArray(bytes, 'a') + "}\\par}\r\n";
}

QString documentText(TextFieldElement &field)
{
    return field.document()->toPlainText();
}

} // namespace

class TstHugeText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFieldKeepsWhatItCannotShow_data();
    void aFieldKeepsWhatItCannotShow();
    void keptTextGoesOnlyWhenTheFieldIsCleared();
    void pastesThatMakeAFieldTooLongAreRefused_data();
    void pastesThatMakeAFieldTooLongAreRefused();
    void fiftyMegabytesShowWithoutHoldingTheWindow();
};

void TstHugeText::aFieldKeepsWhatItCannotShow_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<qsizetype>("characters");

    QTest::newRow("RTF, one line above the limit") << rtfOneLine(kLimit + 1) << true << kLimit + 1;
    QTest::newRow("RTF, paragraphs above the limit") << rtfParagraphs(kLimit + 4000) << true << qsizetype(-1);
    QTest::newRow("plain text above the limit") << words(kLimit + 10) << true << kLimit + 10;
    QTest::newRow("RTF, just at the limit") << rtfOneLine(kLimit) << false << kLimit;
    QTest::newRow("more bytes than the limit, few characters") << rtfLargePicture(kLimit + 500000) << false
                                                                 << qsizetype(-1);
}

void TstHugeText::aFieldKeepsWhatItCannotShow()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, kept);
    QFETCH(qsizetype, characters);

    lc::messages::Recorder messages;
    TextFieldElement field;
    field.resize(400, 300);
    field.loadRtfWhenNeeded(stored);
    field.show();
    QVERIFY(field.isLoaded());
    QCOMPARE(field.holdsKeptText(), kept);
    QVERIFY(!field.isEmptyField());
    if (kept) {
        // Not a byte lost or changed, however the field was looked at.
        QCOMPARE(field.saveRtf(), stored);
        QVERIFY(field.isReadOnly());
        QVERIFY(documentText(field).contains(u"more than the 2,000,000 a text field shows"));
        if (characters > 0) {
            QCOMPARE(field.keptCharacters(), characters);
            QVERIFY(documentText(field).contains(QLocale(QLocale::English).toString(qlonglong(characters))));
        }
        // The zoom of a field changes how text is shown, never the kept text.
        field.setZoomPercent(150);
        QCOMPARE(field.saveRtf(), stored);
    } else {
        QVERIFY(!field.isReadOnly());
        if (characters > 0)
            QCOMPARE(field.document()->characterCount() - 1, characters);
    }
    QVERIFY(messages.entries().isEmpty());
}

void TstHugeText::keptTextGoesOnlyWhenTheFieldIsCleared()
{
    const QByteArray stored = rtfOneLine(kLimit + 100);
    TextFieldElement field;
    field.loadRtf(stored);
    QVERIFY(field.holdsKeptText());

    // Edits through the document (formatting commands, say) change the notice, not the text.
    QTextCursor cursor(field.document());
    cursor.insertText(QStringLiteral("typed"));
    QCOMPARE(field.saveRtf(), stored);

    field.clear();
    QVERIFY(!field.holdsKeptText());
    QVERIFY(!field.isReadOnly());
    QVERIFY(field.isEmptyField());
    QVERIFY(!field.saveRtf().contains("lorem"));

    field.loadRtf(stored);
    field.setPlainText(QStringLiteral("new text"));
    QVERIFY(!field.holdsKeptText());
    QCOMPARE(documentText(field), QStringLiteral("new text"));

    // Read anew with a short text: the field shows it and may be edited again.
    field.loadRtf(stored);
    field.loadRtf(rtfOneLine(20));
    QVERIFY(!field.holdsKeptText());
    QVERIFY(!field.isReadOnly());
}

void TstHugeText::pastesThatMakeAFieldTooLongAreRefused_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<qsizetype>("pasted");
    QTest::addColumn<bool>("html");
    QTest::addColumn<bool>("taken");

    QTest::newRow("a short text") << QByteArray("note") << qsizetype(1000) << false << true;
    QTest::newRow("20 MB of text") << QByteArray("note") << qsizetype(20 * 1024 * 1024) << false << false;
    QTest::newRow("20 MB of HTML") << QByteArray("note") << qsizetype(20 * 1024 * 1024) << true << false;
    QTest::newRow("to just below the limit") << QByteArray("note") << kLimit - 4 << false << true;
    QTest::newRow("one character beyond the limit") << QByteArray("note") << kLimit - 3 << false << false;
    QTest::newRow("anything into a kept text") << rtfOneLine(kLimit + 1) << qsizetype(1) << false << false;
}

void TstHugeText::pastesThatMakeAFieldTooLongAreRefused()
{
    QFETCH(QByteArray, before);
    QFETCH(qsizetype, pasted);
    QFETCH(bool, html);
    QFETCH(bool, taken);

    lc::messages::Recorder messages;
    TextFieldElement field;
    field.loadRtf(before);
    const QByteArray storedBefore = field.saveRtf();
    field.moveCursor(QTextCursor::End);

    // paste() reads the clipboard, which takes the data over.
    auto *mime = new QMimeData;
    const QString text = QString::fromLatin1(words(pasted));
    if (html)
        mime->setHtml(text);
    else
        mime->setText(text);
    QApplication::clipboard()->setMimeData(mime);
    const bool readOnly = field.isReadOnly();
    field.setReadOnly(false); // paste() is refused by a read-only field before it asks us
    field.paste();
    field.setReadOnly(readOnly);

    if (taken) {
        QVERIFY(messages.entries().isEmpty());
        QVERIFY(field.document()->characterCount() - 1 >= pasted);
    } else {
        QCOMPARE(messages.texts(lc::messages::Recorder::Kind::Error).size(), 1);
        QVERIFY(messages.texts().first().startsWith(u"The text is too long for a text field"));
        QCOMPARE(field.saveRtf(), storedBefore);
    }
    QVERIFY(!field.acceptsMoreCharacters(kLimit));
}

void TstHugeText::fiftyMegabytesShowWithoutHoldingTheWindow()
{
    // A field of 50 MB on one line, shown: the window goes on painting and taking keys. The
    // bound is loose on purpose (the speed is measured by bench_hugetext); before, this took
    // minutes and gigabytes.
    const QByteArray stored = rtfOneLine(50 * 1024 * 1024);
    QWidget window;
    window.resize(500, 400);
    auto *field = new TextFieldElement(&window);
    field->setGeometry(10, 10, 480, 380);
    field->loadRtfWhenNeeded(stored);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool answered = false;
    QTimer::singleShot(0, &window, [&] { answered = true; });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
    QVERIFY(field->holdsKeptText());
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A);
    QVERIFY(!documentText(*field).startsWith(u'a'));
    QCOMPARE(field->saveRtf(), stored);
}

QTEST_MAIN(TstHugeText)
#include "tst_hugetext.moc"
