#include "Elements.h"
#include "UnbuiltPage.h"

#include "base/Messages.h"
#include "richtext/RichText.h"

#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace lc::workspace {

namespace {

// Shows web addresses as links. A highlighter only changes how text is drawn, never the
// document, so the links are not written into the file.
class LinkHighlighter final : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &text) override
    {
        if (!text.contains(u'.') && !text.contains(u':'))
            return;
        for (const richtext::LinkRange &link : richtext::findLinks(text)) {
            QTextCharFormat format;
            format.setForeground(QColor(0, 0, 238));
            format.setFontUnderline(true);
            setFormat(int(link.start), int(link.length), format);
        }
    }
};

void initialiseFrame(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
}

} // namespace

void scaleDocumentFonts(QTextDocument *document, double factor)
{
    // Collect first: changing a run's format may merge fragments under an iterator. Adjacent
    // fragments of one size become one run, so a paragraph costs one change instead of one per
    // change of format (bold, colour, ...).
    struct Run {
        int position;
        int length;
        qreal size;
    };
    QList<Run> runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const qreal size = fragment.charFormat().fontPointSize();
            if (size <= 0)
                continue;
            if (!runs.isEmpty() && runs.back().size == size
                && runs.back().position + runs.back().length == fragment.position())
                runs.back().length += fragment.length();
            else
                runs.append({fragment.position(), fragment.length(), size});
        }
    }
    // One edit block: the layout and the link highlighter run once, not after every run (a
    // full category at a zoom other than 100 % took about a second to load without it).
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const Run &run : runs) {
        QTextCharFormat format;
        format.setFontPointSize(run.size * factor);
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }
    cursor.endEditBlock();
}

QColor toQColor(TColor color, const QColor &fallback)
{
    if (color >= 0 && color <= 0xFFFFFF)
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    switch (color) {
    case colors::clWindow:
        return Qt::white;
    case colors::clWindowText:
        return Qt::black;
    case colors::clBtnFace:
        return QColor(240, 240, 240);
    default:
        return fallback;
    }
}

void setElementColors(QWidget *element, TColor fontColor, TColor background)
{
    element->setProperty("lcFontColor", fontColor);
    element->setProperty("lcBackground", background);
    QPalette palette = element->palette();
    palette.setColor(QPalette::Text, toQColor(fontColor, Qt::black));
    palette.setColor(QPalette::Base, toQColor(background, Qt::white));
    palette.setColor(QPalette::Window, toQColor(background, Qt::white));
    element->setPalette(palette);
}

TColor elementFontColor(const QWidget *element)
{
    const QVariant v = element->property("lcFontColor");
    return v.isValid() ? TColor(v.toInt()) : colors::clBlack;
}

TColor elementBackground(const QWidget *element)
{
    const QVariant v = element->property("lcBackground");
    return v.isValid() ? TColor(v.toInt()) : colors::clWhite;
}

bool shownOnPage(const QWidget *element)
{
    return element && element->isVisibleTo(element->parentWidget());
}

void paintSoftBevel(QWidget *widget)
{
    // Light above-left, a soft shade below-right: raised, but without a hard border.
    QPainter painter(widget);
    const QRect r = widget->rect().adjusted(0, 0, -1, -1);
    painter.setPen(QColor(255, 255, 255, 220));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(QColor(150, 180, 205, 140));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.setPen(QColor(190, 212, 230, 90));
    painter.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
    painter.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
}

LineElement::LineElement(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    initialiseFrame(this);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void LineElement::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    Q_EMIT entered(this);
}

void LineElement::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked(this);
}

void LineElement::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT mousePressed(this, event);
    QLineEdit::mousePressEvent(event);
}

void LineElement::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    paintSoftBevel(this);
}

TextFieldElement::TextFieldElement(QWidget *parent)
    : QTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false);
    setLayoutDirection(Qt::LeftToRight);
    setAcceptRichText(true);
    initialiseFrame(this);
    viewport()->setAutoFillBackground(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_highlighter = new LinkHighlighter(document());
    // Any change of text or format, typed, undone or made by a command.
    connect(document(), &QTextDocument::contentsChange, this, [this] { forgetWrittenRtf(); });
}

void TextFieldElement::forgetWrittenRtf()
{
    m_writtenRtfKnown = false;
    m_writtenRtf.clear();
    m_emptyKnown = -1;
}

QString TextFieldElement::linkAtViewportPoint(const QPoint &point) const
{
    const QTextCursor cursor = cursorForPosition(point);
    // cursorForPosition gives the nearest position; only a point on the text itself counts.
    if (!cursorRect(cursor).adjusted(-16, -2, 16, 2).contains(point))
        return {};
    const QTextBlock block = cursor.block();
    const richtext::LinkRange link = richtext::linkAt(block.text(), cursor.positionInBlock());
    if (link.length == 0)
        return {};
    return block.text().mid(link.start, link.length);
}

void TextFieldElement::mousePressEvent(QMouseEvent *event)
{
    m_pressPoint = event->position().toPoint();
    QTextEdit::mousePressEvent(event);
}

void TextFieldElement::mouseMoveEvent(QMouseEvent *event)
{
    QTextEdit::mouseMoveEvent(event);
    if (event->buttons() == Qt::NoButton)
        viewport()->setCursor(linkAtViewportPoint(event->position().toPoint()).isEmpty() ? Qt::IBeamCursor
                                                                                         : Qt::PointingHandCursor);
}

void TextFieldElement::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    // A click, not the end of a selection drag.
    const QPoint point = event->position().toPoint();
    if ((point - m_pressPoint).manhattanLength() > 3 || textCursor().hasSelection())
        return;
    const QString link = linkAtViewportPoint(point);
    if (!link.isEmpty())
        Q_EMIT linkClicked(this, link, event->button());
}

void TextFieldElement::setZoomPercent(int percent)
{
    percent = qBound(10, percent, 500);
    if (percent == m_zoom)
        return;
    forgetWrittenRtf();
    // Content not yet loaded gets the zoom when it is loaded.
    if (!m_hasPending) {
        // The zoom is no edit of the user's: undoing it would bring back sizes of the old zoom,
        // which saveRtf would then write at the wrong size. Every older undo step holds formats
        // of the old zoom too, so the history goes (switching undo off clears it).
        QTextDocument *doc = document();
        const bool undo = doc->isUndoRedoEnabled();
        doc->setUndoRedoEnabled(false);
        scaleDocumentFonts(doc, double(percent) / m_zoom);
        doc->setUndoRedoEnabled(undo);
    }
    m_zoom = percent;
    setBaseFont(m_baseFont);
}

void TextFieldElement::setBaseFont(const QFont &font)
{
    m_baseFont = font;
    forgetWrittenRtf();
    QFont zoomed = font;
    zoomed.setPointSizeF((font.pointSizeF() > 0 ? font.pointSizeF() : 10.0) * m_zoom / 100.0);
    document()->setDefaultFont(zoomed);
}

QString keptTextNotice(qsizetype characters)
{
    const QLocale c(QLocale::English);
    return QStringLiteral("This text field holds %1 characters, more than the %2 a text field shows.\n\n"
                          "Its text is kept as it is stored in the category file and saved back unchanged. "
                          "It cannot be edited here; deleting the field or clearing the category removes it.")
        .arg(c.toString(qlonglong(characters)), c.toString(qlonglong(TextFieldElement::kMaximumShownCharacters)));
}

QString textTooLongMessage(qsizetype characters)
{
    const QLocale c(QLocale::English);
    return QStringLiteral("The text is too long for a text field: it would hold %1 characters, and a text field "
                          "takes at most %2.\r\nNothing has been inserted.")
        .arg(c.toString(qlonglong(characters)), c.toString(qlonglong(TextFieldElement::kMaximumShownCharacters)));
}

namespace {

// The characters the document read from rtf has, when the bytes can hold more than a field
// shows; 0 when they cannot. Reading costs a few milliseconds per megabyte, the layout that is
// spared about half a second.
qsizetype charactersBeyondShown(QByteArrayView rtf)
{
    // No character takes less than a byte of RTF or of plain text.
    if (rtf.size() <= TextFieldElement::kMaximumShownCharacters)
        return 0;
    QTextDocument scratch;
    richtext::readRtf(rtf, &scratch);
    const qsizetype characters = scratch.characterCount() - 1;
    return characters > TextFieldElement::kMaximumShownCharacters ? characters : 0;
}

} // namespace

void TextFieldElement::dropKeptText()
{
    forgetWrittenRtf();
    if (!m_kept)
        return;
    m_kept = false;
    m_keptRtf.clear();
    m_keptCharacters = 0;
    setReadOnly(false);
}

bool TextFieldElement::acceptsMoreCharacters(qsizetype characters)
{
    const qsizetype now = m_kept ? m_keptCharacters : document()->characterCount() - 1;
    const qsizetype selected = m_kept ? 0 : textCursor().selectedText().size();
    const qsizetype total = now - selected + characters;
    if (m_kept || total > kMaximumShownCharacters) {
        messages::error(textTooLongMessage(total));
        return false;
    }
    return true;
}

bool TextFieldElement::canInsertFromMimeData(const QMimeData *source) const
{
    return !m_kept && QTextEdit::canInsertFromMimeData(source);
}

void TextFieldElement::insertFromMimeData(const QMimeData *source)
{
    // The text is what decides: rich text of the same characters is longer only in markup.
    qsizetype characters = 0;
    if (source->hasText())
        characters = source->text().size();
    else if (source->hasHtml())
        characters = source->html().size();
    if (!acceptsMoreCharacters(characters))
        return;
    QTextEdit::insertFromMimeData(source);
}

void TextFieldElement::loadNow(QByteArrayView rtf)
{
    dropKeptText();
    // The document's own signals may be blocked while the text goes in.
    const auto forget = qScopeGuard([this] { forgetWrittenRtf(); });
    if (const qsizetype characters = charactersBeyondShown(rtf)) {
        m_kept = true;
        m_keptRtf = rtf.toByteArray();
        m_keptCharacters = characters;
        const QSignalBlocker blockDocument(document());
        QTextEdit::setPlainText(keptTextNotice(characters));
        document()->clearUndoRedoStacks();
        setReadOnly(true);
        setTextCursor(QTextCursor(document()));
        return;
    }
    // The reader applies the zoom as it builds the formats: scaling the finished document
    // afterwards cost more than reading it.
    // With a page size of zero the document is not laid out while the text and the base font go
    // in; giving the size back lays it out once. Otherwise the insertion and the font would each
    // lay out the whole text.
    QTextDocument *doc = document();
    const QSizeF pageSize = doc->pageSize();
    doc->setPageSize(QSizeF(0, 0));
    {
        // Whatever happens while reading, the field must not stay without a layout.
        const auto restorePageSize = qScopeGuard([doc, pageSize] { doc->setPageSize(pageSize); });
        richtext::readRtf(rtf, doc, m_zoom / 100.0);
        setBaseFont(m_baseFont);
    }
    document()->clearUndoRedoStacks();
    // The text read in pushed the caret behind it; the first key typed belongs at the start.
    setTextCursor(QTextCursor(document()));
}

void TextFieldElement::loadRtf(QByteArrayView rtf)
{
    m_pendingRtf.clear();
    m_hasPending = false;
    loadNow(rtf);
    rememberOwnRtfAsWritten(rtf.toByteArray());
}

void TextFieldElement::loadRtfWhenNeeded(const QByteArray &rtf)
{
    m_pendingRtf = rtf;
    m_hasPending = true;
    forgetWrittenRtf();
    // A field already on screen gets no show event.
    if (isVisible())
        ensureLoaded();
}

void TextFieldElement::ensureLoaded()
{
    if (!m_hasPending)
        return;
    const QByteArray rtf = std::exchange(m_pendingRtf, {});
    m_hasPending = false;
    {
        // Loading late is no edit: nobody may take it for typing (change tracking, protected
        // text), and the highlighter need not follow every single insertion.
        const QSignalBlocker blockField(this);
        const QSignalBlocker blockDocument(document());
        loadNow(rtf);
    }
    // Those watching the document see the whole text arrive at once.
    const int length = document()->characterCount();
    Q_EMIT document()->contentsChange(0, 0, length);
    rememberOwnRtfAsWritten(rtf);
}

void TextFieldElement::rememberOwnRtfAsWritten(const QByteArray &rtf)
{
    // Our own RTF, just read, is what writing the field would give (as saveRtf answers for content
    // not yet loaded): the first save after a load need not write it again.
    if (m_kept || !rtfReadsBackUnchanged(rtf))
        return;
    m_writtenRtf = rtf;
    m_writtenRtfKnown = true;
    m_emptyKnown = 0; // this program writes content only for fields that are not empty
}

void TextFieldElement::clear()
{
    dropKeptText();
    m_pendingRtf.clear();
    m_hasPending = false;
    QTextEdit::clear();
}

void TextFieldElement::setPlainText(const QString &text)
{
    dropKeptText();
    m_pendingRtf.clear();
    m_hasPending = false;
    QTextEdit::setPlainText(text);
}

QByteArray TextFieldElement::saveRtf() const
{
    if (m_kept)
        return m_keptRtf;
    if (m_hasPending) {
        // Our own RTF would come back unchanged from loading; any other is rewritten so that a
        // saved file reads the same whether or not a page was looked at.
        if (rtfReadsBackUnchanged(m_pendingRtf))
            return m_pendingRtf;
        const_cast<TextFieldElement *>(this)->ensureLoaded();
    }
    if (!m_writtenRtfKnown) {
        m_writtenRtf = richtext::writeRtf(*document(), m_zoom == 100 ? 1.0 : 100.0 / m_zoom);
        m_writtenRtfKnown = true;
    }
    return m_writtenRtf;
}

void TextFieldElement::setWordWrap(bool on)
{
    setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

bool TextFieldElement::isEmptyField() const
{
    if (m_kept)
        return false;
    if (m_hasPending) {
        // This program writes content only for fields that are not empty.
        if (rtfReadsBackUnchanged(m_pendingRtf))
            return false;
        const_cast<TextFieldElement *>(this)->ensureLoaded();
    }
    if (m_emptyKnown < 0)
        m_emptyKnown = richtext::checkIfTextFieldIsEmpty(*document()) ? 1 : 0;
    return m_emptyKnown == 1;
}

void TextFieldElement::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    Q_EMIT entered(this);
}

void TextFieldElement::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTextEdit::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked(this);
}

void TextFieldElement::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
}

namespace {
FieldLoadingAfterShow *s_loadingAfterShow = nullptr;
} // namespace

FieldLoadingAfterShow::FieldLoadingAfterShow()
    : m_outer(std::exchange(s_loadingAfterShow, this))
{}

FieldLoadingAfterShow::~FieldLoadingAfterShow()
{
    s_loadingAfterShow = m_outer;
    for (const QPointer<TextFieldElement> &field : std::as_const(m_fields)) {
        if (field && field->isVisible())
            field->ensureLoaded();
    }
}

void TextFieldElement::showEvent(QShowEvent *event)
{
    if (m_hasPending && s_loadingAfterShow)
        s_loadingAfterShow->m_fields.append(this);
    else
        ensureLoaded();
    QTextEdit::showEvent(event);
}

} // namespace lc::workspace
