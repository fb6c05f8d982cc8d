#pragma once

#include "pagemodel/PageLayout.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryEmptiness.h"

#include <array>
#include <memory>

namespace lc {
class TabMapping;
}

namespace lc::workspace {

class Notebook;
class PageDesigner;
class TextFieldElement;
class ForeignRtfConversion;
struct FieldTextSetup;

// Moves a category between its file model and the controls: fills the notebook from a
// CategoryDocument after loading, collects one from the controls for saving, clears the
// notebook, and answers the emptiness questions on the controls.
class CategoryView final
{
public:
    CategoryView(Notebook &notebook, PageLayouts &pageLayouts, TabMapping &tabs, PageDesigner &designer);
    ~CategoryView();

    // Steps 1 to 5 of clearing the notebook: every field, title and caption emptied, two pages
    // without names, identity tab order. The column entry is the caller's.
    void ClearWholeCategory();
    void clearTextField(TextFieldElement *field);
    // Empties the title line, the captions and the text fields of one notebook page, all white
    // on black again; the fields keep their paragraph and typing formats. The tab's caption is
    // the caller's.
    void clearPageElements(int pageNumber);
    // Two pages: four square fields on the first, one field on the second.
    void makeCategoryDesignTWO_PAGES_SQUARES_BIG();

    // Builds the pages of a cleared notebook from document and lays each out by its design.
    void showDocument(const CategoryDocument &document);
    // The pages in tab order; withContent false leaves out the RTF (for emptiness tests).
    CategoryDocument collectDocument(bool withContent) const;
    CategoryPage collectPage(int pageNumber, bool withContent) const;

    // Pages in use that were not shown lately give their elements back (RecentPages): a built
    // page is collected into its model first, with its content, and is built again from it
    // when it is next shown or used. Run by the notebook after every change of the shown page.
    void releasePagesNotShownLately();
    // False when the page stays built: its model would not give it back whole.
    bool releasePage(int pageNumber);

    bool checkIfPageIsEmpty(int pageNumber) const;
    bool checkIfFieldsEmptyOnPageBeginningWith(int pageNumber, int first, int last) const;
    // When at most maxFilled shown fields hold text or a caption, hides and clears the empty
    // shown fields, renumbers the rest in reading order and answers true.
    bool checkIfEnoughEmptyFieldsAndDeleteThem(int pageNumber, int maxFilled);
    // The visible text fields among the existing ones of a page.
    int visibleTextFieldCount(int pageNumber) const;
    bool checkIfWholeCategoryIsEmpty(const QString &categoryName) const;

    // RTF of other writers on pages not built yet, converted ahead of saving (for tests).
    ForeignRtfConversion &foreignRtf() const { return *m_foreignRtf; }

private:
    // How a text field built now would be set up for the loaded category.
    FieldTextSetup fieldTextSetup() const;

    Notebook &m_notebook;
    PageLayouts &m_pageLayouts;
    TabMapping &m_tabs;
    PageDesigner &m_designer;
    // Pages found not to be releasable, not asked again until they are shown again.
    std::array<bool, kMaxPages> m_staysBuilt{};
    std::unique_ptr<ForeignRtfConversion> m_foreignRtf;
    int m_loadedFieldFontSize = 10;
};

} // namespace lc::workspace
