#pragma once

#include "RecentPages.h"

#include "pagemodel/ElementRegistry.h"
#include "pagemodel/PageLayout.h"
#include "storage/CategoryDocument.h"

#include <QHash>

#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <array>

#include <array>
#include <functional>
#include <optional>

namespace lc::workspace {

class LineElement;
class TextFieldElement;

// What every new element is created with; the window keeps it current as fonts and zoom change.
struct ElementStyle {
    QString fontName = QStringLiteral("Arial");
    int titleFontSize = 12;
    int descriptionFontSize = 11;
    int textFieldFontSize = 10;
    int zoomPercent = 100;
    bool wordWrap = true;
    QRect titleBounds{10, 10, 100, 20};
};

// The notebook of the current category: up to 50 pages, created on demand and never removed,
// and the page elements on them, found by name through a registry kept in step with renames.
class Notebook final : public QStackedWidget
{
    Q_OBJECT

public:
    explicit Notebook(QWidget *parent = nullptr);

    void setElementStyle(const ElementStyle &style) { m_style = style; }
    const ElementStyle &elementStyle() const { return m_style; }
    void setElementContextMenu(QMenu *menu) { m_contextMenu = menu; }

    int pagesCreated() const { return m_pagesCreated; }
    // Appends notebook page N when it is missing (one at a time, in ascending order).
    void createPage(int pageNumber);
    QWidget *notebookPage(int pageNumber) const;
    QString pageCaption(int pageNumber) const;

    // The registry. Asking for an element of a page that waits (below) readies that page first.
    QWidget *element(const QString &name) const;
    LineElement *lineElement(const QString &name) const;
    TextFieldElement *textField(const QString &name) const;
    // Elements that exist, leaving a waiting page as it is (clearing, fonts, undo history).
    LineElement *existingLineElement(const QString &name) const;
    TextFieldElement *existingTextField(const QString &name) const;
    bool hasElementsOnPage(int pageNumber) const;

    // Pages that wait. A loaded page gets its elements only once it is shown or one of its
    // elements is asked for: until then it is the model it was read as. A page laid out for
    // another size of the window is laid out again at the same moment. The preparer builds a
    // page from its model (model set) or lays it out again (model none).
    using PagePreparer = std::function<void(int pageNumber, const CategoryPage *model)>;
    void setPagePreparer(PagePreparer preparer) { m_preparer = std::move(preparer); }
    void setUnbuiltPage(int pageNumber, const CategoryPage &model);
    // The model of a page whose elements were not built, or none.
    const CategoryPage *unbuiltPage(int pageNumber) const;
    // A built page needs its layout again before it is used (an unbuilt one gets it when built).
    void markLayoutStale(int pageNumber);
    void markLaidOut(int pageNumber);
    // The notebook is cleared: no page waits any more.
    void forgetWaitingPages();
    // Builds or lays out page N now if it waits.
    void preparePage(int pageNumber);
    // Pages not shown lately give their elements back (see RecentPages). After every change of
    // the shown page the releaser is asked to do so; it collects a built page into its model
    // first, so that releaseElementsOfPage and setUnbuiltPage build it again as it was.
    using PageReleaser = std::function<void()>;
    void setPageReleaser(PageReleaser releaser) { m_releaser = std::move(releaser); }
    const RecentPages &recentPages() const { return m_recent; }
    // Whether an element of page N could undo or redo.
    bool pageHasUndoHistory(int pageNumber) const;
    // Deletes the elements of page N. What the model does not hold is kept for the next build:
    // the caret, selection and scroll position of each element and which one had the focus.
    void releaseElementsOfPage(int pageNumber);

    // Gives an element a new name (freeform mode swaps the names of two fields).
    void renameElement(QWidget *element, const QString &newName);

    // Find or create; none (with an error box) only if creation failed.
    LineElement *getTitleLineOfPageIfMissingCreate(int pageNumber);
    LineElement *getDescriptionLineIfMissingCreate(int pageNumber, int fieldNumber);
    TextFieldElement *getTextFieldIfMissingCreate(int pageNumber, int fieldNumber);
    LineElement *getDescriptionByTextFieldIfMissingCreate(QWidget *textField);
    TextFieldElement *getTextFieldByDescriptionOrTitleIfMissingCreate(QWidget *line);

    static int getPageNumberOfLeafcupboardElement(const QWidget *element);
    static int getNumberOfLeafcupboardElement(const QWidget *element);
    static int getTypeOfLeafcupboardElement(const QWidget *element);

    // The caption above a text field, placed descriptionLineOffset above it.
    void showDescriptionLineOfField(QWidget *textField, int descriptionLineOffset, int descriptionLineHeight);
    void hideDescriptionLineOfField(QWidget *textField);

    // Hides fields F..64 of page N (those that exist) with their captions and clears their
    // layout flags; their text and formatting stay.
    void makeAllFollowingPageElementsInvisible(int pageNumber, int firstField, PageLayout &layout);
    void copyDescriptionLineToTitleLineInSpecialCases(int pageNumber, QWidget *textField);

    QWidget *getFirstElementOfPage(int pageNumber);
    QWidget *getFirstFieldElementOfPage(int pageNumber);
    TextFieldElement *getFirstTextFieldOfPage(int pageNumber);
    QWidget *getNextElementOfPage(QWidget *element);
    TextFieldElement *getLastVisibleTextFieldOfPage(int pageNumber);
    // Text fields 1, 2, … of page N as long as they exist.
    int existingTextFieldCount(int pageNumber) const;

    // Swaps the names of two text fields and of their description lines; the controls keep
    // their text, bounds, colours and visibility.
    void switchFieldsAndDescriptionLines(int pageNumber, int a, int b);
    // Renumbers the fields of a page: visible fields first, then in reading order. False when
    // an element was missing (the caller ends the program).
    bool bringAllTextFieldsInTheRightSequence(int pageNumber);
    // Tab goes from the title line through the captions by field number, whatever order they
    // were made in or renumbered to.
    void applyTabOrderOfPage(int pageNumber);

    // Focus tracking: at most one of the two is set.
    QPointer<TextFieldElement> lastEnteredTextField;
    QPointer<LineElement> lastEnteredLine;
    void clearFocusTracking();

    // Screen readers: notebook page N stands at this position among the tabs (1-based); its
    // elements are announced with it (see ElementAccessibility).
    void setPagePosition(int pageNumber, int position);

Q_SIGNALS:
    // A text field was made; the window attaches what each field needs.
    void textFieldCreated(TextFieldElement *field);
    // Wired by the window to its handlers.
    void elementChanged(QWidget *element);
    void elementDoubleClicked(QWidget *element);
    void lineMousePressed(QWidget *element, QMouseEvent *event);
    void elementContextMenuRequested(QWidget *element, const QPoint &globalPos);
    void linkClicked(QWidget *field, const QString &link, Qt::MouseButton button);

private:
    void createTitleLineJvEdit(int pageNumber);
    void createDescriptionLineJvEdit(int pageNumber, int fieldNumber);
    void createTextFieldRichEdit(int pageNumber, int fieldNumber);
    void registerElement(QWidget *element, const QString &name);
    void wireLine(LineElement *line);
    void ensurePage(int pageNumber);
    void watchForScreenReaders(QWidget *element);
    void nameForScreenReaders(QWidget *element);

    void prepareNamed(const QString &name) const;
    void pageShown(int pageNumber);
    void restoreViewOfPage(int pageNumber);

    // Where the user left an element of a released page.
    struct ElementView {
        int anchor = 0;
        int position = 0;
        int horizontal = 0;
        int vertical = 0;
    };
    struct PageView {
        QHash<QString, ElementView> elements;
        QString focused;
    };

    pagemodel::ElementRegistry m_registry;
    PagePreparer m_preparer;
    std::array<std::optional<CategoryPage>, kMaxPages> m_unbuilt;
    std::array<bool, kMaxPages> m_layoutStale{};
    std::array<std::optional<PageView>, kMaxPages> m_releasedViews;
    RecentPages m_recent;
    PageReleaser m_releaser;
    bool m_releasing = false;
    int m_waiting = 0;           // pages unbuilt or stale
    bool m_buildingPage = false; // elements are being filled from a stored page
    ElementStyle m_style;
    QPointer<QMenu> m_contextMenu;
    int m_pagesCreated = 0;
    std::array<int, kMaxPages> m_pagePositions{}; // 0: not told, the page number stands
};

} // namespace lc::workspace
