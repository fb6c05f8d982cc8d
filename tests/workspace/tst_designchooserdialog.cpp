/*
 * A Qt Test suite that builds TGetDesignPageForm dialogs directly, checks their fixed geometry,
 * window flags, fonts and design pictures, and then drives them with simulated clicks, keys and
 * drags to see which design they report and whether they accept or reject. Each picture named like
 * imgA1 has a hidden twin with a trailing "b" that shows the highlighted state. Tests reach both
 * through findChild and through the form's picture and highlightPicture accessors. Data-driven
 * rows hand results() a Script, a stored std::function, to run against a shown form.
 * nearestMonitor and designChooserWindowRect are checked as plain functions, and choosePageDesign
 * is driven by a zero-delay timer that acts inside its modal loop.
 */
#include "workspace/DesignChooserDialog.h"

#include "pagemodel/DesignChooserModel.h"
#include "pagemodel/DesignThumbnail.h"
#include "storage/PageDesigns.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace lc;
using namespace lc::workspace;
using pagemodel::ThumbnailState;

namespace {

// geometry() is relative to the parent, so the result is used as a window-relative click point; it
// lands on the picture because the background parent checked in windowAndButtons sits at the
// form's origin.
QPoint centreOf(const QWidget *w)
{
    return w->geometry().center();
}

} // namespace

// Each slot paired with a _data slot runs once per row that slot adds, reading the row through
// QFETCH.
class TestDesignChooserDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowAndButtons();
    void pictures_data();
    void pictures();
    void picturesTileTheGrid();
    void preselection_data();
    void preselection();
    void clickMovesTheHighlight();
    void results_data();
    void results();
    void dragByTheBackground();
    void nearestMonitor_data();
    void nearestMonitor();
    void centredOnTheOwnersMonitor();
    void showDesignChooserReturnsTheChoice_data();
    void showDesignChooserReturnsTheChoice();
    void picturesAreCrispOnHiDpi();
    void looksDeliberate();
};

// Equal minimum and maximum sizes are how the fixed 577 by 450 size is checked. The font family
// passed to the constructor must reach the buttons as well as the form.
void TestDesignChooserDialog::windowAndButtons()
{
    TGetDesignPageForm form(ONE_FIELD, "DejaVu Serif", true);
    QCOMPARE(form.windowTitle(), QString("Please choose a new Design for the Page:"));
    QCOMPARE(form.size(), QSize(577, 450));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    // With the constructor's defaults the stay-on-top flag is off, so the true passed earlier is
    // what turns it on.
    QVERIFY(!TGetDesignPageForm(ONE_FIELD).windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    auto *ok = form.findChild<QPushButton *>("xpbOkButton");
    auto *cancel = form.findChild<QPushButton *>("xpbCancelButton");
    QVERIFY(ok && cancel);
    QCOMPARE(ok->text(), QString("&OK"));
    QCOMPARE(ok->geometry(), QRect(425, 415, 140, 25));
    QCOMPARE(cancel->text(), QString("Cancel"));
    QCOMPARE(cancel->geometry(), QRect(260, 415, 140, 25));
    for (const QWidget *w :
         {static_cast<const QWidget *>(&form), static_cast<const QWidget *>(ok), static_cast<const QWidget *>(cancel)})
        QCOMPARE(w->font().family(), QString("DejaVu Serif"));

    auto *background = form.findChild<QWidget *>("imgBackground");
    QVERIFY(background);
    // The background covers the whole client area, so any spot not taken by a picture or button
    // falls on it.
    QCOMPARE(background->geometry(), QRect(0, 0, 577, 450));
}

// Rows A to D have tops 43, 132, 223 and 311, and columns 1 to 6 have lefts 15, 107, 201, 294, 387
// and 477; for example C4 sits at (294, 223). Every picture is 84 by 77.
void TestDesignChooserDialog::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("design");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("A1") << "imgA1" << int(ONE_FIELD) << QRect(15, 43, 84, 77);
    QTest::newRow("A2") << "imgA2" << int(TWO_FIELDS_VERTICAL) << QRect(107, 43, 84, 77);
    QTest::newRow("A3") << "imgA3" << int(TWO_FIELDS_HORIZONTAL) << QRect(201, 43, 84, 77);
    QTest::newRow("B4") << "imgB4" << int(FOUR_FIELDS_SQUARES) << QRect(294, 132, 84, 77);
    QTest::newRow("C3") << "imgC3" << int(FIVE_FIELDS_TWO_RIGHT_BOTTOM_BIG) << QRect(201, 223, 84, 77);
    QTest::newRow("C4") << "imgC4" << int(FIVE_FIELDS_TWO_LEFT_TOP_BIG) << QRect(294, 223, 84, 77);
    QTest::newRow("C5") << "imgC5" << int(FIVE_FIELDS_THREE_TOP) << QRect(387, 223, 84, 77);
    QTest::newRow("D1") << "imgD1" << int(FIVE_FIELDS_SQUARES_BIG_RIGHT) << QRect(15, 311, 84, 77);
    QTest::newRow("D6") << "imgD6" << int(NINE_FIELDS_THREE_COLUMNS) << QRect(477, 311, 84, 77);
}

void TestDesignChooserDialog::pictures()
{
    QFETCH(QString, name);
    QFETCH(int, design);
    QFETCH(QRect, rect);
    // FREEFORM leaves every highlight hidden, as preselection shows, so the isHidden check below
    // holds for each row.
    TGetDesignPageForm form(FREEFORM);
    auto *picture = form.findChild<DesignPicture *>(name);
    QVERIFY(picture);
    QCOMPARE(picture->design(), design);
    QCOMPARE(picture->state(), ThumbnailState::Normal);
    QCOMPARE(picture->geometry(), rect);
    // picture(design) must hand back the very widget that findChild finds by name.
    QCOMPARE(form.picture(design), picture);

    auto *highlight = form.findChild<DesignPicture *>(name + "b");
    QVERIFY(highlight);
    QCOMPARE(highlight->design(), design);
    QCOMPARE(highlight->state(), ThumbnailState::Highlighted);
    QVERIFY(highlight->isHidden());
    // Being transparent to the mouse lets a click on a shown highlight fall through to the normal
    // picture underneath.
    QVERIFY(highlight->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestDesignChooserDialog::picturesTileTheGrid()
{
    TGetDesignPageForm form(FREEFORM);
    const QList<DesignPicture *> all = form.findChildren<DesignPicture *>();
    // findChildren counts the normal pictures and their highlight twins alike.
    QCOMPARE(all.size(), 48);
    QList<QRect> taken;
    for (int d = ONE_FIELD; d <= kMaxPageDesign; ++d) {
        const QRect r = form.picture(d)->geometry();
        // The 410-pixel height keeps every picture above the buttons, which start at y 415. Each
        // new rectangle is compared with all earlier ones, so no two pictures may overlap.
        QVERIFY(QRect(0, 0, 577, 410).contains(r));
        for (const QRect &other : taken)
            QVERIFY2(!other.intersects(r), qPrintable(form.picture(d)->objectName()));
        taken.append(r);
    }
    // Designs outside the range ONE_FIELD to kMaxPageDesign, FREEFORM and 26 among them, have no
    // picture.
    QCOMPARE(form.picture(FREEFORM), nullptr);
    QCOMPARE(form.picture(26), nullptr);
}

// An empty shownHighlight means no picture may be highlighted, and Ok must start disabled.
void TestDesignChooserDialog::preselection_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("shownHighlight");
    QTest::newRow("four squares") << int(FOUR_FIELDS_SQUARES) << "imgB4b";
    QTest::newRow("one field") << int(ONE_FIELD) << "imgA1b";
    QTest::newRow("nine fields") << int(NINE_FIELDS_THREE_COLUMNS) << "imgD6b";
    QTest::newRow("freeform") << int(FREEFORM) << "";
    QTest::newRow("no design") << int(DESIGN_UNDEFINED) << "";
    QTest::newRow("beyond the catalogue") << 26 << "";
}

void TestDesignChooserDialog::preselection()
{
    QFETCH(int, current);
    QFETCH(QString, shownHighlight);
    TGetDesignPageForm form(current);
    form.show();
    // isVisible only means something once the window is actually shown, so each check waits for
    // exposure.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Both values start as the constructor argument, even when that design has no picture.
    QCOMPARE(form.originalDesign(), current);
    QCOMPARE(form.chosenDesign(), current);
    // Ok is enabled exactly when a highlight is shown.
    QCOMPARE(form.okButton()->isEnabled(), !shownHighlight.isEmpty());
    QStringList visible;
    for (const DesignPicture *p : form.findChildren<DesignPicture *>()) {
        if (p->state() == ThumbnailState::Highlighted && p->isVisible())
            visible << p->objectName();
    }
    QCOMPARE(visible, shownHighlight.isEmpty() ? QStringList() : QStringList{shownHighlight});
    if (!shownHighlight.isEmpty()) {
        QCOMPARE(form.highlightedDesign(), current);
        // The highlight takes the picture's exact rectangle, so it covers it fully.
        QCOMPARE(form.highlightPicture(current)->geometry(), form.picture(current)->geometry());
    } else {
        // highlightedDesign reports 0 when nothing is highlighted.
        QCOMPARE(form.highlightedDesign(), 0);
    }
}

// These clicks go straight to the picture widgets. A left click both moves the highlight and
// enables Ok, and a single click never closes the dialog.
void TestDesignChooserDialog::clickMovesTheHighlight()
{
    TGetDesignPageForm form(FREEFORM);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.okButton()->isEnabled());

    QTest::mouseClick(form.picture(ONE_FIELD), Qt::LeftButton);
    QVERIFY(form.okButton()->isEnabled());
    QVERIFY(form.highlightPicture(ONE_FIELD)->isVisible());
    QCOMPARE(form.chosenDesign(), int(ONE_FIELD));

    // A right click chooses nothing.
    QTest::mouseClick(form.picture(SEVEN_FIELDS_WEEK), Qt::RightButton);
    QCOMPARE(form.chosenDesign(), int(ONE_FIELD));

    QTest::mouseClick(form.picture(SEVEN_FIELDS_WEEK), Qt::LeftButton);
    QVERIFY(!form.highlightPicture(ONE_FIELD)->isVisible());
    QVERIFY(form.highlightPicture(SEVEN_FIELDS_WEEK)->isVisible());
    // SEVEN_FIELDS_WEEK sits in column 5 of row D, at (387, 311) on the grid.
    QCOMPARE(form.highlightPicture(SEVEN_FIELDS_WEEK)->geometry(), QRect(387, 311, 84, 77));
    QCOMPARE(form.chosenDesign(), int(SEVEN_FIELDS_WEEK));
    QVERIFY(form.okButton()->isEnabled());
    QVERIFY(form.isVisible());
}

// What the user does once the dialog is open, as a script over the shown form.
using Script = std::function<void(TGetDesignPageForm &)>;
// Registering Script as a metatype is what lets addColumn and QFETCH carry a std::function.
Q_DECLARE_METATYPE(Script)

void TestDesignChooserDialog::results_data()
{
    // Clicks go through the window, as a real mouse does, so a shown highlight must not
    // swallow them.
    const auto click = [](int design) {
        return [design](TGetDesignPageForm &f) {
            // The press goes to the QWindow at the picture's centre, so whatever widget is topmost
            // there receives it, including a highlight placed over the picture.
            QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, centreOf(f.picture(design)));
        };
    };
    const auto doubleClick = [](int design) {
        return [design](TGetDesignPageForm &f) {
            QTest::mouseDClick(f.windowHandle(), Qt::LeftButton, {}, centreOf(f.picture(design)));
        };
    };
    // target chooses the receiving widget at run time, because the form and its buttons exist only
    // once results() builds them.
    const auto key = [](Qt::Key k, QWidget *(*target)(TGetDesignPageForm &)) {
        return [k, target](TGetDesignPageForm &f) { QTest::keyClick(target(f), k); };
    };
    // Captureless lambdas convert to plain function pointers, which key can copy into its closure.
    QWidget *(*form)(TGetDesignPageForm &) = [](TGetDesignPageForm &f) -> QWidget * { return &f; };
    QWidget *(*ok)(TGetDesignPageForm &) = [](TGetDesignPageForm &f) -> QWidget * { return f.okButton(); };
    QWidget *(*cancel)(TGetDesignPageForm &) = [](TGetDesignPageForm &f) -> QWidget * { return f.cancelButton(); };
    // Both scripts are captured by value, so the combined Script stays usable after the
    // temporaries it was built from are gone.
    const auto then = [](Script a, Script b) {
        return Script([a, b](TGetDesignPageForm &f) {
            a(f);
            b(f);
        });
    };

    QTest::addColumn<int>("current");
    QTest::addColumn<Script>("script");
    // A result of -1 marks a row where the dialog must not finish at all.
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("click, Ok") << int(FOUR_FIELDS_SQUARES)
                               << then(click(TWO_FIELDS_VERTICAL),
                                       [](TGetDesignPageForm &f) { QTest::mouseClick(f.okButton(), Qt::LeftButton); })
                               << int(TWO_FIELDS_VERTICAL) << true;
    // Cancel undoes the click: chosenDesign falls back to the original design.
    QTest::newRow("click, Cancel") << int(
        FOUR_FIELDS_SQUARES) << then(click(TWO_FIELDS_VERTICAL), [](TGetDesignPageForm &f) {
        QTest::mouseClick(f.cancelButton(), Qt::LeftButton);
    }) << int(FOUR_FIELDS_SQUARES) << false;
    QTest::newRow("click, Escape") << int(THREE_FIELDS_BIG_TOP)
                                   << then(click(NINE_FIELDS_THREE_COLUMNS), key(Qt::Key_Escape, form))
                                   << int(THREE_FIELDS_BIG_TOP) << false;
    QTest::newRow("click, Enter") << int(THREE_FIELDS_BIG_TOP)
                                  << then(click(FOUR_FIELDS_THREE_TOP), key(Qt::Key_Return, form))
                                  << int(FOUR_FIELDS_THREE_TOP) << true;
    QTest::newRow("click, keypad Enter") << int(ONE_FIELD)
                                         << then(click(SIX_FIELDS_TWO_COLUMNS), key(Qt::Key_Enter, form))
                                         << int(SIX_FIELDS_TWO_COLUMNS) << true;
    // The form previews the keys: Enter on the focused Cancel button still accepts, Escape on
    // Ok still cancels.
    QTest::newRow("Enter with Cancel focused")
        << int(ONE_FIELD) << then(click(FIVE_FIELDS_BIG_LEFT), key(Qt::Key_Return, cancel)) << int(FIVE_FIELDS_BIG_LEFT)
        << true;
    QTest::newRow("Escape with Ok focused")
        << int(ONE_FIELD) << then(click(FIVE_FIELDS_BIG_LEFT), key(Qt::Key_Escape, ok)) << int(ONE_FIELD) << false;
    // A double click chooses and accepts in one step, even on the design that is already
    // highlighted.
    QTest::newRow("double click") << int(FOUR_FIELDS_SQUARES) << Script(doubleClick(THREE_FIELDS_BIG_RIGHT))
                                  << int(THREE_FIELDS_BIG_RIGHT) << true;
    QTest::newRow("double click on the highlighted design")
        << int(FOUR_FIELDS_SQUARES) << Script(doubleClick(FOUR_FIELDS_SQUARES)) << int(FOUR_FIELDS_SQUARES) << true;
    QTest::newRow("double click after choosing another")
        << int(FOUR_FIELDS_SQUARES) << then(click(ONE_FIELD), doubleClick(TWO_FIELDS_HORIZONTAL))
        << int(TWO_FIELDS_HORIZONTAL) << true;
    // Enter accepts with no highlight at all and keeps FREEFORM, while a click on the disabled Ok
    // in the last row does nothing.
    QTest::newRow("Enter on a freeform page")
        << int(FREEFORM) << Script(key(Qt::Key_Return, form)) << int(FREEFORM) << true;
    QTest::newRow("freeform, click, Escape")
        << int(FREEFORM) << then(click(ONE_FIELD), key(Qt::Key_Escape, form)) << int(FREEFORM) << false;
    // Closing the window counts as a rejection and restores the original design.
    QTest::newRow("closed by the window system")
        << int(FOUR_FIELDS_SQUARES) << then(click(ONE_FIELD), [](TGetDesignPageForm &f) { f.close(); })
        << int(FOUR_FIELDS_SQUARES) << false;
    QTest::newRow("disabled Ok does nothing")
        << int(FREEFORM) << Script([](TGetDesignPageForm &f) { QTest::mouseClick(f.okButton(), Qt::LeftButton); }) << -1
        << false;
}

void TestDesignChooserDialog::results()
{
    QFETCH(int, current);
    QFETCH(Script, script);
    QFETCH(int, result);
    QFETCH(bool, accepted);

    TGetDesignPageForm form(current);
    bool finished = false;
    // finished is connected before the form is shown, so no ending of the dialog is missed.
    connect(&form, &QDialog::finished, this, [&finished] { finished = true; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    script(form);
    // A negative result takes the branch where the dialog must still be open with its choice
    // untouched.
    if (result < 0) {
        QVERIFY(!finished);
        QVERIFY(form.isVisible());
        QCOMPARE(form.chosenDesign(), current);
        return;
    }
    QVERIFY(finished);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.chosenDesign(), result);
    // chosenDesign is read after the dialog ends, so a rejection must leave it back at the
    // original design.
    QCOMPARE(form.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

// The grip lies below the pictures, whose lowest row ends at y 388, and left of Cancel, which
// starts at x 260. Dragging by 40 by 25 must move the window by the same amount from wherever it
// was shown.
void TestDesignChooserDialog::dragByTheBackground()
{
    TGetDesignPageForm form(FOUR_FIELDS_SQUARES);
    form.move(100, 80);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint start = form.pos();
    QWidget *background = form.background();

    // Between the pictures and the buttons; the offscreen platform cannot move windows itself,
    // so the dialog follows the mouse.
    const QPoint grip(30, 420);
    // If a picture or button sat under the grip, the press would go there instead of the
    // background.
    QVERIFY(!form.childAt(grip) || form.childAt(grip) == background);
    QTest::mousePress(background, Qt::LeftButton, {}, grip);
    // The move event is built by hand so that buttons() reports the held left button and the event
    // has a global position to follow.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(40, 25)),
                     QPointF(background->mapToGlobal(grip + QPoint(40, 25))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(background, &move);
    QTest::mouseRelease(background, Qt::LeftButton, {}, grip + QPoint(40, 25));
    QCOMPARE(form.pos(), start + QPoint(40, 25));

    // Moving afterwards without the button moves nothing; nothing was chosen or closed.
    QMouseEvent hover(QEvent::MouseMove, QPointF(grip), QPointF(background->mapToGlobal(grip)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(background, &hover);
    QCOMPARE(form.pos(), start + QPoint(40, 25));
    QVERIFY(form.isVisible());
    QCOMPARE(form.chosenDesign(), int(FOUR_FIELDS_SQUARES));
}

// Straddling at x 1700 to 2500 overlaps the first monitor by 220 pixels and the second by 580, so
// 1 is expected. At 1300 to 2100 the overlaps are 620 and 180, so 0. Windows that overlap neither
// monitor expect the closer one, and an empty list gives -1.
void TestDesignChooserDialog::nearestMonitor_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QList<QRect>>("monitors");
    QTest::addColumn<int>("expected");
    const QList<QRect> twoSideBySide{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    QTest::newRow("inside the first") << QRect(100, 100, 1200, 800) << twoSideBySide << 0;
    QTest::newRow("inside the second") << QRect(2000, 100, 800, 600) << twoSideBySide << 1;
    QTest::newRow("straddling, mostly second") << QRect(1700, 100, 800, 600) << twoSideBySide << 1;
    QTest::newRow("straddling, mostly first") << QRect(1300, 100, 800, 600) << twoSideBySide << 0;
    QTest::newRow("off to the right") << QRect(4000, 200, 800, 600) << twoSideBySide << 1;
    QTest::newRow("below the taller first") << QRect(500, 1500, 800, 600) << twoSideBySide << 0;
    QTest::newRow("no monitors") << QRect(0, 0, 10, 10) << QList<QRect>() << -1;
}

void TestDesignChooserDialog::nearestMonitor()
{
    QFETCH(QRect, window);
    QFETCH(QList<QRect>, monitors);
    QFETCH(int, expected);
    QCOMPARE(TGetDesignPageForm::nearestMonitor(window, monitors), expected);
}

void TestDesignChooserDialog::centredOnTheOwnersMonitor()
{
    QWidget owner;
    owner.setGeometry(50, 40, 400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    const QRect monitor = owner.screen()->geometry();

    // Passing an empty font, no stay-on-top and the owner as parent.
    TGetDesignPageForm form(ONE_FIELD, {}, false, &owner);
    form.placeOnMonitorOf(&owner);
    // Left = monitor Left + round(monitor Width / 2 - 585 / 2), Top likewise with 490.
    const QPoint expected(monitor.left() + qRound(monitor.width() / 2.0 - 292.5),
                          monitor.top() + qRound(monitor.height() / 2.0 - 245.0));
    // The half pixel from 585 / 2 may round either way, so x is allowed to differ by one, while
    // the next line pins it to designChooserWindowRect exactly.
    QVERIFY(qAbs(form.pos().x() - expected.x()) <= 1);
    QCOMPARE(form.pos(), pagemodel::designChooserWindowRect(monitor).topLeft());
    QCOMPARE(form.pos().y(), expected.y());
}

void TestDesignChooserDialog::showDesignChooserReturnsTheChoice_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("doubleClicked"); // 0: press Escape instead
    QTest::addColumn<int>("result");
    QTest::newRow("double click") << int(FOUR_FIELDS_SQUARES) << int(SEVEN_FIELDS_WEEK) << int(SEVEN_FIELDS_WEEK);
    QTest::newRow("cancelled") << int(FOUR_FIELDS_SQUARES) << 0 << int(FOUR_FIELDS_SQUARES);
    QTest::newRow("cancelled on freeform") << int(FREEFORM) << 0 << int(FREEFORM);
}

// choosePageDesign blocks in a modal loop, so the work is queued on a timer that runs inside that
// loop. The timer finds the dialog as the active modal widget, records its modality and the Ok
// button's font, and then ends it with a double click or Escape.
void TestDesignChooserDialog::showDesignChooserReturnsTheChoice()
{
    QFETCH(int, current);
    QFETCH(int, doubleClicked);
    QFETCH(int, result);

    QWidget mainWindow;
    QFont font = mainWindow.font();
    // A distinct family on the owner shows that the dialog takes its font from the window passed
    // to choosePageDesign.
    font.setFamily("DejaVu Sans Mono");
    mainWindow.setFont(font);
    mainWindow.resize(600, 400);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

    QString seenFont;
    bool seenModal = false;
    QTimer::singleShot(0, this, [&] {
        auto *form = qobject_cast<TGetDesignPageForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        seenModal = form->isModal();
        seenFont = form->okButton()->font().family();
        if (doubleClicked)
            QTest::mouseDClick(form->picture(doubleClicked), Qt::LeftButton);
        else
            QTest::keyClick(form, Qt::Key_Escape);
    });
    // A cancelled dialog returns the design it was given, FREEFORM included.
    QCOMPARE(TGetDesignPageForm::choosePageDesign(&mainWindow, current), result);
    QVERIFY(seenModal);
    QCOMPARE(seenFont, QString("DejaVu Sans Mono"));
    // The dialog lives only while it is shown.
    QVERIFY(mainWindow.findChildren<TGetDesignPageForm *>().isEmpty());
}

// With a ratio of 2 the target holds 168 by 154 physical pixels, and the widget's output must
// match paintDesignThumbnail at that same ratio pixel for pixel. DrawChildren without
// DrawWindowBackground paints only the picture over the transparent fill.
void TestDesignChooserDialog::picturesAreCrispOnHiDpi()
{
    TGetDesignPageForm form(FREEFORM);
    DesignPicture *picture = form.picture(SEVEN_FIELDS_WEEK);
    for (const qreal dpr : {1.0, 2.0}) {
        QImage target(QSize(84, 77) * dpr, QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(dpr);
        target.fill(Qt::transparent);
        picture->render(&target, {}, {}, QWidget::DrawChildren);
        const QImage expected =
            pagemodel::paintDesignThumbnail(SEVEN_FIELDS_WEEK, ThumbnailState::Normal, QSize(84, 77), dpr);
        // Both sides are converted to one format, so only pixel differences can fail the compare.
        QCOMPARE(target.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

void TestDesignChooserDialog::looksDeliberate()
{
    TGetDesignPageForm form(FOUR_FIELDS_SQUARES);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.grab().toImage();
    // deviceIndependentSize divides out the device pixel ratio, so 577 by 450 holds on high-DPI
    // screens too.
    QCOMPARE(shot.deviceIndependentSize().toSize(), QSize(577, 450));
    // The background is in the window's blue, not the platform's grey.
    const QColor gap = shot.pixelColor(QPoint(5, 420) * shot.devicePixelRatio());
    QVERIFY2(gap.blue() > gap.red() + 10, qPrintable(gap.name()));
    // When LC_CHOOSER_SCREENSHOT is unset or empty, no file is saved.
    if (const QByteArray path = qgetenv("LC_CHOOSER_SCREENSHOT"); !path.isEmpty())
        QVERIFY(shot.save(QString::fromLocal8Bit(path)));
}

// QTEST_MAIN supplies main, creates the application object the widgets need and runs the private
// slots in order. The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestDesignChooserDialog)
#include "tst_designchooserdialog.moc"
