/*
 * Drives shell::MessageBoxes through real modal QMessageBox dialogs. Before each call, answerNext
 * queues a zero-delay timer. The timer fires inside the box's own event loop, copies what the box
 * shows into a Seen, then presses a button or Escape. dialogs compares the title, buttons, icon,
 * text and return value of information, error and confirmation. The other two tests check that the
 * main window's stay-on-top hint is dropped only while a box is open, and that stray typing cannot
 * answer the lock question.
 */
#include "shell/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace lc;

class TestMessageBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogs_data();
    void dialogs();
    void stayOnTopIsLoweredWhileOpen();
    void typingIntoTheLockQuestionKeepsTheLock();

private:
    // Snapshot of an open box, filled from inside the timer because the box no longer exists once
    // the call returns.
    struct Seen {
        QString title;
        QString text;
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool mainTopmost = false;
    };
    // Answers the next message box by pressing the button with the given text, or Escape.
    void answerNext(const QString &button, Seen *seen, QWidget *main = nullptr);
};

void TestMessageBoxes::answerNext(const QString &button, Seen *seen, QWidget *main)
{
    // A zero-delay timer runs only when an event loop turns, and the first loop to turn is the
    // modal box's own. answerNext must therefore be called before the box is opened, and the Seen
    // must outlive that call.
    QTimer::singleShot(0, this, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            seen->buttons.append(b->text());
        // Read while the box is still open, so it shows the main window's hint during the dialog
        // rather than after it.
        if (main)
            seen->mainTopmost = main->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // An empty button text means Escape; for a confirmation the "escape" row expects false.
        if (button.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        // Buttons are matched on their exact text, mnemonic ampersand included, so "&Yes" must be
        // written with its '&'.
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == button)
                b->click();
        }
    });
}

void TestMessageBoxes::dialogs_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("result");
    // kind selects the call in dialogs: 0 is information, 1 is error, and any other value is a
    // confirmation.
    QTest::newRow("information") << 0 << "OK"
                                 << "Information" << QStringList{"OK"} << int(QMessageBox::Information) << false;
    QTest::newRow("error") << 1 << "OK"
                           << "Error" << QStringList{"OK"} << int(QMessageBox::Critical) << false;
    QTest::newRow("yes") << 2 << "&Yes"
                         << "Confirm" << QStringList{"&Yes", "&No"} << int(QMessageBox::Question) << true;
    QTest::newRow("no") << 2 << "&No"
                        << "Confirm" << QStringList{"&Yes", "&No"} << int(QMessageBox::Question) << false;
    QTest::newRow("escape") << 2 << ""
                            << "Confirm" << QStringList{"&Yes", "&No"} << int(QMessageBox::Question) << false;
}

void TestMessageBoxes::dialogs()
{
    QFETCH(int, kind);
    QFETCH(QString, press);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    QFETCH(int, icon);
    QFETCH(bool, result);

    // No parent window and a stay-on-top callback that returns false, so no window hint is touched
    // in these rows.
    shell::MessageBoxes boxes(nullptr, [] { return false; });
    Seen seen;
    answerNext(press, &seen);
    const QString text = QStringLiteral("first\r\n\r\nthird");
    bool answer = false;
    if (kind == 0)
        boxes.information(text);
    else if (kind == 1)
        boxes.error(text);
    else
        answer = boxes.confirmation(text, kind == 3 ? messages::Question::OkIgnore : messages::Question::YesNo);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.buttons, buttons);
    QCOMPARE(int(seen.icon), icon);
    // The "\r\n" pairs of the input come back as "\n".
    QCOMPARE(seen.text, QStringLiteral("first\n\nthird")); // the empty line stays
    QCOMPARE(answer, result);
}

void TestMessageBoxes::stayOnTopIsLoweredWhileOpen()
{
    QWidget main;
    main.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    bool stayOnTop = true;
    // The callback reads stayOnTop by reference, so setting it to false later changes the
    // behaviour for the second box.
    shell::MessageBoxes boxes(&main, [&] { return stayOnTop; });
    Seen seen;
    answerNext(QStringLiteral("OK"), &seen, &main);
    boxes.error(QStringLiteral("x"));
    // While the box was open the hint was off. After the call it is back on, and the window is
    // still visible. Changing window flags in Qt hides a widget, so visibility is checked too.
    QVERIFY(!seen.mainTopmost);
    QVERIFY(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(main.isVisible());

    // With the setting off the window's band is left alone.
    stayOnTop = false;
    Seen seen2;
    answerNext(QStringLiteral("OK"), &seen2, &main);
    boxes.information(QStringLiteral("y"));
    // With the callback returning false, the hint stayed set while the box was open.
    QVERIFY(seen2.mainTopmost);
}

void TestMessageBoxes::typingIntoTheLockQuestionKeepsTheLock()
{
    // A user typing on when the question pops up must not press Ignore.
    shell::MessageBoxes boxes(nullptr, [] { return false; });
    QTimer::singleShot(0, this, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        // If no widget has focus, the keys go to the box itself.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        QTest::keyClicks(focus, "yi");
        QVERIFY(box->isVisible()); // no letter answers the question
        // Space presses whichever button has focus. If the box is still open, Return presses the
        // default button. The call must still return false, so neither of the buttons these keys
        // reach may keep the lock released.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Space);
        if (box->isVisible())
            QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(!boxes.confirmation("locked", messages::Question::OkIgnore));
}

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
