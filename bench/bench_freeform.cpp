// Freeform mode on a page of 64 fields (8 × 8 on the worked example's notebook, 1040 × 698):
// the CPU time of one drag step (shpOnMouseMove with its drag limits), moving a shape and
// shrinking one (the field then follows at once), and of Ok, once with the fields already in
// reading order and once with them in reverse order (the most renumbering there can be).
// Target: well under one frame (16 ms).
//   bench_freeform [runs]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "workspace/CategoryView.h"
#include "workspace/FreeformEditor.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/TabMapping.h"

#include "base/Messages.h"
#include "pagemodel/PageDesignGeometry.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace lc;
using namespace lc::workspace;
using namespace lc::pagemodel;

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Window {
    Notebook notebook;
    PageLayouts layouts{};
    TabMapping tabs;
    PageDesigner designer{notebook, layouts, tabs};
    CategoryView view{notebook, layouts, tabs, designer};
    FreeformEditor editor{notebook, layouts, tabs, designer, view};

    Window()
    {
        notebook.resize(1040, 698);
        designer.setLayoutValues(computeLayoutValues(800, 1200, 800, 1080));
        tabs.loadPages({QStringLiteral("one")});
    }

    // 64 fields of 120 × 75 in 8 rows; reversed puts field 1 at the last place.
    void layOut(bool reversed)
    {
        for (int i = 1; i <= 64; ++i) {
            const int slot = reversed ? 64 - i : i - 1;
            const QRect r(5 + (slot % 8) * 128, 52 + (slot / 8) * 80, 120, 75);
            notebook.getTextFieldIfMissingCreate(1, i);
            layouts[0].field(i) = {false, true, pixelRectToRelative(r, 1040, 698, false)};
        }
        designer.makePageDesign(1, FREEFORM);
    }
};

// CPU ms per step of `steps` drag steps in zone, alternating back and forth by one pixel.
double dragStep(Window &w, int shapeNumber, QPoint at, int steps, bool shrinking)
{
    FreeformShape *shape = w.editor.shape(shapeNumber);
    const QPoint origin = QPoint(1000, 1000) - at;
    w.editor.shpOnMouseDown(shape, Qt::LeftButton, at, origin + at);
    QPoint p = at;
    const double c0 = cpuMs();
    for (int i = 0; i < steps; ++i) {
        // Shrinking: always left by one pixel from the same start, so the field follows.
        if (shrinking) {
            w.editor.shpOnMouseMove(shape, at, origin + at - QPoint(i % 2 ? 1 : 0, 0));
        } else {
            p.rx() += i % 2 ? -1 : 1;
            w.editor.shpOnMouseMove(shape, p, origin + p);
        }
    }
    const double per = (cpuMs() - c0) / steps;
    w.editor.shpOnMouseUp(shape, Qt::LeftButton);
    return per;
}

double okOnce(Window &w, bool reversed)
{
    w.layOut(reversed);
    w.editor.start();
    const double c0 = cpuMs();
    w.editor.xpbFreeformOkayClick();
    return cpuMs() - c0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    messages::Recorder recorder; // no message box may stop a run
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const int steps = 500;

    Window w;
    w.layOut(false);
    w.editor.start();
    std::vector<double> move, shrink, okOrdered, okReversed;
    for (int r = 0; r < runs; ++r) {
        move.push_back(dragStep(w, 28, {60, 40}, steps, false));
        shrink.push_back(dragStep(w, 29, {125, 40}, steps, true));
    }
    w.editor.xpbFreeformCancelClick();
    for (int r = 0; r < runs; ++r) {
        okOrdered.push_back(okOnce(w, false));
        okReversed.push_back(okOnce(w, true));
    }
    std::printf("platform %s, 64 fields, %d runs (median CPU time)\n", qPrintable(QGuiApplication::platformName()),
                runs);
    std::printf("drag step, moving a shape:      %.3f ms\n", median(move));
    std::printf("drag step, shrinking a shape:   %.3f ms\n", median(shrink));
    std::printf("Ok, fields in reading order:    %.3f ms\n", median(okOrdered));
    std::printf("Ok, fields in reverse order:    %.3f ms\n", median(okReversed));
    std::printf("messages shown: %d\n", int(recorder.entries().size()));
    return 0;
}
