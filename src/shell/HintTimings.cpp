#include "HintTimings.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace lc::shell {

namespace {

HintLook &hintLookStorage()
{
    static HintLook look;
    return look;
}

// The pause before a hint: Qt's application asks the widget's style how long the mouse must
// rest before it sends the widget its tool-tip event.
class HintTimingStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay && hintLookStorage().pauseMs > 0)
            return hintLookStorage().pauseMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// How long a hint stays: every widget shows its own hint for its tool-tip duration, which this
// filter sets just before the widget handles the event.
class HintDurationFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
            const int duration = hintLookStorage().hidePauseMs;
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->toolTipDuration() != (duration > 0 ? duration : -1))
                widget->setToolTipDuration(duration > 0 ? duration : -1);
        }
        return false;
    }
};

QPointer<HintDurationFilter> &durationFilter()
{
    static QPointer<HintDurationFilter> filter;
    return filter;
}

} // namespace

void installHintTimings()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    if (!dynamic_cast<HintTimingStyle *>(QApplication::style()))
        QApplication::setStyle(new HintTimingStyle(QApplication::style()->name()));
    if (!durationFilter()) {
        durationFilter() = new HintDurationFilter(app);
        app->installEventFilter(durationFilter());
    }
}

void setApplicationHintLook(const HintLook &look)
{
    hintLookStorage() = look;
    installHintTimings();
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, look.color);
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
}

HintLook applicationHintLook()
{
    return hintLookStorage();
}

} // namespace lc::shell
