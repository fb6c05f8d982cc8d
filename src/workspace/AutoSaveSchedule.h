#pragma once

#include <QtGlobal>

namespace lc::workspace {

// When the category saves by itself: a short while after typing stops, and at the latest a
// fixed time after the first unsaved edit while typing goes on. Times are milliseconds on any
// steady clock; -1 means "none".
class AutoSaveSchedule
{
public:
    static constexpr qint64 kQuietMs = 3000;   // typing stopped this long: save
    static constexpr qint64 kLongestMs = 30000; // the oldest unsaved edit is this old: save anyway
    static constexpr qint64 kHeldBackMs = 1000; // something the save must not cut into is under way
    static constexpr qint64 kAfterFailureMs = 30000; // a failed save is tried again this much later

    // An edit was made at now.
    void edited(qint64 now);
    // Everything is saved (by this schedule or by any other save).
    void saved();
    // A save whose version was taken at start succeeded while editing went on: what was typed
    // after start is still unsaved, and counts as no older than start.
    void savedUpTo(qint64 start);
    // The save was due at now but could not run (a move, a dialog...): it is tried again soon.
    void heldBack(qint64 now);
    // The save ran at now and failed: it is tried again, but not at every edit.
    void failed(qint64 now);

    bool pending() const { return m_firstUnsaved >= 0; }
    // When the next save is due; -1 when nothing waits.
    qint64 dueAt() const;
    bool due(qint64 now) const { return pending() && now >= dueAt(); }

private:
    qint64 m_firstUnsaved = -1;
    qint64 m_lastEdit = -1;
    qint64 m_notBefore = -1;
};

} // namespace lc::workspace
