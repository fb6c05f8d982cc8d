// What a shown page costs: the largest category the files allow (50 FREEFORM pages of 64
// fields) selected at the start, then every page shown in turn as a click on its tab shows it,
// forward to the last page and back to the first, with the resident memory (VmRSS) after each
// page. The target: resident below 100 MB once every page was shown.
//   bench_pagememory [folder]
// BENCH_TRIM=1 also gives back the heap's free memory to the system (malloc_trim) before each
// figure, to tell memory in use from memory the allocator keeps; BENCH_EXIT_HERE=1 ends the
// process with everything still allocated after the figures, so that a heap profiler
// (heaptrack) reports what the shown pages left behind. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include "FullCategory.h"
#include "ProgramInBench.h"
#include "ScaleCategories.h"

#include "base/Messages.h"
#include "base/Seams.h"
#include "shell/AppController.h"
#include "shell/CategorySession.h"
#include "shell/MainWindow.h"
#include "shell/PagesController.h"
#include "storage/CategoryFile.h"
#include "storage/ColumnFile.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"
#include "workspace/Notebook.h"
#include "workspace/TabMapping.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace lc;
using namespace lc::bench;

int main(int argc, char **argv)
{
    const std::string screenConfig = useOffscreenScreen(1920, 1080);
    QApplication app(argc, argv);
    if (!screenConfig.empty())
        std::remove(screenConfig.c_str());
    messages::Recorder startRecorder;
    const QString folder = freshWorkFolder(argc, argv, QStringLiteral("bench_pagememory"));
    const bool trim = qEnvironmentVariableIntValue("BENCH_TRIM") != 0;
    ScopedSeams seams;
    seams->dataFolder = folder;
    if (!writeLargestCategoryFolder()) {
        std::printf("could not write the data folder %s\n", qPrintable(folder));
        return 1;
    }
    std::printf("largest category %.2f MB (50 pages of 64 fields), platform %s%s\n",
                QFileInfo(dataFolder() + categoryFileName(1)).size() / 1048576.0,
                qPrintable(QGuiApplication::platformName()), trim ? ", heap trimmed before each figure" : "");

    const auto rss = [trim] {
        if (trim)
            malloc_trim(0);
        return procStatusMb("VmRSS:");
    };

    messages::Recorder recorder;
    std::unique_ptr<shell::AppController> controller = startProgram();
    shell::MainWindow &window = controller->window();
    bool ok = controller->session().currentCategory() == 1 && window.tabs().numberOfPages() == 50;
    const double atStart = rss();
    std::printf("after the start, page 1 shown: VmRSS %.1f MB\n", atStart);

    // A click on a tab: the strip selects it, the controller shows its page.
    std::vector<double> switchCpu;
    const auto showTab = [&](int tab) {
        const double c0 = cpuMs();
        controller->pages().selectTab(tab);
        drainEvents();
        switchCpu.push_back(cpuMs() - c0);
        ok = ok && window.tabs().tabIndex() == tab && window.notebook().currentIndex() == window.tabs().shownPage();
        return rss();
    };
    const int pages = window.tabs().numberOfPages();
    std::printf("\nforward (VmRSS in MB after each page):\n");
    double last = atStart, atTen = 0;
    for (int t = 1; t < pages; ++t) {
        const double now = showTab(t);
        std::printf("  page %2d: %6.1f (%+5.2f)\n", t + 1, now, now - last);
        last = now;
        if (t == 10)
            atTen = now;
    }
    const double afterForward = last;
    const double forwardCpu = median(switchCpu);
    switchCpu.clear();
    std::printf("\nback (VmRSS in MB after each page):\n");
    for (int t = pages - 2; t >= 0; --t) {
        const double now = showTab(t);
        std::printf("  page %2d: %6.1f (%+5.2f)\n", t + 1, now, now - last);
        last = now;
    }
    const double backCpu = median(switchCpu);
    waitEvents(1000);
    const double atEnd = rss();

    std::printf("\nten pages forward: %.1f -> %.1f MB, %.2f MB per page\n", atStart, atTen, (atTen - atStart) / 10);
    std::printf("every page shown once: %.1f -> %.1f MB, %.2f MB per page\n", atStart, afterForward,
                (afterForward - atStart) / (pages - 1));
    std::printf("and back to the first page, a second later: VmRSS %.1f MB, peak VmHWM %.1f MB\n", atEnd,
                procStatusMb("VmHWM:"));
    std::printf("  target: resident < 100 MB at the end: %s\n", atEnd < 100 ? "met" : "MISSED");
    std::printf("CPU time of a page change (median, the paint included): forward %.1f ms, back %.1f ms\n", forwardCpu,
                backCpu);
    if (!recorder.entries().isEmpty())
        std::printf("messages shown during the runs: %s\n", qPrintable(recorder.texts().join(u" | ")));
    std::printf("result %s\n", ok ? "ok" : "FAILED");

    controller->session().dropChangedFlag();
    // For a heap profiler: what is still allocated at this point counts as left over.
    if (qEnvironmentVariableIntValue("BENCH_EXIT_HERE"))
        std::exit(ok ? 0 : 1);
    controller.reset();
    QDir(folder).removeRecursively();
    return ok ? 0 : 1;
}
