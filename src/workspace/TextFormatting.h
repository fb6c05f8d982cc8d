#pragma once

#include "base/Colors.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QStringView>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <functional>
#include <span>

class QMimeData;
class QTextCursor;
class QTextDocument;
class QTextEdit;
class QWidget;

// The formatting commands of the text field menu and the editing rules of the page elements.
// They act on plain QTextEdit / QLineEdit widgets, so the window only wires menus and keys to
// them. Sizes and indents are in the units the commands are defined in: font sizes in points as
// stored (a field's zoom taken out), paragraph indents in points (20 twips).
namespace lc::workspace {

class Notebook;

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
// lines relative to the first line, and the right indent.
struct ParagraphIndents {
    int firstTwips = 0;
    int leftTwips = 0;
    int rightTwips = 0;
    friend bool operator==(const ParagraphIndents &, const ParagraphIndents &) = default;
};
inline constexpr int kTwipsPerPoint = 20;
inline constexpr int kBulletFirstIndentPoints = 5;
inline constexpr int kIndentStepPoints = 10;

ParagraphIndents paragraphIndents(const QTextBlockFormat &format);
void setParagraphIndents(QTextBlockFormat &format, const ParagraphIndents &indents);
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

// ---- Word wrap ----

// `performWordWrap`: word wrap of every existing text field of pages 1..50.
void performWordWrap(const Notebook &notebook, bool wordWrap);

// ---- Protected text ----

bool hasProtectedText(const QTextDocument *document);
// `rtfOnProtectChange`: the edit is allowed and protection is lifted from the whole field; the
// caret stays where it is, the selection is cleared. Returns allow, set to true.
bool rtfOnProtectChange(QTextEdit *field, bool allow = true);

// Watches a field for edits that touch protected text and then lifts the protection (right
// after the edit, when the document is consistent again). While suspended (the category is
// being loaded) changes only update what is protected.
class ProtectedTextGuard final : public QObject
{
    Q_OBJECT

public:
    explicit ProtectedTextGuard(QTextEdit *field);
    void setSuspendedWhen(std::function<bool()> suspended) { m_suspended = std::move(suspended); }
    // Re-reads which text is protected (after the field's content was replaced).
    void rescan();

Q_SIGNALS:
    void protectionLifted(QTextEdit *field);

private:
    void onContentsChange(int position, int removed, int added);
    bool touchesProtected(int position, int removed) const;

    QPointer<QTextEdit> m_field;
    std::function<bool()> m_suspended;
    QList<std::pair<int, int>> m_ranges; // [start, end) in document positions
    bool m_liftPending = false;
};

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

// ---- Dropping files ----

inline constexpr QStringView kNoDropTargetMessage = u"Problem with Drag&Drop: No Drop Target found!";

// Sorted alphabetically without regard to case (ties in a fixed order).
void sortDroppedPaths(QStringList &paths);
// The local files of a drop, as native full paths, sorted.
QStringList droppedFilePaths(const QMimeData *mime);
// Caret to the character nearest viewportPoint, focus, then every path followed by a line end.
// Returns the number of paths inserted.
int insertDroppedPaths(QTextEdit *target, const QPoint &viewportPoint, const QStringList &paths);

// Takes file drops away from the widgets it is installed on (a field's viewport inserts URLs
// itself otherwise) and hands them to the window with the global drop point.
class FileDropFilter final : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(QWidget *receiver, const QPoint &globalPos, const QStringList &paths)>;
    explicit FileDropFilter(Handler handler, QObject *parent = nullptr);
    void setEnabled(bool on) { m_enabled = on; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler m_handler;
    bool m_enabled = true;
};

// `selectWrappedWord`: case-insensitive search from start to the end; selects and shows a hit.
bool selectWrappedWord(QTextEdit *field, const QString &word, int start);

} // namespace lc::workspace
