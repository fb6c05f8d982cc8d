// Times the pure geometry of laying out a full category: 50 pages of 9 fields each, once with
// the nine-field design and once as FREEFORM pages, after computing the layout values for a
// new window size. Prints the median and the fastest of many runs.
#include "pagemodel/LayoutValues.h"
#include "pagemodel/PageDesignGeometry.h"
#include "pagemodel/ReadingOrder.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lc;
using namespace lc::pagemodel;

namespace {

volatile long long g_sink = 0;

template<typename F> void measure(const char *name, int runs, F &&work)
{
    std::vector<qint64> ns;
    ns.reserve(size_t(runs));
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        work(r);
        ns.push_back(t.nsecsElapsed());
    }
    std::sort(ns.begin(), ns.end());
    std::printf("%-52s median %8.1f us   min %8.1f us   (%d runs)\n", name, ns[ns.size() / 2] / 1000.0,
                ns.front() / 1000.0, runs);
}

} // namespace

int main()
{
    constexpr int kPages = 50;
    constexpr int kRuns = 2000;

    PageLayouts freeform{};
    for (int p = 0; p < kPages; ++p) {
        for (int i = 1; i <= 9; ++i) {
            const int col = (i - 1) % 3, row = (i - 1) / 3;
            freeform[p].field(i) = {true, true, QRect(100 + col * 3300, 800 + row * 3000, 3000, 2600)};
        }
    }

    measure("50 pages x 9 fields, NINE_FIELDS_THREE_COLUMNS", kRuns, [&](int r) {
        const LayoutValues v = computeLayoutValues(800 + r % 7, 1200 + r % 11, 800 + r % 7, 1080);
        for (int p = 1; p <= kPages; ++p) {
            const PageDesignLayout l = makePageDesign(v, NINE_FIELDS_THREE_COLUMNS);
            g_sink = g_sink + l.fields.last().field.right();
        }
    });
    measure("50 pages x 9 fields, FREEFORM", kRuns, [&](int r) {
        const LayoutValues v = computeLayoutValues(800 + r % 7, 1200 + r % 11, 800 + r % 7, 1080);
        for (int p = 0; p < kPages; ++p) {
            const PageDesignLayout l = makePageDesign(v, FREEFORM, freeform[p], 9);
            g_sink = g_sink + l.fields.last().field.right();
        }
    });
    measure("50 pages, designs 2..25 in turn", kRuns, [&](int r) {
        const LayoutValues v = computeLayoutValues(800 + r % 7, 1200 + r % 11, 800 + r % 7, 1080);
        for (int p = 0; p < kPages; ++p) {
            const PageDesignLayout l = makePageDesign(v, 2 + p % 24);
            g_sink = g_sink + l.fields.last().field.right();
        }
    });
    QList<TextFieldSlot> reversed;
    for (int i = 0; i < 64; ++i)
        reversed.append({true, true, QRect(5 + (63 - i) % 8 * 100, (63 - i) / 8 * 60, 90, 50)});
    measure("reading order of 64 fields in reverse order", 200,
            [&](int) { g_sink = g_sink + bringAllTextFieldsInTheRightSequence(reversed).swaps.size(); });
    return 0;
}
