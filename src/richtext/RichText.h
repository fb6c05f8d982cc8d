#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTextFormat>

class QTextBlockFormat;
class QTextDocument;

// The rich text of a text field lives in a QTextDocument while the program runs and as RTF in
// the category file. This layer converts between the two and offers the few text-level services
// the text fields need (emptiness, link recognition, paragraph indents, protected text).
//
// How the RTF model maps onto QTextDocument (the field widget must use the same conventions):
// - Characters: font family (first of fontFamilies), point size, bold (weight >= DemiBold),
//   italic, underline, strike-out, foreground colour (absent = automatic text colour),
//   background colour (RTF \highlight / \cb; absent = none), superscript/subscript (vertical
//   alignment), hyperlinks as anchor + anchorHref, and the user properties below. The reader
//   gives every run an explicit family and size, as the Windows control keeps them; a run
//   without them is written with the document's default font and comes back with it explicit.
// - Paragraphs: alignment (left, centre, right, justify); leftMargin = RTF \li, textIndent = RTF
//   \fi (first line relative to leftMargin), rightMargin = \ri, topMargin = \sb,
//   bottomMargin = \sa, all in document units of 1/96 inch (1 unit = 15 twips, which is what a
//   QTextEdit paints at 96 dpi); \sl as lineHeight (proportional, minimum or fixed).
// - Bullets and numbering: the paragraph belongs to a QTextList whose style is ListDisc for
//   bullets or one of the numbering styles. Adjacent list paragraphs of one style form one list.
// - Line break inside a paragraph (\line): U+2028. Tab: U+0009. Non-breaking space: U+00A0.
// - Pictures: an image character (QTextImageFormat) whose name is a document image resource
//   holding a QImage (a QPixmap or encoded bytes are accepted too); width/height are set only
//   where the picture is not shown at its natural size. Pictures read from RTF in a form other
//   than PNG (JPEG, metafiles, undecodable data) carry their original bytes and are written back
//   unchanged; what this program cannot show (metafiles) is shown as a placeholder image.
namespace lc::richtext {

// Protected text (RTF \protect): bool true on a QTextCharFormat; absent means not protected.
inline constexpr int ProtectedProperty = QTextFormat::UserProperty + 0x4c01;
// Hidden text (RTF \v): bool true; kept so that it is written back, shown like other text.
inline constexpr int HiddenProperty = QTextFormat::UserProperty + 0x4c02;
// On a QTextImageFormat read from RTF: the picture's original bytes (QByteArray), the RTF word
// that names their format (QString, e.g. "pngblip", "wmetafile8", "emfblip") and the original
// size words (QString, e.g. "\picw2117\pich1323\picwgoal1200\pichgoal750").
inline constexpr int PictureDataProperty = QTextFormat::UserProperty + 0x4c03;
inline constexpr int PictureKindProperty = QTextFormat::UserProperty + 0x4c04;
inline constexpr int PictureSizeProperty = QTextFormat::UserProperty + 0x4c05;

// Twips (1/20 point) per document unit of paragraph lengths.
inline constexpr double TwipsPerUnit = 15.0;

struct ReadResult {
    bool ok = false;        // the input was RTF (began with "{\rtf", maybe after junk)
    bool malformed = false; // unbalanced groups, truncation or limits hit; text read as far as possible
    int pictures = 0;       // pictures placed in the document
    int placeholders = 0;   // of them, shown as a placeholder (metafiles and undecodable data)
};

// Replaces the content of document by the RTF in bytes. Input without an RTF header ("{\rtf")
// is loaded as plain text in Windows-1252 (ok = false). Never throws; hostile input is
// bounded (group depth, picture sizes, \bin lengths) and read as far as it makes sense.
// fontScale multiplies every font size read (a text field's zoom), which costs nothing here
// and spares changing the formats of the finished document.
ReadResult readRtf(QByteArrayView bytes, QTextDocument *document, double fontScale = 1.0);

// The document as compact RTF for the category file: pure ASCII, ends with CR LF, no NUL, and no
// '<' anywhere, so no line of it can equal one of the file's tag lines. Every line starts with
// '{', '}', '\' or a hexadecimal digit of picture data. Unlike the Windows control's stream it
// has no terminating NUL byte, so a writer must not step back over one.
// fontScale multiplies the font sizes of the runs as they are written (undoing a field's zoom
// without copying the document).
QByteArray writeRtf(const QTextDocument &document, double fontScale = 1.0);

// The text with paragraph ends and line breaks as '\n', images as U+FFFC, NBSP kept.
QString plainText(const QTextDocument &document);

// `checkIfTextFieldIsEmpty`: the text trimmed of characters up to code 32 (paragraph ends and
// line breaks count as such) is empty and the document holds no embedded objects.
bool checkIfTextFieldIsEmpty(const QTextDocument &document);

// True if the document holds a picture or any other object character.
bool holdsEmbeddedObjects(const QTextDocument &document);

// Web addresses in plain text, as the text fields show them as links: words beginning with
// "www.", "http://", "https://", "ftp://", "ftp." or "news:" (letter case ignored). A link ends at
// white space or a character that cannot be part of an address; trailing punctuation is left out.
struct LinkRange {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const LinkRange &, const LinkRange &) = default;
};
QList<LinkRange> findLinks(QStringView text);

// The link that covers position in text, or an empty range.
LinkRange linkAt(QStringView text, qsizetype position);

// Paragraph indents as the formatting commands count them, in twips (20 per point):
// firstTwips is where the first line starts, leftTwips where the following lines start relative
// to the first line, rightTwips the right indent. In RTF terms \li = first + left and \fi = -left,
// so a paragraph read from the file gives back the twips it was written with.
struct ParagraphIndents {
    int firstTwips = 0;
    int leftTwips = 0;
    int rightTwips = 0;
    friend bool operator==(const ParagraphIndents &, const ParagraphIndents &) = default;
};
ParagraphIndents paragraphIndents(const QTextBlockFormat &format);
void setParagraphIndents(QTextBlockFormat &format, const ParagraphIndents &indents);

// Protected text may be edited; an edit that touches protected text lifts the protection from the
// whole field. liftProtection removes the protected property everywhere (empty paragraphs'
// marks included) and returns whether it found any.
bool liftProtection(QTextDocument *document);

} // namespace lc::richtext
