// RTF 1.x reader into a QTextDocument. One pass over the bytes with an explicit group stack (no
// recursion), so hostile nesting costs memory only up to MaxDepth groups. Character and
// paragraph properties live in the group state, as RTF scopes them; text is collected as bytes
// of the current code page and decoded in runs, so double-byte pairs split over \'hh escapes
// (and a trail byte written as a literal character) decode correctly.
#include "richtext/RichText.h"
#include "richtext/RtfShared.h"

#include "base/Cp1252.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace lc::richtext {
namespace {

using rtf::MaxDepth;
constexpr qsizetype MaxPictureBytes = 32 * 1024 * 1024;
constexpr qint64 MaxPicturePixels = 16 * 1024 * 1024;
constexpr int MaxPictureSide = 16384;
using rtf::MaxFonts;
constexpr int MaxColors = 16384;
using rtf::MaxFields;
constexpr int MaxTwips = 31680 * 4;                    // far beyond any page; keeps arithmetic sane
constexpr qint64 MaxDocumentPixels = 64 * 1024 * 1024; // all pictures of one document together
constexpr int PlaceholderSide = 32;

enum class Dest : quint8 { Text, Skip, FontTable, ColorTable, Pict, FieldInst, Pn, ListText };

struct CharState {
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool protect = false;
    int fg = 0;
    int bg = 0;
    int vAlign = 0; // 0 normal, 1 superscript, 2 subscript
    int link = -1;  // index into fields
    bool operator==(const CharState &) const = default;
};

struct ParaState {
    int align = 0; // 0 left, 1 centre, 2 right, 3 justify
    int fi = 0;
    int li = 0;
    int ri = 0;
    int sb = 0;
    int sa = 0;
    int sl = 0;
    bool slMult = false;
    bool inList = false;
    int listStyle = QTextListFormat::ListDisc;
    bool operator==(const ParaState &) const = default;
};

struct Group {
    CharState ch;
    ParaState para;
    Dest dest = Dest::Text;
    int uc = 1;
    int field = -1;             // the \field this group belongs to
    int owner = 0;              // for \pn and \listtext: the group whose paragraph they describe
    Dest uprOuter = Dest::Skip; // destination that \ud restores inside \upr
    bool startsPict = false;
    bool startsListText = false;
    bool startsField = false;
};

struct Font {
    QString name;
    int charset = -1;
    int cpg = 0;
    bool done = false;
};

struct Field {
    QByteArray inst;
    QString href;
    bool resultText = false;
};

struct Pict {
    QByteArray data;
    QString kind;
    QString sizeWords;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    int nibble = -1;
    bool tooBig = false;
    bool inText = false;
};

bool isDoubleByteCp(int cp)
{
    return cp == 932 || cp == 936 || cp == 949 || cp == 950;
}

bool isLeadByte(int cp, uchar b)
{
    if (cp == 932)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return b >= 0x81 && b <= 0xFE;
}

QByteArray decoderName(int cp)
{
    switch (cp) {
    case 932:
        return "windows-31j";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "windows-950";
    case 10000:
        return "macintosh";
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 852:
        return "IBM852";
    case 866:
        return "IBM866";
    case 20866:
        return "KOI8-R";
    case 65001:
        return "UTF-8";
    default:
        return "windows-" + QByteArray::number(cp);
    }
}

using rtf::hexValue;
using rtf::isHexDigit;

// The hyperlink target of a field instruction, or empty text when it is no HYPERLINK field.
QString hyperlinkTarget(const QString &inst)
{
    const QString s = inst.trimmed();
    if (!s.startsWith(u"HYPERLINK", Qt::CaseInsensitive))
        return {};
    QString url;
    QString anchor;
    qsizetype i = 9;
    bool expectAnchor = false;
    bool skipNext = false;
    while (i < s.size()) {
        while (i < s.size() && s.at(i).isSpace())
            ++i;
        if (i >= s.size())
            break;
        QString token;
        bool quoted = false;
        if (s.at(i) == u'"') {
            quoted = true;
            ++i;
            while (i < s.size() && s.at(i) != u'"') {
                if (s.at(i) == u'\\' && i + 1 < s.size() && (s.at(i + 1) == u'\\' || s.at(i + 1) == u'"'))
                    ++i;
                token += s.at(i);
                ++i;
            }
            ++i;
        } else {
            while (i < s.size() && !s.at(i).isSpace())
                token += s.at(i++);
        }
        if (!quoted && token.startsWith(u'\\')) {
            expectAnchor = token == u"\\l";
            skipNext = token == u"\\o" || token == u"\\t" || token == u"\\m";
            continue;
        }
        if (skipNext) {
            skipNext = false;
            continue;
        }
        if (expectAnchor) {
            anchor = token;
            expectAnchor = false;
        } else if (url.isEmpty()) {
            url = token;
        }
    }
    if (!anchor.isEmpty())
        url += u'#' + anchor;
    return rtf::storedLinkTarget(url);
}

// One small image stands for every picture that cannot be shown; the image format scales it.
QImage placeholderImage()
{
    const int w = PlaceholderSide;
    const int h = PlaceholderSide;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(232, 232, 232));
    for (int x = 0; x < w; ++x) {
        img.setPixel(x, 0, 0xff808080u);
        img.setPixel(x, h - 1, 0xff808080u);
    }
    for (int y = 0; y < h; ++y) {
        img.setPixel(0, y, 0xff808080u);
        img.setPixel(w - 1, y, 0xff808080u);
    }
    return img;
}

// Decodes within what is left of the document's pixel budget, so that small compressed data cannot
// make the reader allocate without bound.
QImage decodeImage(const QByteArray &data, const char *format, qint64 &pixelsLeft)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxPictureSide || size.height() > MaxPictureSide
        || qint64(size.width()) * size.height() > std::min(MaxPicturePixels, pixelsLeft))
        return {};
    QImage img;
    if (!reader.read(&img) || qint64(img.width()) * img.height() > pixelsLeft)
        return {};
    pixelsLeft -= qint64(img.width()) * img.height();
    return img;
}

quint32 le32(const QByteArray &d, int at)
{
    return quint32(uchar(d[at])) | quint32(uchar(d[at + 1])) << 8 | quint32(uchar(d[at + 2])) << 16
           | quint32(uchar(d[at + 3])) << 24;
}

// A device-independent bitmap is a BMP file without its 14-byte file header.
QImage decodeDib(const QByteArray &dib, qint64 &pixelsLeft)
{
    if (dib.size() < 40)
        return {};
    const quint32 headerSize = le32(dib, 0);
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    int bitCount = 24;
    quint32 colorsUsed = 0;
    quint32 compression = 0;
    if (headerSize >= 40) {
        bitCount = uchar(dib[14]) | uchar(dib[15]) << 8;
        compression = le32(dib, 16);
        colorsUsed = le32(dib, 32);
    }
    quint32 paletteBytes = 0;
    const quint32 colors = colorsUsed ? colorsUsed : (bitCount <= 8 ? 1u << bitCount : 0u);
    if (colors > 65536)
        return {};
    paletteBytes = colors * 4;
    if (headerSize == 40 && (compression == 3 || compression == 6))
        paletteBytes += compression == 3 ? 12 : 16;
    const quint32 offset = 14 + headerSize + paletteBytes;
    QByteArray file;
    file.reserve(dib.size() + 14);
    const quint32 total = quint32(dib.size()) + 14;
    const char header[14] = {'B', 'M', char(total),  char(total >> 8),  char(total >> 16),  char(total >> 24), 0, 0,
                             0,   0,   char(offset), char(offset >> 8), char(offset >> 16), char(offset >> 24)};
    file.append(header, 14);
    file.append(dib);
    return decodeImage(file, "bmp", pixelsLeft);
}

class Reader
{
public:
    Reader(QByteArrayView in, QTextDocument *doc, double fontScale)
        : in_(in)
        , doc_(doc)
        , cursor_(doc)
        , fontScale_(fontScale)
    {}

    ReadResult run(qsizetype start);

private:
    // input
    QByteArrayView in_;
    qsizetype pos_ = 0;

    // output
    QTextDocument *doc_;
    QTextCursor cursor_;
    ReadResult result_;

    // state
    std::vector<Group> groups_;
    int overflowDepth_ = 0;
    double fontScale_ = 1.0;
    int ansiCp_ = 1252;
    int deff_ = -1;
    QHash<int, Font> fonts_;
    int fontEntry_ = -1;
    QList<QColor> colors_;
    int red_ = -1, green_ = -1, blue_ = -1;
    std::vector<Field> fields_;
    std::unique_ptr<Pict> pict_;
    QByteArray listTextBytes_;
    int guessedListStyle_ = 0;
    bool star_ = false;
    int ucSkip_ = 0;

    // bytes waiting to be decoded, and decoded text waiting to be inserted
    QByteArray pending_;
    int pendingCp_ = 1252;
    bool leadOpen_ = false;
    QString run_;
    CharState runState_;
    Dest pendingDest_ = Dest::Text;
    QHash<int, QStringDecoder *> decoders_;
    std::vector<std::unique_ptr<QStringDecoder>> decoderStore_;

    // document building
    bool pendingBlock_ = false;
    bool blockHasContent_ = false;
    QTextList *list_ = nullptr;
    int listStyle_ = 0;
    int pictureCount_ = 0;
    // The formats made so far for the character states of this document: text usually
    // alternates between a handful of them (plain, bold, a colour, ...), and making a format
    // anew for every run cost more than inserting the run.
    std::vector<std::pair<CharState, QTextCharFormat>> formatCache_;
    bool finished_ = false;
    int footnotes_ = 0;
    qint64 pixelsLeft_ = MaxDocumentPixels;
    QImage placeholder_;

    Group &top() { return groups_.back(); }

    int currentCodePage()
    {
        const Group &g = top();
        int f = g.ch.font;
        if (g.dest == Dest::FontTable)
            f = fontEntry_;
        const auto it = fonts_.constFind(f < 0 ? deff_ : f);
        if (it == fonts_.cend())
            return ansiCp_;
        if (it->cpg > 0)
            return it->cpg;
        if (it->charset == 1 || it->charset < 0)
            return ansiCp_;
        return rtf::codePageForCharset(it->charset, ansiCp_);
    }

    QString decode(const QByteArray &bytes, int cp)
    {
        if (cp == 1252)
            return lc::cp1252::decode(bytes);
        if (cp == 42) {
            // Symbol fonts: the bytes are glyph numbers, which Windows shows at U+F000 + byte.
            QString s;
            s.reserve(bytes.size());
            for (char c : bytes)
                s += uchar(c) < 0x20 ? QChar(char16_t(uchar(c))) : QChar(char16_t(0xF000 + uchar(c)));
            return s;
        }
        QStringDecoder *d = decoders_.value(cp);
        if (!d) {
            auto owned = std::make_unique<QStringDecoder>(decoderName(cp).constData());
            if (!owned->isValid())
                owned = std::make_unique<QStringDecoder>("windows-1252");
            d = owned.get();
            decoderStore_.push_back(std::move(owned));
            decoders_.insert(cp, d);
        }
        d->resetState();
        QString s = d->decode(bytes);
        d->resetState();
        if (!d->isValid())
            return lc::cp1252::decode(bytes);
        return s;
    }

    void appendByte(char b) { appendBytes(&b, 1); }

    void appendBytes(const char *p, qsizetype n)
    {
        const int cp = currentCodePage();
        if (cp != pendingCp_ || top().dest != pendingDest_) {
            flushBytes();
            pendingCp_ = cp;
            pendingDest_ = top().dest;
        }
        pending_.append(p, n);
        if (isDoubleByteCp(cp)) {
            for (qsizetype i = 0; i < n; ++i) {
                if (leadOpen_)
                    leadOpen_ = false;
                else if (isLeadByte(cp, uchar(p[i])))
                    leadOpen_ = true;
            }
        }
    }

    void flushBytes()
    {
        leadOpen_ = false;
        if (pending_.isEmpty())
            return;
        const QByteArray bytes = pending_;
        pending_.clear();
        const Dest dest = pendingDest_;
        switch (dest) {
        case Dest::Text:
            appendText(decode(bytes, pendingCp_));
            break;
        case Dest::FontTable:
            fontText(bytes);
            break;
        case Dest::ColorTable:
            for (char c : bytes)
                if (c == ';')
                    commitColor();
            break;
        case Dest::FieldInst:
            appendText(decode(bytes, pendingCp_));
            break;
        case Dest::ListText:
            if (listTextBytes_.size() < 256)
                listTextBytes_ += bytes;
            break;
        default:
            break;
        }
    }

    void appendText(const QString &s)
    {
        if (top().dest == Dest::FieldInst && top().field >= 0) {
            if (fields_[top().field].inst.size() < 65536)
                fields_[top().field].inst += s.toUtf8();
            return;
        }
        if (s.isEmpty() || top().dest != Dest::Text)
            return;
        if (top().field >= 0)
            fields_[top().field].resultText = true;
        if (!run_.isEmpty() && !(runState_ == top().ch))
            flushRun();
        if (run_.isEmpty())
            runState_ = top().ch;
        // control characters have no place in the text; U+FFFC and U+2029 are reserved by the
        // document for objects and paragraph ends
        const auto dropped = [](QChar c) {
            const char16_t u = c.unicode();
            return (u < 0x20 && u != u'\t') || u == 0xFFFC || u == 0x2029;
        };
        if (std::none_of(s.cbegin(), s.cend(), dropped)) {
            run_ += s; // the usual case, without a copy character by character
            return;
        }
        for (QChar c : s) {
            if (!dropped(c))
                run_ += c;
        }
    }

    void appendChar(char16_t c)
    {
        flushBytes();
        if (top().dest == Dest::FontTable) {
            fontChar(c);
            return;
        }
        appendText(QString(QChar(c)));
    }

    QTextCharFormat charFormat(const CharState &s)
    {
        for (const auto &[state, format] : formatCache_)
            if (state == s)
                return format;
        QTextCharFormat f;
        const auto it = fonts_.constFind(s.font < 0 ? deff_ : s.font);
        if (it != fonts_.cend() && !it->name.isEmpty())
            f.setFontFamilies({it->name});
        f.setFontPointSize(s.halfPoints / 2.0 * fontScale_);
        if (s.bold)
            f.setFontWeight(QFont::Bold);
        if (s.italic)
            f.setFontItalic(true);
        if (s.underline)
            f.setFontUnderline(true);
        if (s.strike)
            f.setFontStrikeOut(true);
        if (s.fg > 0 && s.fg < colors_.size() && colors_[s.fg].isValid())
            f.setForeground(colors_[s.fg]);
        if (s.bg > 0 && s.bg < colors_.size() && colors_[s.bg].isValid())
            f.setBackground(colors_[s.bg]);
        if (s.vAlign == 1)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (s.vAlign == 2)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (s.hidden)
            f.setProperty(HiddenProperty, true);
        if (s.protect)
            f.setProperty(ProtectedProperty, true);
        if (s.link >= 0 && !fields_[s.link].href.isEmpty()) {
            f.setAnchor(true);
            f.setAnchorHref(fields_[s.link].href);
        }
        if (formatCache_.size() >= 16)
            formatCache_.erase(formatCache_.begin());
        formatCache_.emplace_back(s, f);
        return f;
    }

    void ensureBlock()
    {
        if (pendingBlock_) {
            cursor_.insertBlock(QTextBlockFormat(), QTextCharFormat());
            pendingBlock_ = false;
            blockHasContent_ = false;
        }
    }

    void flushRun()
    {
        if (run_.isEmpty())
            return;
        ensureBlock();
        cursor_.insertText(run_, charFormat(runState_));
        run_.clear();
        blockHasContent_ = true;
    }

    void finishParagraph()
    {
        flushBytes();
        flushRun();
        ensureBlock();
        const ParaState &p = top().para;
        QTextBlockFormat bf;
        switch (p.align) {
        case 1:
            bf.setAlignment(Qt::AlignHCenter);
            break;
        case 2:
            bf.setAlignment(Qt::AlignRight);
            break;
        case 3:
            bf.setAlignment(Qt::AlignJustify);
            break;
        default:
            break;
        }
        if (p.li)
            bf.setLeftMargin(p.li / TwipsPerUnit);
        if (p.fi)
            bf.setTextIndent(p.fi / TwipsPerUnit);
        if (p.ri)
            bf.setRightMargin(p.ri / TwipsPerUnit);
        if (p.sb)
            bf.setTopMargin(p.sb / TwipsPerUnit);
        if (p.sa)
            bf.setBottomMargin(p.sa / TwipsPerUnit);
        if (p.sl != 0) {
            if (p.slMult && p.sl > 0)
                bf.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
            else if (p.sl > 0)
                bf.setLineHeight(p.sl / TwipsPerUnit, QTextBlockFormat::MinimumHeight);
            else
                bf.setLineHeight(-p.sl / TwipsPerUnit, QTextBlockFormat::FixedHeight);
        }
        cursor_.setBlockFormat(bf);
        if (!blockHasContent_)
            cursor_.setBlockCharFormat(charFormat(top().ch));
        if (p.inList) {
            if (list_ && listStyle_ == p.listStyle) {
                list_->add(cursor_.block());
            } else {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::Style(p.listStyle));
                list_ = cursor_.createList(lf);
                listStyle_ = p.listStyle;
            }
        } else {
            list_ = nullptr;
        }
        guessedListStyle_ = 0;
    }

    void endParagraph()
    {
        finishParagraph();
        pendingBlock_ = true;
    }

    void fontText(const QByteArray &bytes)
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i <= bytes.size(); ++i) {
            if (i < bytes.size() && bytes[i] != ';')
                continue;
            if (i > start) {
                auto it = fonts_.find(fontEntry_);
                if (it != fonts_.end() && !it->done && it->name.size() < rtf::MaxFontNameLength) {
                    int cp = it->cpg > 0 ? it->cpg : rtf::codePageForCharset(it->charset < 0 ? 1 : it->charset, ansiCp_);
                    appendToFontName(*it, decode(bytes.mid(start, i - start), cp == 42 ? 1252 : cp));
                }
            }
            if (i < bytes.size())
                commitFont();
            start = i + 1;
        }
    }

    void fontChar(char16_t c)
    {
        auto it = fonts_.find(fontEntry_);
        if (it != fonts_.end() && !it->done)
            appendToFontName(*it, QStringView(&c, 1));
    }

    // However the name comes (bytes of a code page or \u escapes), it is cut at the same length,
    // which the writer keeps too.
    static void appendToFontName(Font &font, QStringView text)
    {
        font.name += text.left(std::max<qsizetype>(0, rtf::MaxFontNameLength - font.name.size()));
    }

    void commitFont()
    {
        auto it = fonts_.find(fontEntry_);
        if (it == fonts_.end() || it->done)
            return;
        it->name = it->name.trimmed();
        it->done = true;
    }

    void commitColor()
    {
        if (colors_.size() < MaxColors) {
            if (red_ < 0 && green_ < 0 && blue_ < 0)
                colors_.append(QColor());
            else
                colors_.append(QColor(std::max(red_, 0), std::max(green_, 0), std::max(blue_, 0)));
        }
        red_ = green_ = blue_ = -1;
        formatCache_.clear();
    }

    void pushGroup()
    {
        flushBytes();
        ucSkip_ = 0;
        if (int(groups_.size()) >= MaxDepth) {
            ++overflowDepth_;
            result_.malformed = true;
            return;
        }
        Group g = top();
        g.startsPict = false;
        g.startsListText = false;
        g.startsField = false;
        groups_.push_back(g);
    }

    // Returns false when the outermost group has closed.
    bool popGroup()
    {
        flushBytes();
        ucSkip_ = 0;
        if (overflowDepth_ > 0) {
            --overflowDepth_;
            return true;
        }
        Group &g = top();
        if (g.dest == Dest::FontTable && fontEntry_ >= 0 && groups_.size() >= 2
            && groups_[groups_.size() - 2].dest == Dest::FontTable)
            commitFont();
        if (g.startsPict)
            finishPicture();
        if (g.startsListText)
            guessListStyle();
        if (g.startsField)
            finishField(g.field);
        if (groups_.size() == 2) {
            // the document's own group closes: its state describes the last paragraph
            finishDocument();
            groups_.pop_back();
            return false;
        }
        groups_.pop_back();
        return true;
    }

    void finishDocument()
    {
        if (finished_)
            return;
        finished_ = true;
        flushBytes();
        flushRun();
        pict_.reset();
        while (groups_.size() > 2 && top().dest != Dest::Text)
            groups_.pop_back();
        if (!pendingBlock_)
            finishParagraph();
    }

    // A SYMBOL field without a result shows its character.
    void finishField(int index)
    {
        Field &f = fields_[index];
        if (f.resultText)
            return;
        const QString inst = QString::fromUtf8(f.inst).trimmed();
        if (!inst.startsWith(u"SYMBOL", Qt::CaseInsensitive))
            return;
        const QString number = inst.mid(6).trimmed().section(u' ', 0, 0);
        bool ok = false;
        const int code =
            number.startsWith(u"0x", Qt::CaseInsensitive) ? number.mid(2).toInt(&ok, 16) : number.toInt(&ok);
        if (!ok || code <= 0x20 || code > 0xFFFF)
            return;
        // the character belongs to the field's surroundings
        const Group &outer = groups_[groups_.size() - 2];
        top().ch = outer.ch;
        top().dest = outer.dest;
        top().field = outer.field;
        appendChar(char16_t(code));
    }

    void guessListStyle()
    {
        int style = QTextListFormat::ListDisc;
        for (char c : listTextBytes_) {
            if (c >= '0' && c <= '9') {
                style = QTextListFormat::ListDecimal;
                break;
            }
        }
        guessedListStyle_ = style;
        listTextBytes_.clear();
    }

    void startPicture()
    {
        Group &g = top();
        const bool inText = g.dest == Dest::Text;
        if (pict_) { // a picture inside a picture: ignore the inner one
            g.dest = Dest::Skip;
            return;
        }
        pict_ = std::make_unique<Pict>();
        pict_->inText = inText;
        g.dest = Dest::Pict;
        g.startsPict = true;
    }

    void pictText(const char *p, qsizetype n)
    {
        Pict &pc = *pict_;
        for (qsizetype i = 0; i < n; ++i) {
            const char c = p[i];
            if (!isHexDigit(c))
                continue;
            if (pc.nibble < 0) {
                pc.nibble = hexValue(c);
            } else {
                if (pc.data.size() < MaxPictureBytes)
                    pc.data.append(char(pc.nibble << 4 | hexValue(c)));
                else
                    pc.tooBig = true;
                pc.nibble = -1;
            }
        }
    }

    void finishPicture()
    {
        std::unique_ptr<Pict> pc = std::move(pict_);
        if (!pc || !pc->inText || pc->tooBig || pc->data.isEmpty())
            return;
        QImage img;
        bool keepOriginal = true;
        bool placeholder = false;
        const QString &kind = pc->kind;
        if (kind == u"pngblip") {
            // PNG is lossless: the picture is written anew from the image
            img = decodeImage(pc->data, "png", pixelsLeft_);
            keepOriginal = img.isNull();
        } else if (kind == u"jpegblip") {
            img = decodeImage(pc->data, "jpeg", pixelsLeft_);
        } else if (kind.startsWith(u"dibitmap")) {
            img = decodeDib(pc->data, pixelsLeft_);
            keepOriginal = img.isNull();
        }
        int goalW = pc->goalw > 0 ? pc->goalw : 0;
        int goalH = pc->goalh > 0 ? pc->goalh : 0;
        goalW = int(qint64(goalW) * std::clamp(pc->scalex, 1, 1000) / 100);
        goalH = int(qint64(goalH) * std::clamp(pc->scaley, 1, 1000) / 100);
        if (img.isNull()) {
            placeholder = true;
            if (placeholder_.isNull())
                placeholder_ = placeholderImage();
            img = placeholder_;
        }
        const QString name = QStringLiteral("rtfpict:%1-%2").arg(++pictureCount_).arg(qHash(pc->data), 0, 16);
        doc_->addResource(QTextDocument::ImageResource, QUrl(name), QVariant(img));
        QTextImageFormat f;
        f.setName(name);
        // A size is kept only where the picture is not shown at its natural size.
        if (goalW > 0 && goalW != qRound(img.width() * TwipsPerUnit))
            f.setWidth(goalW / TwipsPerUnit);
        if (goalH > 0 && goalH != qRound(img.height() * TwipsPerUnit))
            f.setHeight(goalH / TwipsPerUnit);
        if (keepOriginal) {
            f.setProperty(PictureDataProperty, pc->data);
            f.setProperty(PictureKindProperty, kind.isEmpty() ? QStringLiteral("wmetafile8") : kind);
            f.setProperty(PictureSizeProperty, pc->sizeWords);
        }
        if (top().ch.protect)
            f.setProperty(ProtectedProperty, true);
        flushRun();
        ensureBlock();
        cursor_.insertImage(f);
        blockHasContent_ = true;
        ++result_.pictures;
        if (placeholder)
            ++result_.placeholders;
    }

    void readBin(qsizetype n)
    {
        flushBytes();
        n = std::clamp<qsizetype>(n, 0, in_.size() - pos_);
        if (top().dest == Dest::Pict && pict_) {
            if (pict_->data.size() + n <= MaxPictureBytes)
                pict_->data.append(in_.data() + pos_, n);
            else
                pict_->tooBig = true;
        }
        pos_ += n;
    }

    void controlWord(QByteArrayView word, bool hasParam, int param);
    void controlSymbol(char c);
    bool destinationWord(QByteArrayView word, int param);
};

// Destinations whose content is never text of the document.
bool isSkippedDestination(QByteArrayView w)
{
    static const char *const names[] = {"aftncn",
                                        "aftnsep",
                                        "aftnsepc",
                                        "annotation",
                                        "atnauthor",
                                        "atndate",
                                        "atnicn",
                                        "atnid",
                                        "atnparent",
                                        "atnref",
                                        "atntime",
                                        "atrfend",
                                        "atrfstart",
                                        "author",
                                        "background",
                                        "bkmkend",
                                        "bkmkstart",
                                        "buptim",
                                        "category",
                                        "colorschememapping",
                                        "comment",
                                        "company",
                                        "creatim",
                                        "datafield",
                                        "datastore",
                                        "do",
                                        "doccomm",
                                        "docvar",
                                        "falt",
                                        "ffdeftext",
                                        "ffentrymcr",
                                        "ffexitmcr",
                                        "ffformat",
                                        "ffhelptext",
                                        "ffl",
                                        "ffname",
                                        "ffstattext",
                                        "file",
                                        "filetbl",
                                        "footer",
                                        "footerf",
                                        "footerl",
                                        "footerr",
                                        "footnote",
                                        "ftncn",
                                        "ftnsep",
                                        "ftnsepc",
                                        "generator",
                                        "header",
                                        "headerf",
                                        "headerl",
                                        "headerr",
                                        "hlinkbase",
                                        "info",
                                        "keywords",
                                        "latentstyles",
                                        "listoverridetable",
                                        "listpicture",
                                        "listtable",
                                        "manager",
                                        "nonshppict",
                                        "objclass",
                                        "objdata",
                                        "objname",
                                        "operator",
                                        "panose",
                                        "pgdsctbl",
                                        "pntext",
                                        "pntxta",
                                        "pntxtb",
                                        "printim",
                                        "private",
                                        "protusertbl",
                                        "revtbl",
                                        "revtim",
                                        "rsidtbl",
                                        "shprslt",
                                        "stylesheet",
                                        "subject",
                                        "tc",
                                        "tcn",
                                        "template",
                                        "themedata",
                                        "title",
                                        "txe",
                                        "userprops",
                                        "wgrffmtfilter",
                                        "xe",
                                        "xmlnstbl",
                                        "fname",
                                        "mmathPr",
                                        "passwordhash",
                                        "sp",
                                        "shpinst",
                                        "nonesttables"};
    // Asked for nearly every control word: a set, not a walk through the list.
    static const std::unordered_set<std::string_view> set(std::begin(names), std::end(names));
    return set.contains(std::string_view(w.data(), size_t(w.size())));
}

bool Reader::destinationWord(QByteArrayView w, int param)
{
    Group &g = top();
    if (w == "fonttbl") {
        g.dest = Dest::FontTable;
        fontEntry_ = -1;
        return true;
    }
    if (w == "colortbl") {
        g.dest = Dest::ColorTable;
        red_ = green_ = blue_ = -1;
        return true;
    }
    if (w == "pict") {
        startPicture();
        return true;
    }
    if (w == "field") {
        if (g.dest == Dest::Text && int(fields_.size()) < MaxFields) {
            fields_.push_back({});
            g.field = int(fields_.size()) - 1;
            g.startsField = true;
        }
        return true;
    }
    if (w == "fldinst") {
        g.dest = (g.dest == Dest::Text && g.field >= 0) ? Dest::FieldInst : Dest::Skip;
        return true;
    }
    if (w == "fldrslt") {
        if (g.field >= 0 && g.dest == Dest::Text) {
            Field &f = fields_[g.field];
            f.href = hyperlinkTarget(QString::fromUtf8(f.inst));
            if (!f.href.isEmpty())
                g.ch.link = g.field;
        }
        return true;
    }
    if (w == "pn") {
        if (g.dest == Dest::Text) {
            g.owner = int(groups_.size()) - 2;
            g.dest = Dest::Pn;
            Group &o = groups_[g.owner];
            o.para.inList = true;
            o.para.listStyle = QTextListFormat::ListDecimal;
        } else {
            g.dest = Dest::Skip;
        }
        return true;
    }
    if (w == "listtext") {
        if (g.dest == Dest::Text) {
            g.dest = Dest::ListText;
            g.startsListText = true;
            listTextBytes_.clear();
        } else {
            g.dest = Dest::Skip;
        }
        return true;
    }
    if (w == "upr") {
        g.uprOuter = g.dest;
        g.dest = Dest::Skip;
        return true;
    }
    if (w == "ud") {
        g.dest = g.uprOuter;
        return true;
    }
    if (w == "shppict" || w == "result" || w == "object" || w == "shp" || w == "shptxt" || w == "nesttableprops") {
        return true; // their content (a picture, an object's rendering) is part of the text
    }
    Q_UNUSED(param);
    if (isSkippedDestination(w)) {
        g.dest = Dest::Skip;
        return true;
    }
    return false;
}

void Reader::controlSymbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}':
        if (ucSkip_ > 0) {
            --ucSkip_;
            return;
        }
        if (top().dest == Dest::Pict)
            return;
        appendByte(c);
        return;
    case '*':
        star_ = true;
        return;
    default:
        break;
    }
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    switch (c) {
    case '~':
        appendChar(0x00A0);
        break;
    case '-':
        appendChar(0x00AD);
        break;
    case '_':
        appendChar(0x2011);
        break;
    case '\r':
    case '\n':
        if (top().dest == Dest::Text)
            endParagraph();
        break;
    case '\t':
        appendChar(u'\t');
        break;
    default:
        break;
    }
}

void Reader::controlWord(QByteArrayView w, bool hasParam, int param)
{
    const bool star = star_;
    star_ = false;
    flushBytes();
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    Group &g = top();
    if (w == "bin") { // binary data is skipped in every destination but a picture's
        readBin(param);
        return;
    }

    // destinations first: they decide where the rest of the group goes
    if ((g.dest != Dest::Skip || w == "ud") && destinationWord(w, param))
        return;
    if (g.dest == Dest::Skip)
        return;
    if (star) {
        g.dest = Dest::Skip;
        return;
    }

    const int on = hasParam ? param : 1;
    CharState &ch = g.ch;
    ParaState &para = g.para;
    const auto twips = [&](int v) { return std::clamp(v, -MaxTwips, MaxTwips); };

    switch (g.dest) {
    case Dest::FontTable:
        if (w == "f") {
            if (fonts_.size() < MaxFonts || fonts_.contains(param)) {
                commitFont();
                fontEntry_ = param;
                Font &f = fonts_[param];
                f = Font{};
            }
        } else if (w == "fcharset") {
            if (fonts_.contains(fontEntry_))
                fonts_[fontEntry_].charset = param;
        } else if (w == "cpg") {
            if (fonts_.contains(fontEntry_))
                fonts_[fontEntry_].cpg = param > 0 ? param : 0;
        } else if (w == "u") {
            fontChar(char16_t(param < 0 ? param + 65536 : param));
            ucSkip_ = g.uc;
        } else if (w == "uc") {
            g.uc = std::clamp(param, 0, 16);
        }
        formatCache_.clear();
        return;
    case Dest::ColorTable:
        if (w == "red")
            red_ = std::clamp(param, 0, 255);
        else if (w == "green")
            green_ = std::clamp(param, 0, 255);
        else if (w == "blue")
            blue_ = std::clamp(param, 0, 255);
        return;
    case Dest::Pict: {
        Pict &pc = *pict_;
        if (w == "pngblip" || w == "jpegblip" || w == "emfblip" || w == "macpict" || w == "pmmetafile"
            || w == "wmetafile" || w == "dibitmap" || w == "wbitmap") {
            pc.kind = QString::fromLatin1(w);
            if (hasParam)
                pc.kind += QString::number(param);
        } else if (w == "picw" || w == "pich" || w == "picwgoal" || w == "pichgoal" || w == "picscalex"
                   || w == "picscaley" || w == "piccropl" || w == "piccropr" || w == "piccropt" || w == "piccropb"
                   || w == "picbmp" || w == "picbpp" || w == "wbmbitspixel" || w == "wbmplanes"
                   || w == "wbmwidthbytes") {
            if (pc.sizeWords.size() < 512)
                pc.sizeWords += u'\\' + QString::fromLatin1(w) + QString::number(param);
            if (w == "picw")
                pc.picw = param;
            else if (w == "pich")
                pc.pich = param;
            else if (w == "picwgoal")
                pc.goalw = std::clamp(param, 0, MaxTwips);
            else if (w == "pichgoal")
                pc.goalh = std::clamp(param, 0, MaxTwips);
            else if (w == "picscalex")
                pc.scalex = param;
            else if (w == "picscaley")
                pc.scaley = param;
        }
        return;
    }
    case Dest::Pn:
        if (w == "pnlvlblt") {
            groups_[g.owner].para.listStyle = QTextListFormat::ListDisc;
        } else if (w == "pndec" || w == "pnlvlbody") {
            if (w == "pndec" || groups_[g.owner].para.listStyle == QTextListFormat::ListDisc)
                groups_[g.owner].para.listStyle = QTextListFormat::ListDecimal;
        } else if (w == "pnlcltr") {
            groups_[g.owner].para.listStyle = QTextListFormat::ListLowerAlpha;
        } else if (w == "pnucltr") {
            groups_[g.owner].para.listStyle = QTextListFormat::ListUpperAlpha;
        } else if (w == "pnlcrm") {
            groups_[g.owner].para.listStyle = QTextListFormat::ListLowerRoman;
        } else if (w == "pnucrm") {
            groups_[g.owner].para.listStyle = QTextListFormat::ListUpperRoman;
        }
        return;
    default:
        break;
    }

    // header
    if (w == "ansicpg") {
        ansiCp_ = (param > 0 && param != 1) ? param : 1252;
        formatCache_.clear();
        return;
    }
    if (w == "ansi") {
        ansiCp_ = 1252;
        return;
    }
    if (w == "mac") {
        ansiCp_ = 10000;
        return;
    }
    if (w == "pc") {
        ansiCp_ = 437;
        return;
    }
    if (w == "pca") {
        ansiCp_ = 850;
        return;
    }
    if (w == "deff") {
        deff_ = param;
        return;
    }
    if (w == "uc") {
        g.uc = std::clamp(param, 0, 16);
        return;
    }
    if (w == "u") {
        int v = param;
        if (v < 0)
            v += 65536;
        if (v > 0 && v < 65536)
            appendChar(char16_t(v));
        ucSkip_ = g.uc;
        return;
    }
    // special characters
    if (w == "par" || w == "sect" || w == "page") {
        if (g.dest == Dest::Text)
            endParagraph();
        return;
    }
    if (w == "cell" || w == "nestcell") {
        if (g.dest == Dest::Text)
            endParagraph();
        return;
    }
    if (w == "row" || w == "nestrow") {
        if (g.dest == Dest::Text && !pendingBlock_)
            endParagraph();
        return;
    }
    if (w == "chftn") {
        if (g.dest == Dest::Text)
            appendText(QString::number(++footnotes_));
        return;
    }
    if (w == "line") {
        appendChar(0x2028);
        return;
    }
    if (w == "tab") {
        appendChar(u'\t');
        return;
    }
    struct Special {
        const char *word;
        char16_t ch;
    };
    static const Special specials[] = {
        {"emdash", 0x2014}, {"endash", 0x2013}, {"emspace", 0x2003}, {"enspace", 0x2002},   {"qmspace", 0x2005},
        {"bullet", 0x2022}, {"lquote", 0x2018}, {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
        {"zwj", 0x200D},    {"zwnj", 0x200C},   {"ltrmark", 0x200E}, {"rtlmark", 0x200F},   {"zwbo", 0x200B},
    };
    for (const Special &s : specials) {
        if (w == QByteArrayView(s.word)) {
            appendChar(s.ch);
            return;
        }
    }

    // character formatting
    if (w == "plain") {
        const int link = ch.link;
        ch = CharState{};
        ch.link = link;
    } else if (w == "f") {
        ch.font = param;
    } else if (w == "fs") {
        ch.halfPoints = (hasParam && param > 0) ? std::min(param, 3276) : 24;
    } else if (w == "b") {
        ch.bold = on != 0;
    } else if (w == "i") {
        ch.italic = on != 0;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulwave" || w == "uldash" || w == "uldashd"
               || w == "uldashdd" || w == "ulth" || w == "ulhwave" || w == "ulldash" || w == "ulthd" || w == "ulthdash"
               || w == "ulthdashd" || w == "ulthdashdd" || w == "ulthldash" || w == "ululdbwave") {
        ch.underline = on != 0;
    } else if (w == "ulnone") {
        ch.underline = false;
    } else if (w == "strike" || w == "striked") {
        ch.strike = on != 0;
    } else if (w == "v") {
        ch.hidden = on != 0;
    } else if (w == "protect") {
        ch.protect = on != 0;
    } else if (w == "cf") {
        ch.fg = std::max(param, 0);
    } else if (w == "highlight" || w == "cb" || w == "chcbpat") {
        ch.bg = std::max(param, 0);
    } else if (w == "super") {
        ch.vAlign = on ? 1 : 0;
    } else if (w == "sub") {
        ch.vAlign = on ? 2 : 0;
    } else if (w == "nosupersub") {
        ch.vAlign = 0;
    }
    // paragraph formatting
    else if (w == "pard") {
        para = ParaState{};
    } else if (w == "ql") {
        para.align = 0;
    } else if (w == "qc") {
        para.align = 1;
    } else if (w == "qr") {
        para.align = 2;
    } else if (w == "qj" || w == "qd") {
        para.align = 3;
    } else if (w == "fi") {
        para.fi = twips(param);
    } else if (w == "li") {
        para.li = twips(param);
    } else if (w == "ri") {
        para.ri = twips(param);
    } else if (w == "sb") {
        para.sb = twips(param);
    } else if (w == "sa") {
        para.sa = twips(param);
    } else if (w == "sl") {
        para.sl = twips(param);
    } else if (w == "slmult") {
        para.slMult = param != 0;
    } else if (w == "ls") {
        if (param > 0) {
            para.inList = true;
            para.listStyle = guessedListStyle_ ? guessedListStyle_ : int(QTextListFormat::ListDisc);
        }
    }
}

ReadResult Reader::run(qsizetype start)
{
    result_.ok = true;
    // One edit block for the whole load: outside one, every insertion lays out its paragraph
    // again to place the cursor, which is quadratic in the length of a paragraph.
    cursor_.beginEditBlock();
    pos_ = start;
    groups_.reserve(64);
    groups_.push_back(Group{}); // the document level outside every group
    groups_.back().dest = Dest::Skip;
    bool closed = false;
    bool opened = false;
    const qsizetype n = in_.size();
    const char *d = in_.data();
    while (pos_ < n) {
        const char c = d[pos_];
        if (c == '{') {
            ++pos_;
            star_ = false;
            pushGroup();
            if (!opened) {
                opened = true;
                top().dest = Dest::Text;
            }
        } else if (c == '}') {
            ++pos_;
            star_ = false;
            if (groups_.size() <= 1 && overflowDepth_ == 0) {
                result_.malformed = true;
                continue;
            }
            if (!popGroup()) {
                closed = true;
                break;
            }
        } else if (c == '\\') {
            ++pos_;
            if (pos_ >= n)
                break;
            const char s = d[pos_];
            if ((s >= 'a' && s <= 'z') || (s >= 'A' && s <= 'Z')) {
                const qsizetype ws = pos_;
                while (pos_ < n && pos_ - ws < 32
                       && ((d[pos_] >= 'a' && d[pos_] <= 'z') || (d[pos_] >= 'A' && d[pos_] <= 'Z')))
                    ++pos_;
                const QByteArrayView word(d + ws, pos_ - ws);
                bool hasParam = false;
                bool negative = false;
                qint64 value = 0;
                if (pos_ < n && d[pos_] == '-' && pos_ + 1 < n && d[pos_ + 1] >= '0' && d[pos_ + 1] <= '9') {
                    negative = true;
                    ++pos_;
                }
                int digits = 0;
                while (pos_ < n && d[pos_] >= '0' && d[pos_] <= '9') {
                    if (digits < 10)
                        value = value * 10 + (d[pos_] - '0');
                    ++digits;
                    ++pos_;
                }
                hasParam = digits > 0;
                if (negative)
                    value = -value;
                value = std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
                if (pos_ < n && d[pos_] == ' ')
                    ++pos_;
                controlWord(word, hasParam, int(value));
            } else if (s == '\'') {
                ++pos_;
                if (pos_ + 1 < n && isHexDigit(d[pos_]) && isHexDigit(d[pos_ + 1])) {
                    const char b = char(hexValue(d[pos_]) << 4 | hexValue(d[pos_ + 1]));
                    pos_ += 2;
                    star_ = false;
                    if (ucSkip_ > 0) {
                        --ucSkip_;
                    } else if (top().dest == Dest::Pict) {
                        // hex escapes have no place in picture data
                    } else if (top().dest == Dest::FontTable || top().dest == Dest::Text
                               || top().dest == Dest::FieldInst || top().dest == Dest::ListText) {
                        appendByte(b);
                    }
                }
            } else {
                ++pos_;
                if (s != '*')
                    star_ = false;
                controlSymbol(s);
            }
        } else if (c == '\r' || c == '\n' || c == 0) {
            ++pos_;
        } else {
            // a run of plain characters
            star_ = false;
            const Dest dest = top().dest;
            if (dest == Dest::Skip || dest == Dest::Pn) {
                ++pos_;
                continue;
            }
            qsizetype end = pos_;
            while (end < n && d[end] != '{' && d[end] != '}' && d[end] != '\\' && d[end] != '\r' && d[end] != '\n'
                   && d[end] != 0)
                ++end;
            if (dest == Dest::Pict) {
                pictText(d + pos_, end - pos_);
                pos_ = end;
                continue;
            }
            while (pos_ < end && ucSkip_ > 0) {
                --ucSkip_;
                ++pos_;
            }
            while (pos_ < end) {
                qsizetype stop = pos_;
                while (stop < end && d[stop] != '\t')
                    ++stop;
                if (stop > pos_)
                    appendBytes(d + pos_, stop - pos_);
                pos_ = stop;
                if (pos_ < end) {
                    ++pos_;
                    if (dest == Dest::Text)
                        appendChar(u'\t');
                }
            }
        }
    }
    if (!closed)
        result_.malformed = true;
    if (groups_.size() < 2)
        groups_.push_back(Group{});
    finishDocument();
    cursor_.endEditBlock();
    return result_;
}

} // namespace

ReadResult readRtf(QByteArrayView bytes, QTextDocument *document, double fontScale)
{
    if (!document)
        return {};
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    ReadResult result;
    const qsizetype start = QByteArrayView(bytes).indexOf(QByteArrayView("{\\rtf"));
    if (start < 0) {
        QString text = lc::cp1252::decode(bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        // the same characters the RTF path leaves out
        text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\n' && c != u'\t'; });
        document->setPlainText(text);
    } else {
        Reader reader(bytes, document, fontScale);
        result = reader.run(start);
    }
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
    return result;
}

} // namespace lc::richtext
