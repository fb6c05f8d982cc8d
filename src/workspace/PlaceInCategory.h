#pragma once

#include <QString>

class QWidget;

namespace lc::workspace {

class Notebook;

// Where the user is in the category on screen, so that a reload of the category (another
// machine's version arrived) puts them back: the page, the element with the keyboard, the caret
// with its selection, and how far the element was scrolled.
struct PlaceInCategory {
    int tab = 0;
    QString element;  // the focused page element's name ("page2rich1"), empty when none had it
    int position = 0; // the caret
    int anchor = 0;   // the other end of the selection (= position without one)
    int verticalScroll = 0;
    int horizontalScroll = 0;
    QString maximizedField; // the field shown over the whole page, empty when none
    friend bool operator==(const PlaceInCategory &, const PlaceInCategory &) = default;
};

// A caret place in a text of textLength characters, as near as that text allows.
int clampedCaret(int place, int textLength);

// The place of focus (the window's focus widget, or none) on the notebook; tab and maximized
// field are the caller's to fill in.
PlaceInCategory rememberPlace(const Notebook &notebook, const QWidget *focus);

// Gives the remembered element the keyboard again, with its caret, selection and scrolling
// clamped to its new text. The element is looked up by name, so a page waiting to be built is
// built. Returns the element, or none when there was none or it is gone.
QWidget *restorePlace(const PlaceInCategory &place, Notebook &notebook);

} // namespace lc::workspace
