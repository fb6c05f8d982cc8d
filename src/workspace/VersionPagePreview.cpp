/*
 * Shows one stored page read-only. showPage builds a title line and, for each field in use, a
 * caption line and a rich text edit, framing marked ones in the change colour; layOut places them
 * with the design geometry the main window uses and runs again on every resize. clearPage deletes
 * the children so another page can be shown. m_fields, m_captions and m_fieldNumbers stay
 * parallel: index i holds the edit, caption and 1-based field number of one field.
 */
#include "workspace/VersionPagePreview.h"

#include "pagemodel/LayoutValues.h"
#include "pagemodel/PageDesignGeometry.h"
#include "richtext/RichText.h"
#include "workspace/Elements.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTextEdit>

namespace lc::workspace {

namespace {

QString frameStyle(const char *kind, bool marked, const QColor &text, const QColor &background)
{
    // Stylesheet for widgets of class kind: a marked element gets a 3 pixel border in changeColor,
    // any other a 1 pixel grey one.
    QString style = QStringLiteral("%1 { color: %2; background: %3;").arg(QLatin1String(kind), text.name(), background.name());
    if (marked)
        style += QStringLiteral(" border: 3px solid %1;").arg(VersionPagePreview::changeColor().name());
    else
        style += QStringLiteral(" border: 1px solid #b8b8b8;");
    return style + u'}';
}

QString changedNote(bool marked)
{
    return marked ? QStringLiteral("Differs from the category as it is now.") : QStringLiteral("Same as now.");
}

} // namespace

VersionPagePreview::VersionPagePreview(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAccessibleName(QStringLiteral("Page of the version"));
}

QColor VersionPagePreview::changeColor()
{
    return QColor(232, 115, 12); // orange: seen on white, on the field colours and by most colour-blind eyes
}

void VersionPagePreview::clearPage()
{
    delete m_title;
    m_title = nullptr;
    qDeleteAll(m_fields);
    qDeleteAll(m_captions);
    m_fields.clear();
    m_captions.clear();
    m_fieldNumbers.clear();
    m_hasPage = false;
}

void VersionPagePreview::showPage(const CategoryPage &page, const changes::PageDifferences &marks, bool markAll)
{
    clearPage();
    m_page = page;
    m_hasPage = true;

    // Changes to the page caption or design have no widget of their own, so they frame the title
    // line.
    const bool titleMarked = markAll || marks.title || marks.caption || marks.design;
    m_title = new QLineEdit(this);
    m_title->setReadOnly(true);
    m_title->setText(page.title.shown ? page.title.text : QString());
    m_title->setStyleSheet(frameStyle("QLineEdit", titleMarked, toQColor(page.title.fontColor, Qt::black),
                                      toQColor(page.title.background, Qt::white)));
    m_title->setAccessibleName(QStringLiteral("Title line"));
    m_title->setAccessibleDescription(changedNote(titleMarked));
    m_title->show();

    for (int n = 1; n <= int(page.fields.size()); ++n) {
        const CategoryField &field = page.fields[n - 1];
        // Unused fields get no widgets, which is why m_fieldNumbers records each edit's field
        // number.
        if (!field.inUse)
            continue;
        const bool marked = markAll || marks.fields.contains(n);
        auto *caption = new QLineEdit(this);
        caption->setReadOnly(true);
        caption->setText(field.descriptionText);
        caption->setStyleSheet(frameStyle("QLineEdit", marked, toQColor(field.descriptionFontColor, Qt::black),
                                          toQColor(field.descriptionBackground, Qt::white)));
        caption->setAccessibleName(QStringLiteral("Caption of field %1").arg(n));
        caption->setAccessibleDescription(changedNote(marked));
        caption->setVisible(field.descriptionShown);
        auto *edit = new QTextEdit(this);
        edit->setReadOnly(true);
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        if (!field.contentEmpty)
            richtext::readRtf(field.rtf, edit->document());
        edit->setStyleSheet(frameStyle("QTextEdit", marked, Qt::black, toQColor(field.background, Qt::white)));
        edit->setAccessibleName(field.descriptionText.trimmed().isEmpty()
                                    ? QStringLiteral("Field %1").arg(n)
                                    : QStringLiteral("Field %1, %2").arg(n).arg(field.descriptionText.trimmed()));
        edit->setAccessibleDescription(changedNote(marked));
        edit->show();
        m_fields.append(edit);
        m_captions.append(caption);
        m_fieldNumbers.append(n);
    }
    layOut();
}

void VersionPagePreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void VersionPagePreview::layOut()
{
    // Nothing is placed before a page is shown or while the widget is under 50 pixels either way.
    if (!m_hasPage || width() < 50 || height() < 50)
        return;
    // The values of a main window whose page fills this widget: its page geometry. The window's
    // size is found in a few steps, as the page is a share of the window that depends on it.
    const int screenHeight = screen() ? screen()->size().height() : 1080;
    int windowWidth = width();
    int windowHeight = height();
    pagemodel::LayoutValues values;
    // computeLayoutValues takes a window size, but only the page part must fit this widget, so the
    // window size is rescaled four times by available size (10 pixels less) over page size, never
    // below 100. E.g. width 800 giving a page 600 wide makes the next window width 800 * 790 / 600
    // = 1053.
    for (int step = 0; step < 4; ++step) {
        values = pagemodel::computeLayoutValues(windowHeight, windowWidth, windowHeight, screenHeight);
        // A page width of 0 falls back to the notebook width; a page size of zero or less ends the
        // refinement with the values found so far.
        const int pageWidth = values.pageWidth > 0 ? values.pageWidth : values.notebookWidth;
        const int pageHeight = values.fieldsTop + values.fieldsHeight;
        if (pageWidth <= 0 || pageHeight <= 0)
            break;
        windowWidth = std::max(100, windowWidth * (width() - 10) / pageWidth);
        windowHeight = std::max(100, windowHeight * (height() - 10) / pageHeight);
    }
    PageLayout pageLayout;
    pageLayout.pageDesign = std::uint8_t(m_page.design);
    // The layout record comes from the shown page, at most kMaxFields fields, so the design sees
    // what showPage was given.
    for (int n = 1; n <= int(m_page.fields.size()) && n <= kMaxFields; ++n) {
        const CategoryField &f = m_page.fields[n - 1];
        FieldLayout &fl = pageLayout.field(n);
        fl.fieldInUse = f.inUse;
        fl.descriptionShown = f.descriptionShown;
        fl.freeformRect = QRect(f.freeformRect.left, f.freeformRect.top, f.freeformRect.width, f.freeformRect.height);
    }
    const pagemodel::PageDesignLayout design =
        pagemodel::makePageDesign(values, m_page.design, pageLayout, int(m_page.fields.size()));
    // The page is shown from its left edge: the window's border around the notes is not part of it.
    const QPoint shift(-std::max(0, design.titleLine.left() - 4), 0);
    m_title->setGeometry(design.titleLine.translated(shift));
    for (int i = 0; i < m_fields.size(); ++i) {
        const pagemodel::FieldPlacement *place = design.placement(m_fieldNumbers[i]);
        // Without a shown placement an edit goes 8 pixels below the title line, the widget's width
        // less 8 wide and half its height tall; when the design lays out no fields every edit is
        // made visible.
        const bool shown = design.fieldsLaidOut ? place && place->shown : i == 0;
        QRect field = place && place->shown ? place->field : QRect(QPoint(0, design.titleLine.bottom() + 8),
                                                                          QSize(width() - 8, height() / 2));
        m_fields[i]->setGeometry(field.translated(shift));
        m_fields[i]->setVisible(shown || !design.fieldsLaidOut);
        // A caption shows only where the design places one and the stored field has its caption
        // shown; only then is its geometry set.
        const bool captionShown = place && place->descriptionShown && m_page.fields[m_fieldNumbers[i] - 1].descriptionShown;
        if (captionShown)
            m_captions[i]->setGeometry(place->descriptionLine.translated(shift));
        m_captions[i]->setVisible(captionShown);
    }
}

} // namespace lc::workspace
