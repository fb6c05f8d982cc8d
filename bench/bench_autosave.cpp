// Typing through autosaves of the largest category the files allow (50 FREEFORM pages of 64
// captioned fields), every page shown once so that all its widgets exist, with the real
// controller and its own autosave timer:
//  - a character goes into the focused field every 100 ms (10 characters a second), as key
//    events into the real field, for the whole run;
//  - a probe timer ticks every millisecond and records how long the window's event loop was
//    away between two ticks;
//  - the autosaves are the pauses in which the category's save finished (categorySaved);
//    where the save is taken off the window thread, the pause in which it was started counts
//    too (CategorySession::saveStarted).
// Reports the window-thread cost of each autosave, the longest event-loop pause while typing,
// and the cost of a keystroke.
//   bench_autosave [folder] [seconds]     (default: 95 s, three autosaves while typing)
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "FullCategory.h"
#include "ProgramInBench.h"
#include "ScaleCategories.h"

#include "base/Messages.h"
#include "base/Seams.h"
#include "shell/AppController.h"
#include "shell/CategorySession.h"
#include "shell/MainWindow.h"
#include "storage/CategoryFile.h"
#include "storage/ColumnFile.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"
#include "workspace/CategoryView.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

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
    const QString folder = freshWorkFolder(argc, argv, QStringLiteral("bench_autosave"));
    const int seconds = argc > 2 ? std::max(5, atoi(argv[2])) : 95;
    ScopedSeams seams;
    seams->dataFolder = folder;
    if (!writeLargestCategoryFolder()) {
        std::printf("could not write the data folder %s\n", qPrintable(folder));
        return 1;
    }
    std::printf("largest category %.2f MB, platform %s, %d s of typing\n",
                QFileInfo(dataFolder() + categoryFileName(1)).size() / 1048576.0,
                qPrintable(QGuiApplication::platformName()), seconds);

    messages::Recorder recorder;
    std::unique_ptr<shell::AppController> controller = startProgram();
    shell::MainWindow &window = controller->window();
    shell::CategorySession &session = controller->session();
    if (window.tabs().numberOfPages() != 50) {
        std::printf("the largest category was not loaded (%d pages)\n", window.tabs().numberOfPages());
        return 1;
    }
    // Every page shown once: its 64 fields and captions exist as widgets.
    for (int t = window.tabs().numberOfPages() - 1; t >= 0; --t) {
        window.tabs().selectTab(t);
        window.showTabState();
        drainEvents();
    }
    workspace::TextFieldElement *field = window.notebook().getFirstTextFieldOfPage(window.tabs().shownPage() + 1);
    if (!field) {
        std::printf("no field to type into\n");
        return 1;
    }
    field->setFocus();
    drainEvents();
    // What collecting the window's version costs by itself (the autosave's share on the window's
    // thread), the second time with every field's written RTF kept.
    {
        workspace::CategoryView view(window.notebook(), window.pageLayouts(), window.tabs(), window.designer());
        for (int i = 0; i < 3; ++i) {
            const double c0 = threadCpuMs();
            const auto t0 = Clock::now();
            const CategoryDocument collected = view.collectDocument(true);
            std::printf("collecting the largest category (%lld pages): %.1f ms [cpu %.1f]\n",
                        qlonglong(collected.pages.size()), ms(Clock::now() - t0), threadCpuMs() - c0);
        }
    }

    QElapsedTimer clock;
    clock.start();
    // The probe: each tick records the pause since the one before.
    // Wall clock and the window thread's CPU time: on a machine shared with other work the
    // wall clock includes waiting for a core, the CPU time does not.
    struct Pause {
        qint64 endNs;
        double ms;
        double cpuMs;
    };
    std::vector<Pause> pauses;
    qint64 lastTick = clock.nsecsElapsed();
    double lastCpu = threadCpuMs();
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        pauses.push_back({now, double(now - lastTick) / 1e6, cpu - lastCpu});
        lastTick = now;
        lastCpu = cpu;
    });
    // The typing.
    std::vector<double> keyCost;
    int typed = 0;
    QTimer typing;
    typing.setTimerType(Qt::PreciseTimer);
    typing.setInterval(100);
    QObject::connect(&typing, &QTimer::timeout, [&] {
        const double c0 = threadCpuMs();
        QTest::keyClick(field, typed % 40 == 39 ? Qt::Key_Space : Qt::Key(Qt::Key_A + typed % 26));
        keyCost.push_back(threadCpuMs() - c0);
        ++typed;
    });
    // When the saves started and finished (with or without edits typed meanwhile).
    std::vector<qint64> savedAt, startedAt;
    QObject::connect(&session, &shell::CategorySession::categorySaved, [&] { savedAt.push_back(clock.nsecsElapsed()); });
    QObject::connect(&session, &shell::CategorySession::backgroundSaveFinished, [&](bool, bool editsPending) {
        if (editsPending) // else categorySaved counted it
            savedAt.push_back(clock.nsecsElapsed());
    });
    QObject::connect(&session, &shell::CategorySession::saveStarted,
                     [&] { startedAt.push_back(clock.nsecsElapsed()); });
    probe.start();
    typing.start();
    waitEvents(seconds * 1000);
    typing.stop();
    probe.stop();
    // The last characters are saved too.
    QDeadlineTimer finalDeadline(10000);
    while (session.categoryChanged() && !finalDeadline.hasExpired())
        waitEvents(50);

    std::printf("\n%d characters typed, %zu probe ticks\n", typed, pauses.size());
    // Each autosave: the pauses from the one its start fell in to the one its end fell in (the
    // turns of collecting, the keys typed between them, taking the result back).
    const auto pauseIndex = [&](qint64 at) -> std::size_t {
        for (std::size_t i = 0; i < pauses.size(); ++i) {
            if (pauses[i].endNs >= at)
                return i;
        }
        return pauses.size();
    };
    double longestSaveCpu = 0, longestSaveWall = 0, longestTurnCpu = 0;
    std::size_t firstStart = 0;
    for (std::size_t i = 0; i < savedAt.size(); ++i) {
        if (savedAt[i] > lastTick)
            break; // after the typing
        qint64 began = savedAt[i];
        for (std::size_t k = firstStart; k < startedAt.size(); ++k) {
            if (startedAt[k] <= savedAt[i]) {
                began = startedAt[k];
                firstStart = k + 1;
                break;
            }
        }
        const std::size_t a = pauseIndex(began), b = pauseIndex(savedAt[i]);
        double cpu = 0, wall = 0, turnCpu = 0, turnWall = 0;
        for (std::size_t p = a; p <= b && p < pauses.size(); ++p) {
            cpu += pauses[p].cpuMs;
            wall += pauses[p].ms;
            turnCpu = std::max(turnCpu, pauses[p].cpuMs);
            turnWall = std::max(turnWall, pauses[p].ms);
        }
        std::printf("autosave %zu at %6.1f s: window thread cpu %6.1f ms in %zu turns over %.1f ms (longest turn: cpu "
                    "%.1f ms, wall %.1f ms)\n",
                    i + 1, double(savedAt[i]) / 1e9, cpu, b - a + 1, wall, turnCpu, turnWall);
        longestSaveCpu = std::max(longestSaveCpu, cpu);
        longestSaveWall = std::max(longestSaveWall, turnWall);
        longestTurnCpu = std::max(longestTurnCpu, turnCpu);
    }
    const double longestSave = longestSaveCpu;
    // The longest pauses and what happened in them.
    std::vector<Pause> sorted = pauses;
    std::sort(sorted.begin(), sorted.end(), [](const Pause &a, const Pause &b) { return a.ms > b.ms; });
    std::printf("longest pauses:");
    for (std::size_t i = 0; i < sorted.size() && i < 6; ++i) {
        const qint64 begin = sorted[i].endNs - qint64(sorted[i].ms * 1e6);
        const auto within = [&](const std::vector<qint64> &times) {
            return std::any_of(times.begin(), times.end(), [&](qint64 t) { return t >= begin && t <= sorted[i].endNs; });
        };
        std::printf(" %.1f ms (cpu %.1f) at %.1f s%s%s;", sorted[i].ms, sorted[i].cpuMs, double(begin) / 1e9,
                    within(startedAt) ? " (autosave start)" : "", within(savedAt) ? " (autosave end)" : "");
    }
    std::printf("\n");
    double longest = 0, longestCpu = 0;
    std::vector<double> all;
    for (const Pause &p : pauses) {
        longest = std::max(longest, p.ms);
        longestCpu = std::max(longestCpu, p.cpuMs);
        all.push_back(p.ms);
    }
    std::sort(all.begin(), all.end());
    const auto pct = [&](double q) { return all.empty() ? 0.0 : all[std::size_t(q * double(all.size() - 1))]; };
    std::printf("window-thread cost of an autosave: at most %.1f ms cpu in all (target < 20 ms: %s); longest single "
                "pause in one: cpu %.1f ms, wall %.1f ms\n",
                longestSave, longestSave < 20 ? "met" : "MISSED", longestTurnCpu, longestSaveWall);
    std::printf("event-loop pauses while typing: longest %.1f ms (the most window-thread cpu in one: %.1f ms), 99.9th "
                "percentile %.1f ms, 99th %.1f ms, median %.2f ms\n",
                longest, longestCpu, pct(0.999), pct(0.99), pct(0.5));
    std::printf("keystroke (key press and release into the field): median %.2f ms, longest %.2f ms cpu\n",
                median(keyCost), keyCost.empty() ? 0.0 : *std::max_element(keyCost.begin(), keyCost.end()));
    const bool ok = !session.categoryChanged() && !savedAt.empty() && !controller->run().emergencyExit();
    if (!recorder.entries().isEmpty())
        std::printf("messages shown during the run: %s\n", qPrintable(recorder.texts().join(u" | ")));
    std::printf("result %s\n", ok ? "ok" : "FAILED");

    session.dropChangedFlag();
    controller.reset();
    QDir(folder).removeRecursively();
    return ok ? 0 : 1;
}
