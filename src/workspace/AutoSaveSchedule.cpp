#include "AutoSaveSchedule.h"

#include <algorithm>

namespace lc::workspace {

void AutoSaveSchedule::edited(qint64 now)
{
    if (m_firstUnsaved < 0)
        m_firstUnsaved = now;
    m_lastEdit = now;
}

void AutoSaveSchedule::saved()
{
    m_firstUnsaved = -1;
    m_lastEdit = -1;
    m_notBefore = -1;
}

void AutoSaveSchedule::savedUpTo(qint64 start)
{
    if (!pending() || m_lastEdit <= start) {
        saved();
        return;
    }
    m_firstUnsaved = std::max(m_firstUnsaved, start);
    m_notBefore = -1;
}

void AutoSaveSchedule::heldBack(qint64 now)
{
    if (pending())
        m_notBefore = now + kHeldBackMs;
}

void AutoSaveSchedule::failed(qint64 now)
{
    if (!pending())
        return;
    // The edits stay unsaved; the next try is counted from now, whatever is typed meanwhile.
    m_firstUnsaved = now + kAfterFailureMs - kLongestMs;
    m_notBefore = now + kAfterFailureMs;
}

qint64 AutoSaveSchedule::dueAt() const
{
    if (!pending())
        return -1;
    const qint64 at = std::min(m_lastEdit + kQuietMs, m_firstUnsaved + kLongestMs);
    return std::max(at, m_notBefore);
}

} // namespace lc::workspace
