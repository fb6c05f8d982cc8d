#include "E2eHarness.h"
#include "WindowAtOrigin.h"

#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/UserFile.h"

#include <QDir>
#include <QTest>

using namespace lc;
using namespace lc::e2e;

namespace {

CategoryField textField(const QString &caption, const QString &text)
{
    CategoryField field;
    field.descriptionText = caption;
    field.contentEmpty = text.isEmpty();
    if (!text.isEmpty())
        field.rtf = QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 ")
                    + text.toLatin1() + "\\par\r\n}\r\n";
    return field;
}

// A category using several designs, as a user's would.
QByteArray sampleCategory()
{
    CategoryDocument doc;
    CategoryPage squares;
    squares.caption = "Week";
    squares.title.text = "Plans for the week";
    squares.design = FOUR_FIELDS_SQUARES;
    squares.fields = {textField("Monday", "Dentist at 9"), textField("Tuesday", "Call the bank"),
                      textField("Wednesday", ""), textField("Thursday", "Books back to the library")};
    CategoryPage nine;
    nine.caption = "Grid";
    nine.title.text = "Nine fields";
    nine.design = NINE_FIELDS_THREE_COLUMNS;
    for (int i = 1; i <= 9; ++i)
        nine.fields.append(textField(QStringLiteral("Field %1").arg(i), QStringLiteral("Note %1").arg(i)));
    CategoryPage one;
    one.caption = "Notes";
    one.title.text = "One big field";
    one.design = ONE_FIELD;
    one.fields = {textField("", "A longer text that fills the one field of this page.")};
    doc.pages = {squares, nine, one};
    return serializeCategory(doc, "Home");
}

QByteArray userFile(int category)
{
    return serializeUser(userAtOrigin(category));
}

QByteArray columnFile()
{
    TColumn column;
    resetColumn(column);
    const QStringList names{"Home", "Work", "Ideas", "Recipes", "Travel"};
    for (int i = 0; i < 20; ++i) {
        column.columnCategories[std::size_t(i)].categoryName = i < names.size() ? names[i] : QString::number(i + 1);
        column.columnCategories[std::size_t(i)].categoryColor = TCategoryColor(i % 9);
    }
    return serializeColumn(column);
}

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenSizes_data();
    void screenSizes();
};

void TestWindow::screenSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1200x800") << 1200 << 800;
    QTest::newRow("800x600") << 800 << 600;
    QTest::newRow("1920x1080") << 1920 << 1080;
}

void TestWindow::screenSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    XSession x(width, height);
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    AppRun app(x);
    const QByteArray category = sampleCategory();
    app.putFile("UserLite.xml", userFile(1));
    app.putFile("Column1.xml", columnFile());
    app.putFile("01-01-Category.lcw", category);
    const QStringList filesBefore = app.files();
    QVERIFY(app.start());
    const QString id = app.waitForWindow("Leafcupboard 1.4 Lite (64bit)");
    QVERIFY2(!id.isEmpty(), qPrintable(app.output()));
    QVERIFY(app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer"));

    // The window takes the whole screen, as the settings say.
    const QString geometry = x.run("xdotool", {"getwindowgeometry", id});
    QVERIFY2(geometry.contains(QStringLiteral("Geometry: %1x%2").arg(width).arg(height)), qPrintable(geometry));

    const QString shots = QStringLiteral(LC_BINARY_DIR "/screenshots");
    QDir().mkpath(shots);
    QVERIFY(x.screenshot(shots + QStringLiteral("/window-%1x%2.png").arg(width).arg(height)));

    // Looking is not changing: leaving writes nothing.
    app.closeWindow();
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(app.files(), filesBefore);
    QCOMPARE(app.fileBytes("01-01-Category.lcw"), category);
    QVERIFY2(app.traceMessages().isEmpty(), qPrintable(app.traceMessages().join('\n')));
}

QTEST_GUILESS_MAIN(TestWindow)
#include "tst_e2e_window.moc"
