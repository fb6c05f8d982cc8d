#include "PageDesigner.h"

#include "Elements.h"
#include "Notebook.h"
#include "TabMapping.h"

#include "base/Messages.h"
#include "base/Trace.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/PageDesignGeometry.h"

namespace lc::workspace {

using namespace lc::pagemodel;

PageDesigner::PageDesigner(Notebook &notebook, PageLayouts &pageLayouts, const TabMapping &tabs)
    : m_notebook(notebook)
    , m_pageLayouts(pageLayouts)
    , m_tabs(tabs)
{}

int PageDesigner::getPageDesign(int pageNumber) const
{
    if (pageNumber < 1 || pageNumber > kMaxPages)
        return 0;
    return m_pageLayouts[pageNumber - 1].pageDesign;
}

void PageDesigner::makePageDesign(int pageNumber, int design)
{
    trace::Scope scope(u"makePageDesign");
    if (pageNumber < 1 || pageNumber > kMaxPages)
        return;
    try {
        // Laid out now; a page still waiting for its elements gets them first (and the layout
        // of its own design), then the one asked for.
        m_notebook.markLaidOut(pageNumber);
        m_notebook.preparePage(pageNumber);
        if (m_notebook.pagesCreated() < pageNumber)
            m_notebook.createPage(pageNumber);
        PageLayout &layout = m_pageLayouts[pageNumber - 1];
        layout.pageDesign = std::uint8_t(design);

        const PageDesignLayout geometry =
            pagemodel::makePageDesign(m_values, design, layout, m_notebook.existingTextFieldCount(pageNumber));
        if (LineElement *title = m_notebook.getTitleLineOfPageIfMissingCreate(pageNumber)) {
            title->setGeometry(geometry.titleLine);
            title->show();
        }
        if (!geometry.fieldsLaidOut)
            return;

        const bool freeform = design == FREEFORM;
        for (const FieldPlacement &placement : geometry.fields) {
            // FREEFORM creates no field; the fixed designs create what they need.
            TextFieldElement *field = freeform
                                          ? m_notebook.textField(textFieldName(pageNumber, placement.fieldNumber))
                                          : m_notebook.getTextFieldIfMissingCreate(pageNumber, placement.fieldNumber);
            if (!field)
                throw std::runtime_error("text field missing");
            if (!placement.shown) {
                field->hide();
                m_notebook.hideDescriptionLineOfField(field);
                continue;
            }
            field->setGeometry(placement.field);
            field->show();
            if (placement.descriptionShown) {
                m_notebook.showDescriptionLineOfField(field, m_values.descriptionLineOffset,
                                                      m_values.descriptionLineHeight);
            } else {
                m_notebook.hideDescriptionLineOfField(field);
                if (placement.copyCaptionToTitle)
                    m_notebook.copyDescriptionLineToTitleLineInSpecialCases(pageNumber, field);
            }
        }
        if (geometry.hideFieldsFrom > 0)
            m_notebook.makeAllFollowingPageElementsInvisible(pageNumber, geometry.hideFieldsFrom, layout);
    } catch (...) {
        messages::showBugReport(u"makePageDesign");
    }
}

void PageDesigner::makeAllPagesDesign()
{
    if (m_maximizeMode)
        TurnMaximizeModeOff();
    // The page on screen now, the others when they are next shown or used: the same bounds,
    // since a layout depends only on the layout values.
    const int shownPage = m_tabs.shownPage() + 1;
    const int notebookPage = m_notebook.currentIndex() + 1;
    for (int t = 0; t < m_tabs.numberOfPages(); ++t) {
        const int page = m_tabs.tabToPage(t) + 1;
        if (page == shownPage || page == notebookPage)
            makePageDesign(page, getPageDesign(page));
        else
            m_notebook.markLayoutStale(page);
    }
}

void PageDesigner::TurnMaximizeModeOn(QWidget *element)
{
    if (auto *field = qobject_cast<TextFieldElement *>(element)) {
        MaximizeFieldToFullScreen(field);
        return;
    }
    if (Notebook::getTypeOfLeafcupboardElement(element) == ELEMENT_DESCRIPTIONLINE)
        MaximizeFieldToFullScreen(m_notebook.getTextFieldByDescriptionOrTitleIfMissingCreate(element));
}

void PageDesigner::MaximizeFieldToFullScreen(TextFieldElement *field)
{
    if (!field)
        return;
    const MaximizePlan plan = planMaximizeFieldToFullScreen(
        m_values, m_maximizeMode, m_hooks.freeformMode && m_hooks.freeformMode(), field->geometry());
    if (plan.reportAlreadyOn)
        messages::error(maximizeModeAlreadyOnText());
    if (!plan.proceed)
        return;

    m_maximizeMode = true;
    if (m_hooks.lockWindowSize)
        m_hooks.lockWindowSize();
    m_maximizedField = field;
    field->raise();
    const FullPageViewGeometry g = fullPageViewGeometry(m_values);
    field->setGeometry(g.field);
    field->update();
    if (LineElement *description = m_notebook.getDescriptionByTextFieldIfMissingCreate(field)) {
        description->setGeometry(g.descriptionLine);
        description->raise();
    }
    const int shownPage = m_tabs.shownPage() + 1;
    if (LineElement *title = m_notebook.getTitleLineOfPageIfMissingCreate(shownPage))
        title->resize(title->width(), title->height() - 1);
    DisplayMinimizeFieldPanel();
    if (m_hooks.setDeletePageActive)
        m_hooks.setDeletePageActive(false);
}

void PageDesigner::DisplayMinimizeFieldPanel()
{
    if (!m_minimizePanel)
        return;
    m_minimizePanel->setGeometry(fullPageViewGeometry(m_values).minimizePanel);
    m_minimizePanel->show();
    m_minimizePanel->raise();
}

void PageDesigner::TurnMaximizeModeOff()
{
    if (!m_maximizeMode)
        return;
    if (m_hooks.unlockWindowSize)
        m_hooks.unlockWindowSize();
    m_maximizeMode = false;
    if (m_minimizePanel)
        m_minimizePanel->hide();
    if (m_maximizedField)
        m_maximizedField->lower();
    const int shownPage = m_tabs.shownPage() + 1;
    if (LineElement *title = m_notebook.getTitleLineOfPageIfMissingCreate(shownPage))
        title->resize(title->width(), title->height() + 1);
    makeAllPagesDesign();
    if (m_tabs.numberOfPages() > 1 && m_hooks.setDeletePageActive)
        m_hooks.setDeletePageActive(true);
}

} // namespace lc::workspace
