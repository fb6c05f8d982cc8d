// What a screen reader finds in the real window, read the way it reads it: through the
// accessibility interfaces, not the widgets. And every control of the window can be reached
// without a mouse.
#include "WindowTestFolder.h"

#include "base/Seams.h"
#include "shell/AppController.h"
#include "shell/Artwork.h"
#include "shell/CategoryButton.h"
#include "shell/CategorySession.h"
#include "shell/ColumnController.h"
#include "shell/FreeformController.h"
#include "shell/MainWindow.h"
#include "shell/PagesController.h"
#include "shell/SymbolMenu.h"
#include "shell/TrayController.h"

#include "base/Messages.h"
#include "pagemodel/ElementNames.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"
#include "workspace/Elements.h"
#include "workspace/FreeformPanel.h"
#include "workspace/Notebook.h"
#include "workspace/TabMapping.h"
#include "workspace/TabStrip.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;
using namespace lc::testing;
using namespace lc::shell;
using lc::pagemodel::descriptionLineName;
using lc::pagemodel::textFieldName;
using lc::pagemodel::titleLineName;
using lc::workspace::LineElement;
using lc::workspace::TextFieldElement;

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

QString nameOf(QObject *object)
{
    QAccessibleInterface *iface = accessible(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

CategoryPage page(const QString &caption, const QString &title, PageDesign design, const QStringList &captions)
{
    CategoryPage p;
    p.caption = caption;
    p.title.text = title;
    p.design = design;
    for (const QString &text : captions) {
        CategoryField field;
        field.descriptionText = text;
        p.fields.append(field);
    }
    return p;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void pageElementsAreNamedAndFollowChanges();
    void categoryButtonsAndTabsHaveNamesAndStates();
    void categoryButtonActionsSelectTheCategory_data();
    void categoryButtonActionsSelectTheCategory();
    void windowControlsHaveNames();
    void descriptionsFollowTheSettings();
    void hiddenControlsAreNotInTheTree();
    void categoryButtonsAndTabsByKeyboard();
    void everyControlIsReachedWithoutAMouse();

private:
    void start();
    MainWindow &window() { return m_app->window(); }
    workspace::Notebook &notebook() { return m_app->window().notebook(); }
    // Element names of the page shown at a tab position.
    int pageAt(int tab) { return window().tabs().tabToPage(tab) + 1; }

    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<messages::Recorder> m_recorder;
    std::unique_ptr<AppController> m_app;
};

void TestAccessibility::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_seams->dataFolder = m_dir->path();
    // A category without a file (Home) is waited for before it is made: no other copy writes it.
    m_seams->wait = [](int) {};
    m_recorder = std::make_unique<messages::Recorder>();
    m_recorder->setDefaultAnswer(true);
}

void TestAccessibility::cleanup()
{
    m_app.reset();
    m_recorder.reset();
    m_dir.reset();
}

void TestAccessibility::start()
{
    writeTestSettings();
    writeTestColumn({"Work", "Home", "  "});
    CategoryDocument doc;
    doc.pages = {page("Plans", "Plans for May", TWO_FIELDS_VERTICAL, {"Monday", ""}), page("-", "", ONE_FIELD, {""}),
                 page("Ideas", "Ideas", THREE_FIELDS_VERTICAL, {"A", "  ", "C"})};
    fileops::writeFile(dataFolder() + categoryFileName(1), serializeCategory(doc, "Work"));

    m_app = std::make_unique<AppController>(QStringList{});
    m_app->setStartLastStepDelay(kTestStartLastStepMs);
    m_app->start();
    QTRY_VERIFY(window().isVisible());
    QTRY_VERIFY(!m_app->run().startingUp());
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
}

void TestAccessibility::pageElementsAreNamedAndFollowChanges()
{
    start();
    const auto title = [&](int tab) { return notebook().lineElement(titleLineName(pageAt(tab))); };
    const auto caption = [&](int tab, int m) { return notebook().lineElement(descriptionLineName(pageAt(tab), m)); };
    const auto field = [&](int tab, int m) { return notebook().textField(textFieldName(pageAt(tab), m)); };

    // Titles by the page's place among the tabs; captions by their field; a field by its caption.
    const QList<QStringList> expectedFields{{"Monday", "Field 2"}, {"Field 1"}, {"A", "Field 2", "C"}};
    for (int tab = 0; tab < 3; ++tab) {
        QAccessibleInterface *t = accessible(title(tab));
        QVERIFY(t);
        QCOMPARE(t->role(), QAccessible::EditableText);
        QCOMPARE(t->text(QAccessible::Name), QStringLiteral("Page %1 title").arg(tab + 1));
        for (int m = 1; m <= expectedFields[tab].size(); ++m) {
            QCOMPARE(nameOf(caption(tab, m)), QStringLiteral("Field %1 caption").arg(m));
            QAccessibleInterface *f = accessible(field(tab, m));
            QVERIFY(f);
            QCOMPARE(f->role(), QAccessible::EditableText);
            QCOMPARE(f->text(QAccessible::Name), expectedFields[tab][m - 1]);
            QCOMPARE(f->text(QAccessible::Description), QStringLiteral("Page %1, field %2").arg(tab + 1).arg(m));
        }
    }

    // Typing a caption names its field; emptying it gives the number back.
    caption(0, 2)->setText(QStringLiteral("Tuesday"));
    QCOMPARE(nameOf(field(0, 2)), QStringLiteral("Tuesday"));
    caption(0, 2)->setText(QString());
    QCOMPARE(nameOf(field(0, 2)), QStringLiteral("Field 2"));

    // A page moved to another tab is announced by its new place, and so is the one it passed.
    LineElement *plans = title(0);
    TextFieldElement *monday = field(0, 1);
    m_app->pages().MovePageRightWithKey();
    QCOMPARE(title(1), plans);
    QCOMPARE(nameOf(plans), QStringLiteral("Page 2 title"));
    QCOMPARE(nameOf(title(0)), QStringLiteral("Page 1 title"));
    QCOMPARE(accessible(monday)->text(QAccessible::Description), QStringLiteral("Page 2, field 1"));

    // Renumbered fields (freeform mode swaps their names) are announced by their new numbers;
    // a field keeps its caption's name.
    const int plansPage = pageAt(1);
    notebook().switchFieldsAndDescriptionLines(plansPage, 1, 2);
    QCOMPARE(monday->objectName(), textFieldName(plansPage, 2));
    QCOMPARE(nameOf(monday), QStringLiteral("Monday"));
    QCOMPARE(accessible(monday)->text(QAccessible::Description), QStringLiteral("Page 2, field 2"));
    QCOMPARE(nameOf(caption(1, 2)), QStringLiteral("Field 2 caption"));
    QCOMPARE(nameOf(field(1, 1)), QStringLiteral("Field 1"));

    // A new page is named by its place too.
    window().tabStripWidget()->setCurrentIndex(2);
    m_app->pages().InsertPage();
    QCOMPARE(window().tabs().tabIndex(), 3);
    QCOMPARE(nameOf(title(3)), QStringLiteral("Page 4 title"));
}

void TestAccessibility::categoryButtonsAndTabsHaveNamesAndStates()
{
    start();
    const auto checkedButtons = [&] {
        QList<int> checked;
        for (int i = 1; i <= 20; ++i) {
            QAccessibleInterface *button = accessible(window().categoryButton(i));
            if (button && button->state().checked)
                checked.append(i);
        }
        return checked;
    };
    for (int i = 1; i <= 20; ++i) {
        QAccessibleInterface *button = accessible(window().categoryButton(i));
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::RadioButton);
        QVERIFY(button->state().checkable);
        const QString expected = i == 1   ? QStringLiteral("Work")
                                 : i == 2 ? QStringLiteral("Home")
                                          : QStringLiteral("Category %1").arg(i);
        QCOMPARE(button->text(QAccessible::Name), expected);
        QCOMPARE(button->text(QAccessible::Description), QStringLiteral("Category %1 of 20").arg(i));
    }
    QCOMPARE(checkedButtons(), QList<int>{1});

    // Another category: its button is the checked one. A click on the current button keeps it
    // checked; a click on another selects that category.
    m_app->session().CategorySelected(2);
    QCOMPARE(checkedButtons(), QList<int>{2});
    window().categoryButton(2)->click();
    QCOMPARE(checkedButtons(), QList<int>{2});
    window().categoryButton(5)->click();
    QCOMPARE(checkedButtons(), QList<int>{5});
    m_app->session().CategorySelected(1);
    QCOMPARE(checkedButtons(), QList<int>{1});

    // A renamed category is announced by its new name.
    m_app->columnController().renameCategory(4);
    QLineEdit *edit = window().renameEdit();
    QVERIFY(edit->isVisible());
    QCOMPARE(nameOf(edit), QStringLiteral("New name"));
    edit->setText(QStringLiteral("Travel"));
    Q_EMIT window().renameFinished();
    QCOMPARE(nameOf(window().categoryButton(4)), QStringLiteral("Travel"));

    // The tabs: a list of page tabs named by the pages, the current one selected.
    AdvTabSet *strip = window().tabStripWidget();
    QAccessibleInterface *list = accessible(strip);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::PageTabList);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Pages"));
    QCOMPARE(list->childCount(), 3 + 2); // and the two scroll arrows
    const auto tabNames = [&] {
        QStringList names;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *tab = list->child(i);
            if (tab && tab->role() == QAccessible::PageTab)
                names.append(tab->text(QAccessible::Name) + (tab->state().selected ? "*" : ""));
        }
        return names;
    };
    QCOMPARE(tabNames(), QStringList({"Plans*", "Page 2", "Ideas"}));
    QCOMPARE(list->child(3)->text(QAccessible::Name), QStringLiteral("Scroll the tabs left"));
    QCOMPARE(list->indexOfChild(list->child(2)), 2);
    QCOMPARE(list->child(2)->parent(), list);
    QVERIFY(list->child(2)->rect().isValid());

    // Pressing a tab through its action selects the page, as a click does.
    QAccessibleActionInterface *press = list->child(2)->actionInterface();
    QVERIFY(press);
    press->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(window().tabs().tabIndex(), 2);
    QCOMPARE(window().notebook().currentIndex(), window().tabs().shownPage());
    QCOMPARE(tabNames(), QStringList({"Plans", "Page 2", "Ideas*"}));

    // More tabs: the list follows.
    m_app->pages().InsertPage();
    QCOMPARE(list->childCount(), 4 + 2);
    QCOMPARE(tabNames(), QStringList({"Plans", "Page 2", "Ideas", "Page 4*"}));
}

void TestAccessibility::categoryButtonActionsSelectTheCategory_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("toggle") << QAccessibleActionInterface::toggleAction();
    QTest::newRow("press") << QAccessibleActionInterface::pressAction();
}

void TestAccessibility::categoryButtonActionsSelectTheCategory()
{
    QFETCH(QString, action);
    start();
    // A screen reader's action on a button selects its category as a click does: saved, loaded,
    // and only that button checked. On the current category's button it changes nothing.
    TextFieldElement *field = notebook().textField(textFieldName(pageAt(0), 1));
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(field, QStringLiteral("typed before"));
    QTRY_VERIFY(m_app->session().categoryChanged());
    QAccessibleInterface *home = accessible(window().categoryButton(2));
    QVERIFY(home->actionInterface());
    QVERIFY(home->actionInterface()->actionNames().contains(action));
    home->actionInterface()->doAction(action);
    QTRY_COMPARE(m_app->session().currentCategory(), 2);
    for (int i = 1; i <= 20; ++i)
        QCOMPARE(accessible(window().categoryButton(i))->state().checked, i == 2);
    QVERIFY(fileops::readAll(dataFolder() + categoryFileName(1)).value_or(QByteArray()).contains("typed before"));

    home->actionInterface()->doAction(action);
    QTest::qWait(300);
    QCOMPARE(m_app->session().currentCategory(), 2);
    QVERIFY(home->state().checked);

    // Disabled (freeform mode): no action is offered, and none acts.
    window().categoryButton(3)->setEnabled(false);
    QAccessibleInterface *third = accessible(window().categoryButton(3));
    QVERIFY(!third->actionInterface()->actionNames().contains(action));
    third->actionInterface()->doAction(action);
    QTest::qWait(300);
    QCOMPARE(m_app->session().currentCategory(), 2);
}

void TestAccessibility::windowControlsHaveNames()
{
    start();
    MainWindow &w = window();
    const auto icon = [&](const char *objectName) { return w.findChild<QAbstractButton *>(QLatin1String(objectName)); };
    struct Expected {
        QObject *control;
        QAccessible::Role role;
        QString name;
    };
    const QList<Expected> controls{
        {w.searchBox(), QAccessible::EditableText, "Search"},
        {icon("pnlImageMainMenu"), QAccessible::Button, "Menu"},
        {icon("JvPanelStartSearch"), QAccessible::Button, "Start search"},
        {icon("JvPanelQuitSearch"), QAccessible::Button, "Stop search"},
        {icon("pnlNewTab"), QAccessible::Button, "Insert a new page"},
        {icon("pnlDeleteTab"), QAccessible::Button, "Delete the page"},
        {icon("imgMinimizeIcon"), QAccessible::Button, "Minimize"},
        {icon("imgMaximizeIcon"), QAccessible::Button, "Maximize"},
        {icon("imgExitIcon"), QAccessible::Button, "Exit"},
        {icon("imgMinimizeField"), QAccessible::Button, "Back from full page view"},
        {w.saveButton(), QAccessible::Button, "Save"},
        {w.scrollBar(), QAccessible::ScrollBar, "Pages"},
        {w.findChild<QWidget *>("imgFreeformInsertField"), QAccessible::Graphic, "Insert a field"},
        {w.findChild<QWidget *>("imgFreeformSplitFieldDeactivated"), QAccessible::Graphic, "Split the field"},
        {w.findChild<QWidget *>("imgFreeformDeleteField"), QAccessible::Graphic, "Delete the field"},
        {w.findChild<QWidget *>("imgFreeformToggleDescription"), QAccessible::Graphic, "Show or hide the caption"},
    };
    for (const Expected &expected : controls) {
        QAccessibleInterface *iface = accessible(expected.control);
        QVERIFY2(iface, qPrintable(expected.name));
        QCOMPARE(iface->role(), expected.role);
        QCOMPARE(iface->text(QAccessible::Name), expected.name);
    }
    // The descriptions of the icons are their hints, which name their keys.
    QCOMPARE(accessible(icon("imgMinimizeIcon"))->text(QAccessible::Description), QStringLiteral("Minimize [F12]"));
    // The window itself is a window (a frame to the screen reader), announced by its caption.
    QCOMPARE(accessible(&w)->role(), QAccessible::Window);
    QCOMPARE(nameOf(&w), w.windowTitle());
    QCOMPARE(accessible(&w)->parent()->role(), QAccessible::Application);
}

void TestAccessibility::descriptionsFollowTheSettings()
{
    start();
    MainWindow &w = window();
    QAccessibleInterface *symbol = accessible(w.findChild<QAbstractButton *>(QStringLiteral("pnlImageMainMenu")));
    QAccessibleInterface *exit = accessible(w.findChild<QAbstractButton *>(QStringLiteral("imgExitIcon")));
    const auto description = [](QAccessibleInterface *iface) { return iface->text(QAccessible::Description); };
    // The defaults: the symbol opens the menu, Esc minimises, so Exit has no key.
    QCOMPARE(m_app->user().userClickedOnSymbol, SYMBOLMENU);
    QVERIFY(!m_app->user().userClosingWithESC);
    QCOMPARE(description(symbol), QStringLiteral("Left or right click for main menu"));
    QCOMPARE(description(exit), QStringLiteral("Exit & Save"));

    // Configuration, Click On Symbol and ESC Key: the descriptions say what now happens.
    TrayController &tray = m_app->tray();
    tray.applyConfiguration({ConfigurationChoice::ClickOnSymbol, {}, SYMBOLEXIT});
    QCOMPARE(description(symbol), QStringLiteral("Left click to save and exit, right click for main menu"));
    tray.applyConfiguration({ConfigurationChoice::ClickOnSymbol, {}, SYMBOLMINIMIZE});
    QCOMPARE(description(symbol), QStringLiteral("Left click to minimize, right click for main menu"));
    tray.applyConfiguration({ConfigurationChoice::EscKey, {}, 1});
    QCOMPARE(description(exit), QStringLiteral("Exit & Save [ESC]"));
    tray.applyConfiguration({ConfigurationChoice::EscKey, {}, 0});
    QCOMPARE(description(exit), QStringLiteral("Exit & Save"));
    // Stay-on-top changes the symbol's hint, not what its clicks do.
    w.setStayOnTopShown(true);
    QCOMPARE(description(symbol), QStringLiteral("Left click to minimize, right click for main menu"));
    w.setStayOnTopShown(false);
}

void TestAccessibility::hiddenControlsAreNotInTheTree()
{
    start();
    MainWindow &w = window();
    QAccessibleInterface *iface = accessible(&w);
    const auto children = [](QAccessibleInterface *parent) {
        QList<QObject *> objects;
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface *child = parent->child(i);
            if (!child)
                return QList<QObject *>{nullptr};
            if (parent->indexOfChild(child) != i)
                return QList<QObject *>{nullptr};
            objects.append(child->object());
        }
        return objects;
    };
    // Every child a screen reader finds is shown; the hidden ones (the freeform panel, the rename
    // box, the stop-search icon) are not there.
    const QList<QObject *> shown = children(iface);
    QVERIFY(!shown.contains(nullptr));
    for (QObject *object : shown)
        QVERIFY2(static_cast<QWidget *>(object)->isVisible(), qPrintable(object->objectName()));
    auto *panel = w.findChild<workspace::FreeformPanel *>();
    QVERIFY(panel);
    for (QObject *hidden : std::initializer_list<QObject *>{panel, w.renameEdit(), w.quitSearchIcon(), w.saveButton()})
        QVERIFY2(!shown.contains(hidden), qPrintable(hidden->objectName()));
    QVERIFY(shown.contains(w.tabStripWidget()));
    QVERIFY(shown.contains(w.categoryButton(20)));
    // Of the notebook's pages, only the shown one; it follows the selected tab.
    QAccessibleInterface *pages = accessible(&notebook());
    QCOMPARE(pages->role(), QAccessible::LayeredPane);
    QCOMPARE(children(pages), QList<QObject *>{notebook().currentWidget()});
    window().tabStripWidget()->setCurrentIndex(2);
    QCOMPARE(children(pages), QList<QObject *>{notebook().currentWidget()});
    QCOMPARE(notebook().currentIndex(), window().tabs().shownPage());

    // A control that shows comes in; in freeform mode the panel lists only the command pictures
    // shown (one of each pair).
    m_app->freeform().DisplayFreeformPanel();
    QVERIFY(panel->isVisible());
    QVERIFY(children(iface).contains(panel));
    QAccessibleInterface *panelIface = accessible(panel);
    const QList<QObject *> panelChildren = children(panelIface);
    QVERIFY(!panelChildren.isEmpty());
    QStringList names;
    for (QObject *object : panelChildren) {
        QVERIFY2(static_cast<QWidget *>(object)->isVisible(), qPrintable(object->objectName()));
        names.append(accessible(object)->text(QAccessible::Name));
    }
    for (const char *command : {"Insert a field", "Split the field", "Delete the field", "Show or hide the caption"})
        QCOMPARE(names.count(command), 1);
    // The panel's children are found from the pictures too.
    QAccessibleInterface *first = accessible(panelChildren.first());
    QCOMPARE(first->parent()->object(), panel);
    QCOMPARE(panelIface->indexOfChild(first), 0);
}

void TestAccessibility::categoryButtonsAndTabsByKeyboard()
{
    start();
    MainWindow &w = window();
    AdvTabSet *strip = w.tabStripWidget();
    // Tab reaches the tabs, then the category buttons, one after the other.
    strip->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), strip);
    QAccessibleInterface *list = accessible(strip);
    QVERIFY(list->state().focusable);
    QCOMPARE(list->focusChild(), list->child(0));
    QVERIFY(list->child(0)->state().focused);
    QTest::keyClick(strip, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.categoryButton(1));
    QTest::keyClick(w.categoryButton(1), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.categoryButton(2));
    QTest::keyClick(w.categoryButton(2), Qt::Key_Backtab);
    QTest::keyClick(w.categoryButton(1), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), strip);

    // On the tabs: Right and Left select the page after and before, End and Home the last and
    // the first, with the page shown; the keyboard table's Alt+Left still steps back.
    QTest::keyClick(strip, Qt::Key_Right);
    QCOMPARE(w.tabs().tabIndex(), 1);
    QCOMPARE(notebook().currentIndex(), w.tabs().shownPage());
    QVERIFY(list->child(1)->state().focused);
    QVERIFY(!list->child(0)->state().focused);
    QTest::keyClick(strip, Qt::Key_End);
    QCOMPARE(w.tabs().tabIndex(), 2);
    QTest::keyClick(strip, Qt::Key_Right);
    QCOMPARE(w.tabs().tabIndex(), 2);
    QTest::keyClick(strip, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(w.tabs().tabIndex(), 1);
    QTest::keyClick(strip, Qt::Key_Home);
    QCOMPARE(w.tabs().tabIndex(), 0);
    QTest::keyClick(strip, Qt::Key_Left);
    QCOMPARE(w.tabs().tabIndex(), 0);
    QVERIFY(m_app->pages().pagesHaveFocus());
    // Enter goes into the shown page, to its first field.
    QTest::keyClick(strip, Qt::Key_Right);
    QTest::keyClick(strip, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), notebook().getFirstTextFieldOfPage(pageAt(1)));

    // On the category buttons: Down and Up go to the next button without selecting; Space and
    // Enter select its category, which puts the keyboard into its page as a click does.
    w.categoryButton(1)->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), w.categoryButton(1));
    QTest::keyClick(w.categoryButton(1), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), w.categoryButton(2));
    QTest::keyClick(w.categoryButton(2), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), w.categoryButton(3));
    QTest::keyClick(w.categoryButton(3), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), w.categoryButton(2));
    QCOMPARE(m_app->session().currentCategory(), 1);
    QTest::keyClick(w.categoryButton(2), Qt::Key_Space);
    QCOMPARE(m_app->session().currentCategory(), 2);
    QVERIFY(!m_app->pages().pagesHaveFocus());
    QCOMPARE(QApplication::focusWidget(), notebook().getFirstTextFieldOfPage(pageAt(0)));
    w.categoryButton(1)->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(w.categoryButton(1), Qt::Key_Return);
    QCOMPARE(m_app->session().currentCategory(), 1);
    QCOMPARE(window().tabs().numberOfPages(), 3);
    // Ctrl+Down on a button is still the table's: the category below.
    QTest::keyClick(w.categoryButton(1), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(m_app->session().currentCategory(), 2);
    // A click leaves the keyboard where it was.
    LineElement *title = notebook().lineElement(titleLineName(pageAt(0)));
    title->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(w.categoryButton(1), Qt::LeftButton);
    QCOMPARE(m_app->session().currentCategory(), 1);
    QVERIFY(QApplication::focusWidget() != w.categoryButton(1));
}

void TestAccessibility::everyControlIsReachedWithoutAMouse()
{
    start();
    MainWindow &w = window();
    const int shown = pageAt(0);
    LineElement *title = notebook().lineElement(titleLineName(shown));
    title->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), title);

    // Tab goes round: the title, the captions in field order, then the window's controls, and
    // back to the title. Every stop is shown and has a name.
    QStringList stops;
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(focus->isVisible(), qPrintable(focus->objectName()));
        QVERIFY2(!nameOf(focus).isEmpty(), qPrintable(focus->objectName()));
        if (focus == title)
            break;
        stops.append(focus->objectName());
    }
    const QStringList captions{descriptionLineName(shown, 1), descriptionLineName(shown, 2)};
    // The search box is the window's first stop; the menu symbol follows it, the page tabs and the
    // category buttons come last.
    QStringList controls{"edtSearchBox",    "pnlImageMainMenu", "JvPanelStartSearch", "pnlNewTab", "pnlDeleteTab",
                         "imgMinimizeIcon", "imgMaximizeIcon",  "imgExitIcon",        "AdvTabSet"};
    for (int position = 1; position <= 20; ++position)
        controls.append(QStringLiteral("Site%1").arg(position));
    QStringList visibleCaptions;
    for (const QString &name : captions) {
        if (notebook().lineElement(name)->isVisible())
            visibleCaptions.append(name);
    }
    QVERIFY(!visibleCaptions.isEmpty());
    QCOMPARE(stops, visibleCaptions + controls);

    // Shift+Tab walks back.
    QTest::keyClick(title, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), controls.last());

    // The text fields are not Tab stops: Enter in a caption goes down into its field.
    LineElement *caption = notebook().lineElement(visibleCaptions.first());
    caption->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(caption, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), notebook().textField(textFieldName(shown, 1)));

    // Enter in the rename box brings the keyboard back into the page, to its first field.
    m_app->columnController().renameCategory(1);
    QLineEdit *rename = w.renameEdit();
    QTRY_COMPARE(QApplication::focusWidget(), rename);
    QTest::keyClick(rename, Qt::Key_Return);
    QVERIFY(!rename->isVisible());
    QCOMPARE(QApplication::focusWidget(), notebook().textField(textFieldName(shown, 1)));
    QCOMPARE(w.categoryButton(1)->text(), QStringLiteral("Work"));

    // The menu symbol by the keyboard: Space is its left click, Shift+F10 and the menu key its
    // right click; the menu opens under the symbol.
    auto *symbol = w.findChild<QAbstractButton *>(QStringLiteral("pnlImageMainMenu"));
    symbol->setFocus(Qt::TabFocusReason);
    QSignalSpy left(&w, &MainWindow::menuSymbolPressed);
    QSignalSpy right(&w, &MainWindow::symbolMenuRequested);
    const auto closeMenu = [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    };
    QTest::keyClick(symbol, Qt::Key_Space);
    closeMenu();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().first().toPoint(), symbol->mapToGlobal(QPoint(0, symbol->height())));
    QTest::keyClick(symbol, Qt::Key_F10, Qt::ShiftModifier);
    closeMenu();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2), symbol->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(symbol, &menuKey);
    closeMenu();
    QCOMPARE(right.size(), 2);
    QCOMPARE(left.size(), 1);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
