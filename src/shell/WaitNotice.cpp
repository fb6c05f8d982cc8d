#include "WaitNotice.h"

#include "base/Trace.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace lc::shell {

namespace {
QPointer<QLabel> s_notice;
} // namespace

void showWaitNotice(const QString &text)
{
    if (text.isEmpty()) {
        delete s_notice.data();
        return;
    }
    trace::note(QString(u"wait notice: " + text));
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (!s_notice) {
        s_notice = new QLabel;
        s_notice->setWindowTitle(QStringLiteral("Leafcupboard Lite"));
        s_notice->setWindowFlag(Qt::WindowStaysOnTopHint);
        s_notice->setMargin(18);
        s_notice->setWordWrap(true);
        s_notice->setMinimumWidth(420);
        s_notice->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    s_notice->setText(text);
    s_notice->adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = s_notice->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        s_notice->move(frame.topLeft());
    }
    s_notice->show();
    s_notice->raise();
}

QString waitNoticeText()
{
    return s_notice ? s_notice->text() : QString();
}

} // namespace lc::shell
