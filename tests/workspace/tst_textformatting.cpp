#include "base/Messages.h"
#include "workspace/Elements.h"
#include "workspace/RichTextConventions.h"
#include "workspace/TextFormatting.h"

#include "TextFieldTesting.h"

#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

using namespace lc::workspace;
using namespace lc::workspace::testing;

Q_DECLARE_METATYPE(lc::workspace::CharacterStyle)

namespace {

// A lock that counts its calls and answers as told.
struct FakeLock {
    bool answer = true;
    int calls = 0;
    LockFunction function()
    {
        return [this] {
            ++calls;
            return answer;
        };
    }
};

bool styleOf(const QTextCharFormat &f, CharacterStyle style)
{
    switch (style) {
    case CharacterStyle::Bold:
        return f.fontWeight() >= QFont::DemiBold;
    case CharacterStyle::Italic:
        return f.fontItalic();
    case CharacterStyle::Underline:
        return f.fontUnderline();
    case CharacterStyle::StrikeOut:
        return f.fontStrikeOut();
    }
    return false;
}

void setStyleOn(QTextEdit &field, int from, int to, CharacterStyle style)
{
    QTextCharFormat f;
    switch (style) {
    case CharacterStyle::Bold:
        f.setFontWeight(QFont::Bold);
        break;
    case CharacterStyle::Italic:
        f.setFontItalic(true);
        break;
    case CharacterStyle::Underline:
        f.setFontUnderline(true);
        break;
    case CharacterStyle::StrikeOut:
        f.setFontStrikeOut(true);
        break;
    }
    QTextCursor c(field.document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    c.mergeCharFormat(f);
}

int firstIndentTwipsOf(const QTextBlock &block)
{
    return paragraphIndents(block.blockFormat()).firstTwips;
}

// The twips the RTF writer derives from a paragraph: \li = leftMargin * 15, \fi = textIndent * 15.
int liTwips(const QTextBlock &block)
{
    return qRound(block.blockFormat().leftMargin() * kTwipsPerUnit);
}

} // namespace

class TstTextFormatting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void styleToggle_data();
    void styleToggle();
    void fontSizeStep_data();
    void fontSizeStep();
    void alignment();
    void bulletsSwitch();
    void indentSteps_data();
    void indentSteps();
    void indentsOfSelectedParagraphsOnly();
    void textColorTable();
    void textColorOnFieldAndLine();
    void colorCommandsNeedTheLock();
    void backgroundColorTable();
    void backgroundColorClearsCharacterBackgrounds();
    void copyAndPasteFormat();
    void pasteFormatBeforeCopyTakesNoLock();
    void restoreStandard();
    void storedAsRtf_data();
    void storedAsRtf();
    void changeTest_data();
    void changeTest();
    void changeTestExceptionShownOnce();
    void saveButton();
};

void TstTextFormatting::styleToggle_data()
{
    QTest::addColumn<CharacterStyle>("style");
    QTest::addColumn<int>("styledFrom"); // characters 0..9 hold "0123456789"; selection 2..6
    QTest::addColumn<int>("styledTo");
    QTest::addColumn<bool>("expected"); // style of the selection afterwards
    const std::pair<const char *, CharacterStyle> styles[] = {{"bold", CharacterStyle::Bold},
                                                              {"italic", CharacterStyle::Italic},
                                                              {"underline", CharacterStyle::Underline},
                                                              {"strikeout", CharacterStyle::StrikeOut}};
    for (const auto &[name, style] : styles) {
        QTest::addRow("%s none -> on", name) << style << 0 << 0 << true;
        QTest::addRow("%s all -> off", name) << style << 0 << 10 << false;
        QTest::addRow("%s exactly selection -> off", name) << style << 2 << 6 << false;
        QTest::addRow("%s partly -> on", name) << style << 4 << 10 << true;
    }
}

void TstTextFormatting::styleToggle()
{
    QFETCH(CharacterStyle, style);
    QFETCH(int, styledFrom);
    QFETCH(int, styledTo);
    QFETCH(bool, expected);
    QTextEdit field;
    field.setPlainText(QStringLiteral("0123456789"));
    if (styledTo > styledFrom)
        setStyleOn(field, styledFrom, styledTo, style);
    // Another style over everything must survive the toggle.
    const CharacterStyle other = style == CharacterStyle::Italic ? CharacterStyle::Bold : CharacterStyle::Italic;
    setStyleOn(field, 0, 10, other);
    select(field, 2, 6);

    toggleCharacterStyle(&field, style);

    for (int i = 0; i < 10; ++i) {
        const QTextCharFormat f = formatAt(field, i);
        const bool inSelection = i >= 2 && i < 6;
        const bool before = i >= styledFrom && i < styledTo;
        QCOMPARE(styleOf(f, style), inSelection ? expected : before);
        QVERIFY(styleOf(f, other));
    }
    QCOMPARE(field.textCursor().selectionStart(), 2);
    QCOMPARE(field.textCursor().selectionEnd(), 6);
}

void TstTextFormatting::fontSizeStep_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>("size"); // stored points
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("expected");
    QTest::newRow("bigger") << 100 << 10.0 << 1 << 11.0;
    QTest::newRow("smaller") << 100 << 10.0 << -1 << 9.0;
    QTest::newRow("no upper limit") << 100 << 400.0 << 1 << 401.0;
    QTest::newRow("zoomed 150 bigger") << 150 << 12.0 << 1 << 13.0;
    QTest::newRow("zoomed 80 smaller") << 80 << 10.0 << -1 << 9.0;
    QTest::newRow("never below one point") << 100 << 1.0 << -1 << 1.0;
}

void TstTextFormatting::fontSizeStep()
{
    QFETCH(int, zoom);
    QFETCH(double, size);
    QFETCH(int, step);
    QFETCH(double, expected);
    TextFieldElement field;
    field.setPlainText(QStringLiteral("abcdef"));
    QTextCharFormat f;
    f.setFontPointSize(size);
    QTextCursor all(field.document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(f);
    // A second run three points larger moves by the same step.
    f.setFontPointSize(size + 3);
    select(field, 3, 6);
    field.textCursor().mergeCharFormat(f);
    field.setZoomPercent(zoom);
    select(field, 0, 6);

    stepFontSize(&field, step);

    QCOMPARE(storedPointSize(&field, formatAt(field, 0)), expected);
    QCOMPARE(storedPointSize(&field, formatAt(field, 4)), std::max(1.0, size + 3 + step));
    // Back at 100 % the document holds exactly the stored size.
    field.setZoomPercent(100);
    QCOMPARE(formatAt(field, 0).fontPointSize(), expected);
}

void TstTextFormatting::alignment()
{
    QTextEdit field;
    field.setPlainText(QStringLiteral("one\ntwo\nthree"));
    select(field, 1, 5); // paragraphs one and two
    setParagraphAlignment(&field, Qt::AlignHCenter);
    QCOMPARE(field.document()->findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(field.document()->findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
    QVERIFY(field.document()->findBlockByNumber(2).blockFormat().alignment() != Qt::AlignHCenter);
    setParagraphAlignment(&field, Qt::AlignLeft);
    QCOMPARE(field.document()->findBlockByNumber(0).blockFormat().alignment(), Qt::AlignLeft);
    QCOMPARE(field.document()->findBlockByNumber(1).blockFormat().alignment(), Qt::AlignLeft);
}

void TstTextFormatting::bulletsSwitch()
{
    QTextEdit field;
    field.setPlainText(QStringLiteral("one\ntwo"));
    QTextBlock first = field.document()->firstBlock();
    // A paragraph indented by 25 points first.
    QTextBlockFormat bf = first.blockFormat();
    setParagraphIndents(bf, {25 * 20, 0, 0});
    QTextCursor(first).setBlockFormat(bf);
    select(field, 0, 0);

    toggleBullets(&field);
    first = field.document()->firstBlock();
    QVERIFY(first.textList());
    QCOMPARE(first.textList()->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(firstIndentTwipsOf(first), 100); // 5 points
    QCOMPARE(liTwips(first), 100);            // what the file stores as \li
    QVERIFY(!first.next().textList());
    QCOMPARE(firstIndentPoints(&field), 5.0);

    toggleBullets(&field);
    first = field.document()->firstBlock();
    QVERIFY(!first.textList());
    QCOMPARE(firstIndentTwipsOf(first), 0); // not back to 25

    // A selection over both paragraphs makes one bullet list of them.
    select(field, 0, 6);
    toggleBullets(&field);
    QVERIFY(field.document()->firstBlock().textList());
    QCOMPARE(field.document()->firstBlock().textList(), field.document()->lastBlock().textList());
    QCOMPARE(firstIndentTwipsOf(field.document()->lastBlock()), 100);
}

void TstTextFormatting::indentSteps_data()
{
    QTest::addColumn<int>("first"); // points
    QTest::addColumn<int>("left");  // points, following lines relative to the first
    QTest::addColumn<bool>("indent");
    QTest::addColumn<int>("expected");
    QTest::newRow("indent 0") << 0 << 0 << true << 10;
    QTest::newRow("indent 5") << 5 << 0 << true << 15;
    QTest::newRow("indent keeps hanging lines") << 20 << 6 << true << 30;
    QTest::newRow("unindent 7 gives 0") << 7 << 0 << false << 0;
    QTest::newRow("unindent 25 gives 15") << 25 << 0 << false << 15;
    QTest::newRow("unindent 10 gives 0") << 10 << 0 << false << 0;
    QTest::newRow("unindent 0 stays 0") << 0 << 0 << false << 0;
}

void TstTextFormatting::indentSteps()
{
    QFETCH(int, first);
    QFETCH(int, left);
    QFETCH(bool, indent);
    QFETCH(int, expected);
    QTextEdit field;
    field.setPlainText(QStringLiteral("text"));
    QTextBlockFormat bf;
    setParagraphIndents(bf, {first * 20, left * 20, 40});
    QTextCursor(field.document()->firstBlock()).setBlockFormat(bf);

    indent ? indentParagraphs(&field) : unIndentParagraphs(&field);

    const QTextBlock block = field.document()->firstBlock();
    const ParagraphIndents after = paragraphIndents(block.blockFormat());
    QCOMPARE(after, (ParagraphIndents{expected * 20, left * 20, 40}));
    // The stored \li and \fi: first line at li + fi, following lines at li.
    QCOMPARE(liTwips(block), (expected + left) * 20);
    QCOMPARE(qRound(block.blockFormat().textIndent() * kTwipsPerUnit), -left * 20);
}

void TstTextFormatting::indentsOfSelectedParagraphsOnly()
{
    QTextEdit field;
    field.setPlainText(QStringLiteral("a\nb\nc"));
    select(field, 2, 3); // only "b"
    indentParagraphs(&field);
    indentParagraphs(&field);
    QCOMPARE(firstIndentTwipsOf(field.document()->findBlockByNumber(0)), 0);
    QCOMPARE(firstIndentTwipsOf(field.document()->findBlockByNumber(1)), 400);
    QCOMPARE(firstIndentTwipsOf(field.document()->findBlockByNumber(2)), 0);
}

void TstTextFormatting::textColorTable()
{
    const std::span<const ColorItem> colors = textColors();
    QCOMPARE(colors.size(), size_t(14));
    const QList<std::tuple<QString, QString, QRgb>> expected = {
        {"mnuColorRed", "&Red", qRgb(255, 0, 0)},        {"mnuColorBlue", "&Blue", qRgb(0, 0, 255)},
        {"mnuColorLime", "&Lime", qRgb(0, 255, 0)},      {"mnuColorYellow", "&Yellow", qRgb(255, 255, 0)},
        {"mnuColorPink", "&Pink", qRgb(255, 0, 255)},    {"mnuColorSilver", "&Silver", qRgb(192, 192, 192)},
        {"mnuColorBlack", "Bla&ck", qRgb(0, 0, 0)},      {"mnuColorMaroon", "&Dark Red", qRgb(128, 0, 0)},
        {"mnuColorNavy", "Dark Bl&ue", qRgb(0, 0, 128)}, {"mnuColorGreen", "&Green", qRgb(0, 128, 0)},
        {"mnuColorAqua", "&Aqua", qRgb(0, 255, 255)},    {"mnuColorPurple", "&Purple", qRgb(128, 0, 128)},
        {"mnuColorGray", "Gr&ay", qRgb(128, 128, 128)},  {"mnuColorWhite", "&White", qRgb(255, 255, 255)},
    };
    for (size_t i = 0; i < colors.size(); ++i) {
        QCOMPARE(colors[i].objectName.toString(), std::get<0>(expected[i]));
        QCOMPARE(colors[i].caption.toString(), std::get<1>(expected[i]));
        QCOMPARE(colors[i].rgb, std::get<2>(expected[i]));
    }
}

void TstTextFormatting::textColorOnFieldAndLine()
{
    FakeLock lock;
    QTextEdit field;
    field.setPlainText(QStringLiteral("0123456789"));
    select(field, 3, 5);
    QVERIFY(applyTextColor(&field, QColor(0, 0, 128), lock.function()));
    QCOMPARE(formatAt(field, 3).foreground().color(), QColor(0, 0, 128));
    QCOMPARE(formatAt(field, 4).foreground().color(), QColor(0, 0, 128));
    QCOMPARE(formatAt(field, 5).foreground().style(), Qt::NoBrush);
    QCOMPARE(formatAt(field, 2).foreground().style(), Qt::NoBrush);

    QLineEdit line;
    line.setText(QStringLiteral("caption"));
    line.setCursorPosition(4);
    line.setSelection(1, 3);
    const int caret = line.cursorPosition();
    QVERIFY(applyTextColor(&line, QColor(255, 0, 0), lock.function()));
    QCOMPARE(elementFontColor(&line), lc::colors::clRed); // what the file stores
    QCOMPARE(line.palette().color(QPalette::Text), QColor(255, 0, 0));
    QVERIFY(!line.hasSelectedText());
    QCOMPARE(line.cursorPosition(), caret);
    QCOMPARE(lock.calls, 2);
}

void TstTextFormatting::colorCommandsNeedTheLock()
{
    FakeLock lock{false};
    QTextEdit field;
    field.setPlainText(QStringLiteral("abc"));
    select(field, 0, 3);
    const lc::TColor base = elementBackground(&field);
    QVERIFY(!applyTextColor(&field, Qt::red, lock.function()));
    QCOMPARE(formatAt(field, 0).foreground().style(), Qt::NoBrush);
    QVERIFY(!setElementBackgroundColor(&field, QColor(255, 224, 224), lock.function()));
    QCOMPARE(elementBackground(&field), base);
    QLineEdit line;
    const lc::TColor text = elementFontColor(&line);
    QVERIFY(!applyTextColor(&line, Qt::red, lock.function()));
    QCOMPARE(elementFontColor(&line), text);
    QVERIFY(!normalizeText(&field, {}, lock.function()));
    QCOMPARE(lock.calls, 4);
}

void TstTextFormatting::backgroundColorTable()
{
    const std::span<const ColorItem> colors = backgroundColors();
    QCOMPARE(colors.size(), size_t(16));
    // Names and the stored BBGGRR values as the file format has them.
    const QList<std::tuple<QString, QString, quint32>> expected = {
        {"mnuNormalBackgroundColor", "&None (White)", 0xFFFFFF},
        {"mnuLightRedBackgroundColor", "Light Re&d", 0xE0E0FF},
        {"mnuLightGreenBackgroundColor", "L&ight Green", 0xDFFFDF},
        {"mnuLightBlueBackgroundColor", "Light Bl&ue", 0xFDE3C9},
        {"mnuLightYellowBackgroundColor", "Light Yello&w", 0xD3FFFF},
        {"mnuLightOrangeBackgroundColor", "Light Oran&ge", 0xBCE3FF},
        {"mnuLightPurpleBackgroundColor", "&Light Purple", 0xFDCCE5},
        {"mnuLightAquaBackgroundColor", "Light A&qua", 0xF9FFC8},
        {"mnuSilverBackgroundColor", "Silver", 0xE8E8E8},
        {"mnuRedBackgroundColor", "&Red", 0x7070FE},
        {"mnuGreenBackgroundColor", "&Green", 0x70FE70},
        {"mnuBlueBackgroundColor", "&Blue", 0xFFCC99},
        {"mnuYellowBackgroundColor", "&Yellow", 0x66FFFF},
        {"mnuOrangeBackgroundColor", "&Orange", 0x24A4FD},
        {"mnuPurpleBackgroundColor", "&Purple", 0xFCA0CE},
        {"mnuAquaBackgroundColor", "&Aqua", 0xE7F478},
    };
    for (size_t i = 0; i < colors.size(); ++i) {
        QCOMPARE(colors[i].objectName.toString(), std::get<0>(expected[i]));
        QCOMPARE(colors[i].caption.toString(), std::get<1>(expected[i]));
        const quint32 bgr = std::get<2>(expected[i]);
        QCOMPARE(colors[i].rgb, qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
        QCOMPARE(toTColor(QColor::fromRgb(colors[i].rgb)), lc::TColor(bgr));
    }
}

void TstTextFormatting::backgroundColorClearsCharacterBackgrounds()
{
    FakeLock lock;
    QTextEdit field;
    field.setPlainText(QStringLiteral("marked text"));
    QTextCharFormat marker;
    marker.setBackground(QColor(255, 255, 0));
    marker.setFontWeight(QFont::Bold);
    select(field, 0, 6);
    field.textCursor().mergeCharFormat(marker);
    select(field, 8, 3); // caret at 3, anchor 8
    QVERIFY(setElementBackgroundColor(&field, QColor(201, 227, 253), lock.function()));
    QCOMPARE(elementBackground(&field), lc::TColor(0xFDE3C9));
    QCOMPARE(field.viewport()->palette().color(QPalette::Base), QColor(201, 227, 253));
    for (int i = 0; i < 11; ++i)
        QVERIFY2(!formatAt(field, i).hasProperty(QTextFormat::BackgroundBrush), qPrintable(QString::number(i)));
    QCOMPARE(formatAt(field, 0).fontWeight(), int(QFont::Bold)); // only the background goes
    QVERIFY(!field.textCursor().hasSelection());
    QCOMPARE(field.textCursor().position(), 3);

    QLineEdit line;
    QVERIFY(setElementBackgroundColor(&line, QColor(232, 232, 232), lock.function()));
    QCOMPARE(elementBackground(&line), lc::TColor(0xE8E8E8));
    QCOMPARE(line.palette().color(QPalette::Base), QColor(232, 232, 232));
}

void TstTextFormatting::copyAndPasteFormat()
{
    FakeLock lock;
    TextFieldElement source;
    source.setZoomPercent(150);
    source.setPlainText(QStringLiteral("formatted\nplain"));
    QTextCharFormat f;
    f.setFontPointSize(14 * 1.5);
    f.setForeground(QColor(128, 0, 128));
    f.setFontWeight(QFont::Bold);
    f.setFontUnderline(true);
    f.setFontFamilies({QStringLiteral("Courier New")});
    f.setFontFixedPitch(true);
    select(source, 0, 9);
    source.textCursor().mergeCharFormat(f);
    QTextBlockFormat bf;
    setParagraphIndents(bf, {300, 100, 60});
    bf.setAlignment(Qt::AlignHCenter);
    QTextCursor(source.document()->firstBlock()).setBlockFormat(bf);
    select(source, 0, 0);
    toggleBullets(&source); // 5 points first indent
    QTextBlockFormat again = source.document()->firstBlock().blockFormat();
    setParagraphIndents(again, {300, 100, 60});
    QTextCursor(source.document()->firstBlock()).setBlockFormat(again);
    select(source, 2, 5);

    CopiedFormat copied;
    QVERIFY(copyFormat(&source, copied));
    QVERIFY(copied.copied);
    QCOMPARE(copied.size, 14.0);
    QCOMPARE(copied.color, QColor(128, 0, 128));
    QVERIFY(copied.bold && copied.underline && !copied.italic && !copied.strikeOut);
    QCOMPARE(copied.fontName, QStringLiteral("Courier New"));
    QVERIFY(copied.fixedPitch);
    QCOMPARE(copied.indents, (ParagraphIndents{300, 100, 60}));
    QVERIFY(copied.numbering);
    QCOMPARE(copied.alignment, Qt::AlignHCenter);
    QCOMPARE(lock.calls, 0);

    QTextEdit target; // zoom 100
    target.setPlainText(QStringLiteral("one two"));
    select(target, 4, 7);
    QVERIFY(pasteFormat(&target, copied, lock.function()));
    QCOMPARE(lock.calls, 1);
    const QTextCharFormat pasted = formatAt(target, 5);
    QCOMPARE(pasted.fontPointSize(), 14.0);
    QCOMPARE(pasted.foreground().color(), QColor(128, 0, 128));
    QCOMPARE(pasted.fontWeight(), int(QFont::Bold));
    QVERIFY(pasted.fontUnderline() && !pasted.fontItalic());
    QCOMPARE(pasted.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
    QVERIFY(!formatAt(target, 1).hasProperty(QTextFormat::FontPointSize)); // outside the selection
    const QTextBlock block = target.document()->firstBlock();
    QCOMPARE(paragraphIndents(block.blockFormat()), (ParagraphIndents{300, 100, 60}));
    QVERIFY(block.textList());
    QCOMPARE(block.blockFormat().alignment(), Qt::AlignHCenter);

    // Refused lock: nothing pasted.
    QTextEdit refused;
    refused.setPlainText(QStringLiteral("x"));
    select(refused, 0, 1);
    lock.answer = false;
    QVERIFY(!pasteFormat(&refused, copied, lock.function()));
    QVERIFY(!formatAt(refused, 0).hasProperty(QTextFormat::FontPointSize));
}

void TstTextFormatting::pasteFormatBeforeCopyTakesNoLock()
{
    FakeLock lock;
    QTextEdit field;
    field.setPlainText(QStringLiteral("abc"));
    select(field, 0, 3);
    const CopiedFormat nothing;
    QVERIFY(!pasteFormat(&field, nothing, lock.function()));
    QCOMPARE(lock.calls, 0);
    QVERIFY(!formatAt(field, 0).hasProperty(QTextFormat::FontFamilies));
}

void TstTextFormatting::restoreStandard()
{
    FakeLock lock;
    TextFieldElement field;
    field.setZoomPercent(200);
    field.setPlainText(QStringLiteral("messy\nsecond"));
    QTextCharFormat f;
    f.setFontPointSize(30);
    f.setForeground(QColor(255, 0, 0));
    f.setBackground(QColor(255, 255, 0));
    f.setFontWeight(QFont::Bold);
    f.setFontItalic(true);
    f.setFontUnderline(true);
    f.setFontStrikeOut(true);
    f.setFontFixedPitch(true);
    f.setFontFamilies({QStringLiteral("Courier New")});
    f.setProperty(kProtectedProperty, true);
    select(field, 0, 5);
    field.textCursor().mergeCharFormat(f);
    QTextBlockFormat bf;
    setParagraphIndents(bf, {400, 200, 100});
    bf.setAlignment(Qt::AlignHCenter);
    bf.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
    QTextCursor(field.document()->firstBlock()).setBlockFormat(bf);
    select(field, 0, 0);
    toggleBullets(&field);
    select(field, 0, 5);

    QVERIFY(normalizeText(&field, {QStringLiteral("Segoe UI"), 11}, lock.function()));
    QCOMPARE(lock.calls, 1);
    for (int i = 0; i < 5; ++i) {
        const QTextCharFormat n = formatAt(field, i);
        QCOMPARE(n.fontFamilies().toStringList(), QStringList{QStringLiteral("Segoe UI")});
        QCOMPARE(storedPointSize(&field, n), 11.0);
        QVERIFY(!n.hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(!n.hasProperty(QTextFormat::BackgroundBrush));
        QVERIFY(!n.hasProperty(kProtectedProperty));
        QVERIFY(!n.hasProperty(QTextFormat::FontFixedPitch));
        QVERIFY(n.fontWeight() <= QFont::Normal && !n.fontItalic() && !n.fontUnderline() && !n.fontStrikeOut());
    }
    const QTextBlock block = field.document()->firstBlock();
    QVERIFY(!block.textList());
    QCOMPARE(block.blockFormat().alignment(), Qt::AlignLeft);
    QCOMPARE(paragraphIndents(block.blockFormat()), ParagraphIndents{});
    QVERIFY(!block.blockFormat().hasProperty(QTextFormat::LineHeightType));
    // The second paragraph was outside the selection.
    QVERIFY(formatAt(field, 7).fontFamilies().toStringList() != QStringList{QStringLiteral("Segoe UI")});
}

void TstTextFormatting::storedAsRtf_data()
{
    // What the commands leave in the category file, at a zoom that must not leak into it.
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("bullets") << 0 << QStringList{"\\li100", "\\pn"} << QStringList{"\\li200"};
    QTest::newRow("indent") << 1 << QStringList{"\\li200"} << QStringList{"\\pn"};
    QTest::newRow("bigger") << 2 << QStringList{"\\fs22 first\\fs20 "} << QStringList{"\\fs33", "\\fs23"};
    QTest::newRow("dark blue") << 3 << QStringList{"\\red0\\green0\\blue128"} << QStringList{};
    QTest::newRow("centre") << 4 << QStringList{"\\qc"} << QStringList{};
    QTest::newRow("strike") << 5 << QStringList{"\\strike"} << QStringList{};
}

void TstTextFormatting::storedAsRtf()
{
    QFETCH(int, command);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    FakeLock lock;
    TextFieldElement field;
    field.loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 first line\\par second}");
    field.setZoomPercent(150);
    select(field, 0, 5);
    switch (command) {
    case 0:
        toggleBullets(&field);
        break;
    case 1:
        indentParagraphs(&field);
        break;
    case 2:
        stepFontSize(&field, 1);
        break;
    case 3:
        applyTextColor(&field, QColor(0, 0, 128), lock.function());
        break;
    case 4:
        setParagraphAlignment(&field, Qt::AlignHCenter);
        break;
    case 5:
        toggleCharacterStyle(&field, CharacterStyle::StrikeOut);
        break;
    }
    const QString rtf = QString::fromLatin1(field.saveRtf());
    for (const QString &word : present)
        QVERIFY2(rtf.contains(word), qPrintable(word + " in " + rtf));
    for (const QString &word : absent)
        QVERIFY2(!rtf.contains(word), qPrintable(word + " in " + rtf));
}

void TstTextFormatting::changeTest_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("fonts");
    QTest::addColumn<bool>("starting");
    QTest::addColumn<bool>("changedBefore");
    QTest::addColumn<bool>("lockAnswer");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("lockCalls");
    QTest::addColumn<bool>("fullMessage");
    const int ignored = int(ChangeTestResult::Ignored), kept = int(ChangeTestResult::Kept),
              refused = int(ChangeTestResult::Refused);
    QTest::newRow("loading") << true << false << false << false << true << 0 << ignored << 0 << false;
    QTest::newRow("applying fonts") << false << true << false << false << true << 0 << ignored << 0 << false;
    QTest::newRow("starting") << false << false << true << false << true << 0 << ignored << 0 << false;
    QTest::newRow("first change locks") << false << false << false << false << true << 0 << kept << 1 << false;
    QTest::newRow("later change no lock") << false << false << false << true << true << 0 << kept << 0 << false;
    QTest::newRow("locked elsewhere") << false << false << false << false << false << 0 << refused << 1 << false;
    QTest::newRow("below maximum") << false << false << false << true << true << 6 << kept << 0 << false;
    QTest::newRow("at maximum") << false << false << false << true << true << 5 << kept << 0 << true;
    QTest::newRow("full when ignored") << true << false << false << true << true << 5 << ignored << 0 << false;
}

void TstTextFormatting::changeTest()
{
    QFETCH(bool, loading);
    QFETCH(bool, fonts);
    QFETCH(bool, starting);
    QFETCH(bool, changedBefore);
    QFETCH(bool, lockAnswer);
    QFETCH(int, maximum);
    QFETCH(int, result);
    QFETCH(int, lockCalls);
    QFETCH(bool, fullMessage);
    lc::messages::Recorder recorder;
    FakeLock lock{lockAnswer};
    QTextEdit field;
    field.setPlainText(QStringLiteral("12345"));
    ChangeTestState state{loading, fonts, starting, changedBefore, false};
    QCOMPARE(int(ctlOnChangeSaveTest(&field, state, lock.function(), maximum)), result);
    QCOMPARE(lock.calls, lockCalls);
    QCOMPARE(state.categoryChanged, changedBefore || (result == int(ChangeTestResult::Kept)));
    const QStringList expected = fullMessage ? QStringList{kTextFieldFullMessage.toString()} : QStringList{};
    QCOMPARE(recorder.texts(lc::messages::Recorder::Kind::Error), expected);

    // The elements' own limits: a text field's is 2147483645, a line's none.
    QCOMPARE(maximumLengthOf(&field), 2147483645);
    QLineEdit line;
    QCOMPARE(maximumLengthOf(&line), 0);
}

void TstTextFormatting::changeTestExceptionShownOnce()
{
    lc::messages::Recorder recorder;
    QTextEdit field;
    ChangeTestState state;
    const LockFunction throwing = []() -> bool { throw std::runtime_error("riched"); };
    ctlOnChangeSaveTest(&field, state, throwing);
    ctlOnChangeSaveTest(&field, state, throwing);
    QVERIFY(state.textExceptionShown);
    QCOMPARE(recorder.texts(lc::messages::Recorder::Kind::Error), QStringList{kTextExceptionMessage.toString()});
}

void TstTextFormatting::saveButton()
{
    SaveButtonState button;
    QVERIFY(!button.isVisible());
    button.displaySaveButton();
    QVERIFY(button.isVisible());
    QCOMPARE(button.caption(), QStringLiteral("Save"));
    button.hideSaveButton();
    QVERIFY(button.isVisible());
    QCOMPARE(button.caption(), QStringLiteral("Saving"));
    QVERIFY(button.timerRunning());
    QCOMPARE(SaveButtonState::kSavingMilliseconds, 700);
    // Typing again before the timer fires: "Save" again, and the timer is stopped.
    button.displaySaveButton();
    QVERIFY(!button.timerRunning());
    QCOMPARE(button.caption(), QStringLiteral("Save"));
    button.hideSaveButton();
    button.tmrHideSavingImageOnTimer();
    QVERIFY(!button.isVisible());
    QCOMPARE(button.caption(), QStringLiteral("Save"));
    QVERIFY(!button.timerRunning());
}

QTEST_MAIN(TstTextFormatting)
#include "tst_textformatting.moc"
