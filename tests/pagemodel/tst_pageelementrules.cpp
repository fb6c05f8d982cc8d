/*
 * Tests the rules that pick page elements (title line, captions, text fields) from a compact
 * presence description of one page. The helper `page` turns three strings into a
 * `PageElementsState`, so each case reads as a row of letters. Further tests cover which element
 * comes first, next and last, when a caption may be copied into the title, the design plan over
 * all tabs and the target name of the full-page view.
 */
#include "pagemodel/ElementNames.h"
#include "pagemodel/PageElementRules.h"

#include <QTest>

using namespace lc;
using namespace lc::pagemodel;

namespace {

// d: description lines, f: text fields; 'v' visible, 'h' hidden, '-' missing.
PageElementsState page(const char *title, const char *d, const char *f)
{
    // Any character other than '-' counts as present, and only 'v' as visible.
    auto parse = [](const char *s) {
        QList<ElementPresence> out;
        for (; *s; ++s)
            out.append({*s != '-', *s == 'v'});
        return out;
    };
    PageElementsState p;
    // Only the first character of the title string is read. An empty string yields a title that is
    // present but hidden.
    p.titleLine = {title[0] != '-', title[0] == 'v'};
    p.descriptionLines = parse(d);
    p.textFields = parse(f);
    return p;
}

constexpr int T = ELEMENT_TITLELINE, D = ELEMENT_DESCRIPTIONLINE, F = ELEMENT_TEXTFIELD;

} // namespace

class TestPageElementRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstAndLast();
    void nextElement();
    void captionIntoTitle_data();
    void captionIntoTitle();
    void allPagesPlan();
    void fullPageViewTarget();
};

void TestPageElementRules::firstAndLast()
{
    QCOMPARE(getFirstElementOfPage(page("v", "vv", "vv")), (PageElementRef{T, 1}));
    QCOMPARE(getFirstElementOfPage(page("h", "vv", "vv")), (PageElementRef{D, 1}));
    // Hidden and missing elements are skipped. Here the first visible element is text field 1, not
    // caption 2.
    QCOMPARE(getFirstElementOfPage(page("-", "hv", "vv")), (PageElementRef{F, 1}));
    // With no fields or captions at all, the first field element is still reported as text field
    // 1.
    QCOMPARE(getFirstFieldElementOfPage(page("v", "", "")), (PageElementRef{F, 1}));
    // The result is a 1-based field number, and 0 means no visible text field.
    QCOMPARE(getLastVisibleTextFieldOfPage(page("v", "vvvv", "vvhh")), 2);
    QCOMPARE(getLastVisibleTextFieldOfPage(page("v", "", "hhh")), 0);
    // The walk stops at the first missing text field.
    QCOMPARE(getLastVisibleTextFieldOfPage(page("v", "", "v-v")), 1);
}

void TestPageElementRules::nextElement()
{
    const PageElementsState p = page("v", "hvvh", "vvvvh");
    QCOMPARE(getNextElementOfPage(p, {T, 1}), (std::optional<PageElementRef>{{D, 2}}));
    QCOMPARE(getNextElementOfPage(p, {F, 1}), (std::optional<PageElementRef>{{D, 2}}));
    QCOMPARE(getNextElementOfPage(p, {D, 3}), (std::optional<PageElementRef>{{F, 4}}));
    // The last visible text field ends the page even with hidden fields after it.
    QCOMPARE(getNextElementOfPage(p, {F, 4}), std::nullopt);
    // A description line with the last visible number is not the last text field.
    QCOMPARE(getNextElementOfPage(page("v", "vvv", "vvv"), {D, 3}), std::nullopt);
    // With three visible fields, caption 1 is followed by caption 2.
    QCOMPARE(getNextElementOfPage(page("v", "vv", "vv"), {D, 1}), (std::optional<PageElementRef>{{D, 2}}));
}

void TestPageElementRules::captionIntoTitle_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("titleVisible");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("copies");
    // The returned caption keeps its spaces, as the later comparison with the untrimmed
    // description shows.
    QTest::newRow("empty title") << " Ideas " << true << "" << true;
    QTest::newRow("blank title is replaced") << "Ideas" << true << "  \t" << true;
    QTest::newRow("title with text stays") << "Ideas" << true << "Plans" << false;
    QTest::newRow("blank caption never copied") << "   " << true << "" << false;
    // A hidden title never receives the caption, even when it is empty.
    QTest::newRow("hidden title") << "Ideas" << false << "" << false;
}

void TestPageElementRules::captionIntoTitle()
{
    QFETCH(QString, description);
    QFETCH(bool, titleVisible);
    QFETCH(QString, title);
    QFETCH(bool, copies);
    const std::optional<QString> r = captionToCopyIntoTitle(description, titleVisible, title);
    QCOMPARE(r.has_value(), copies);
    if (copies)
        QCOMPARE(*r, description); // untrimmed
}

void TestPageElementRules::allPagesPlan()
{
    PageLayouts layouts{};
    std::array<int, kMaxPages> tabToPage{};
    for (int i = 0; i < kMaxPages; ++i) {
        tabToPage[i] = i;
        // Page designs cycle through 2..25, so page i has design 2 + i. The swap below makes tab 0
        // show page 2 (design 4).
        layouts[i].pageDesign = std::uint8_t(2 + i % 24);
    }
    tabToPage[0] = 2;
    tabToPage[2] = 0;
    // The plan follows tab order and gives 1-based page numbers with each design: tab 0 gives (3,
    // 4), tab 1 gives (2, 3), tab 2 gives (1, 2).
    QCOMPARE(makeAllPagesDesignPlan(layouts, tabToPage, 3), (QList<std::pair<int, int>>{{3, 4}, {2, 3}, {1, 2}}));
    tabToPage[1] = 77; // damaged
    // A tab whose page index is out of range is dropped from the plan rather than stopping it.
    QCOMPARE(makeAllPagesDesignPlan(layouts, tabToPage, 2), (QList<std::pair<int, int>>{{3, 4}}));
    QCOMPARE(makeAllPagesDesignPlan(layouts, tabToPage, 0).size(), 0);
}

void TestPageElementRules::fullPageViewTarget()
{
    // Whatever the flag, a text field name comes back unchanged and a caption name is mapped to
    // its text field. A title name gives an empty string.
    QCOMPARE(fullPageViewTargetName(u"page2rich3", true), QStringLiteral("page2rich3"));
    QCOMPARE(fullPageViewTargetName(u"page2de3", false), QStringLiteral("page2rich3"));
    QCOMPARE(fullPageViewTargetName(u"page2Title", false), QString());
}

QTEST_APPLESS_MAIN(TestPageElementRules)
#include "tst_pageelementrules.moc"
