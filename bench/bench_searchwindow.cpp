// The search in the real window: 20 full categories (50 pages of 9 fields, about 2 MB of RTF
// each), the word only on the last page of category 20, the search started with F3 on the
// first page of category 1. Times F3 to the hit, and records the longest pause between two
// turns of a 1 ms timer during the walk (how long the stop icon and Escape may wait). In the
// same run: the pre-check over the 19 categories without the word, grep -ci over the same
// files, and the load of one full category into the window.
//   bench_searchwindow [runs] [word]      (default 5 runs, word "Quokka")
#include "FullCategory.h"
#include "base/Seams.h"

#include "base/Messages.h"
#include "shell/AppController.h"
#include "shell/CategorySession.h"
#include "shell/MainWindow.h"
#include "shell/SearchController.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"
#include "workspace/SearchPreCheck.h"
#include "workspace/TabMapping.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace lc;
using namespace lc::bench;

int main(int argc, char **argv)
{
    if (const int rc = runForEachRtfFlavour(argv); rc >= 0)
        return rc;
    const std::string screenConfig = useOffscreenScreen(1920, 1080);
    QApplication app(argc, argv);
    if (!screenConfig.empty())
        std::remove(screenConfig.c_str());
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString word = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("Quokka");
    messages::Recorder startRecorder;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    ScopedSeams seams;
    seams->dataFolder = dir.path();

    {
        TUser user;
        setUserDefaults(user);
        user.userStartOneInstance = false;
        user.userColumn1.columnLastSelectedCategory = 1;
        user.userColumn1.columnLastSelectedPage = 1;
        TColumn column;
        resetColumn(column);
        for (int n = 1; n <= 20; ++n)
            column.columnCategories[size_t(n - 1)].categoryName = QStringLiteral("Category %1").arg(n);
        bool ok = saveUserFile(user, dataFolder() + kUserFileName, true) == 0
                  && saveColumnFile(column, dataFolder() + kColumnFileName, true) == 0;
        for (int n = 1; n <= 20 && ok; ++n) {
            CategoryDocument doc = fullCategory(2 * 1024 * 1024, n);
            if (n == 20) {
                QByteArray &rtf = doc.pages.last().fields.last().rtf;
                rtf.insert(rtf.lastIndexOf("\\par"), " a " + word.toLatin1() + " here");
            }
            ok = fileops::writeFile(dataFolder() + categoryFileName(n),
                                    serializeCategory(doc, QStringLiteral("Category %1").arg(n)));
        }
        if (!ok) {
            std::printf("could not write the data folder\n");
            return 1;
        }
    }
    QStringList skipped;
    for (int n = 1; n <= 19; ++n)
        skipped << dataFolder() + categoryFileName(n);

    auto controller = std::make_unique<shell::AppController>(QStringList{});
    controller->start();
    messages::Recorder recorder;
    QDeadlineTimer startDeadline(60000);
    while (controller->run().startingUp() && !startDeadline.hasExpired())
        waitEvents(50);
    shell::MainWindow &window = controller->window();
    shell::SearchController &search = controller->search();
    shell::CategorySession &session = controller->session();
    if (controller->run().startingUp() || session.currentCategory() != 1) {
        std::printf("start-up did not load category 1\n");
        return 1;
    }

    std::vector<double> walk, walkCpu, walkThreadCpu, pause, preCheck, preCheckCpu, grep, load, loadCpu;
    int loadsPerWalk = 0;
    for (int r = 0; r < runs; ++r) {
        // Category 1 on its first page, as the user left it.
        if (session.currentCategory() != 1) {
            const double lc0 = cpuMs();
            const auto l0 = Clock::now();
            session.CategorySelected(1);
            load.push_back(ms(Clock::now() - l0));
            loadCpu.push_back(cpuMs() - lc0);
        }
        window.tabs().selectTab(0);
        window.showTabState();
        window.searchBox()->setText(word);
        waitEvents(100);

        // The event loop's pauses during the walk: a 1 ms timer notes the gaps between turns.
        double longest = 0;
        Clock::time_point last = Clock::now();
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            longest = std::max(longest, ms(now - last));
            last = now;
        });
        const int loads0 = search.categoriesLoaded();
        tick.start();
        const double c0 = cpuMs();
        const double w0 = threadCpuMs();
        last = Clock::now();
        const auto t0 = Clock::now();
        search.startOrContinue(); // F3
        const auto t1 = Clock::now();
        longest = std::max(longest, ms(t1 - last));
        walkCpu.push_back(cpuMs() - c0);
        walkThreadCpu.push_back(threadCpuMs() - w0);
        tick.stop();
        walk.push_back(ms(t1 - t0));
        pause.push_back(longest);
        if (qEnvironmentVariableIsSet("BENCH_EACH"))
            std::printf("run: walk %.1f ms, longest pause %.1f ms\n", walk.back(), longest);
        loadsPerWalk = search.categoriesLoaded() - loads0;
        if (search.searchState() != 2 || session.currentCategory() != 20
            || window.tabs().tabIndex() != window.tabs().numberOfPages() - 1) {
            std::printf("the walk did not stop at the hit (state %d, category %d, tab %d)\n", search.searchState(),
                        session.currentCategory(), window.tabs().tabIndex());
            return 1;
        }

        const double pc0 = cpuMs();
        const auto p0 = Clock::now();
        int positives = 0;
        for (const QString &path : skipped)
            positives += checkCategoryForSearchWord(path, word) ? 1 : 0;
        preCheck.push_back(ms(Clock::now() - p0));
        preCheckCpu.push_back(cpuMs() - pc0);
        if (positives) {
            std::printf("the pre-check said true for %d categories without the word\n", positives);
            return 1;
        }
        QProcess process;
        const auto g0 = Clock::now();
        process.start(QStringLiteral("grep"), QStringList{QStringLiteral("-ci"), word} + skipped);
        process.waitForFinished(-1);
        grep.push_back(ms(Clock::now() - g0));
    }
    std::printf("20 categories of 50 pages x 9 fields (about 2 MB of RTF each), word \"%s\" on the last page of "
                "category 20, start on page 1 of category 1; %d runs, medians\n",
                qPrintable(word), runs);
    std::printf("F3 to the hit in the window:          %8.1f ms (cpu %.1f ms), categories loaded %d\n", median(walk),
                median(walkCpu), loadsPerWalk);
    // The file checks run on worker threads; with a core free for them the walk takes about
    // the window thread's share plus what it waits for the checks.
    std::printf("  of it on the window's thread:       %8.1f ms cpu\n", median(walkThreadCpu));
    std::printf("longest pause of the event loop:      %8.1f ms (worst run %.1f ms)\n", median(pause),
                *std::max_element(pause.begin(), pause.end()));
    std::printf("pre-check of the 19 skipped files:    %8.1f ms (cpu %.1f ms)\n", median(preCheck),
                median(preCheckCpu));
    std::printf("grep -ci over the same 19 files:      %8.1f ms\n", median(grep));
    if (!load.empty())
        std::printf("one full category loaded (switch):    %8.1f ms (cpu %.1f ms)\n", median(load), median(loadCpu));
    return 0;
}
