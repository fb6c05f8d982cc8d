// Protected text in a text field: an edit that touches it lifts the protection of the whole field.
#include "workspace/Elements.h"
#include "workspace/ProtectedText.h"

#include "TextFieldTesting.h"

#include <QTest>

using namespace lc::workspace;
using namespace lc::workspace::testing;

class TstProtectedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void protectedTextLiftedByEdit_data();
    void protectedTextLiftedByEdit();
    void protectedTextKeptWhileLoading();
    void protectedTextThroughRtf();
};

void TstProtectedText::protectedTextLiftedByEdit_data()
{
    // "aaPPPPbb\nccc": PPPP (2..6) protected.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("lifted");
    QTest::newRow("type inside") << 4 << 4 << "x" << true;
    QTest::newRow("type at its end") << 6 << 6 << "x" << true;
    QTest::newRow("delete one protected") << 3 << 4 << "" << true;
    QTest::newRow("replace over its start") << 1 << 3 << "zz" << true;
    QTest::newRow("type before it") << 2 << 2 << "x" << false;
    QTest::newRow("type in another paragraph") << 10 << 10 << "x" << false;
    QTest::newRow("delete unprotected") << 7 << 8 << "" << false;
}

void TstProtectedText::protectedTextLiftedByEdit()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, typed);
    QFETCH(bool, lifted);
    QTextEdit field;
    field.setPlainText(QStringLiteral("aaPPPPbb\nccc"));
    protect(field, 2, 6);
    protect(field, 10, 11); // protection elsewhere in the field goes too
    ProtectedTextGuard guard(&field);
    int liftedSignals = 0;
    connect(&guard, &ProtectedTextGuard::protectionLifted, this, [&] { ++liftedSignals; });

    select(field, from, to);
    QTextCursor edit = field.textCursor();
    if (typed.isEmpty())
        edit.removeSelectedText();
    else
        edit.insertText(typed); // the edit itself is always allowed
    field.setTextCursor(edit);
    const int caret = field.textCursor().position();
    QCoreApplication::processEvents();

    QCOMPARE(hasProtectedText(field.document()), !lifted);
    QCOMPARE(liftedSignals, lifted ? 1 : 0);
    QVERIFY(!field.textCursor().hasSelection());
    QCOMPARE(field.textCursor().position(), caret);
    QVERIFY(field.toPlainText().contains(typed));
}

void TstProtectedText::protectedTextKeptWhileLoading()
{
    QTextEdit field;
    bool loading = false;
    ProtectedTextGuard guard(&field);
    guard.setSuspendedWhen([&loading] { return loading; });
    loading = true;
    field.setPlainText(QStringLiteral("first load"));
    protect(field, 0, 5);
    field.setPlainText(QStringLiteral("second load")); // replaces protected text
    protect(field, 0, 6);
    loading = false;
    QCoreApplication::processEvents();
    QVERIFY(hasProtectedText(field.document()));
    // Now a user edit inside it lifts it.
    QTextCursor c(field.document());
    c.setPosition(3);
    c.insertText(QStringLiteral("x"));
    QCoreApplication::processEvents();
    QVERIFY(!hasProtectedText(field.document()));

    // Typing through the widget.
    protect(field, 0, 4);
    guard.rescan();
    QTextCursor caret = field.textCursor();
    caret.setPosition(2);
    field.setTextCursor(caret);
    QTest::keyClicks(&field, QStringLiteral("yz"));
    QCoreApplication::processEvents();
    QVERIFY(!hasProtectedText(field.document()));
    QCOMPARE(field.textCursor().position(), 4);
    QVERIFY(field.toPlainText().startsWith(QStringLiteral("seyz")));

    // The operation itself answers that the change is allowed.
    protect(field, 0, 2);
    QVERIFY(rtfOnProtectChange(&field, false));
    QVERIFY(!hasProtectedText(field.document()));
}

void TstProtectedText::protectedTextThroughRtf()
{
    TextFieldElement field;
    bool loading = true;
    ProtectedTextGuard guard(&field);
    guard.setSuspendedWhen([&loading] { return loading; });
    field.loadRtf("{\\rtf1\\ansi open {\\protect locked words} open\\par}");
    loading = false;
    QCoreApplication::processEvents();
    QVERIFY(field.saveRtf().contains("\\protect"));
    QTextCursor caret = field.textCursor();
    caret.setPosition(8);
    field.setTextCursor(caret);
    QTest::keyClick(&field, Qt::Key_Delete);
    QCoreApplication::processEvents();
    QCOMPARE(field.toPlainText(), QStringLiteral("open loced words open"));
    QVERIFY(!field.saveRtf().contains("\\protect"));

    // Undo brings the protection back, then the text, and the protection is not lifted again.
    while (field.document()->isUndoAvailable() && field.toPlainText() != QStringLiteral("open locked words open")) {
        field.undo();
        QCoreApplication::processEvents();
    }
    QCOMPARE(field.toPlainText(), QStringLiteral("open locked words open"));
    QVERIFY(field.saveRtf().contains("\\protect"));
    while (field.document()->isRedoAvailable()) {
        field.redo();
        QCoreApplication::processEvents();
    }
    QCOMPARE(field.toPlainText(), QStringLiteral("open loced words open"));
    QVERIFY(!field.saveRtf().contains("\\protect"));
}

QTEST_MAIN(TstProtectedText)
#include "tst_protectedtext.moc"
