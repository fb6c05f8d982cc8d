#include "TextFormatting.h"

#include "Elements.h"
#include "RichTextConventions.h"
#include "TextRuns.h"
#include "base/Messages.h"

#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include <algorithm>
#include <array>
#include <cmath>

namespace lc::workspace {

namespace {

// Applies edit to each run of the selection with its own format, or to the typing format when
// nothing is selected. One undo step.
void editSelectionFormats(QTextEdit *field, const std::function<void(QTextCharFormat &)> &edit)
{
    QTextCursor cursor = field->textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat format = field->currentCharFormat();
        edit(format);
        field->setCurrentCharFormat(format);
        return;
    }
    const QList<TextRun> runs = runsOf(field->document(), cursor.selectionStart(), cursor.selectionEnd());
    QTextCursor editor(field->document());
    editor.beginEditBlock();
    for (const TextRun &run : runs) {
        QTextCharFormat format = run.format;
        edit(format);
        editor.setPosition(run.position);
        editor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        editor.setCharFormat(format);
    }
    editor.endEditBlock();
}

// Applies edit to every paragraph the selection touches. One undo step.
void editSelectedBlocks(QTextEdit *field, const std::function<void(QTextBlock, QTextBlockFormat &)> &edit)
{
    const QTextCursor cursor = field->textCursor();
    QTextDocument *document = field->document();
    const QTextBlock first = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    QTextCursor editor(document);
    editor.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        edit(block, format);
        editor.setPosition(block.position());
        editor.setBlockFormat(format);
        if (block == last)
            break;
    }
    editor.endEditBlock();
}

// The character format the selection reads as: its first character, or the typing format.
QTextCharFormat selectionFormat(const QTextEdit *field)
{
    const QTextCursor cursor = field->textCursor();
    if (!cursor.hasSelection())
        return field->currentCharFormat();
    QTextCursor probe(field->document());
    probe.setPosition(cursor.selectionStart() + 1);
    return probe.charFormat();
}

bool hasStyle(const QTextCharFormat &format, CharacterStyle style)
{
    switch (style) {
    case CharacterStyle::Bold:
        return format.fontWeight() >= QFont::DemiBold;
    case CharacterStyle::Italic:
        return format.fontItalic();
    case CharacterStyle::Underline:
        return format.fontUnderline();
    case CharacterStyle::StrikeOut:
        return format.fontStrikeOut();
    }
    return false;
}

void setStyle(QTextCharFormat &format, CharacterStyle style, bool on)
{
    switch (style) {
    case CharacterStyle::Bold:
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case CharacterStyle::Italic:
        format.setFontItalic(on);
        break;
    case CharacterStyle::Underline:
        format.setFontUnderline(on);
        break;
    case CharacterStyle::StrikeOut:
        format.setFontStrikeOut(on);
        break;
    }
}

double defaultPointSize(const QTextEdit *field)
{
    const double size = field->document()->defaultFont().pointSizeF();
    return size > 0 ? size : field->font().pointSizeF();
}

void setFirstIndentTwips(QTextBlockFormat &format, int twips)
{
    ParagraphIndents indents = paragraphIndents(format);
    indents.firstTwips = twips;
    setParagraphIndents(format, indents);
}

constexpr std::array<ColorItem, 14> kTextColors{{
    {u"mnuColorRed", u"&Red", qRgb(255, 0, 0)},
    {u"mnuColorBlue", u"&Blue", qRgb(0, 0, 255)},
    {u"mnuColorLime", u"&Lime", qRgb(0, 255, 0)},
    {u"mnuColorYellow", u"&Yellow", qRgb(255, 255, 0)},
    {u"mnuColorPink", u"&Pink", qRgb(255, 0, 255)},
    {u"mnuColorSilver", u"&Silver", qRgb(192, 192, 192)},
    {u"mnuColorBlack", u"Bla&ck", qRgb(0, 0, 0)},
    {u"mnuColorMaroon", u"&Dark Red", qRgb(128, 0, 0)},
    {u"mnuColorNavy", u"Dark Bl&ue", qRgb(0, 0, 128)},
    {u"mnuColorGreen", u"&Green", qRgb(0, 128, 0)},
    {u"mnuColorAqua", u"&Aqua", qRgb(0, 255, 255)},
    {u"mnuColorPurple", u"&Purple", qRgb(128, 0, 128)},
    {u"mnuColorGray", u"Gr&ay", qRgb(128, 128, 128)},
    {u"mnuColorWhite", u"&White", qRgb(255, 255, 255)},
}};

constexpr std::array<ColorItem, 16> kBackgroundColors{{
    {u"mnuNormalBackgroundColor", u"&None (White)", qRgb(255, 255, 255)},
    {u"mnuLightRedBackgroundColor", u"Light Re&d", qRgb(255, 224, 224)},
    {u"mnuLightGreenBackgroundColor", u"L&ight Green", qRgb(223, 255, 223)},
    {u"mnuLightBlueBackgroundColor", u"Light Bl&ue", qRgb(201, 227, 253)},
    {u"mnuLightYellowBackgroundColor", u"Light Yello&w", qRgb(255, 255, 211)},
    {u"mnuLightOrangeBackgroundColor", u"Light Oran&ge", qRgb(255, 227, 188)},
    {u"mnuLightPurpleBackgroundColor", u"&Light Purple", qRgb(229, 204, 253)},
    {u"mnuLightAquaBackgroundColor", u"Light A&qua", qRgb(200, 255, 249)},
    {u"mnuSilverBackgroundColor", u"Silver", qRgb(232, 232, 232)},
    {u"mnuRedBackgroundColor", u"&Red", qRgb(254, 112, 112)},
    {u"mnuGreenBackgroundColor", u"&Green", qRgb(112, 254, 112)},
    {u"mnuBlueBackgroundColor", u"&Blue", qRgb(153, 204, 255)},
    {u"mnuYellowBackgroundColor", u"&Yellow", qRgb(255, 255, 102)},
    {u"mnuOrangeBackgroundColor", u"&Orange", qRgb(253, 164, 36)},
    {u"mnuPurpleBackgroundColor", u"&Purple", qRgb(206, 160, 252)},
    {u"mnuAquaBackgroundColor", u"&Aqua", qRgb(120, 244, 231)},
}};

} // namespace

// ---- Character formatting ----

bool selectionHasStyle(const QTextEdit *field, CharacterStyle style)
{
    const QTextCursor cursor = field->textCursor();
    if (!cursor.hasSelection())
        return hasStyle(field->currentCharFormat(), style);
    const QList<TextRun> runs = runsOf(field->document(), cursor.selectionStart(), cursor.selectionEnd());
    return std::all_of(runs.begin(), runs.end(), [style](const TextRun &run) { return hasStyle(run.format, style); });
}

void toggleCharacterStyle(QTextEdit *field, CharacterStyle style)
{
    if (!field)
        return;
    const bool on = !selectionHasStyle(field, style);
    editSelectionFormats(field, [style, on](QTextCharFormat &format) { setStyle(format, style, on); });
}

int zoomPercentOf(const QTextEdit *field)
{
    const auto *element = qobject_cast<const TextFieldElement *>(field);
    return element ? element->zoomPercent() : 100;
}

double storedPointSize(const QTextEdit *field, const QTextCharFormat &format)
{
    const double shown = format.fontPointSize() > 0 ? format.fontPointSize() : defaultPointSize(field);
    return shown * 100.0 / zoomPercentOf(field);
}

void stepFontSize(QTextEdit *field, int step)
{
    if (!field)
        return;
    const double zoom = zoomPercentOf(field) / 100.0;
    editSelectionFormats(field, [field, step, zoom](QTextCharFormat &format) {
        // A run sized in pixels steps its pixel height, so its magnitude moves the same way.
        if (format.fontPointSize() <= 0 && format.hasProperty(QTextFormat::FontPixelSize)) {
            format.setProperty(QTextFormat::FontPixelSize,
                               std::max(1, format.intProperty(QTextFormat::FontPixelSize) + step));
            return;
        }
        // Round away the fractions a zoom leaves, so repeated steps stay on whole points.
        const double stored = std::round(storedPointSize(field, format) * 4.0) / 4.0;
        format.setFontPointSize(std::max(1.0, stored + step) * zoom);
    });
}

// ---- Paragraph formatting ----

double firstIndentPoints(const QTextEdit *field)
{
    return paragraphIndents(field->textCursor().blockFormat()).firstTwips / double(kTwipsPerPoint);
}

void setParagraphAlignment(QTextEdit *field, Qt::Alignment alignment)
{
    if (!field)
        return;
    editSelectedBlocks(field, [alignment](QTextBlock, QTextBlockFormat &format) { format.setAlignment(alignment); });
}

void toggleBullets(QTextEdit *field)
{
    if (!field)
        return;
    const bool numbered = field->textCursor().block().textList() != nullptr;
    const QTextCursor cursor = field->textCursor();
    QTextDocument *document = field->document();
    QTextBlock first = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    QList<QTextBlock> blocks;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        blocks.append(block);
        if (block == last)
            break;
    }

    QTextCursor editor(document);
    editor.beginEditBlock();
    if (numbered) {
        for (const QTextBlock &block : blocks) {
            if (QTextList *list = block.textList())
                list->remove(block);
            QTextBlockFormat format = block.blockFormat();
            format.setObjectIndex(-1);
            setFirstIndentTwips(format, 0);
            editor.setPosition(block.position());
            editor.setBlockFormat(format);
        }
    } else {
        // Join a bullet list right above, as the stored text would read it back as one list.
        QTextList *list = nullptr;
        const QTextBlock previous = first.previous();
        if (previous.isValid() && previous.textList() && previous.textList()->format().style() == kBulletListStyle)
            list = previous.textList();
        for (const QTextBlock &block : blocks) {
            if (QTextList *old = block.textList())
                old->remove(block);
            if (list) {
                list->add(block);
            } else {
                QTextListFormat listFormat;
                listFormat.setStyle(kBulletListStyle);
                editor.setPosition(block.position());
                list = editor.createList(listFormat);
            }
            QTextBlockFormat format = block.blockFormat();
            setFirstIndentTwips(format, kBulletFirstIndentPoints * kTwipsPerPoint);
            editor.setPosition(block.position());
            editor.setBlockFormat(format);
        }
    }
    editor.endEditBlock();
}

void indentParagraphs(QTextEdit *field)
{
    if (!field)
        return;
    editSelectedBlocks(field, [](QTextBlock, QTextBlockFormat &format) {
        setFirstIndentTwips(format, paragraphIndents(format).firstTwips + kIndentStepPoints * kTwipsPerPoint);
    });
}

void unIndentParagraphs(QTextEdit *field)
{
    if (!field)
        return;
    editSelectedBlocks(field, [](QTextBlock, QTextBlockFormat &format) {
        const int first = paragraphIndents(format).firstTwips;
        const int step = kIndentStepPoints * kTwipsPerPoint;
        setFirstIndentTwips(format, first >= step ? first - step : 0);
    });
}

// ---- Colours ----

std::span<const ColorItem> textColors()
{
    return kTextColors;
}

std::span<const ColorItem> backgroundColors()
{
    return kBackgroundColors;
}

bool applyTextColor(QWidget *element, const QColor &color, const LockFunction &lock)
{
    if (!element || !lock || !lock())
        return false;
    if (auto *field = qobject_cast<QTextEdit *>(element)) {
        editSelectionFormats(field, [&color](QTextCharFormat &format) { format.setForeground(color); });
        return true;
    }
    if (auto *line = qobject_cast<QLineEdit *>(element)) {
        setElementColors(line, toTColor(color), elementBackground(line));
        const int caret = line->cursorPosition();
        line->deselect();
        line->setCursorPosition(caret);
        return true;
    }
    return false;
}

bool setElementBackgroundColor(QWidget *element, const QColor &color, const LockFunction &lock)
{
    if (!element || !lock || !lock())
        return false;
    setElementColors(element, elementFontColor(element), toTColor(color));
    if (auto *field = qobject_cast<QTextEdit *>(element)) {
        // Character backgrounds would cover the field's colour.
        const int caret = field->textCursor().position();
        QList<TextRun> runs = runsOf(field->document(), 0, field->document()->characterCount());
        runs.removeIf([](const TextRun &run) { return !run.format.hasProperty(QTextFormat::BackgroundBrush); });
        QTextCursor editor(field->document());
        editor.beginEditBlock();
        for (TextRun &run : runs) {
            run.format.clearBackground();
            editor.setPosition(run.position);
            editor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
            editor.setCharFormat(run.format);
        }
        editor.endEditBlock();
        QTextCharFormat typing = field->currentCharFormat();
        typing.clearBackground();
        restoreCaret(field, caret);
        field->setCurrentCharFormat(typing);
    }
    return true;
}

TColor toTColor(const QColor &color)
{
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

// ---- Copy and paste format ----

bool copyFormat(const QTextEdit *field, CopiedFormat &copied)
{
    if (!field)
        return false;
    const QTextCharFormat character = selectionFormat(field);
    const QTextBlockFormat paragraph = field->textCursor().blockFormat();
    CopiedFormat result;
    result.copied = true;
    result.size = storedPointSize(field, character);
    if (character.hasProperty(QTextFormat::ForegroundBrush) && character.foreground().style() != Qt::NoBrush)
        result.color = character.foreground().color();
    result.bold = hasStyle(character, CharacterStyle::Bold);
    result.italic = hasStyle(character, CharacterStyle::Italic);
    result.underline = hasStyle(character, CharacterStyle::Underline);
    result.strikeOut = hasStyle(character, CharacterStyle::StrikeOut);
    const QStringList families = character.fontFamilies().toStringList();
    result.fontName = families.isEmpty() ? field->document()->defaultFont().family() : families.first();
    result.fixedPitch = character.fontFixedPitch();
    result.indents = paragraphIndents(paragraph);
    result.numbering = field->textCursor().block().textList() != nullptr;
    result.alignment = paragraph.alignment() & Qt::AlignHorizontal_Mask;
    copied = result;
    return true;
}

bool pasteFormat(QTextEdit *field, const CopiedFormat &copied, const LockFunction &lock)
{
    if (!field || !copied.copied)
        return false;
    if (!lock || !lock())
        return false;
    const double zoom = zoomPercentOf(field) / 100.0;
    QTextCursor undoGroup = field->textCursor();
    undoGroup.beginEditBlock();
    editSelectionFormats(field, [&copied, zoom](QTextCharFormat &format) {
        format.setFontPointSize(copied.size * zoom);
        if (copied.color.isValid())
            format.setForeground(copied.color);
        else
            format.clearForeground();
        setStyle(format, CharacterStyle::Bold, copied.bold);
        setStyle(format, CharacterStyle::Italic, copied.italic);
        setStyle(format, CharacterStyle::Underline, copied.underline);
        setStyle(format, CharacterStyle::StrikeOut, copied.strikeOut);
        format.setFontFamilies({copied.fontName});
        format.setFontFixedPitch(copied.fixedPitch);
    });
    const bool wantBullets = copied.numbering;
    if (wantBullets != (field->textCursor().block().textList() != nullptr))
        toggleBullets(field);
    editSelectedBlocks(field, [&copied](QTextBlock, QTextBlockFormat &format) {
        setParagraphIndents(format, copied.indents);
        format.setAlignment(copied.alignment);
    });
    undoGroup.endEditBlock();
    return true;
}

// ---- Standard format ----

bool normalizeText(QTextEdit *field, const StandardFormat &standard, const LockFunction &lock)
{
    if (!field || !lock || !lock())
        return false;
    const double size = standard.fontSize * (zoomPercentOf(field) / 100.0);
    QTextCursor undoGroup = field->textCursor();
    undoGroup.beginEditBlock();
    editSelectedBlocks(field, [](QTextBlock block, QTextBlockFormat &format) {
        if (QTextList *list = block.textList())
            list->remove(block);
        format.setObjectIndex(-1);
        format.setAlignment(Qt::AlignLeft);
        setParagraphIndents(format, {});
        format.clearProperty(QTextFormat::LineHeight);
        format.clearProperty(QTextFormat::LineHeightType);
    });
    editSelectionFormats(field, [&standard, size](QTextCharFormat &format) {
        format.setFontFamilies({standard.fontName});
        format.setFontPointSize(size);
        format.clearForeground(); // the automatic colour is the system's window-text colour
        format.clearProperty(QTextFormat::FontFixedPitch);
        format.clearProperty(QTextFormat::FontStyleHint);
        format.clearProperty(kProtectedProperty);
        format.setFontWeight(QFont::Normal);
        format.setFontItalic(false);
        format.setFontUnderline(false);
        format.setFontStrikeOut(false);
        format.clearBackground();
    });
    undoGroup.endEditBlock();
    return true;
}

// ---- Change tracking and the Save button ----

int maximumLengthOf(const QWidget *element)
{
    if (qobject_cast<const QTextEdit *>(element))
        return TextFieldElement::kMaximumLength;
    if (const auto *line = qobject_cast<const QLineEdit *>(element)) {
        // 32767 is the line edit's own default, i.e. none set by this program.
        return line->maxLength() == 32767 ? 0 : line->maxLength();
    }
    return 0;
}

int textLengthOf(const QWidget *element)
{
    if (const auto *field = qobject_cast<const QTextEdit *>(element))
        return std::max(0, field->document()->characterCount() - 1);
    if (const auto *line = qobject_cast<const QLineEdit *>(element))
        return int(line->text().size());
    return 0;
}

bool isTextFieldFull(int length, int maximumLength)
{
    return maximumLength > 0 && length >= maximumLength;
}

ChangeTestResult ctlOnChangeSaveTest(QWidget *element, ChangeTestState &state, const LockFunction &lock,
                                     int maximumLength)
{
    if (state.loadingCategory || state.applyingFonts || state.startingUp)
        return ChangeTestResult::Ignored;
    try {
        if (!state.categoryChanged) {
            if (!lock || !lock())
                return ChangeTestResult::Refused;
            state.categoryChanged = true;
        }
        const int maximum = maximumLength < 0 ? maximumLengthOf(element) : maximumLength;
        if (isTextFieldFull(textLengthOf(element), maximum))
            messages::error(kTextFieldFullMessage.toString());
    } catch (...) {
        if (!state.textExceptionShown) {
            state.textExceptionShown = true;
            messages::error(kTextExceptionMessage.toString());
        }
    }
    return ChangeTestResult::Kept;
}

void SaveButtonState::displaySaveButton()
{
    m_timerRunning = false;
    m_saving = false;
    m_visible = true;
}

void SaveButtonState::hideSaveButton()
{
    m_saving = true;
    m_timerRunning = true;
}

void SaveButtonState::tmrHideSavingImageOnTimer()
{
    m_timerRunning = false;
    m_visible = false;
    m_saving = false;
}

QString SaveButtonState::caption() const
{
    return m_saving ? QStringLiteral("Saving") : QStringLiteral("Save");
}

} // namespace lc::workspace
