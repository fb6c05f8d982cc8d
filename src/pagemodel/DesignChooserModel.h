#pragma once

#include <QRect>
#include <QString>
#include <QStringView>

#include <functional>

// The design chooser without its widgets: where each design's picture sits, the dialog's
// selection state, and the rules for applying a design with fewer fields.
namespace lc::pagemodel {

inline constexpr int kChooserClientWidth = 577;
inline constexpr int kChooserClientHeight = 450;
inline constexpr int kChooserWindowWidth = 585;
inline constexpr int kChooserWindowHeight = 490;
inline constexpr int kChooserPictureWidth = 84;
inline constexpr int kChooserPictureHeight = 77;

// The picture of a design in the dialog (84 x 77); an empty rect for 0, FREEFORM and others.
QRect designChooserPictureRect(int design);
// "imgA1" .. "imgD6"; empty for designs without a picture.
QString designChooserPictureName(int design);
// The design whose picture is at row 'A'..'D', column 1..6, or 0.
int designAtChooserCell(char row, int column);
// The design under a point of the dialog's client area, or 0.
int designAtChooserPoint(int x, int y);
// The dialog's position: centred on the monitor nearest to the main window.
QRect designChooserWindowRect(const QRect &monitor);

// The dialog's state: what it was opened with, what is chosen, what is highlighted.
class DesignChooserState
{
public:
    // Pre-selects current when it has a picture (2..25); FREEFORM and 0 select nothing.
    explicit DesignChooserState(int current);

    int originalDesign() const { return m_original; }
    int chosenDesign() const { return m_chosen; }
    int highlightedDesign() const { return m_highlighted; } // 0: none
    bool okEnabled() const { return m_highlighted != 0; }

    // ImgageClick: highlight the picture and choose its design.
    void click(int design);
    // ImageDoubleClick: choose and accept. Returns the result of the dialog.
    int doubleClick(int design);
    // Ok or Enter: the chosen design.
    int accept() const { return m_chosen; }
    // Cancel or Escape: back to the original design.
    int cancel();

private:
    int m_original;
    int m_chosen;
    int m_highlighted = 0;
};

inline constexpr QStringView kFewerFieldsQuestion =
    u"The choosen Page design has fewer fields than the actual design.\r\nDo you want to apply it? Supernumerous "
    u"fields will be deleted!";

// The checks choosePageDesign asks in order when the new design has fewer fields.
struct DesignChangeChecks {
    // checkIfFieldsEmptyOnPageBeginningWith(N, from, to)
    std::function<bool(int from, int to)> fieldsEmptyBeginningWith;
    // checkIfEnoughEmptyFieldsAndDeleteThem(N, newCount): compacts the page when it answers true
    std::function<bool(int newCount)> enoughEmptyFieldsAndDeleteThem;
    // the Confirmation question kFewerFieldsQuestion
    std::function<bool()> confirmFewerFields;
};

// oldCount for the comparison: a FREEFORM page counts its visible fields, not 64.
int fieldCountForDesignChange(int design, int visibleTextFields);

// Whether choosePageDesign applies newDesign; the checks run lazily, in order.
bool shouldApplyDesignChange(int oldDesign, int newDesign, int oldCount, const DesignChangeChecks &checks);

} // namespace lc::pagemodel
