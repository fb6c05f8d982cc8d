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
    struct Hooks {
        // Something is under way that a save must not cut into (a move, a dialog, a search...).
        std::function<bool()> busy;
        // Saves without asking anything; true when nothing unsaved is left.
        std::function<bool()> save;
    };

    explicit AutoSave(Hooks hooks, QObject *parent = nullptr);

    // An edit was made: the save is due a short while after the last one.
    void edited();
    // Everything was saved some other way (the user's save, a switch...).
    void saved();
    bool pending() const { return m_schedule.pending(); }

private:
    void arm();
    void onTimer();
    qint64 now() const { return m_clock.elapsed(); }

    Hooks m_hooks;
    workspace::AutoSaveSchedule m_schedule;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

} // namespace lc::shell
