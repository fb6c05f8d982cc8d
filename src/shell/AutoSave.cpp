#include "AutoSave.h"

#include "base/Trace.h"

#include <algorithm>
#include <utility>

namespace lc::shell {

AutoSave::AutoSave(Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
{
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AutoSave::onTimer);
}

void AutoSave::edited()
{
    m_schedule.edited(now());
    arm();
}

void AutoSave::saved()
{
    m_schedule.saved();
    m_timer.stop();
}

void AutoSave::arm()
{
    const qint64 at = m_schedule.dueAt();
    if (at < 0) {
        m_timer.stop();
        return;
    }
    const int wait = int(std::max<qint64>(0, at - now()));
    // Restarted at every keystroke only when the due time moved: a running timer that fires
    // early simply arms itself again.
    if (!m_timer.isActive() || m_timer.remainingTime() > wait)
        m_timer.start(wait);
}

void AutoSave::onTimer()
{
    const qint64 t = now();
    if (!m_schedule.due(t)) {
        arm();
        return;
    }
    if (m_hooks.busy && m_hooks.busy()) {
        m_schedule.heldBack(t);
        arm();
        return;
    }
    trace::Scope scope(u"AutoSave");
    switch (m_hooks.save ? m_hooks.save() : SaveResult::Saved) {
    case SaveResult::Saved:
        m_schedule.saved();
        break;
    case SaveResult::Failed:
        m_schedule.failed(now());
        break;
    case SaveResult::Started:
        // The edits stay due until the save says how it went.
        m_startedAt = t;
        break;
    }
    arm();
}

void AutoSave::backgroundFinished(bool saved, bool editsPending)
{
    const qint64 start = std::exchange(m_startedAt, -1);
    if (saved && !editsPending)
        m_schedule.saved();
    else if (saved)
        m_schedule.savedUpTo(start < 0 ? now() : start);
    else
        m_schedule.failed(now());
    arm();
}

} // namespace lc::shell
