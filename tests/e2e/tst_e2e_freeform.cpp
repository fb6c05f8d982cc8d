// Freeform mode with the mouse, as a user works it: F5, a field dragged by its inside and one
// resized by a corner, a field inserted, one split and an empty one deleted, Ok; the saved page
// is FREEFORM with the dragged rectangles and every text in its field. Then Cancel after a drag
// leaves the saved arrangement as it was.
#include "E2eHarness.h"
#include "WindowAtOrigin.h"

#include "pagemodel/LayoutValues.h"
#include "pagemodel/PageDesignGeometry.h"
#include "richtext/RichText.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/UserFile.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTextDocument>
#include <QThread>

#include <algorithm>

using namespace lc;
using namespace lc::e2e;

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
const QString kCategoryFile = QStringLiteral("01-01-Category.lcw");

TUser user()
{
    return userAtOrigin();
}

QByteArray columnFile()
{
    return columnNaming({QStringLiteral("Freeform")});
}

CategoryField textField(const QString &text)
{
    return arialTextField(text);
}

QString plain(const CategoryField &field)
{
    if (field.contentEmpty)
        return {};
    QTextDocument document;
    richtext::readRtf(field.rtf, &document);
    return richtext::plainText(document).trimmed();
}

const pagemodel::LayoutValues &layout()
{
    static const pagemodel::LayoutValues v =
        pagemodel::computeLayoutValues(kScreenHeight, kScreenWidth, kScreenHeight, kScreenHeight);
    return v;
}

void settle()
{
    QThread::msleep(400);
}

QPoint notebookOrigin()
{
    return pagemodel::getControlBounds(layout(), u"ntbNotebook").topLeft();
}

// A control of the freeform panel, in window coordinates.
QPoint panelPoint(QStringView control)
{
    return pagemodel::getControlBounds(layout(), u"pnlFreeform").topLeft()
           + pagemodel::getControlBounds(layout(), control).center();
}

// The field rectangles of the first page, in notebook pixels, by field number.
QList<QRect> savedRects(const CategoryPage &page)
{
    QList<QRect> rects;
    for (const CategoryField &f : page.fields) {
        const QRect relative(f.freeformRect.left, f.freeformRect.top, f.freeformRect.width, f.freeformRect.height);
        rects << pagemodel::relativeRectToPixels(relative, layout().notebookWidth, layout().notebookHeight, false);
    }
    return rects;
}

bool near(const QRect &a, const QRect &b, int tolerance)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance
           && std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

QString describe(const QList<QRect> &rects)
{
    QStringList parts;
    for (const QRect &r : rects)
        parts << QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return parts.join(u' ');
}

} // namespace

class TestFreeform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrangeWithTheMouse();

private:
    void startProgram(AppRun &app, const QByteArray &category);
};

void TestFreeform::startProgram(AppRun &app, const QByteArray &category)
{
    app.putFile("UserLite.xml", serializeUser(user()));
    app.putFile("Column1.xml", columnFile());
    app.putFile(kCategoryFile, category);
    QVERIFY(app.start());
    QVERIFY2(!app.waitForWindow("Leafcupboard 1.4 Lite (64bit)").isEmpty(), qPrintable(app.output()));
    QVERIFY(app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer"));
    app.activate();
    settle();
}

void TestFreeform::arrangeWithTheMouse()
{
    XSession x(kScreenWidth, kScreenHeight);
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    const QString shots = qEnvironmentVariable("LC_E2E_SCREENSHOTS");

    CategoryDocument doc;
    CategoryPage page;
    page.caption = QStringLiteral("Plan");
    page.title.text = QStringLiteral("Plan notes");
    page.design = FOUR_FIELDS_SQUARES;
    page.fields = {textField("t1"), textField("t2"), textField("t3"), textField("t4")};
    doc.pages = {page};

    // Where the fields stand before the mode, and the frames around them.
    const pagemodel::PageDesignLayout before = pagemodel::makePageDesign(layout(), FOUR_FIELDS_SQUARES);
    const auto fieldRect = [&](int n) { return before.placement(n)->field; };
    const auto frame = [&](int n) {
        const pagemodel::FieldPlacement *p = before.placement(n);
        const int top = p->descriptionShown ? p->descriptionLine.top() : p->field.top();
        return QRect(QPoint(p->field.left() - 5, top - 5), QPoint(p->field.right() + 5, p->field.bottom() + 5))
            .translated(notebookOrigin());
    };
    const int grid = qCeil(qMax(layout().gridUnitX, layout().gridUnitY)) + 1;

    QByteArray arranged;
    {
        AppRun app(x);
        startProgram(app, serializeCategory(doc, "Freeform"));
        app.key("F5");
        settle();

        // Field 2 (top right): its bottom-left corner goes right and up.
        const QPoint corner2 = frame(2).bottomLeft() + QPoint(6, -6);
        const QPoint resize(200, -120);
        app.drag(corner2, corner2 + resize);
        settle();
        // Field 1 (top left): dragged by its inside to the right, into the room made.
        const QPoint inside1 = frame(1).center();
        const QPoint move(120, 0);
        app.drag(inside1, inside1 + move);
        settle();
        if (!shots.isEmpty())
            x.screenshot(QDir(shots).filePath("freeform-selected.png"));

        // A new field at the next free place.
        app.click(panelPoint(u"imgFreeformInsertField"));
        settle();
        // Field 4 (bottom right) selected and split; the empty new half deleted.
        const QRect f4 = frame(4);
        app.click(f4.center() + QPoint(-f4.width() / 4, -f4.height() / 4));
        settle();
        if (!shots.isEmpty())
            x.screenshot(QDir(shots).filePath("freeform-split-selected.png"));
        app.click(panelPoint(u"imgFreeformSplitField"));
        settle();
        const int mw = pagemodel::freeformMinWidth(layout());
        const int mh = pagemodel::freeformMinHeight(layout());
        const pagemodel::FieldPlacement *p4 = before.placement(4);
        const int h4 = p4->field.height() + (p4->descriptionShown ? layout().descriptionLineOffset : 0);
        const bool sideBySide = double(h4) / mh + 1 <= double(p4->field.width()) / mw;
        const QPoint newHalf =
            sideBySide ? QPoint(f4.right() - 40, f4.center().y()) : QPoint(f4.center().x(), f4.bottom() - 30);
        app.click(newHalf);
        settle();
        app.click(panelPoint(u"imgFreeformDeleteField"));
        settle();
        app.click(panelPoint(u"xpbFreeformOkay"));
        QVERIFY(app.waitForTrace("leave", "xpbFreeformOkayClick"));
        settle();

        app.closeWindow();
        QVERIFY(app.waitForExit());
        QCOMPARE(app.exitCode(), 0);
        QCOMPARE(app.traceMessages(), QStringList());
        arranged = app.fileBytes(kCategoryFile);
        const CategoryParseResult saved = parseCategoryFileBytes(arranged);
        QCOMPARE(saved.state, RESULT_LOADSAVEOKAY);
        const CategoryPage &result = saved.document.pages.at(0);
        QCOMPARE(result.design, int(FREEFORM));
        QList<CategoryField> inUse;
        for (const CategoryField &f : result.fields) {
            if (f.inUse)
                inUse << f;
        }
        const QList<QRect> rects = savedRects(result);
        // Four fields with their texts and the inserted one, empty.
        QCOMPARE(inUse.size(), 5);
        QStringList texts;
        for (const CategoryField &f : inUse)
            texts << plain(f);
        QStringList sorted = texts;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, QStringList({"", "t1", "t2", "t3", "t4"}));
        // Reading order: the numbers follow Left + 10 * Top.
        for (int i = 1; i < rects.size(); ++i)
            QVERIFY2(rects[i - 1].left() + 10 * rects[i - 1].top() <= rects[i].left() + 10 * rects[i].top(),
                     qPrintable(describe(rects)));
        // Each text stands in the field the drags made for it.
        const auto rectOf = [&](const QString &text) { return rects.at(texts.indexOf(text)); };
        const QRect r1 = fieldRect(1);
        QVERIFY2(near(rectOf("t1"), r1.translated(move), grid), qPrintable(describe(rects)));
        const QRect r2 = fieldRect(2);
        const QRect expected2(QPoint(r2.left() + resize.x(), r2.top()), QPoint(r2.right(), r2.bottom() + resize.y()));
        QVERIFY2(near(rectOf("t2"), expected2, grid), qPrintable(describe(rects)));
        QVERIFY2(near(rectOf("t3"), fieldRect(3), grid), qPrintable(describe(rects)));
        // Field 4 kept its first half after the split.
        const QRect t4 = rectOf("t4");
        QVERIFY2((t4.topLeft() - fieldRect(4).topLeft()).manhattanLength() <= 2 * grid, qPrintable(describe(rects)));
        QVERIFY(sideBySide ? t4.width() < fieldRect(4).width() * 2 / 3 : t4.height() < fieldRect(4).height() * 2 / 3);
    }

    // Cancel after a drag: the saved arrangement stays as it was.
    {
        AppRun app(x);
        startProgram(app, arranged);
        app.key("F5");
        settle();
        const CategoryPage start = parseCategoryFileBytes(arranged).document.pages.at(0);
        const QRect first = savedRects(start).at(0).translated(notebookOrigin());
        app.drag(first.center(), first.center() + QPoint(0, 60));
        settle();
        // Escape cancels the mode and does nothing else (no minimising, no exit).
        app.key("Escape");
        QVERIFY(app.waitForTrace("leave", "xpbFreeformCancelClick"));
        settle();
        QVERIFY(!app.waitForTrace("enter", "ExitLeafcupboard", 500));
        app.closeWindow();
        QVERIFY(app.waitForExit());
        QCOMPARE(app.exitCode(), 0);
        const CategoryPage after = parseCategoryFileBytes(app.fileBytes(kCategoryFile)).document.pages.at(0);
        QCOMPARE(after.design, int(FREEFORM));
        QCOMPARE(describe(savedRects(after)), describe(savedRects(start)));
        QStringList textsBefore, textsAfter;
        for (const CategoryField &f : start.fields)
            textsBefore << plain(f);
        for (const CategoryField &f : after.fields)
            textsAfter << plain(f);
        QCOMPARE(textsAfter, textsBefore);
    }
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestFreeform test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_freeform.moc"
