// Files dropped onto a text field: their paths, sorted, typed in where they were dropped.
#include "workspace/FileDrops.h"

#include "TextFieldTesting.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

using namespace lc::workspace;
using namespace lc::workspace::testing;

// Each slot builds its own field and drag data, so the tests share no state.
class TstFileDrops : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dropPathsSorted();
    void dropInsertsExactPaths_data();
    void dropInsertsExactPaths();
    void dropAtPointInHundreds();
    void dropFilterHandsFilesToTheWindow();
};

void TstFileDrops::dropPathsSorted()
{
    QStringList paths = {"/d/c.txt", "/d/A.txt", "/d/b.txt"};
    sortDroppedPaths(paths);
    QCOMPARE(paths, (QStringList{"/d/A.txt", "/d/b.txt", "/d/c.txt"}));

    QMimeData mime;
    // The https URL is not a local file and is left out, leaving three paths. Zeta sorts after
    // both alpha spellings, which a plain code-point order would not do, since "Z" comes before
    // "a" there. Of the tie between ALPHA and alpha, the uppercase spelling comes first.
    mime.setUrls({QUrl::fromLocalFile("/tmp/Zeta"), QUrl(QStringLiteral("https://example.org/x")),
                  QUrl::fromLocalFile("/tmp/alpha"), QUrl::fromLocalFile("/tmp/ALPHA")});
    // Only local files; case-insensitive order with a fixed order for ties.
    QCOMPARE(droppedFilePaths(&mime), (QStringList{"/tmp/ALPHA", "/tmp/alpha", "/tmp/Zeta"}));
    // A null mime pointer is accepted and yields an empty list.
    QVERIFY(droppedFilePaths(nullptr).isEmpty());
}

// Each row puts into the file name characters that insertion must keep verbatim: runs of spaces,
// non-ASCII text, quote marks, markup-like and percent sequences, backslash-and-brace sequences,
// and a tab.
void TstFileDrops::dropInsertsExactPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces") << "  two  spaces .txt";
    QTest::newRow("non-ascii") << QStringLiteral("Übersicht – ñandú 日本語 🎉.txt");
    QTest::newRow("quotes") << R"(it's "quoted" `tick`.txt)";
    QTest::newRow("markup and percent") << "<b>&amp; %20 100%.rtf";
    QTest::newRow("rtf control words") << R"(\par {brace} \u1234.txt)";
    QTest::newRow("tab") << "tab\there";
}

void TstFileDrops::dropInsertsExactPaths()
{
    QFETCH(QString, name);
    // The folder name carries spaces too, so every row's path has them however plain the file name
    // is.
    const QString path = "/data/folder with space/" + name;
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile("/data/a.txt")});
    const QStringList paths = droppedFilePaths(&mime);
    // Membership rather than position is checked, since only the count and the exact text of the
    // odd path matter here.
    QCOMPARE(paths.size(), 2);
    QVERIFY(paths.contains(path));

    QTextEdit field;
    field.resize(400, 300);
    // An empty field takes the paths at (1, 1), its start. insertDroppedPaths returns how many it
    // inserted, and each path ends with a newline, hence the trailing one expected below.
    QCOMPARE(insertDroppedPaths(&field, QPoint(1, 1), paths), 2);
    QCOMPARE(field.toPlainText(), paths.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TstFileDrops::dropAtPointInHundreds()
{
    QTextEdit field;
    field.resize(600, 400);
    // The field is shown and exposed so that cursorRect gives a point that maps back to a real
    // text position.
    field.show();
    field.setPlainText(QStringLiteral("before\nafter"));
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // The point of the start of "after".
    QTextCursor at(field.document());
    // "before\n" is seven characters, so position 7 is the "a" of "after".
    at.setPosition(7);
    const QPoint point = field.cursorRect(at).center();

    QStringList paths;
    // Counting down builds the list in reverse. The zero padding to three digits makes text order
    // equal number order, so sorting must turn it round to start at 001.
    for (int i = 500; i > 0; --i)
        paths.append(QStringLiteral("/drop/file %1 \"q\" ä.txt").arg(i, 3, 10, QLatin1Char('0')));
    sortDroppedPaths(paths);
    QCOMPARE(paths.first(), QStringLiteral("/drop/file 001 \"q\" ä.txt"));
    QCOMPARE(insertDroppedPaths(&field, point, paths), 500);
    // Dropped at the start of "after", the 500 paths go in as lines, each closed by a newline; the
    // last newline separates them from "after", and 1 + 500 + 1 gives the 502 blocks checked next.
    QCOMPARE(field.toPlainText(), "before\n" + paths.join(QLatin1Char('\n')) + "\nafter");
    QCOMPARE(field.document()->blockCount(), 502);
}

void TstFileDrops::dropFilterHandsFilesToTheWindow()
{
    QTextEdit field;
    field.resize(300, 200);
    field.setPlainText(QStringLiteral("keep"));
    QWidget *receiver = nullptr;
    QPoint global;
    QStringList received;
    // The callback records what the filter hands over: the widget the drop hit, the drop point in
    // global coordinates and the sorted local paths.
    FileDropFilter filter([&](QWidget *r, const QPoint &g, const QStringList &p) {
        receiver = r;
        global = g;
        received = p;
    });
    field.viewport()->installEventFilter(&filter);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/x/b b.txt"), QUrl::fromLocalFile("/x/A.txt")});
    const QPoint point(20, 15);
    // The enter event must be accepted for a real drag to be allowed to end in a drop on the
    // viewport.
    QDragEnterEvent enter(point, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(point), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field.viewport(), &drop);
    QCOMPARE(receiver, field.viewport());
    // The local drop point (20, 15) is passed on mapped to the screen through the viewport.
    QCOMPARE(global, field.viewport()->mapToGlobal(point));
    // A.txt comes before "b b.txt", so the paths arrive sorted, not in drop order.
    QCOMPARE(received, (QStringList{"/x/A.txt", "/x/b b.txt"}));
    QCOMPARE(field.toPlainText(), QStringLiteral("keep")); // the field inserted nothing itself

    // Text drops stay the field's own business.
    received.clear();
    QMimeData text;
    text.setText(QStringLiteral("dragged"));
    QDropEvent textDrop(QPointF(point), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field.viewport(), &textDrop);
    // received was cleared before this drop, so an empty list means the callback never ran for
    // text.
    QVERIFY(received.isEmpty());
}

QTEST_MAIN(TstFileDrops)
#include "tst_filedrops.moc"
