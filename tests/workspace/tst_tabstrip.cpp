#include "workspace/TabMapping.h"
#include "workspace/TabStrip.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace lc;

namespace {

QStringList names(int n)
{
    QStringList list;
    for (int k = 0; k < n; ++k)
        list << QStringLiteral("P%1").arg(k);
    return list;
}

// The window under the strip: counts what reaches it, so presses and menus that leak through
// the strip show up.
class Window final : public QWidget
{
public:
    int presses = 0;
    int contextMenus = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void contextMenuEvent(QContextMenuEvent *) override { ++contextMenus; }
};

QPoint centre(const AdvTabSet &strip, int tab)
{
    return strip.tabRect(tab).center();
}

} // namespace

class TestTabStrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void selectionEvents_data();
    void selectionEvents();
    void keyboard_data();
    void keyboard();
    void keyboardBringsTheSelectedTabIntoView();
    void addingAndRemovingTabs();
    void dragReportsAndWaitsForTheModel_data();
    void dragReportsAndWaitsForTheModel();
    void rightClick_data();
    void rightClick();
    void doubleClickAsksForRename();
    void scrollArrowsWhenTabsDoNotFit();
    void dragScrollsToTabsOutOfView();
    void disabledStripKeepsClicksToItself();
    void margins_data();
    void margins();
    void screenClass_data();
    void screenClass();
    void look();
    void tabWidthsFollowTheFonts();

private:
    void drag(QPoint from, QPoint to);

    std::unique_ptr<Window> m_window;
    AdvTabSet *m_strip = nullptr;
    QStringList m_log;
};

void TestTabStrip::init()
{
    m_window = std::make_unique<Window>();
    m_window->resize(800, 120);
    m_strip = new AdvTabSet(m_window.get());
    m_strip->setGeometry(64, 60, 640, 31);
    m_strip->setTabMargins({-7, 10, 6});
    m_strip->setTabs(names(6), 0);
    m_log.clear();
    AdvTabSet *s = m_strip;
    connect(s, &AdvTabSet::currentChanging, s,
            [this](int f, int t) { m_log << QStringLiteral("changing %1>%2").arg(f).arg(t); });
    connect(s, &AdvTabSet::currentChanged, s, [this](int i) { m_log << QStringLiteral("changed %1").arg(i); });
    connect(s, &AdvTabSet::tabClicked, s, [this](int i) { m_log << QStringLiteral("clicked %1").arg(i); });
    connect(s, &AdvTabSet::pageMenuRequested, s, [this](int i, QPoint) { m_log << QStringLiteral("menu %1").arg(i); });
    connect(s, &AdvTabSet::renameRequested, s, [this](int i) { m_log << QStringLiteral("rename %1").arg(i); });
    connect(s, &AdvTabSet::tabMoved, s, [this](int f, int t) { m_log << QStringLiteral("moved %1>%2").arg(f).arg(t); });
    connect(s, &AdvTabSet::mousePressed, s, [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint, bool dbl) {
        m_log << QStringLiteral("down %1%2").arg(int(b)).arg(dbl ? QStringLiteral(" double") : QString());
    });
    connect(s, &AdvTabSet::mouseReleased, s,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { m_log << QStringLiteral("up %1").arg(int(b)); });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestTabStrip::cleanup()
{
    m_window.reset();
}

void TestTabStrip::drag(QPoint from, QPoint to)
{
    QTest::mousePress(m_strip, Qt::LeftButton, {}, from);
    const int steps = 6;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(m_strip, from + (to - from) * i / steps);
    QTest::mouseRelease(m_strip, Qt::LeftButton, {}, to);
}

void TestTabStrip::selectionEvents_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("selected");

    // The program's selection raises the same OnChange/OnClick pair as a click, but no click.
    QTest::newRow("program, other tab") << false << 0 << 3 << QStringList{"changing 0>3", "changed 3"} << 3;
    QTest::newRow("program, same tab") << false << 2 << 2 << QStringList{} << 2;
    QTest::newRow("program, past the end") << false << 1 << 6 << QStringList{} << 1;
    QTest::newRow("program, none") << false << 1 << -1 << QStringList{} << 1;
    QTest::newRow("click, other tab") << true << 3 << 2
                                      << QStringList{"changing 3>2", "changed 2", "clicked 2", "down 1", "up 1"} << 2;
    QTest::newRow("click, same tab") << true << 4 << 4 << QStringList{"clicked 4", "down 1", "up 1"} << 4;
    QTest::newRow("click beside the tabs") << true << 1 << -1 << QStringList{"down 1", "up 1"} << 1;
}

void TestTabStrip::selectionEvents()
{
    QFETCH(bool, byClick);
    QFETCH(int, start);
    QFETCH(int, target);
    QFETCH(QStringList, events);
    QFETCH(int, selected);

    m_strip->setTabs(names(6), start);
    QVERIFY2(m_log.isEmpty(), qPrintable(m_log.join(u", ")));
    if (byClick) {
        const QRect last = m_strip->tabRect(5);
        const QPoint at = target >= 0 ? centre(*m_strip, target) : QPoint(last.right() + 20, last.center().y());
        QTest::mouseClick(m_strip, Qt::LeftButton, {}, at);
    } else {
        m_strip->setCurrentIndex(target);
    }
    QCOMPARE(m_log, events);
    QCOMPARE(m_strip->currentIndex(), selected);
    QCOMPARE(m_window->presses, 0);
}

void TestTabStrip::keyboard_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("selected");

    // Keys select as a click does (OnChange, then OnClick), without a click or a mouse event.
    QTest::newRow("right") << 2 << int(Qt::Key_Right) << 0 << QStringList{"changing 2>3", "changed 3"} << 3;
    QTest::newRow("left") << 2 << int(Qt::Key_Left) << 0 << QStringList{"changing 2>1", "changed 1"} << 1;
    QTest::newRow("home") << 4 << int(Qt::Key_Home) << 0 << QStringList{"changing 4>0", "changed 0"} << 0;
    QTest::newRow("end") << 1 << int(Qt::Key_End) << 0 << QStringList{"changing 1>5", "changed 5"} << 5;
    QTest::newRow("left on the first") << 0 << int(Qt::Key_Left) << 0 << QStringList{} << 0;
    QTest::newRow("right on the last") << 5 << int(Qt::Key_Right) << 0 << QStringList{} << 5;
    QTest::newRow("space") << 3 << int(Qt::Key_Space) << 0 << QStringList{"enter"} << 3;
    QTest::newRow("enter") << 3 << int(Qt::Key_Return) << 0 << QStringList{"enter"} << 3;
    // With a modifier the key is the window's (Alt+Left steps the pages through the scroll bar,
    // Ctrl+Alt+Right moves the page): the strip leaves it.
    QTest::newRow("alt+left") << 2 << int(Qt::Key_Left) << int(Qt::AltModifier) << QStringList{"window"} << 2;
    QTest::newRow("ctrl+alt+right") << 2 << int(Qt::Key_Right) << int(Qt::ControlModifier | Qt::AltModifier)
                                    << QStringList{"window"} << 2;
}

void TestTabStrip::keyboard()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, events);
    QFETCH(int, selected);

    // Tab reaches the strip; a click does not take the keyboard.
    QCOMPARE(m_strip->focusPolicy(), Qt::TabFocus);
    m_strip->setTabs(names(6), start);
    connect(m_strip, &AdvTabSet::enterPressed, m_strip, [this] { m_log << QStringLiteral("enter"); });
    struct Unhandled : QObject {
        QStringList *log;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The modifier keys' own presses pass up too; only the arrow counts.
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() != Qt::Key_Alt
                && static_cast<QKeyEvent *>(event)->key() != Qt::Key_Control)
                *log << QStringLiteral("window");
            return false;
        }
    } unhandled;
    unhandled.log = &m_log;
    m_window->installEventFilter(&unhandled);
    m_strip->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_strip, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_log, events);
    QCOMPARE(m_strip->currentIndex(), selected);
    QCOMPARE(m_window->presses, 0);
}

void TestTabStrip::keyboardBringsTheSelectedTabIntoView()
{
    QStringList captions;
    for (int k = 1; k <= 50; ++k)
        captions << QStringLiteral("Page %1").arg(k);
    m_strip->resize(300, 31);
    m_strip->setTabs(captions, 0);
    m_strip->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_strip, Qt::Key_End);
    QCOMPARE(m_strip->currentIndex(), 49);
    QVERIFY(!m_strip->tabRect(49).isEmpty());
    QVERIFY(m_strip->tabRect(0).isEmpty());
    QTest::keyClick(m_strip, Qt::Key_Home);
    QVERIFY(!m_strip->tabRect(0).isEmpty());
}

void TestTabStrip::addingAndRemovingTabs()
{
    m_strip->setTabs(names(3), 2);

    // A new tab has an empty caption and tab 0 becomes the selected one.
    QCOMPARE(m_strip->addTab(), 3);
    QCOMPARE(m_strip->tabTexts(), (QStringList{"P0", "P1", "P2", ""}));
    QCOMPARE(m_log, (QStringList{"changing 2>0", "changed 0"}));
    m_log.clear();
    m_strip->addTab();
    QCOMPARE(m_log, QStringList{});

    // Removing the selected tab selects the new last tab and raises only the click.
    m_strip->setTabs(names(5), 4);
    m_strip->removeTab(4);
    QCOMPARE(m_strip->currentIndex(), 3);
    QCOMPARE(m_log, QStringList{"changed 3"});
    m_log.clear();
    // Removing another tab keeps the selected one, silently.
    m_strip->removeTab(0);
    QCOMPARE(m_strip->currentIndex(), 2);
    QCOMPARE(m_strip->tabText(2), QStringLiteral("P3"));
    QCOMPARE(m_log, QStringList{});
}

void TestTabStrip::dragReportsAndWaitsForTheModel_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("lockGranted");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("1 to 4") << 1 << 4 << true << QStringList{"P0", "P2", "P3", "P4", "P1", "P5"};
    QTest::newRow("4 to 1") << 4 << 1 << true << QStringList{"P0", "P4", "P1", "P2", "P3", "P5"};
    QTest::newRow("0 to 5") << 0 << 5 << true << QStringList{"P1", "P2", "P3", "P4", "P5", "P0"};
    QTest::newRow("3 to 2") << 3 << 2 << true << QStringList{"P0", "P1", "P3", "P2", "P4", "P5"};
    QTest::newRow("1 to 4, lock refused") << 1 << 4 << false << names(6);
}

void TestTabStrip::dragReportsAndWaitsForTheModel()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, lockGranted);
    QFETCH(QStringList, order);

    // The window's part: the model follows the selection and answers a move with setTabs.
    TabMapping model;
    model.loadPages(names(6));
    m_strip->setTabs(model.captions(), model.tabIndex());
    bool answer = false;
    connect(m_strip, &AdvTabSet::currentChanged, m_strip, [&](int i) { model.selectTab(i); });
    connect(m_strip, &AdvTabSet::tabMoved, m_strip, [&](int f, int t) {
        // Without the answer the strip still shows the old order, with the drop position selected.
        QCOMPARE(m_strip->tabTexts(), names(6));
        QCOMPARE(m_strip->currentIndex(), t);
        if (!answer)
            return;
        model.AdvTabSetTabMoved(f, t, [&] { return lockGranted; });
        m_strip->setTabs(model.captions(), model.tabIndex());
    });

    drag(centre(*m_strip, from), centre(*m_strip, to));
    QCOMPARE(m_log.count(QStringLiteral("moved %1>%2").arg(from).arg(to)), 1);
    QVERIFY(!m_log.contains(QStringLiteral("changed %1").arg(to)));
    QCOMPARE(m_strip->tabTexts(), names(6));
    QCOMPARE(m_strip->currentIndex(), to);
    QVERIFY(!m_strip->isDragging());

    // The same drag again, now answered by the model.
    m_strip->setTabs(model.captions(), from);
    model.selectTab(from);
    answer = true;
    drag(centre(*m_strip, from), centre(*m_strip, to));
    QCOMPARE(m_strip->tabTexts(), order);
    QCOMPARE(m_strip->tabTexts(), model.captions());
    // A refused lock leaves the page that is still shown selected.
    QCOMPARE(m_strip->currentIndex(), lockGranted ? to : from);
    QCOMPARE(m_strip->currentIndex(), model.tabIndex());
    QCOMPARE(m_window->presses, 0);
}

void TestTabStrip::rightClick_data()
{
    QTest::addColumn<int>("tab"); // -1: right of the last tab, -2: below the tabs
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("selected");

    QTest::newRow("over the selected tab") << 1 << QStringList{"down 2", "menu 1", "up 2"} << 1;
    QTest::newRow("over another tab") << 4 << QStringList{"changing 1>4", "changed 4", "down 2", "menu 4", "up 2"} << 4;
    QTest::newRow("right of the tabs") << -1 << QStringList{"down 2", "up 2"} << 1;
    QTest::newRow("below the tabs") << -2 << QStringList{"down 2", "up 2"} << 1;
}

void TestTabStrip::rightClick()
{
    QFETCH(int, tab);
    QFETCH(QStringList, events);
    QFETCH(int, selected);

    m_strip->setTabs(names(6), 1);
    QSignalSpy menus(m_strip, &AdvTabSet::pageMenuRequested);
    QPoint at;
    if (tab >= 0)
        at = centre(*m_strip, tab);
    else if (tab == -1)
        at = QPoint(m_strip->tabRect(5).right() + 30, 10);
    else
        at = QPoint(centre(*m_strip, 2).x(), m_strip->tabHeight() + 1);
    QVERIFY(m_strip->height() > at.y());
    QTest::mouseClick(m_strip, Qt::RightButton, {}, at);
    QCOMPARE(m_log, events);
    QCOMPARE(m_strip->currentIndex(), selected);
    if (tab >= 0) {
        QCOMPARE(menus.count(), 1);
        QCOMPARE(menus.at(0).at(1).toPoint(), m_strip->mapToGlobal(at));
    }

    // Neither the press nor the system's context menu request reaches the window beneath.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, m_strip->mapToGlobal(at));
    QApplication::sendEvent(m_strip, &request);
    QCOMPARE(m_window->presses, 0);
    QCOMPARE(m_window->contextMenus, 0);
}

void TestTabStrip::doubleClickAsksForRename()
{
    QTest::mouseClick(m_strip, Qt::LeftButton, {}, centre(*m_strip, 3));
    m_log.clear();
    QTest::mouseDClick(m_strip, Qt::LeftButton, {}, centre(*m_strip, 3));
    QCOMPARE(m_log, (QStringList{"down 1 double", "rename 3"}));

    // The edit covers the tab, in the window's coordinates.
    const QRect tab = m_strip->tabRect(3);
    const QRect edit = m_strip->renameEditGeometry(3);
    QCOMPARE(edit, QRect(64 + tab.left() + 2, 60 + tab.top(), tab.width() + 8, m_strip->tabHeight()));
}

void TestTabStrip::scrollArrowsWhenTabsDoNotFit()
{
    QStringList captions;
    for (int k = 1; k <= 50; ++k)
        captions << QStringLiteral("Page %1").arg(k);
    m_strip->resize(300, 31);
    m_strip->setTabs(captions, 0);
    QAbstractButton *left = m_strip->scrollLeftButton();
    QAbstractButton *right = m_strip->scrollRightButton();
    QVERIFY(m_strip->scrollButtonsVisible());
    QVERIFY(left->isVisible() && right->isVisible());
    QVERIFY(!left->isEnabled());
    QVERIFY(right->isEnabled());
    QCOMPARE(m_strip->firstVisibleTab(), 0);
    // The arrows sit side by side at the right end, as tall as the tabs allow, and follow the font.
    QCOMPARE(right->geometry().right(), m_strip->width() - 2);
    QCOMPARE(left->geometry().right(), right->x() - 3);
    QCOMPARE(right->height(), m_strip->tabHeight() - 6);
    const int height = right->height();
    m_strip->resize(300, 80);
    QFont larger = m_strip->font();
    larger.setPointSize(larger.pointSize() + 6);
    m_strip->setFont(larger);
    QVERIFY(right->height() > height);
    QCOMPARE(right->height(), m_strip->tabHeight() - 6);
    m_strip->setFont(QFont());
    m_strip->resize(300, 31);
    // Tabs stop short of the arrows; a tab behind them is not hit.
    QVERIFY(m_strip->tabAt(QPoint(left->geometry().center().x(), 10)) == -1);

    QTest::mouseClick(right, Qt::LeftButton);
    QCOMPARE(m_strip->firstVisibleTab(), 1);
    QVERIFY(m_strip->tabRect(0).isEmpty());
    QVERIFY(left->isEnabled());
    QCOMPARE(m_log, QStringList{});

    // Selecting a tab out of view brings it into view, up to the arrows.
    m_strip->setCurrentIndex(49);
    QVERIFY(!m_strip->tabRect(49).isEmpty());
    QVERIFY(m_strip->tabRect(49).right() < left->x());
    QVERIFY(!right->isEnabled());

    // The rename edit goes over a tab even when it was scrolled away.
    m_strip->scrollTabs(-100);
    QCOMPARE(m_strip->firstVisibleTab(), 0);
    QVERIFY(m_strip->tabRect(30).isEmpty());
    const QRect edit = m_strip->renameEditGeometry(30);
    QVERIFY(!m_strip->tabRect(30).isEmpty());
    QCOMPARE(edit.left(), m_strip->x() + m_strip->tabRect(30).left() + 2);

    // Wide enough: no arrows, and the first tab is shown again.
    m_strip->resize(8000, 31);
    QVERIFY(!m_strip->scrollButtonsVisible());
    QVERIFY(!left->isVisible() && !right->isVisible());
    QCOMPARE(m_strip->firstVisibleTab(), 0);
    m_strip->resize(300, 31);
    m_strip->setTabs(names(3), 0);
    QVERIFY(!m_strip->scrollButtonsVisible());
}

void TestTabStrip::dragScrollsToTabsOutOfView()
{
    QStringList captions;
    for (int k = 1; k <= 50; ++k)
        captions << QStringLiteral("Page %1").arg(k);
    m_strip->resize(300, 31);
    m_strip->setTabs(captions, 0);
    const int arrows = m_strip->scrollLeftButton()->x();

    // Held at the arrows, the tabs scroll on; the drop lands on a tab that was out of view.
    const QPoint start = centre(*m_strip, 0);
    QTest::mousePress(m_strip, Qt::LeftButton, {}, start);
    QTest::mouseMove(m_strip, start + QPoint(20, 0));
    QTest::mouseMove(m_strip, QPoint(arrows - 4, start.y()));
    QTRY_VERIFY(m_strip->firstVisibleTab() >= 6);
    const int target = m_strip->firstVisibleTab() + 1;
    const QPoint drop = centre(*m_strip, target);
    QTest::mouseMove(m_strip, drop);
    const int first = m_strip->firstVisibleTab();
    QTest::qWait(400);
    QCOMPARE(m_strip->firstVisibleTab(), first);
    QTest::mouseRelease(m_strip, Qt::LeftButton, {}, drop);
    QCOMPARE(m_log.last(), QStringLiteral("up 1"));
    QCOMPARE(m_log.filter(QStringLiteral("moved")), QStringList{QStringLiteral("moved 0>%1").arg(target)});
    QCOMPARE(m_strip->tabTexts(), captions);
}

void TestTabStrip::disabledStripKeepsClicksToItself()
{
    m_strip->setEnabled(false);
    // QTest reports the refused press and release; that is the point here.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("MousePress. not accepted")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("MouseRelease. not accepted")));
    QTest::mouseClick(m_strip, Qt::LeftButton, {}, centre(*m_strip, 2));
    QCOMPARE(m_log, QStringList{});
    QCOMPARE(m_strip->currentIndex(), 0);
    QCOMPARE(m_window->presses, 0);
}

void TestTabStrip::margins_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("large") << -5 << 20 << 16;
    QTest::newRow("medium") << -7 << 10 << 6;
    QTest::newRow("small") << -8 << 3 << -1;
}

void TestTabStrip::margins()
{
    QFETCH(int, start);
    QFETCH(int, left);
    QFETCH(int, right);

    m_strip->setTabs({"Groceries", "x"}, 0);
    m_strip->setTabMargins({0, 0, 0});
    const int bare = m_strip->tabRect(0).width();
    m_strip->setTabMargins({start, left, right});
    QCOMPARE(m_strip->tabRect(0).left(), start);
    QCOMPARE(m_strip->tabRect(0).width(), bare + left + right);
    QCOMPARE(m_strip->tabRect(1).left(), start + m_strip->tabRect(0).width());
}

void TestTabStrip::screenClass_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<int>("userSize");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("large, automatic") << 800 << 0 << 11 << -5 << 20 << 16;
    QTest::newRow("medium, automatic") << 600 << 0 << 9 << -7 << 10 << 6;
    QTest::newRow("small, automatic") << 400 << 0 << 7 << -8 << 3 << -1;
    QTest::newRow("medium, user size 4") << 600 << 4 << 9 << -7 << 10 << 6;
    QTest::newRow("small, user size 6") << 400 << 6 << 11 << -8 << 3 << -1;
}

void TestTabStrip::screenClass()
{
    QFETCH(int, windowHeight);
    QFETCH(int, userSize);
    QFETCH(int, pointSize);
    QFETCH(int, start);
    QFETCH(int, left);
    QFETCH(int, right);

    const auto values = pagemodel::computeLayoutValues(windowHeight, 1000, windowHeight - 2, 1080);
    QFont active(QStringLiteral("Serif"), 20);
    m_strip->setActiveFont(active);
    m_strip->applyLayout(values);
    m_strip->applyFontSize(values, userSize);
    QCOMPARE(m_strip->geometry(), pagemodel::getControlBounds(values, u"AdvTabSet"));
    QCOMPARE(m_strip->tabMargins().startMargin, start);
    QCOMPARE(m_strip->tabMargins().leftMargin, left);
    QCOMPARE(m_strip->tabMargins().rightMargin, right);
    QCOMPARE(m_strip->font().pointSize(), pointSize);
    QCOMPARE(m_strip->activeFont().pointSize(), pointSize);
    QCOMPARE(m_strip->activeFont().family(), QStringLiteral("Serif"));
    QVERIFY(m_strip->tabHeight() <= m_strip->height());
}

void TestTabStrip::tabWidthsFollowTheFonts()
{
    // Caption widths are remembered; every way the fonts can change must measure them anew.
    QFont small = m_strip->font();
    small.setPointSize(8);
    m_strip->setFont(small);
    m_strip->setTabs({"A caption of some length", "Two"}, 1);
    const int at8 = m_strip->tabRect(0).width();

    QFont large = small;
    large.setPointSize(16);
    m_strip->setFont(large);
    const int at16 = m_strip->tabRect(0).width();
    QVERIFY(at16 > at8);

    m_strip->setActiveFont(QFont(small.family(), 30));
    QVERIFY(m_strip->tabRect(0).width() > at16);

    // A font inherited from the parent reaches the strip as a font change too.
    AdvTabSet *child = new AdvTabSet(m_window.get());
    child->setGeometry(0, 60, 2000, 31);
    child->setTabs({"A caption of some length"}, 0);
    const int inherited = child->tabRect(0).width();
    QFont parentFont = m_window->font();
    parentFont.setPointSize(parentFont.pointSize() * 2);
    m_window->setFont(parentFont);
    QVERIFY(child->tabRect(0).width() > inherited);
}

void TestTabStrip::look()
{
    QFont font = m_strip->font();
    font.setPointSize(9);
    m_strip->setFont(font);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(229, 245, 255));
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    m_strip->setTabs({"Monday", "Shopping list", "-", "Ideas", "Books to read", "Travel", "Work"}, 1);

    AdvTabSet *narrow = new AdvTabSet(m_window.get());
    narrow->setGeometry(64, 10, 320, 31);
    narrow->setFont(font);
    narrow->setTabMargins({-7, 10, 6});
    QStringList many;
    for (int k = 1; k <= 50; ++k)
        many << QStringLiteral("Page %1").arg(k);
    narrow->setTabs(many, 3);
    narrow->show();

    const QImage image = m_window->grab().toImage();
    if (const QString path = qEnvironmentVariable("LC_TABSTRIP_PNG"); !path.isEmpty())
        image.save(path);

    // The selected tab wears the page's colour, the others a deeper blue of the same family.
    const qreal ratio = image.devicePixelRatio();
    const auto pixel = [&](QPoint p) { return image.pixelColor((m_strip->mapTo(m_window.get(), p) * ratio)); };
    const QRect selected = m_strip->tabRect(1);
    const QRect other = m_strip->tabRect(3);
    QCOMPARE(pixel(QPoint(selected.left() + 9, 4)), QColor(247, 251, 254));
    const QColor blue = pixel(QPoint(other.left() + 9, 4));
    QVERIFY(blue != QColor(247, 251, 254));
    QVERIFY(blue.blue() > blue.red() && blue.blue() > 240);
}

QTEST_MAIN(TestTabStrip)
#include "tst_tabstrip.moc"
