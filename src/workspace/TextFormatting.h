#pragma once

#include "base/Colors.h"
#include "richtext/RichText.h"

#include <QColor>
#include <QFont>
#include <QStringView>
#include <QTextCharFormat>

#include <functional>
#include <span>

class QTextEdit;
class QWidget;

// The formatting commands of the text field menu (character and paragraph formats, colours,
// copying a format, the standard format) and the change test of the page elements. They act on
// plain QTextEdit / QLineEdit widgets, so the window only wires menus and keys to them. Font sizes
// are in points as stored (a field's zoom taken out); paragraph indents are kept in twips and
// stepped in whole points. Protected text lives in ProtectedText.h, dropped files in FileDrops.h.
namespace lc::workspace {

// `lockActualCategory` as the commands see it: true when the category may be changed.
using LockFunction = std::function<bool()>;

// ---- Character formatting ----

enum class CharacterStyle { Bold, Italic, Underline, StrikeOut };

// True when every character of the selection carries the style (without a selection: the
// format new text is typed in).
bool selectionHasStyle(const QTextEdit *field, CharacterStyle style);
// `mnuBoldClick`, `mnuItalicClick`, `mnuUnderlineClick`, `mnuStrikeoutClick`: removes the style
// when the selection has it, otherwise adds it; the other styles stay.
void toggleCharacterStyle(QTextEdit *field, CharacterStyle style);

// The field's zoom in percent (100 for a plain QTextEdit).
int zoomPercentOf(const QTextEdit *field);
// Size in points of the character format as stored, i.e. with the field's zoom taken out.
double storedPointSize(const QTextEdit *field, const QTextCharFormat &format);
// `mnuFontbiggerClick` (+1) and `mnuFontSmallerClick` (-1): every run of the selection changes
// its own size by step points; a size never goes below 1 point.
void stepFontSize(QTextEdit *field, int step);

// ---- Paragraph formatting ----

// Indents in twips, the way the commands count them: the first line's start, the following
// lines relative to the first line, and the right indent. The rich text layer reads and sets
// them, as it defines how they map onto a paragraph's margins.
using richtext::ParagraphIndents;
using richtext::paragraphIndents;
using richtext::setParagraphIndents;
inline constexpr int kTwipsPerPoint = 20;
inline constexpr int kBulletFirstIndentPoints = 5;
inline constexpr int kIndentStepPoints = 10;

// The first indent of the paragraph the caret is in, in points.
double firstIndentPoints(const QTextEdit *field);

// `mnuLeftJustifiedClick` / `mnuCenterClick`: alignment of every selected paragraph.
void setParagraphAlignment(QTextEdit *field, Qt::Alignment alignment);
// `mnuBulletsClick`: a paragraph without numbering gets bullets and a first indent of 5 points;
// one with numbering loses it and gets a first indent of 0. The caret's paragraph decides.
void toggleBullets(QTextEdit *field);
// `mnuIndentClick`: first indent + 10 points. `mnuUnIndentClick`: - 10 points, or 0 below 10.
void indentParagraphs(QTextEdit *field);
void unIndentParagraphs(QTextEdit *field);

// ---- Colours ----

struct ColorItem {
    QStringView objectName;
    QStringView caption;
    QRgb rgb;
};
// The fourteen text colours of "Font &Color" and the sixteen element backgrounds of
// "&Background Color", in menu order.
std::span<const ColorItem> textColors();
std::span<const ColorItem> backgroundColors();

// A text colour command: nothing unless lock succeeds; a text field colours its selection, a
// title or description line its whole text (caret kept, selection cleared). False when nothing
// was changed.
bool applyTextColor(QWidget *element, const QColor &color, const LockFunction &lock);
// `setElementBackgroundColor`: nothing unless lock succeeds; a text field also loses every
// character background so that its own colour shows, caret kept and selection cleared.
bool setElementBackgroundColor(QWidget *element, const QColor &color, const LockFunction &lock);
// The stored colour value (0x00BBGGRR) of a screen colour; the element keeps it through
// setElementColors, so the category file gets exactly the table's value.
TColor toTColor(const QColor &color);

// ---- Copy and paste format ----

struct CopiedFormat {
    bool copied = false;
    double size = 0; // points, as stored
    QColor color;    // invalid: the automatic text colour
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString fontName = QStringLiteral("Arial");
    ParagraphIndents indents;
    bool numbering = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    // Pitch; the character set has no counterpart in the document model.
    bool fixedPitch = false;
};

// `mnuCopyFormatClick`: the selection's character format and the caret paragraph's format.
// Leaves copied unchanged and answers false when there is no field.
bool copyFormat(const QTextEdit *field, CopiedFormat &copied);
// `mnuPasteFormatClick`: nothing (and no lock) before anything was copied; otherwise nothing
// unless lock succeeds.
bool pasteFormat(QTextEdit *field, const CopiedFormat &copied, const LockFunction &lock);

// ---- Standard format ----

struct StandardFormat {
    QString fontName = QStringLiteral("Arial"); // `userFontMain`
    int fontSize = 10;                          // `textFieldFontSize`, points
};
// `NormalizeText` ("&Restore Standard"): nothing unless lock succeeds; then the selection (or
// the typing format) gets the standard paragraph and character format.
bool normalizeText(QTextEdit *field, const StandardFormat &standard, const LockFunction &lock);

// ---- Change tracking and the Save button ----

inline constexpr QStringView kTextFieldFullMessage = u"Textfield is full! Delete some lines or use another one!";
inline constexpr QStringView kTextExceptionMessage =
    u"An Text-Exception has occured: 32KB limit of this text field is reached!\r\nThis is a bug of your system and "
    u"NOT of Leafcupboard.\r\nThe problem lays in your version of riched20.dll and riched32.dll!\r\nWe strongly "
    u"recommend to replace them!";

// The maximum length an element was given (0: none set) and its current length.
int maximumLengthOf(const QWidget *element);
int textLengthOf(const QWidget *element);
bool isTextFieldFull(int length, int maximumLength);

struct ChangeTestState {
    bool loadingCategory = false;
    bool applyingFonts = false;
    bool startingUp = false;
    bool categoryChanged = false;
    bool textExceptionShown = false;
};
enum class ChangeTestResult { Ignored, Kept, Refused };
// `ctlOnChangeSaveTest` without the window: ignored while loading, applying fonts or starting;
// the first change takes the lock; a full element gets the "Textfield is full!" message; an
// exception gives the text-exception message once per run. maximumLength < 0: the element's own.
ChangeTestResult ctlOnChangeSaveTest(QWidget *element, ChangeTestState &state, const LockFunction &lock,
                                     int maximumLength = -1);

// The Save button: hidden; "Save"; "Saving" for 700 ms after a save, then hidden with "Save"
// again. The owner starts a timer of kSavingMilliseconds when timerStarted() turns true and
// calls tmrHideSavingImageOnTimer when it fires.
class SaveButtonState
{
public:
    static constexpr int kSavingMilliseconds = 700;

    void displaySaveButton();
    void hideSaveButton();
    void tmrHideSavingImageOnTimer();

    bool isVisible() const { return m_visible; }
    QString caption() const;
    bool timerRunning() const { return m_timerRunning; }

private:
    bool m_visible = false;
    bool m_saving = false;
    bool m_timerRunning = false;
};

} // namespace lc::workspace
