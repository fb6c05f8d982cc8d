#include "shell/VersionsWindow.h"

#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ConflictCopies.h"
#include "storage/FileOperations.h"
#include "storage/VersionStore.h"
#include "workspace/VersionPagePreview.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

using namespace lc;
using namespace lc::shell;

namespace {

// "Caption=text;text|Caption=text": pages of fields with plain text, the design by the count.
CategoryDocument doc(const QString &notation)
{
    CategoryDocument document;
    for (const QString &spec : notation.split(u'|')) {
        CategoryPage page;
        page.caption = spec.section(u'=', 0, 0);
        const QStringList texts = spec.section(u'=', 1).split(u';');
        page.design = texts.size() == 1 ? ONE_FIELD : texts.size() == 2 ? TWO_FIELDS_HORIZONTAL : FOUR_FIELDS_SQUARES;
        for (const QString &text : texts) {
            CategoryField field;
            field.descriptionText = QStringLiteral("Notes");
            if (!text.isEmpty()) {
                field.contentEmpty = false;
                field.rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + text.toLatin1() + "\\par\r\n}\r\n";
            }
            page.fields.append(field);
        }
        document.pages.append(page);
    }
    return document;
}

QDateTime at(int minutes)
{
    return QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).addSecs(minutes * 60);
}

struct Restored {
    QString caption;
    bool over = false;
    QByteArray category;
};

} // namespace

class TestVersionsWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<VersionStore> m_store;
    CategoryDocument m_now;
    QList<Restored> m_restored;
    bool m_undone = false;

    VersionsWindow::Hooks hooks()
    {
        VersionsWindow::Hooks h;
        h.categoryName = [](int position) { return QStringLiteral("Cat%1").arg(position); };
        h.currentPosition = [] { return 1; };
        h.documentNow = [this](int) { return m_now; };
        h.showCategory = [](int) {};
        h.restorePage = [this](const CategoryPage &page, bool over) {
            m_restored.append({page.caption, over, {}});
            return true;
        };
        h.restoreCategory = [this](const QByteArray &bytes) {
            m_restored.append({{}, false, bytes});
            return true;
        };
        h.canUndo = [this] { return !m_restored.isEmpty(); };
        h.undoLastRestore = [this] { return m_undone = true; };
        return h;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString folder = m_dir.path() + u'/';
        m_store = std::make_unique<VersionStore>(folder, QStringLiteral("id-one"), QStringLiteral("DESK"));
        m_store->setClock([] { return at(61); }); // every version recent: none thinned out
        // Category 1, oldest first: the page "Lost" with "precious words" is deleted at the end.
        m_store->keep(1, serializeCategory(doc(QStringLiteral("A=alpha|Lost=precious words|C=gamma")), QStringLiteral("Cat1")), at(0));
        m_store->keep(1, serializeCategory(doc(QStringLiteral("A=alpha two|Lost=precious words|C=gamma")), QStringLiteral("Cat1")), at(10));
        m_store->keep(1, serializeCategory(doc(QStringLiteral("A=alpha two|Lost=precious words|C=gamma;delta")), QStringLiteral("Cat1")), at(20));
        m_store->keep(2, serializeCategory(doc(QStringLiteral("X=precious elsewhere")), QStringLiteral("Cat2")), at(5));
        m_store->waitForWrites();
        // A sync engine's conflict copy of category 1, newer than every kept version.
        QFile copy(folder + QStringLiteral("01-01-Category.sync-conflict-20261201-120000-PHONE42.lcw"));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(serializeCategory(doc(QStringLiteral("A=alpha|C=gamma")), QStringLiteral("Cat1")));
        QVERIFY(copy.setFileTime(at(60), QFileDevice::FileModificationTime));
        copy.close();
        m_now = doc(QStringLiteral("A=alpha two|C=gamma;DELTA"));
    }

    void listsVersionsNewestFirstWithTheirChanges()
    {
        VersionsWindow w(*m_store, hooks());
        w.showVersionsOfCurrentCategory();
        QTreeWidget *list = w.list();
        QCOMPARE(list->topLevelItemCount(), 4);
        // The conflict copy is marked in the list.
        QVERIFY(list->topLevelItem(0)->text(4).contains(QStringLiteral("conflict copy")));
        QVERIFY(list->topLevelItem(0)->font(4).bold());
        QCOMPARE(list->topLevelItem(1)->text(4), QStringLiteral("version"));
        QCOMPARE(list->topLevelItem(1)->text(0), at(20).toLocalTime().toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss")));
        QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("DESK"));
        w.finishCounts();
        QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("1 page changed"));
        QCOMPARE(list->topLevelItem(2)->text(3), QStringLiteral("1 page changed"));
        QCOMPARE(list->topLevelItem(3)->text(3), QStringLiteral("oldest kept"));
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("lblVersionsDiskUse"))->text().contains(QStringLiteral(" of ")));
    }

    void showsAVersionWithWhatDiffersFromNow()
    {
        VersionsWindow w(*m_store, hooks());
        w.resize(1000, 640);
        w.show();
        w.showVersionsOfCurrentCategory();
        w.openRow(1); // at(20): A=alpha two | Lost | C=gamma;delta
        QTabBar *tabs = w.pageTabs();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("A"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Lost — gone since"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("C — changed"));
        QVERIFY(w.legend()->text().contains(QStringLiteral("2 pages changed")));
        // The first changed page is shown: field 2 of "C" differs ("delta" against "DELTA" is a
        // change of the stored text), field 1 does not.
        QCOMPARE(tabs->currentIndex(), 1);
        tabs->setCurrentIndex(2);
        const QList<QTextEdit *> &fields = w.preview()->fieldEdits();
        QCOMPARE(fields.size(), 2);
        QVERIFY(fields[0]->isReadOnly());
        QCOMPARE(fields[0]->toPlainText(), QStringLiteral("gamma"));
        QCOMPARE(fields[1]->toPlainText(), QStringLiteral("delta"));
        QVERIFY(!fields[0]->styleSheet().contains(QStringLiteral("3px")));
        QVERIFY(fields[1]->styleSheet().contains(QStringLiteral("3px")));
        QCOMPARE(fields[1]->accessibleDescription(), QStringLiteral("Differs from the category as it is now."));
        QVERIFY(fields[1]->isVisible() && fields[1]->width() > 50);
    }

    void restoresThroughItsHooks()
    {
        m_restored.clear();
        m_undone = false;
        VersionsWindow w(*m_store, hooks());
        w.show();
        w.showVersionsOfCurrentCategory();
        w.openRow(1);
        w.pageTabs()->setCurrentIndex(1);
        auto *undo = w.findChild<QPushButton *>(QStringLiteral("btnUndoRestore"));
        QVERIFY(!undo->isEnabled());
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnRestorePageAsNew")), Qt::LeftButton);
        QCOMPARE(m_restored.size(), 1);
        QCOMPARE(m_restored[0].caption, QStringLiteral("Lost"));
        QVERIFY(!m_restored[0].over);
        QVERIFY(w.status()->text().contains(QStringLiteral("Undo last restore")));
        QVERIFY(undo->isEnabled());
        // The same version stays open after the list was read again.
        QCOMPARE(w.list()->currentItem()->text(0), at(20).toLocalTime().toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss")));

        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnRestoreCategory")), Qt::LeftButton);
        QCOMPARE(m_restored.size(), 2);
        const CategoryParseResult parsed = parseCategoryFileBytes(m_restored[1].category);
        QCOMPARE(parsed.document.pages.size(), 3);
        QCOMPARE(parsed.document.pages[1].caption, QStringLiteral("Lost"));
        QTest::mouseClick(undo, Qt::LeftButton);
        QVERIFY(m_undone);
    }

    void findsALostTextInEveryCategoryNewestFirst()
    {
        VersionsWindow w(*m_store, hooks());
        w.show();
        w.showVersionsOfCurrentCategory();
        w.findBox()->setText(QStringLiteral("PRECIOUS"));
        QTest::keyClick(w.findBox(), Qt::Key_Return);
        QVERIFY(w.searchShown());
        w.waitForSearch();
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("lblVersionsHeading"))->text().startsWith(u"4 of "));
        QTreeWidget *list = w.list();
        QCOMPARE(list->topLevelItemCount(), 4); // three of category 1, one of category 2
        QCOMPARE(list->topLevelItem(0)->text(0), at(20).toLocalTime().toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss")));
        QCOMPARE(list->topLevelItem(3)->text(1), QStringLiteral("1: Cat1"));
        QCOMPARE(list->topLevelItem(2)->text(1), QStringLiteral("2: Cat2"));
        QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("page 2 \"Lost\""));
        // Choosing a hit opens the version at the page that holds the text.
        list->setCurrentItem(list->topLevelItem(0));
        QCOMPARE(w.pageTabs()->currentIndex(), 1);
        QCOMPARE(w.preview()->fieldEdits().value(0)->toPlainText(), QStringLiteral("precious words"));
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnAllVersions")), Qt::LeftButton);
        QVERIFY(!w.searchShown());
        QCOMPARE(list->topLevelItemCount(), 4);

        // A search started over a running one replaces it: only the second one's hits are listed.
        w.findText(QStringLiteral("PRECIOUS"));
        w.findText(QStringLiteral("no version holds this"));
        w.waitForSearch();
        QCOMPARE(list->topLevelItemCount(), 0);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblVersionsHeading"))->text(),
                 QStringLiteral("No version holds \"no version holds this\""));
    }

    void keyboardReachesEverythingAndEscapeCloses()
    {
        VersionsWindow w(*m_store, hooks());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showVersionsOfCurrentCategory();
        w.openRow(1);
        // Every control has a name a screen reader speaks.
        for (QWidget *child : w.findChildren<QWidget *>()) {
            if (child->focusPolicy() & Qt::TabFocus && child->isVisible() && !qobject_cast<QLabel *>(child->parentWidget())) {
                const bool named = !child->accessibleName().isEmpty()
                                   || (qobject_cast<QPushButton *>(child) && !static_cast<QPushButton *>(child)->text().isEmpty());
                if (!named && !child->objectName().startsWith(QStringLiteral("qt_")))
                    QVERIFY2(named, qPrintable(child->metaObject()->className() + QStringLiteral(" ") + child->objectName()));
            }
        }
        // Tab walks from the search box to the list, the pages and on to Close.
        w.findBox()->setFocus();
        QStringList reached;
        for (int i = 0; i < 40 && !reached.contains(QStringLiteral("btnCloseVersions")); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QWidget *f = QApplication::focusWidget())
                reached << f->objectName();
        }
        for (const char *name : {"lstVersions", "tabVersionPages", "lblVersionLegend", "btnRestorePageAsNew",
                                 "btnRestoreCategory", "btnCloseVersions"})
            QVERIFY2(reached.contains(QLatin1String(name)), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestVersionsWindow)
#include "tst_versionswindow.moc"
