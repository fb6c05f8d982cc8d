// The versions window: how long it takes to open on 500 versions of the largest category (up
// and showing the newest version against the category now), and how long its search for a lost
// text takes over 500 versions of each of the 20 full categories, for a text no version holds and
// for one that only a few hold; on the program's own field RTF and on the rich-edit control's.
#include "FullCategory.h"
#include "RtfFlavour.h"
#include "VersionFixtures.h"

#include "shell/VersionsWindow.h"
#include "storage/CategoryReader.h"
#include "storage/VersionStore.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <initializer_list>

using namespace lc;
using namespace lc::bench;

namespace {

shell::VersionsWindow::Hooks hooksFor(const QString &folder)
{
    shell::VersionsWindow::Hooks h;
    h.categoryName = [](int position) { return QStringLiteral("Category %1").arg(position); };
    h.currentPosition = [] { return 1; };
    h.documentNow = [folder](int position) {
        QFile file(folder + categoryFileName(position));
        return file.open(QIODevice::ReadOnly) ? parseCategoryFileBuffer(file.readAll()).document : CategoryDocument();
    };
    h.showCategory = [](int) {};
    h.restorePage = [](const CategoryPage &, bool) { return false; };
    h.restoreCategory = [](const QByteArray &) { return false; };
    h.canUndo = [] { return false; };
    h.undoLastRestore = [] { return false; };
    return h;
}

void writeCategoryFile(const QString &folder, int position, int variant)
{
    QFile file(folder + categoryFileName(position));
    if (file.open(QIODevice::WriteOnly))
        file.write(fullCategoryBytes(position, variant));
}

// Each search run: when the first hit was listed, when all were, and the longest the window
// thread was busy in one go meanwhile (what keys typed during the search wait at most).
void searchRuns(shell::VersionsWindow &w, std::initializer_list<const char *> words, int runs)
{
    for (const char *word : words) {
        std::vector<double> firstHit;
        std::vector<double> times;
        std::vector<double> cpus;
        std::vector<double> longestTurn;
        int hits = 0;
        for (int run = 0; run < runs; ++run) {
            const double cpu = cpuMs();
            const auto start = Clock::now();
            w.findText(QString::fromLatin1(word));
            double first = -1;
            double longest = ms(Clock::now() - start);
            while (w.searching()) {
                // CPU time of this thread: a turn also waits for the next event, which is no work.
                const double turn = threadCpuMs();
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                longest = std::max(longest, threadCpuMs() - turn);
                if (first < 0 && w.list()->topLevelItemCount() > 0)
                    first = ms(Clock::now() - start);
            }
            times.push_back(ms(Clock::now() - start));
            cpus.push_back(cpuMs() - cpu);
            firstHit.push_back(first < 0 ? times.back() : first);
            longestTurn.push_back(longest);
            hits = w.list()->topLevelItemCount();
        }
        std::printf("  search for \"%s\" (%d versions hold it): all listed after median %.0f ms wall (target < 1000 "
                    "ms), first hit listed after %.0f ms; %.0f ms CPU of all threads; window thread busy at most "
                    "%.0f ms in one go\n",
                    word, hits, median(times), median(firstHit), median(cpus), median(longestTurn));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (const int rc = runForEachRtfFlavour(argv); rc >= 0)
        return rc;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        const qint64 bytes = writeLargestCategoryVersions(folder);
        writeCategoryFile(folder, 1, 99);
        std::printf("500 versions of the largest category (%.1f MB stored)\n", bytes / 1048576.0);
        {
            VersionStore store(folder, QStringLiteral("bench"), QStringLiteral("Bench machine"));
            auto t0 = Clock::now();
            const QList<CategoryVersion> list = store.versions(1);
            auto t1 = Clock::now();
            const auto bytes1 = store.read(list[0]);
            auto t2 = Clock::now();
            const auto parsed = parseCategoryFileBytes(*bytes1);
            auto t3 = Clock::now();
            std::printf("  parts: list %.0f ms, read+decompress one %.0f ms, parse one %.0f ms, used %.0f ms\n", ms(t1 - t0), ms(t2 - t1),
                        ms(t3 - t2), (store.usedBytes(), ms(Clock::now() - t3)));
        }
        std::vector<double> open;
        std::vector<double> openCpu;
        std::vector<double> counts;
        for (int run = 0; run < 7; ++run) {
            VersionStore store(folder, QStringLiteral("bench"), QStringLiteral("Bench machine"));
            const auto start = Clock::now();
            const double cpu = threadCpuMs();
            shell::VersionsWindow w(store, hooksFor(folder));
            w.showVersionsOfCurrentCategory();
            w.show();
            w.openRow(0);
            drainEvents();
            open.push_back(ms(Clock::now() - start));
            openCpu.push_back(threadCpuMs() - cpu);
            if (w.list()->topLevelItemCount() != 500)
                std::printf("  listed %d versions!\n", w.list()->topLevelItemCount());
            const auto countStart = Clock::now();
            w.finishCounts();
            counts.push_back(ms(Clock::now() - countStart));
        }
        std::printf("  window open, list and newest version shown against now: median %.0f ms wall, %.0f ms CPU "
                    "(target < 200 ms)\n",
                    median(open), median(openCpu));
        std::printf("  changed-page counts of all 500 rows, worked out after the window is up: median %.0f ms\n",
                    median(counts));
    }

    {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        const auto writeStart = Clock::now();
        const qint64 bytes = writeAllCategoriesVersions(folder);
        std::printf("500 versions of each of the 20 full categories (%.1f MB stored, written in %.0f s)\n",
                    bytes / 1048576.0, ms(Clock::now() - writeStart) / 1000.0);
        for (int p = 1; p <= 20; ++p)
            writeCategoryFile(folder, p, 99);
        VersionStore store(folder, QStringLiteral("bench"), QStringLiteral("Bench machine"));
        {
            auto t0 = Clock::now();
            const QList<CategoryVersion> all = store.allVersions();
            std::printf("  allVersions: %lld in %.0f ms\n", (long long)all.size(), ms(Clock::now() - t0));
        }
        shell::VersionsWindow w(store, hooksFor(folder));
        w.showVersionsOfCurrentCategory();
        searchRuns(w, {"Zzyzxqwv", "(7005)", "Lorem"}, 5);
    }

    {
        // As users' versions are: every one a different content (a few words changed each time),
        // so that no content is searched once for several versions.
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        VersionFixtureOptions options;
        options.distinct = options.count;
        const auto writeStart = Clock::now();
        const qint64 bytes = writeLargestCategoryVersions(folder, options);
        writeCategoryFile(folder, 1, 99);
        std::printf("500 versions of the largest category, each a different content (%.1f MB stored, written in "
                    "%.0f s)\n",
                    bytes / 1048576.0, ms(Clock::now() - writeStart) / 1000.0);
        VersionStore store(folder, QStringLiteral("bench"), QStringLiteral("Bench machine"));
        shell::VersionsWindow w(store, hooksFor(folder));
        w.showVersionsOfCurrentCategory();
        searchRuns(w, {"Zzyzxqwv", "(7005)", "Lorem"}, 3);
    }
    return 0;
}
