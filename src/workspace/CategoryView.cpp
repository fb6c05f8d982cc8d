#include "CategoryView.h"
#include "storage/CategoryEmptiness.h"

#include "Elements.h"
#include "ForeignRtf.h"
#include "Notebook.h"
#include "PageDesigner.h"
#include "TabMapping.h"
#include "UnbuiltPage.h"

#include "base/Messages.h"
#include "base/Trace.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/PageDesignGeometry.h"

#include <QTextCursor>

namespace lc::workspace {

using namespace lc::pagemodel;

namespace {

FreeformRect toFreeformRect(const QRect &r)
{
    return {r.left(), r.top(), r.width(), r.height()};
}

// Empty, black on white: how a cleared element looks.
void clearElement(QWidget *element)
{
    if (auto *line = qobject_cast<LineElement *>(element))
        line->clear();
    else if (auto *field = qobject_cast<TextFieldElement *>(element))
        field->clear();
    setElementColors(element, colors::clBlack, colors::clWhite);
}

} // namespace

CategoryView::CategoryView(Notebook &notebook, PageLayouts &pageLayouts, TabMapping &tabs, PageDesigner &designer)
    : m_notebook(notebook)
    , m_pageLayouts(pageLayouts)
    , m_tabs(tabs)
    , m_designer(designer)
    , m_foreignRtf(std::make_unique<ForeignRtfConversion>())
{}

CategoryView::~CategoryView() = default;

FieldTextSetup CategoryView::fieldTextSetup() const
{
    const ElementStyle &style = m_notebook.elementStyle();
    return {style.fontName, m_loadedFieldFontSize, style.zoomPercent};
}

void CategoryView::clearTextField(TextFieldElement *field)
{
    if (!field)
        return;
    try {
        field->clear();
        QTextCursor cursor(field->document());
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignLeft);
        cursor.setBlockFormat(block);
        const ElementStyle &style = m_notebook.elementStyle();
        QFont base(style.fontName);
        base.setPointSize(qMax(1, style.textFieldFontSize));
        field->setBaseFont(base);
        setElementColors(field, colors::clBlack, colors::clWhite);
        QTextCharFormat typing;
        typing.setFontFamilies({style.fontName});
        typing.setFontPointSize(qMax(1, style.textFieldFontSize) * field->zoomPercent() / 100.0);
        typing.setForeground(QColor(Qt::black));
        field->setCurrentCharFormat(typing);
        field->document()->clearUndoRedoStacks();
    } catch (...) {
        trace::note(u"Exception in clearTextField");
    }
}

void CategoryView::clearPageElements(int pageNumber)
{
    if (LineElement *title = m_notebook.lineElement(titleLineName(pageNumber)))
        clearElement(title);
    for (int m = 1; m <= kMaxFields; ++m) {
        LineElement *line = m_notebook.lineElement(descriptionLineName(pageNumber, m));
        if (!line)
            break;
        clearElement(line);
    }
    for (int m = 1; m <= kMaxFields; ++m) {
        TextFieldElement *field = m_notebook.textField(textFieldName(pageNumber, m));
        if (!field)
            break;
        clearElement(field);
    }
}

void CategoryView::ClearWholeCategory()
{
    trace::Scope scope(u"ClearWholeCategory");
    m_notebook.forgetWaitingPages();
    m_foreignRtf->cancel();
    try {
        try {
            // Pages never shown have no elements: the built ones need not follow each other.
            for (int p = 1; p <= kMaxPages; ++p) {
                for (int m = 1; m <= kMaxFields; ++m) {
                    TextFieldElement *field = m_notebook.existingTextField(textFieldName(p, m));
                    if (!field)
                        break;
                    clearTextField(field);
                }
            }
        } catch (...) {
            messages::showBugReport(u"clearCategoryFields");
        }
        for (int p = 1; p <= kMaxPages; ++p) {
            if (LineElement *title = m_notebook.existingLineElement(titleLineName(p)))
                clearElement(title);
        }
        for (int p = 1; p <= kMaxPages; ++p) {
            for (int m = 1; m <= kMaxFields; ++m) {
                LineElement *line = m_notebook.existingLineElement(descriptionLineName(p, m));
                if (!line)
                    break;
                clearElement(line);
            }
        }
        m_tabs.clearWholeCategory();
        m_notebook.setCurrentIndex(m_tabs.shownPage());
    } catch (...) {
        messages::showBugReport(u"ClearWholeCategory");
    }
}

void CategoryView::makeCategoryDesignTWO_PAGES_SQUARES_BIG()
{
    // Every page starts anew: nothing waits to be built from an earlier model.
    m_notebook.forgetWaitingPages();
    std::array<int, kMaxPages> identity{};
    const DefaultCategoryDesign defaults = pagemodel::makeCategoryDesignTWO_PAGES_SQUARES_BIG(m_pageLayouts, identity);
    m_tabs.selectTab(0);
    m_tabs.setNumberOfPagesAndTabs(defaults.numberOfPages);
    m_tabs.clearAllPageNames();
    for (const auto &[page, design] : defaults.pageDesigns)
        m_designer.makePageDesign(page, design);
}

namespace {

// Fills the elements of notebook page j from its model and lays it out by its design.
void buildStoredPage(Notebook &notebook, PageLayouts &pageLayouts, PageDesigner &designer, int j,
                     const CategoryPage &page)
{
    if (notebook.pagesCreated() < j)
        notebook.createPage(j);
    pageLayouts[std::size_t(j - 1)] = layoutOfStoredPage(page);
    if (LineElement *title = notebook.getTitleLineOfPageIfMissingCreate(j)) {
        title->setVisible(page.title.shown);
        title->setText(page.title.shown ? page.title.text : QString());
        setElementColors(title, page.title.fontColor, page.title.background);
    }
    const int fieldCount = qMin<int>(page.fields.size(), kMaxFields);
    for (int i = 1; i <= fieldCount; ++i) {
        const CategoryField &stored = page.fields[i - 1];
        if (LineElement *description = notebook.getDescriptionLineIfMissingCreate(j, i)) {
            description->setVisible(stored.descriptionShown);
            description->setText(stored.descriptionShown ? stored.descriptionText : QString());
            setElementColors(description, stored.descriptionFontColor, stored.descriptionBackground);
        }
        TextFieldElement *field = notebook.getTextFieldIfMissingCreate(j, i);
        if (!field) {
            messages::showBugReportWithHead(u"Exception in LoadCategory: RichEdit Missing! ");
            continue;
        }
        setElementColors(field, colors::clBlack, stored.background);
        if (!stored.contentEmpty && !stored.rtf.isEmpty())
            field->loadRtfWhenNeeded(stored.rtf);
    }
    designer.makePageDesign(j, page.design);
}

} // namespace

void CategoryView::showDocument(const CategoryDocument &document)
{
    m_foreignRtf->cancel();
    if (document.markedEmpty || document.pages.isEmpty()) {
        makeCategoryDesignTWO_PAGES_SQUARES_BIG();
        return;
    }
    QStringList captions;
    for (const CategoryPage &page : document.pages)
        captions.append(page.caption);
    m_tabs.loadPages(captions);

    // Only the model is kept; a page gets its elements when it is shown or used. The text
    // fields get the size of font they would have had if they had been made now.
    Notebook &notebook = m_notebook;
    PageLayouts &pageLayouts = m_pageLayouts;
    PageDesigner &designer = m_designer;
    const int loadedFieldFontSize = notebook.elementStyle().textFieldFontSize;
    m_loadedFieldFontSize = loadedFieldFontSize;
    notebook.setPagePreparer(
        [&notebook, &pageLayouts, &designer, loadedFieldFontSize](int j, const CategoryPage *model) {
            if (!model) {
                designer.makePageDesign(j, designer.getPageDesign(j));
                return;
            }
            const ElementStyle now = notebook.elementStyle();
            ElementStyle loaded = now;
            loaded.textFieldFontSize = loadedFieldFontSize;
            notebook.setElementStyle(loaded);
            buildStoredPage(notebook, pageLayouts, designer, j, *model);
            notebook.setElementStyle(now);
        });
    m_staysBuilt.fill(false);
    notebook.setPageReleaser([this] { releasePagesNotShownLately(); });
    for (int j = 1; j <= document.pages.size(); ++j) {
        const CategoryPage &page = document.pages[j - 1];
        if (m_notebook.pagesCreated() < j)
            m_notebook.createPage(j);
        PageLayout &layout = m_pageLayouts[std::size_t(j - 1)];
        layout = layoutOfStoredPage(page);
        layout.pageDesign = std::uint8_t(page.design);
        m_notebook.setUnbuiltPage(j, page);
    }
    // The page on screen is built at once.
    m_notebook.preparePage(m_notebook.currentIndex() + 1);

    // Saving writes what the fields would give back: RTF of other writers is rewritten. It is
    // converted without fields, ahead, so that saving need not build the pages.
    QList<QByteArray> foreign;
    for (int j = 1; j <= document.pages.size(); ++j) {
        if (const CategoryPage *model = m_notebook.unbuiltPage(j)) {
            for (const CategoryField &field : model->fields) {
                if (!field.contentEmpty && !field.rtf.isEmpty() && !rtfReadsBackUnchanged(field.rtf))
                    foreign.append(field.rtf);
            }
        }
    }
    m_foreignRtf->prepare(foreign, fieldTextSetup());
    if (!foreign.isEmpty())
        m_foreignRtf->startAheadSoon([this] { return fieldTextSetup(); });
}

void CategoryView::releasePagesNotShownLately()
{
    const int shown = m_notebook.currentIndex() + 1;
    // A page shown may change.
    if (shown >= 1 && shown <= kMaxPages)
        m_staysBuilt[std::size_t(shown - 1)] = false;
    int released = 0;
    for (int t = 0; t < m_tabs.numberOfPages() && released < RecentPages::kReleasedAtOnce; ++t) {
        const int page = m_tabs.tabToPage(t) + 1;
        if (page == shown || m_staysBuilt[std::size_t(page - 1)] || !m_notebook.hasElementsOnPage(page))
            continue;
        if (m_notebook.recentPages().keeps(page, m_notebook.pageHasUndoHistory(page)))
            continue;
        if (releasePage(page))
            ++released;
        else
            m_staysBuilt[std::size_t(page - 1)] = true;
    }
}

bool CategoryView::releasePage(int pageNumber)
{
    trace::Scope scope(u"releasePage");
    try {
        // Elements an earlier category left on a page that waits for its model: the model
        // holds everything.
        if (m_notebook.unbuiltPage(pageNumber)) {
            m_notebook.releaseElementsOfPage(pageNumber);
            return true;
        }
        CategoryPage model = collectPage(pageNumber, true);
        // Only a page its model gives back whole: not one whose hidden captions hold text (a
        // design with captions shows them again) or whose content this program did not write.
        const std::optional<CategoryPage> asBuilt =
            pageAsBuilt(model, model.caption, m_designer.layoutValues(), true);
        if (!asBuilt || *asBuilt != model)
            return false;
        m_notebook.releaseElementsOfPage(pageNumber);
        PageLayout &layout = m_pageLayouts[std::size_t(pageNumber - 1)];
        layout = layoutOfStoredPage(model);
        layout.pageDesign = std::uint8_t(model.design);
        m_notebook.setUnbuiltPage(pageNumber, model);
        return true;
    } catch (...) {
        messages::showBugReport(u"releasePage");
        return false;
    }
}

CategoryPage CategoryView::collectPage(int pageNumber, bool withContent) const
{
    const int tab = m_tabs.notebookToTab(pageNumber - 1);
    // A page nobody looked at answers from its model, unless elements of an earlier category
    // are left on its notebook page.
    if (const CategoryPage *model = m_notebook.unbuiltPage(pageNumber);
        model && !m_notebook.hasElementsOnPage(pageNumber)) {
        const FieldTextSetup setup = fieldTextSetup();
        const auto foreignText = [this, &setup](const QByteArray &rtf) { return m_foreignRtf->savedText(rtf, setup); };
        if (std::optional<CategoryPage> page =
                pageAsBuilt(*model, m_tabs.caption(tab), m_designer.layoutValues(), withContent, foreignText))
            return std::move(*page);
    }
    m_notebook.preparePage(pageNumber);
    CategoryPage page;
    page.caption = m_tabs.caption(tab);
    if (LineElement *title = m_notebook.lineElement(titleLineName(pageNumber))) {
        page.title.shown = shownOnPage(title);
        page.title.text = title->text();
        page.title.fontColor = elementFontColor(title);
        page.title.background = elementBackground(title);
    }
    page.design = m_designer.getPageDesign(pageNumber);
    const bool freeform = page.design == FREEFORM;
    const QSize notebookSize(m_designer.layoutValues().notebookWidth, m_designer.layoutValues().notebookHeight);
    for (int i = 1; i <= kMaxFields; ++i) {
        TextFieldElement *field = m_notebook.textField(textFieldName(pageNumber, i));
        if (!field)
            break;
        CategoryField stored;
        stored.inUse = shownOnPage(field);
        if (LineElement *description = m_notebook.lineElement(descriptionLineName(pageNumber, i))) {
            stored.descriptionShown = shownOnPage(description);
            stored.descriptionText = description->text();
            stored.descriptionFontColor = elementFontColor(description);
            stored.descriptionBackground = elementBackground(description);
        } else {
            stored.descriptionShown = false;
        }
        stored.background = elementBackground(field);
        if (freeform && stored.inUse)
            stored.freeformRect = toFreeformRect(
                pixelRectToRelative(field->geometry(), notebookSize.width(), notebookSize.height(), false));
        stored.contentEmpty = field->isEmptyField();
        if (withContent && !stored.contentEmpty)
            stored.rtf = field->saveRtf();
        page.fields.append(stored);
    }
    return page;
}

CategoryDocument CategoryView::collectDocument(bool withContent) const
{
    CategoryDocument document;
    for (int t = 0; t < m_tabs.numberOfPages(); ++t)
        document.pages.append(collectPage(m_tabs.tabToPage(t) + 1, withContent));
    return document;
}

bool CategoryView::checkIfPageIsEmpty(int pageNumber) const
{
    return lc::checkIfPageIsEmpty(collectPage(pageNumber, false));
}

bool CategoryView::checkIfFieldsEmptyOnPageBeginningWith(int pageNumber, int first, int last) const
{
    return lc::checkIfFieldsEmptyOnPageBeginningWith(collectPage(pageNumber, false), first, last);
}

int CategoryView::visibleTextFieldCount(int pageNumber) const
{
    int count = 0;
    for (int i = 1; i <= kMaxFields; ++i) {
        TextFieldElement *field = m_notebook.textField(textFieldName(pageNumber, i));
        if (!field)
            break;
        if (shownOnPage(field))
            ++count;
    }
    return count;
}

bool CategoryView::checkIfEnoughEmptyFieldsAndDeleteThem(int pageNumber, int maxFilled)
{
    const CategoryPage page = collectPage(pageNumber, false);
    int filled = 0;
    for (const CategoryField &field : page.fields) {
        if (field.inUse && !lc::checkIfTextFieldAndDescriptionLineAreEmpty(field))
            ++filled;
    }
    if (filled > maxFilled)
        return false;
    try {
        for (int i = 1; i <= page.fields.size(); ++i) {
            const CategoryField &stored = page.fields[i - 1];
            if (!stored.inUse || !lc::checkIfTextFieldAndDescriptionLineAreEmpty(stored))
                continue;
            TextFieldElement *field = m_notebook.textField(textFieldName(pageNumber, i));
            field->hide();
            clearTextField(field);
            if (LineElement *description = m_notebook.getDescriptionByTextFieldIfMissingCreate(field)) {
                description->hide();
                description->clear();
                setElementColors(description, elementFontColor(description), colors::clWhite);
            }
        }
    } catch (...) {
        return false;
    }
    return m_notebook.bringAllTextFieldsInTheRightSequence(pageNumber);
}

bool CategoryView::checkIfWholeCategoryIsEmpty(const QString &categoryName) const
{
    return lc::checkIfWholeCategoryIsEmpty(collectDocument(false), categoryName);
}

} // namespace lc::workspace
