#include "pagemodel/WindowBehaviour.h"
#include "pagemodel/Rounding.h"

namespace lc::pagemodel {

PlaceControlsPlan planPlaceWindowControls(bool sizingWindow)
{
    PlaceControlsPlan plan;
    plan.antiFlickerTimerEnabled = sizingWindow;
    plan.setNotebookRectNow = !sizingWindow;
    plan.rebuildCategoryButtonImages = !sizingWindow;
    return plan;
}

ResizePlan planFormResize(bool startingUp, bool maximizeMode, bool freeformMode, bool sizingWindow)
{
    ResizePlan plan;
    if (startingUp || maximizeMode || freeformMode) {
        plan.ignore = true;
        return plan;
    }
    plan.finishRename = true;
    plan.layoutWindow = true;
    plan.pages = sizingWindow ? PagesRelayout::CurrentPageOnly : PagesRelayout::AllPages;
    return plan;
}

ExitSizeMovePlan planExitSizeMove(bool startingUp, bool maximizeMode, bool freeformMode)
{
    ExitSizeMovePlan plan;
    if (startingUp) {
        plan.ignore = true;
        return plan;
    }
    plan.setUserDataChanged = true;
    plan.placeControls = true;
    plan.relayoutAllPages = !maximizeMode && !freeformMode;
    return plan;
}

int windowLengthOnScreen(int zoom, int screenLength, int minimum)
{
    const int share = qBound(0, zoom, kMaxWindowZoom);
    return qMax(minimum, int(roundHalfEven(double(screenLength) * share / 10000.0)));
}

QList<QRect> imageListCells(QSize picture, QSize cell, int count)
{
    QList<QRect> cells;
    if (cell.width() <= 0 || cell.height() <= 0)
        return cells;
    int x = 0;
    int y = 0;
    while (y + cell.height() <= picture.height()) {
        if (x + cell.width() > picture.width()) {
            x = 0;
            y += cell.height();
            continue;
        }
        if (count >= 1 && cells.size() >= count)
            break;
        cells.append(QRect(QPoint(x, y), cell));
        x += cell.width();
    }
    return cells;
}

} // namespace lc::pagemodel
