#pragma once

#include "workspace/AutoSaveSchedule.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace lc::shell {

// Saves the shown category by itself, as AutoSaveSchedule says, so that a kill, a crash or
// the end of the session costs at most the last few seconds of typing. The save never cuts
// into other work: while busy() says so it waits.
class AutoSave final : public QObject
{
    Q_OBJECT

public:
    // What a save did at once: finished (saved or not), or started off the window's thread
    // (backgroundFinished follows).
    enum class SaveResult { Saved, Failed, Started };
    struct Hooks {
        // Something is under way that a save must not cut into (a move, a dialog, a search...).
        std::function<bool()> busy;
        // Saves without asking anything.
        std::function<SaveResult()> save;
    };

    explicit AutoSave(Hooks hooks, QObject *parent = nullptr);

    // An edit was made: the save is due a short while after the last one.
    void edited();
    // Everything was saved some other way (the user's save, a switch...).
    void saved();
    // A save started off the window's thread ended; edits typed meanwhile are still unsaved
    // when editsPending.
    void backgroundFinished(bool saved, bool editsPending);
    bool pending() const { return m_schedule.pending(); }

private:
    void arm();
    void onTimer();
    qint64 now() const { return m_clock.elapsed(); }

    Hooks m_hooks;
    workspace::AutoSaveSchedule m_schedule;
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_startedAt = -1; // when the save in flight took its version
};

} // namespace lc::shell
