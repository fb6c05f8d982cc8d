#pragma once

#include <QObject>
#include <QPoint>

#include <array>
#include <functional>

class QActionGroup;
class QMenu;
class QMouseEvent;

namespace lc::categorymove {
struct MoveContext;
}

namespace lc::shell {

struct AppContext;
class RenameBox;

// The category column: its file (load, save, the 20 buttons shown from it), the category menu
// (rename, clear, colour, open the folder) and moving a category to another position by
// dragging its button. A move swaps category files step by step; while it runs, the run state
// says so and the other capabilities wait or refuse.
class ColumnController final : public QObject
{
    Q_OBJECT

public:
    ColumnController(AppContext &context, RenameBox &renameBox, QObject *parent = nullptr);

    void loadColumn1();
    void saveColumn1();
    void refreshColumns();

    void renameCategory(int position);
    void clearCategoryButAsk();
    void mnuCategoryColorClick(int color);

    // Moves the current category steps positions up (-1) or down (+1), one file swap a step.
    // Returns the number of steps made.
    int moveCategory(int steps, int direction);
    // Ctrl+Alt+Up/Down: one step with the checks of a single move, where a category that another
    // copy holds is asked about (OK/Ignore) rather than refused as write protected.
    int moveCategoryWithKey(int direction);
    // What runs between two swaps (pending events, by default). For tests.
    void setBetweenStepsHook(std::function<void()> hook);

Q_SIGNALS:
    // The category buttons were used: the pages lose the keyboard focus marker.
    void columnFocused();
    // A move has ended: what waited for it may run now.
    void moveFinished();

private:
    void createMenu();
    // Runs a move (the drag's or the key's) with the window's bookkeeping around it.
    int runMove(const std::function<int(const categorymove::MoveContext &)> &move);
    void btnCategoryMouseDown(int position, QMouseEvent *event);
    void btnCategoryMouseMove(int position, QMouseEvent *event);
    void btnCategoryMouseUp(int position, QMouseEvent *event);

    AppContext &m_ctx;
    RenameBox &m_renameBox;
    std::function<void()> m_betweenSteps;
    QMenu *m_pmnCategoriesMenu = nullptr;
    QActionGroup *m_colorGroup = nullptr;
    // Dragging a category button.
    int m_mouseDragMode = 0;
    QPoint m_lastMousePoint;
    int m_dragStartTop = 0;
    std::array<int, 20> m_buttonCentres{};
};

} // namespace lc::shell
