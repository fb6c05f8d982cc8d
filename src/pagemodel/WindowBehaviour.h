#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// What the window does on resizes and size drags, decided from its mode flags alone, so the
// widget code only carries the plan out.
namespace lc::pagemodel {

// placeWindowControls while the frame is dragged defers the expensive steps.
struct PlaceControlsPlan {
    bool antiFlickerTimerEnabled = false; // tmrAntiFlackern sets the notebook 20 ms later
    bool setNotebookRectNow = true;
    bool rebuildCategoryButtonImages = true; // ZoomButtonsAndInsertInImageList
};
PlaceControlsPlan planPlaceWindowControls(bool sizingWindow);

enum class PagesRelayout { None, CurrentPageOnly, AllPages };

// FormResize.
struct ResizePlan {
    bool ignore = false;
    bool finishRename = false; // RenameFinished, then process pending messages
    bool layoutWindow = false;
    PagesRelayout pages = PagesRelayout::None;
};
ResizePlan planFormResize(bool startingUp, bool maximizeMode, bool freeformMode, bool sizingWindow);

// The end of a size or move drag (exit-size-move); sizingWindow is cleared in any case
// unless ignored.
struct ExitSizeMovePlan {
    bool ignore = false;
    bool setUserDataChanged = false;
    bool placeControls = false;
    bool relayoutAllPages = false;
};
ExitSizeMovePlan planExitSizeMove(bool startingUp, bool maximizeMode, bool freeformMode);

// SetImageList: the cells cut from a picture, row by row, left to right from the top left;
// count < 1 takes every whole cell.
// The window's width or height from its stored share of the screen (in 1/10000 of the screen's
// width or height): never more than the screen it is shown on, never less than minimum.
int windowLengthOnScreen(int zoom, int screenLength, int minimum);
// The largest share stored: the whole screen.
inline constexpr int kMaxWindowZoom = 10000;

QList<QRect> imageListCells(QSize picture, QSize cell, int count);

} // namespace lc::pagemodel
