#pragma once

namespace lc::shell {

// Where this run of the program stands. Every controller reads it; only the one that owns a
// phase changes it: the start-up (starting up, first start, hidden start), the category column
// (a move in progress) and the exit path (emergency exit).
class RunState
{
public:
    bool startingUp() const { return m_startingUp; }
    void setStartingUp(bool on) { m_startingUp = on; }

    // The settings file was missing at this start.
    bool firstStart() const { return m_firstStart; }
    void setFirstStart(bool on) { m_firstStart = on; }

    // Started with -m: the window stays hidden until it is asked for.
    bool startHidden() const { return m_startHidden; }
    void setStartHidden(bool on) { m_startHidden = on; }

    // A category is being moved: files are being swapped and pending events run between the
    // swaps. Exit, close and minimise wait for the end of the move; edits are refused.
    bool movingCategories() const { return m_movingCategories; }
    void setMovingCategories(bool on) { m_movingCategories = on; }

    // The emergency exit has begun: nothing is written any more.
    bool emergencyExit() const { return m_emergencyExit; }
    void setEmergencyExit() { m_emergencyExit = true; }

private:
    bool m_startingUp = false;
    bool m_firstStart = false;
    bool m_startHidden = false;
    bool m_movingCategories = false;
    bool m_emergencyExit = false;
};

} // namespace lc::shell
