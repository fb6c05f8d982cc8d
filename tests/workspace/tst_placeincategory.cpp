// The place a reload puts the user back to: caret, selection (either way round) and scrolling
// of the focused element, clamped to the element's new text; focus outside the page is no place.
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PlaceInCategory.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

using namespace lc;
using namespace lc::workspace;

class TestPlaceInCategory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clampedCaret_data();
    void clampedCaret();
    void fieldPlaceComesBack_data();
    void fieldPlaceComesBack();
    void linePlaceComesBack_data();
    void linePlaceComesBack();
    void scrollingComesBack();
    void focusOutsideThePageIsNoPlace();
};

void TestPlaceInCategory::clampedCaret_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("expected");
    QTest::newRow("inside") << 3 << 10 << 3;
    QTest::newRow("at the end") << 10 << 10 << 10;
    QTest::newRow("beyond a shorter text") << 12 << 5 << 5;
    QTest::newRow("empty text") << 4 << 0 << 0;
    QTest::newRow("negative") << -2 << 5 << 0;
}

void TestPlaceInCategory::clampedCaret()
{
    QFETCH(int, place);
    QFETCH(int, length);
    QFETCH(int, expected);
    QCOMPARE(workspace::clampedCaret(place, length), expected);
}

void TestPlaceInCategory::fieldPlaceComesBack_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<int>("expectedAnchor");
    QTest::addColumn<int>("expectedPosition");
    QTest::newRow("caret, longer text") << 7 << 7 << "Hello, wide world out there" << 7 << 7;
    QTest::newRow("selection forwards") << 2 << 9 << "Hello, wide world" << 2 << 9;
    QTest::newRow("selection backwards") << 9 << 2 << "Hello, wide world" << 9 << 2;
    QTest::newRow("caret beyond the new text") << 12 << 12 << "Hi" << 2 << 2;
    QTest::newRow("new text empty") << 5 << 8 << "" << 0 << 0;
}

void TestPlaceInCategory::fieldPlaceComesBack()
{
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QString, newText);
    QFETCH(int, expectedAnchor);
    QFETCH(int, expectedPosition);

    Notebook notebook;
    notebook.resize(600, 400);
    notebook.show();
    TextFieldElement *field = notebook.getTextFieldIfMissingCreate(1, 2);
    field->show();
    field->setPlainText(QStringLiteral("Hello, small world"));
    QTextCursor cursor(field->document());
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    field->setFocus();

    const PlaceInCategory place = rememberPlace(notebook, field);
    QCOMPARE(place.element, QStringLiteral("page1rich2"));
    QCOMPARE(place.anchor, anchor);
    QCOMPARE(place.position, position);

    // The reload: new text, the caret at the start, the keyboard elsewhere.
    field->setPlainText(newText);
    notebook.getTextFieldIfMissingCreate(1, 1)->setFocus();
    QCOMPARE(restorePlace(place, notebook), field);
    QCOMPARE(field->textCursor().anchor(), expectedAnchor);
    QCOMPARE(field->textCursor().position(), expectedPosition);
    QCOMPARE(notebook.focusWidget(), field);
}

void TestPlaceInCategory::linePlaceComesBack_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length"); // negative: selected backwards
    QTest::addColumn<QString>("newText");
    QTest::addColumn<int>("expectedCursor");
    QTest::addColumn<QString>("expectedSelection");
    QTest::newRow("caret") << 4 << 0 << "Groceries list" << 4 << "";
    QTest::newRow("selection forwards") << 0 << 5 << "Groceries list" << 5 << "Groce";
    QTest::newRow("selection backwards") << 5 << -3 << "Groceries list" << 2 << "oce";
    QTest::newRow("shorter text") << 6 << 0 << "Tea" << 3 << "";
}

void TestPlaceInCategory::linePlaceComesBack()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, newText);
    QFETCH(int, expectedCursor);
    QFETCH(QString, expectedSelection);

    Notebook notebook;
    notebook.show();
    LineElement *title = notebook.getTitleLineOfPageIfMissingCreate(1);
    title->show();
    title->setText(QStringLiteral("Grocery shopping"));
    title->setFocus();
    if (length == 0)
        title->setCursorPosition(start);
    else
        title->setSelection(start, length);
    const PlaceInCategory place = rememberPlace(notebook, title);
    QCOMPARE(place.element, QStringLiteral("page1Title"));

    title->setText(newText);
    title->deselect();
    title->setCursorPosition(0);
    QCOMPARE(restorePlace(place, notebook), title);
    QCOMPARE(title->cursorPosition(), expectedCursor);
    QCOMPARE(title->selectedText(), expectedSelection);
}

void TestPlaceInCategory::scrollingComesBack()
{
    Notebook notebook;
    notebook.resize(400, 300);
    notebook.show();
    TextFieldElement *field = notebook.getTextFieldIfMissingCreate(1, 1);
    field->setGeometry(0, 0, 200, 80);
    field->show();
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    field->setPlainText(lines.join(u'\n'));
    QTextCursor cursor(field->document());
    cursor.setPosition(300);
    field->setTextCursor(cursor);
    field->verticalScrollBar()->setValue(field->verticalScrollBar()->maximum() / 2);
    const int scrolled = field->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    const PlaceInCategory place = rememberPlace(notebook, field);

    field->setPlainText(lines.join(u'\n') + QStringLiteral("\nand one more"));
    QCOMPARE(field->verticalScrollBar()->value(), 0);
    restorePlace(place, notebook);
    QTRY_COMPARE(field->verticalScrollBar()->value(), scrolled);
    QCOMPARE(field->textCursor().position(), 300);
}

void TestPlaceInCategory::focusOutsideThePageIsNoPlace()
{
    QWidget window;
    auto *notebook = new Notebook(&window);
    auto *box = new QLineEdit(&window);
    window.show();
    notebook->getTextFieldIfMissingCreate(1, 1);
    const PlaceInCategory place = rememberPlace(*notebook, box);
    QCOMPARE(place, PlaceInCategory{});
    QCOMPARE(restorePlace(place, *notebook), nullptr);
    QCOMPARE(rememberPlace(*notebook, nullptr), PlaceInCategory{});
}

QTEST_MAIN(TestPlaceInCategory)
#include "tst_placeincategory.moc"
