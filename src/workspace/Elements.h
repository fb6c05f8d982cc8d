#pragma once

#include "base/Colors.h"

#include <QLineEdit>
#include <QList>
#include <QMouseEvent>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextEdit>

// The three kinds of page element: the title line and the description lines are one-line
// edits, the text fields rich-text edits. They are found by name (see Notebook), never kept.
namespace lc::workspace {

// A title or description line: centred text in a soft raised frame.
class LineElement final : public QLineEdit
{
    Q_OBJECT

public:
    explicit LineElement(QWidget *parent = nullptr);

Q_SIGNALS:
    void doubleClicked(QWidget *element);
    void entered(QWidget *element);
    void mousePressed(QWidget *element, QMouseEvent *event);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// A text field: rich text with its own zoom, word wrap, and Tab typed into the text.
class TextFieldElement final : public QTextEdit
{
    Q_OBJECT

public:
    // What the field takes at most; typing beyond it is refused with a message.
    static constexpr int kMaximumLength = 2147483645;
    // What a field shows and takes by typing or pasting. Laying out text costs about half a
    // second per million characters and memory in proportion (a 50 MB paragraph froze the
    // window for minutes), so a field holding more is not shown: its stored text is kept as it
    // came and written back unchanged, and the field shows a notice instead (keptText).
    static constexpr qsizetype kMaximumShownCharacters = 2'000'000;

    explicit TextFieldElement(QWidget *parent = nullptr);

    // Zoom in percent of the font sizes the content carries. The document holds the zoomed
    // sizes; loadRtf and saveRtf convert, so the file always has the real ones.
    void setZoomPercent(int percent);
    int zoomPercent() const { return m_zoom; }
    void setWordWrap(bool on);

    // Plain text is empty after trimming and the field holds no picture or other object.
    bool isEmptyField() const;

    // Replaces the content by RTF (plain text when it is not RTF) and clears the undo history.
    void loadRtf(QByteArrayView rtf);
    // Like loadRtf, but only once the content is needed: when the field is shown or its content
    // is read. Laying out the text of every field of a category is what makes loading slow, and
    // most fields sit on pages nobody looks at. The caller has found the content not empty.
    void loadRtfWhenNeeded(const QByteArray &rtf);
    // Parses content handed to loadRtfWhenNeeded into the document; nothing to do otherwise.
    // Anything that works on document() of a field that may not have been shown calls it first.
    void ensureLoaded();
    bool isLoaded() const { return !m_hasPending; }
    // The content handed to loadRtfWhenNeeded and not parsed yet (empty once loaded): the search
    // tests it without loading the field.
    const QByteArray &pendingRtf() const { return m_pendingRtf; }
    // Content not yet loaded is written back as it came when this program wrote it.
    QByteArray saveRtf() const;
    // Whether the field holds text above kMaximumShownCharacters, kept as stored and shown as a
    // read-only notice; how many characters that text has.
    bool holdsKeptText() const { return m_kept; }
    qsizetype keptCharacters() const { return m_keptCharacters; }
    // Whether characters more may go into the field; says why not with an error message.
    bool acceptsMoreCharacters(qsizetype characters);
    // These drop content not yet loaded or kept (QTextEdit's own are not virtual).
    void clear();
    void setPlainText(const QString &text);
    // The font new text gets, at 100 % zoom.
    void setBaseFont(const QFont &font);
    QFont baseFont() const { return m_baseFont; }

    // The web address under a point of the viewport, or empty text.
    QString linkAtViewportPoint(const QPoint &point) const;

Q_SIGNALS:
    void doubleClicked(QWidget *element);
    void entered(QWidget *element);
    // A click on a web address the field shows as a link (rtfURLClick).
    void linkClicked(QWidget *element, const QString &link, Qt::MouseButton button);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void loadNow(QByteArrayView rtf);
    void dropKeptText();

    QByteArray m_pendingRtf;
    bool m_hasPending = false;
    // Stored text too long to be shown, written back as it came.
    QByteArray m_keptRtf;
    bool m_kept = false;
    qsizetype m_keptCharacters = 0;
    QSyntaxHighlighter *m_highlighter = nullptr;
    // What saveRtf and isEmptyField last answered for the loaded document, kept until the
    // document, its zoom or its base font changes: a save writes again only the fields edited
    // since the last one.
    void forgetWrittenRtf();
    void rememberOwnRtfAsWritten(const QByteArray &rtf);
    mutable QByteArray m_writtenRtf;
    mutable bool m_writtenRtfKnown = false;
    mutable signed char m_emptyKnown = -1; // -1 unknown, else 0 or 1
    int m_zoom = 100;
    QPoint m_pressPoint;
    QFont m_baseFont;
};

// While one exists, text fields that are shown keep their stored text unread; it reads them in
// as it ends. Around the window's first show this lets the window go up without waiting for its
// fields, and since the reading happens before control returns to the event loop, no key or
// click can reach a field that is still empty.
class FieldLoadingAfterShow final
{
public:
    FieldLoadingAfterShow();
    ~FieldLoadingAfterShow();
    FieldLoadingAfterShow(const FieldLoadingAfterShow &) = delete;
    FieldLoadingAfterShow &operator=(const FieldLoadingAfterShow &) = delete;

private:
    FieldLoadingAfterShow *m_outer = nullptr;
    QList<QPointer<TextFieldElement>> m_fields;
    friend class TextFieldElement;
};

// The notice a field shows in place of a text too long to be shown, and the message that
// refuses a paste or drop that would make a field's text too long.
QString keptTextNotice(qsizetype characters);
QString textTooLongMessage(qsizetype characters);

// Multiplies the font size of every run in document by factor (the text zoom of a field).
void scaleDocumentFonts(QTextDocument *document, double factor);

// The colours an element was given, kept as the stored values so that they are written back
// exactly; the widget shows their screen colours.
void setElementColors(QWidget *element, TColor fontColor, TColor background);
TColor elementFontColor(const QWidget *element);
TColor elementBackground(const QWidget *element);
// The screen colour of a stored colour; fallback for the special values.
QColor toQColor(TColor color, const QColor &fallback);
// Whether an element is shown on its page (whether or not the page itself is shown now).
bool shownOnPage(const QWidget *element);

// The soft raised bevel every element is drawn with.
void paintSoftBevel(QWidget *widget);

} // namespace lc::workspace
