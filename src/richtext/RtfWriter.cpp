// RTF writer in the style the Windows rich-edit control streams out: one font table and colour
// table, properties as changes between runs (no nested groups except fields, list markers and
// pictures), every paragraph ended by \par. The output is 7-bit ASCII; line breaks are placed
// only before a control word, a group or inside picture hex, and '<' and '>' are always escaped,
// so the category file can never mistake a line of it for one of its own tag lines.
#include "richtext/RichText.h"
#include "richtext/RtfShared.h"

#include "base/Cp1252.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>

#include <cmath>

namespace lc::richtext {
namespace {

// breakIfLong starts a new line once the current one passes this many bytes; the check runs only
// before a control word, group, control symbol or hex byte, so a long run of plain ASCII text can
// carry a line past it.
constexpr qsizetype LineSoftLimit = 200;
// Picture data is written as hex, HexPerLine digits per line, so each line holds HexPerLine / 2
// bytes of the picture.
constexpr int HexPerLine = 128;

// The character properties as written: font is an index into fonts_, halfPoints is the \fs value,
// fg and bg are colour table indexes where 0 means automatic, and vAlign is 0 normal, 1
// superscript, 2 subscript. Writer::cur_ starts with font and halfPoints at -1, so the first
// applyChar always writes \f and \fs.
struct CharOut {
    int font = -1;
    int halfPoints = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool protect = false;
    int fg = 0;
    int bg = 0;
    int vAlign = 0;
};

// The paragraph properties behind one \pard: align is 0 left, 1 centre, 2 right, 3 justified, and
// the distances are in twips. writeBlock compares two of these with == to decide whether a
// paragraph needs a new \pard.
struct ParaOut {
    int align = 0;
    int li = 0, fi = 0, ri = 0, sb = 0, sa = 0;
    int sl = 0;
    bool slMult = false;
    int listStyle = 0; // 0: no list
    bool operator==(const ParaOut &) const = default;
};

int toTwips(qreal units)
{
    // Rounds to the nearest twip rather than truncating.
    return int(std::lround(units * TwipsPerUnit));
}

// A family as the font table can hold it: no ';' (it ends the name), no control characters, no
// blanks at the ends (readers trim them), no longer than the reader keeps a name.
QString cleanFamily(QString family)
{
    // Braces and backslashes are removed as well, so no escape is ever written inside a font name:
    // " Times;New " becomes "TimesNew".
    family.removeIf([](QChar c) { return c == u';' || c.unicode() < 0x20 || c == u'{' || c == u'}' || c == u'\\'; });
    family = family.trimmed();
    // Trimmed again because the cut can leave a blank at the end.
    if (family.size() > rtf::MaxFontNameLength)
        family = family.left(rtf::MaxFontNameLength).trimmed();
    return family;
}

QString familyOf(const QTextCharFormat &f)
{
    // The FontFamilies list takes precedence over the single FontFamily property, and only its
    // first entry is used; an empty result makes charOut fall back to the default family.
    if (f.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
        if (!families.isEmpty())
            return cleanFamily(families.first());
    }
    if (f.hasProperty(QTextFormat::FontFamily))
        return cleanFamily(f.property(QTextFormat::FontFamily).toString());
    return {};
}

bool brushSet(const QTextFormat &f, int property)
{
    // A brush that is present but has NoBrush counts as unset, so the colour stays 0 (automatic).
    return f.hasProperty(property) && f.brushProperty(property).style() != Qt::NoBrush;
}

bool isBulletStyle(int style)
{
    // These three styles are written as Symbol-font bullets; every other list style is written as
    // a numbered list.
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
           || style == QTextListFormat::ListSquare;
}

// Builds the RTF in out_. write() first collects fonts and colours, then writes the body, then
// writes the header in front of it. needDelim_ records that the last token was a control word, so
// the next plain character must be preceded by a space.
class Writer
{
public:
    Writer(const QTextDocument &doc, double fontScale)
        : doc_(doc)
        , fontScale_(fontScale)
    {
        QString defFamily = cleanFamily(doc.defaultFont().family());
        // After cleaning, an empty family falls back to Arial. A default size that is not positive
        // gives 24 half-points.
        if (defFamily.isEmpty())
            defFamily = QStringLiteral("Arial");
        defaultFamily_ = defFamily;
        const qreal pt = doc.defaultFont().pointSizeF();
        defaultHalfPoints_ = pt > 0 ? int(std::lround(pt * 2)) : 24;
        // Registering the default family first makes it font 0. The header's \deff0 and the
        // numbered list markers' \f0 both rely on this.
        fontIndex(defaultFamily_);
    }

    QByteArray write();

private:
    const QTextDocument &doc_;
    const double fontScale_;
    QByteArray out_;
    // Offset in out_ where the current line begins; breakIfLong measures from here.
    qsizetype lineStart_ = 0;
    bool needDelim_ = false;
    QString defaultFamily_;
    int defaultHalfPoints_ = 24;
    QStringList fonts_;
    QHash<QString, int> fontIndex_;
    int symbolFont_ = -1;
    QList<QRgb> colors_;
    QHash<QRgb, int> colorIndex_;
    CharOut cur_;
    QHash<int, CharOut> formatCache_;
    // Field state: the HYPERLINK target of the open field, and cur_ as it was before the field
    // opened.
    bool inField_ = false;
    QString fieldHref_;
    CharOut beforeField_;

    int fontIndex(const QString &family)
    {
        // Indexes follow insertion order, and a repeated family returns its first index.
        const auto it = fontIndex_.constFind(family);
        if (it != fontIndex_.cend())
            return *it;
        fonts_.append(family);
        fontIndex_.insert(family, int(fonts_.size()) - 1);
        return int(fonts_.size()) - 1;
    }

    int colorIndex(const QColor &c)
    {
        // Alpha is forced to opaque, so colours that differ only in alpha share one entry.
        const QRgb rgb = c.rgb() | 0xff000000u;
        const auto it = colorIndex_.constFind(rgb);
        if (it != colorIndex_.cend())
            return *it;
        colors_.append(rgb);
        // The first colour added gets index 1, because the table starts with an empty automatic
        // entry.
        colorIndex_.insert(rgb, int(colors_.size())); // index 0 is the automatic colour
        return int(colors_.size());
    }

    // Formats are shared by index in the document; each is looked at once.
    CharOut charOut(int formatIndex, const QTextCharFormat &f)
    {
        // Keyed by the document's format index, so write()'s first pass fills the cache and the
        // body pass reuses its results.
        const auto it = formatCache_.constFind(formatIndex);
        if (it != formatCache_.cend())
            return *it;
        const CharOut c = charOut(f);
        formatCache_.insert(formatIndex, c);
        return c;
    }

    CharOut charOut(const QTextCharFormat &f)
    {
        CharOut c;
        const QString family = familyOf(f);
        c.font = fontIndex(family.isEmpty() ? defaultFamily_ : family);
        // Point size times fontScale times 2, rounded and clamped to 1..3276: 10.5 pt at scale 2
        // gives 42. A missing or non-positive size takes the default, which fontScale does not
        // change.
        c.halfPoints = f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0
                           ? std::clamp(int(std::lround(f.fontPointSize() * fontScale_ * 2)), 1, 3276)
                           : defaultHalfPoints_;
        // Any weight from DemiBold upwards is written as bold.
        c.bold = f.fontWeight() >= QFont::DemiBold;
        c.italic = f.fontItalic();
        c.underline = f.fontUnderline();
        c.strike = f.fontStrikeOut();
        c.hidden = f.boolProperty(HiddenProperty);
        c.protect = f.boolProperty(ProtectedProperty);
        c.fg = brushSet(f, QTextFormat::ForegroundBrush) ? colorIndex(f.foreground().color()) : 0;
        c.bg = brushSet(f, QTextFormat::BackgroundBrush) ? colorIndex(f.background().color()) : 0;
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            c.vAlign = 1;
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            c.vAlign = 2;
        return c;
    }

    void breakIfLong()
    {
        // Only checked before a token is added, so the token itself may push the line past the
        // limit.
        if (out_.size() - lineStart_ > LineSoftLimit)
            newline();
    }

    void newline()
    {
        out_ += "\r\n";
        lineStart_ = out_.size();
    }

    void word(const char *w)
    {
        // Setting needDelim_ keeps following text from merging into the word: \b followed by "old"
        // must become "\b old", not "\bold".
        breakIfLong();
        out_ += '\\';
        out_ += w;
        needDelim_ = true;
    }

    void word(const char *w, int value)
    {
        word(w);
        // The number follows the name directly, e.g. \fs24; needDelim_ stays set from word().
        out_ += QByteArray::number(value);
    }

    void open()
    {
        breakIfLong();
        out_ += '{';
        // A brace ends any control word before it, so no space is needed after it.
        needDelim_ = false;
    }

    void close()
    {
        out_ += '}';
        needDelim_ = false;
    }

    void symbol(const char *s)
    {
        breakIfLong();
        out_ += s;
        needDelim_ = false;
    }

    void hexByte(uchar b)
    {
        static const char digits[] = "0123456789abcdef";
        breakIfLong();
        out_ += "\\'";
        out_ += digits[b >> 4];
        out_ += digits[b & 15];
        needDelim_ = false;
    }

    void plain(char c)
    {
        // The space here is consumed by readers as the end of the control word and never becomes
        // text.
        if (needDelim_) {
            out_ += ' ';
            needDelim_ = false;
        }
        out_ += c;
    }

    static bool isPlainAscii(char16_t c)
    {
        // Printable ASCII that can be copied as is. ';' is excluded only so that text() can drop
        // it from font names.
        return c >= 0x20 && c < 0x7f && c != u'\\' && c != u'{' && c != u'}' && c != u'<' && c != u'>' && c != u';';
    }

    void text(QStringView s, bool fontName = false)
    {
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t c = s[i].unicode();
            if (isPlainAscii(c)) {
                // the common case: a run that needs no escaping
                qsizetype end = i + 1;
                while (end < s.size() && isPlainAscii(s[end].unicode()))
                    ++end;
                if (needDelim_) {
                    out_ += ' ';
                    needDelim_ = false;
                }
                // The whole run is copied at once; setting i to end - 1 makes the loop's ++i
                // continue at the first character after the run.
                const qsizetype at = out_.size();
                out_.resize(at + (end - i));
                char *dst = out_.data() + at;
                for (qsizetype k = i; k < end; ++k)
                    *dst++ = char(s[k].unicode());
                i = end - 1;
                continue;
            }
            if (c >= 0x20 && c < 0x7f) {
                switch (c) {
                case u'\\':
                    symbol("\\\\");
                    break;
                case u'{':
                    symbol("\\{");
                    break;
                case u'}':
                    symbol("\\}");
                    break;
                // Written as hex escapes so that no output line can contain a tag character.
                case u'<':
                case u'>':
                    hexByte(uchar(c));
                    break;
                case u';':
                    // In a font name, ';' would end the table entry, so it is dropped.
                    if (!fontName)
                        plain(';');
                    break;
                default:
                    plain(char(c));
                    break;
                }
                continue;
            }
            // In font names the switch falls through to its default branch, so tabs are dropped by
            // the control-character check and the other special characters are encoded like
            // ordinary text.
            switch (fontName ? char16_t(0) : c) {
            case u'\t':
                word("tab");
                continue;
            case 0x2028:
                word("line");
                continue;
            case 0x00A0:
                symbol("\\~");
                continue;
            case 0x00AD:
                symbol("\\-");
                continue;
            case 0x2011:
                symbol("\\_");
                continue;
            case 0xFFFC:
            // The object character is dropped because writeBlock writes pictures itself; U+2029 is
            // dropped because paragraphs end with \par.
            case 0x2029:
                continue;
            default:
                break;
            }
            if (c < 0x20)
                continue;
            const int b = lc::cp1252::byteFor(c);
            if (b >= 0x7f) {
                hexByte(uchar(b));
                continue;
            }
            word("u", int(qint16(c)));
            out_ += '?';
            needDelim_ = false;
        }
    }

    void applyChar(const CharOut &c)
    {
        // Only properties that differ from cur_ are written; going from bold to plain writes \b0
        // and nothing else.
        if (c.font != cur_.font)
            word("f", c.font);
        if (c.halfPoints != cur_.halfPoints)
            word("fs", c.halfPoints);
        if (c.bold != cur_.bold)
            c.bold ? word("b") : word("b", 0);
        if (c.italic != cur_.italic)
            c.italic ? word("i") : word("i", 0);
        if (c.underline != cur_.underline)
            c.underline ? word("ul") : word("ulnone");
        if (c.strike != cur_.strike)
            c.strike ? word("strike") : word("strike", 0);
        if (c.hidden != cur_.hidden)
            c.hidden ? word("v") : word("v", 0);
        if (c.protect != cur_.protect)
            c.protect ? word("protect") : word("protect", 0);
        if (c.fg != cur_.fg)
            word("cf", c.fg);
        if (c.bg != cur_.bg)
            word("highlight", c.bg);
        if (c.vAlign != cur_.vAlign)
            c.vAlign == 1 ? word("super") : c.vAlign == 2 ? word("sub") : word("nosupersub");
        cur_ = c;
    }

    ParaOut paraOut(const QTextBlock &block)
    {
        const QTextBlockFormat f = block.blockFormat();
        ParaOut p;
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        // Centre is tested first and then justify; right alignment counts only when left is not
        // also set.
        if (a & Qt::AlignHCenter)
            p.align = 1;
        else if (a & Qt::AlignJustify)
            p.align = 3;
        else if ((a & Qt::AlignRight) && !(a & Qt::AlignLeft))
            p.align = 2;
        p.li = toTwips(f.leftMargin());
        p.fi = toTwips(f.textIndent());
        p.ri = toTwips(f.rightMargin());
        p.sb = toTwips(f.topMargin());
        p.sa = toTwips(f.bottomMargin());
        switch (f.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // A proportional height of 100% is the normal spacing and is left out; 150 becomes
            // \sl360\slmult1.
            if (f.lineHeight() > 0 && std::lround(f.lineHeight()) != 100) {
                p.sl = int(std::lround(f.lineHeight() * 240 / 100));
                p.slMult = true;
            }
            break;
        case QTextBlockFormat::MinimumHeight:
            p.sl = toTwips(f.lineHeight());
            break;
        case QTextBlockFormat::FixedHeight:
            // A negative \sl marks an exact line height, while a positive one is a minimum.
            p.sl = -toTwips(f.lineHeight());
            break;
        default:
            break;
        }
        if (const QTextList *list = block.textList())
            p.listStyle = list->format().style();
        return p;
    }

    void writePara(const ParaOut &p)
    {
        // \pard resets all paragraph properties, so only those that are not zero need to follow.
        word("pard");
        if (p.align == 1)
            word("qc");
        else if (p.align == 2)
            word("qr");
        else if (p.align == 3)
            word("qj");
        if (p.fi)
            word("fi", p.fi);
        if (p.li)
            word("li", p.li);
        if (p.ri)
            word("ri", p.ri);
        if (p.sb)
            word("sb", p.sb);
        if (p.sa)
            word("sa", p.sa);
        if (p.sl) {
            word("sl", p.sl);
            word("slmult", p.slMult ? 1 : 0);
        }
    }

    // {\pntext ...\tab} holds the visible marker text. The {\*\pn ...} definition is added only
    // when withDefinition is set, which writeBlock passes when a new \pard was written. Bullets
    // use symbolFont_, which write() has set because it found a bullet list.
    void writeListMarker(const QTextBlock &block, const ParaOut &p, bool withDefinition)
    {
        const bool bullet = isBulletStyle(p.listStyle);
        open();
        word("pntext");
        if (bullet) {
            word("f", symbolFont_);
            hexByte(0xB7);
        } else {
            word("f", 0);
            text(block.textList()->itemText(block));
        }
        word("tab");
        close();
        if (!withDefinition)
            return;
        open();
        symbol("\\*");
        word("pn");
        if (bullet) {
            word("pnlvlblt");
            word("pnf", symbolFont_);
            word("pnindent", 0);
            open();
            word("pntxtb");
            hexByte(0xB7);
            close();
        } else {
            word("pnlvlbody");
            word("pnf", 0);
            word("pnindent", 0);
            word("pnstart", 1);
            switch (p.listStyle) {
            case QTextListFormat::ListLowerAlpha:
                word("pnlcltr");
                break;
            case QTextListFormat::ListUpperAlpha:
                word("pnucltr");
                break;
            case QTextListFormat::ListLowerRoman:
                word("pnlcrm");
                break;
            case QTextListFormat::ListUpperRoman:
                word("pnucrm");
                break;
            default:
                word("pndec");
                break;
            }
            // The text after each number: "1.", "2.", and so on.
            open();
            word("pntxta");
            plain('.');
            close();
        }
        close();
    }

    // Writes {\field{\*\fldinst{HYPERLINK "target"}}{\fldrslt{ and leaves the last two groups open
    // for the link's runs. Backslashes and quotes are first escaped for the quoted argument;
    // text() then escapes each backslash again for RTF.
    void openField(const QString &href)
    {
        beforeField_ = cur_;
        inField_ = true;
        fieldHref_ = href;
        open();
        word("field");
        open();
        symbol("\\*");
        word("fldinst");
        open();
        for (char c : QByteArrayView("HYPERLINK \""))
            plain(c);
        QString escaped = href;
        escaped.replace(u'\\', QStringLiteral("\\\\"));
        escaped.replace(u'"', QStringLiteral("\\\""));
        text(escaped);
        plain('"');
        close();
        close();
        open();
        word("fldrslt");
        open();
    }

    void closeField()
    {
        // Three braces close the inner result group, the \fldrslt group and the \field group. cur_
        // is then restored, because readers drop properties set inside a group when that group
        // closes.
        if (!inField_)
            return;
        close();
        close();
        close();
        inField_ = false;
        cur_ = beforeField_;
    }

    void writePicture(const QTextImageFormat &f);
    void writeBlock(const QTextBlock &block, ParaOut &last, bool &first);
};

void Writer::writePicture(const QTextImageFormat &f)
{
    static const QRegularExpression kindPattern(QStringLiteral("^[a-z]+[0-9]*$"));
    static const QRegularExpression sizePattern(QStringLiteral("^(\\\\[a-z]+-?[0-9]+)*$"));
    QByteArray data = f.property(PictureDataProperty).toByteArray();
    QString kind = f.property(PictureKindProperty).toString();
    const QString sizeWords = f.property(PictureSizeProperty).toString();
    // With no stored data, or a kind that is not a lowercase word with optional digits, the kind
    // is cleared and the picture is re-encoded as PNG from the document's image resource; if that
    // fails, nothing is written.
    if (data.isEmpty() || !kindPattern.match(kind).hasMatch())
        kind.clear();
    const bool showable = kind == u"pngblip" || kind == u"jpegblip";
    QImage img;
    if (kind.isEmpty() || showable) {
        const QVariant res = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
        if (res.userType() == QMetaType::QImage)
            img = res.value<QImage>();
        else if (res.userType() == QMetaType::QPixmap)
            img = res.value<QPixmap>().toImage();
        else if (res.userType() == QMetaType::QByteArray)
            img = QImage::fromData(res.toByteArray());
        if (kind.isEmpty()) {
            if (img.isNull())
                return; // nothing that could be written
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            if (!writer.write(img))
                return;
            kind = QStringLiteral("pngblip");
        }
    }
    open();
    word("pict");
    // For PNG and JPEG data, \picw and \pich hold the size in pixels; the goal size comes from the
    // format's width and height, or from the pixels when those are unset.
    if (showable || kind == u"pngblip") {
        const int w = img.isNull() ? 0 : img.width();
        const int h = img.isNull() ? 0 : img.height();
        const qreal dw = f.width() > 0 ? f.width() : w;
        const qreal dh = f.height() > 0 ? f.height() : h;
        word("picw", w);
        word("pich", h);
        word("picwgoal", toTwips(dw));
        word("pichgoal", toTwips(dh));
    } else if (sizePattern.match(sizeWords).hasMatch()) {
        breakIfLong();
        out_ += sizeWords.toLatin1();
        needDelim_ = true;
    }
    word(kind.toLatin1().constData());
    static const char digits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < data.size(); ++i) {
        // The newline before byte 0 puts the hex data on its own line after the kind word.
        if (i % (HexPerLine / 2) == 0)
            newline();
        const uchar b = uchar(data[i]);
        out_ += digits[b >> 4];
        out_ += digits[b & 15];
    }
    needDelim_ = false;
    close();
}

void Writer::writeBlock(const QTextBlock &block, ParaOut &last, bool &first)
{
    const ParaOut p = paraOut(block);
    // Consecutive paragraphs with equal ParaOut share one \pard; the first paragraph always gets
    // one, without a newline in front.
    const bool newPara = first || !(p == last);
    if (newPara) {
        if (!first)
            newline();
        writePara(p);
    }
    // Every list item gets its marker text, but only the item that opened a new \pard gets the \pn
    // definition.
    if (p.listStyle)
        writeListMarker(block, p, newPara);
    first = false;
    last = p;

    bool empty = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid())
            continue;
        const QTextCharFormat f = frag.charFormat();
        const QString t = frag.text();
        empty = false;
        // Runs are one field while the target as written is the same: the reader makes every
        // run of one field a link to that target, so two fields with one target would come back
        // as one.
        const QString href = f.isAnchor() && !f.isImageFormat() ? rtf::storedLinkTarget(f.anchorHref()) : QString();
        const bool link = !href.isEmpty();
        // The field closes when the link ends or its stored target changes, and reopens for the
        // new target.
        if (inField_ && (!link || href != fieldHref_))
            closeField();
        if (link && !inField_)
            openField(href);
        if (f.isImageFormat()) {
            // A picture keeps the current character properties except protection. Each object
            // character in the fragment writes the picture once; no other text of the fragment is
            // written.
            CharOut c = cur_;
            c.protect = f.boolProperty(ProtectedProperty);
            applyChar(c);
            for (QChar ch : t)
                if (ch.unicode() == 0xFFFC)
                    writePicture(f.toImageFormat());
            continue;
        }
        applyChar(charOut(frag.charFormatIndex(), f));
        text(t);
    }
    // Fields are closed at the end of each paragraph, so they never span a \par.
    closeField();
    if (empty)
        applyChar(charOut(block.charFormat()));
    newline();
    word("par");
}

QByteArray Writer::write()
{
    // Fonts and colours first, so the tables precede the text.
    bool bullets = false;
    // Every font and colour is registered before the body is written, so the tables that precede
    // the text are complete.
    for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next()) {
        if (b.textList() && isBulletStyle(b.textList()->format().style()))
            bullets = true;
        charOut(b.charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid())
                charOut(it.fragment().charFormatIndex(), it.fragment().charFormat());
    }
    if (bullets) {
        // Symbol is added after all other fonts, so it never takes index 0.
        symbolFont_ = int(fonts_.size());
        fonts_.append(QStringLiteral("Symbol"));
    }

    QByteArray body;
    {
        // The body is written into out_ and then swapped into body, leaving out_ empty for the
        // header.
        out_.clear();
        lineStart_ = 0;
        needDelim_ = false;
        ParaOut last;
        bool first = true;
        for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next())
            writeBlock(b, last, first);
        body.swap(out_);
    }

    out_.clear();
    lineStart_ = 0;
    // The header ends in a control word, hence needDelim_ is set; \deff0 names the font registered
    // first by the constructor.
    out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat";
    needDelim_ = true;
    open();
    word("fonttbl");
    for (int i = 0; i < fonts_.size(); ++i) {
        open();
        word("f", i);
        word("fnil");
        // fcharset 2 marks the Symbol font as a symbol font; all other fonts are written as ANSI.
        word("fcharset", i == symbolFont_ ? 2 : 0);
        text(fonts_[i], true);
        out_ += ';';
        close();
    }
    close();
    if (!colors_.isEmpty()) {
        newline();
        open();
        word("colortbl");
        // The empty first entry is colour index 0, the automatic colour; the space separates it
        // from \colortbl.
        out_ += " ;";
        for (QRgb c : colors_) {
            word("red", qRed(c));
            word("green", qGreen(c));
            word("blue", qBlue(c));
            out_ += ';';
        }
        close();
    }
    newline();
    word("viewkind4");
    word("uc", 1);
    // The body starts with \pard; re-base its line starts on the header.
    out_ += body;
    newline();
    // Closes the group opened by {\rtf1 and ends the output with a line break.
    out_ += "}\r\n";
    return out_;
}

} // namespace

QByteArray writeRtf(const QTextDocument &document, double fontScale)
{
    // A fresh Writer for every call, so tables and caches are never shared between documents.
    Writer writer(document, fontScale);
    return writer.write();
}

} // namespace lc::richtext
