// Switching between two full categories (50 pages of 9 fields, about 2 MB of RTF each) with the
// real controller: the changed category is saved and the other one loaded into the window. The
// median is compared with 200 ms and with the sum of the two parts it is made of, measured
// separately in the same run: the model-to-file write and the load of a model into the window.
//   bench_switch [folder] [runs]
// The data folder is made inside folder (default: the current folder), which should be on a
// real disk for the flush to disk to count. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include "FullCategory.h"
#include "base/Seams.h"

#include "base/Messages.h"
#include "shell/AppController.h"
#include "shell/CategorySession.h"
#include "shell/MainWindow.h"
#include "storage/CategoryFile.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"
#include "workspace/CategoryView.h"
#include "workspace/Notebook.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <cstdio>
#include <cstdlib>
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
    messages::Recorder startRecorder;
    const QString folder = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath())
                               .filePath(QStringLiteral("bench_switch.tmpdir"));
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 11;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    ScopedSeams seams;
    seams->dataFolder = folder;

    // A data folder of a program that has run before: settings, column, and two full categories.
    const CategoryDocument docA = fullCategory(2 * 1024 * 1024, 0);
    const CategoryDocument docB = fullCategory(2 * 1024 * 1024, 1);
    {
        TUser user;
        user.userColumn1.columnLastSelectedCategory = 1;
        TColumn column;
        for (int i = 0; i < 20; ++i)
            column.columnCategories[size_t(i)].categoryName = QString::number(i + 1);
        column.columnCategories[0].categoryName = QStringLiteral("Alpha");
        column.columnCategories[1].categoryName = QStringLiteral("Beta");
        bool ok = saveUserFile(user, dataFolder() + kUserFileName, true) == 0
                  && saveColumnFile(column, dataFolder() + kColumnFileName, true) == 0;
        ok = ok
             && fileops::writeFile(dataFolder() + categoryFileName(1), serializeCategory(docA, QStringLiteral("Alpha")),
                                   true);
        ok = ok
             && fileops::writeFile(dataFolder() + categoryFileName(2), serializeCategory(docB, QStringLiteral("Beta")),
                                   true);
        if (!ok) {
            std::printf("could not write the data folder %s\n", qPrintable(folder));
            return 1;
        }
    }
    std::printf("categories: 2 x %d pages x 9 fields, %lld bytes of RTF each, files %lld bytes, folder %s, "
                "platform %s\n",
                int(docA.pages.size()), qlonglong(rtfBytes(docA)),
                qlonglong(QFileInfo(dataFolder() + categoryFileName(1)).size()), qPrintable(folder),
                qPrintable(QGuiApplication::platformName()));

    auto controller = std::make_unique<shell::AppController>(QStringList{});
    controller->start();
    messages::Recorder recorder; // the controller installed its message boxes; none may stop a run
    // The start-up timers load category 1 and end the start-up phase after a second.
    QDeadlineTimer startDeadline(30000);
    while (controller->run().startingUp() && !startDeadline.hasExpired())
        waitEvents(50);
    shell::MainWindow &window = controller->window();
    window.resize(1200, 800);
    drainEvents();
    if (controller->session().currentCategory() != 1 || controller->run().startingUp()
        || window.tabs().numberOfPages() != 50) {
        std::printf("start-up did not load category 1 (category %d, %d pages, starting %d)\n",
                    controller->session().currentCategory(), window.tabs().numberOfPages(),
                    int(controller->run().startingUp()));
        return 1;
    }

    // The parts, measured on their own: a second window with its widgets already built (as the
    // controller's are after the first load) and the storage writer on a file of its own.
    shell::MainWindow partsWindow;
    partsWindow.resize(window.size());
    partsWindow.applyUserDataLayout(true);
    partsWindow.show();
    workspace::CategoryView partsView(partsWindow.notebook(), partsWindow.pageLayouts(), partsWindow.tabs(),
                                      partsWindow.designer());
    double lastLoadCpu = 0;
    const auto windowLoad = [&](const CategoryDocument &doc) {
        const double c0 = cpuMs();
        const auto t0 = Clock::now();
        partsView.ClearWholeCategory();
        partsView.showDocument(doc);
        partsWindow.tabs().selectTab(0);
        partsWindow.showTabState();
        drainEvents();
        lastLoadCpu = cpuMs() - c0;
        return ms(Clock::now() - t0);
    };
    // The documents as the loader hands them over (their contents share the file's bytes).
    const CategoryDocument loadedA = loadCategoryFile(dataFolder() + categoryFileName(1), 0).document;
    const CategoryDocument loadedB = loadCategoryFile(dataFolder() + categoryFileName(2), 0).document;
    windowLoad(loadedB);
    StorageSession partsSession;
    const QString partsPath = dataFolder() + QStringLiteral("parts.lcw");

    std::vector<double> switchSync, switchTotal, modelWrite, loadIntoWindow, collect, fileRead;
    std::vector<double> switchCpu, writeCpu, loadCpu;
    bool ok = true;
    for (int r = 0; r < runs; ++r) {
        const int target = controller->session().currentCategory() == 1 ? 2 : 1;
        // A changed category: the flag an edit sets (the lock itself is not part of the switch).
        controller->session().displaySaveButton();
        const double c0 = cpuMs();
        const auto t0 = Clock::now();
        controller->session().CategorySelected(target);
        const auto t1 = Clock::now();
        drainEvents();
        const auto t2 = Clock::now();
        switchSync.push_back(ms(t1 - t0));
        switchTotal.push_back(ms(t2 - t0));
        switchCpu.push_back(cpuMs() - c0);
        ok = ok && controller->session().currentCategory() == target && !controller->session().categoryChanged()
             && window.tabs().numberOfPages() == 50 && !controller->run().emergencyExit();

        const CategoryDocument &doc = target == 1 ? loadedA : loadedB;
        // The parts, in alternating order.
        const auto writePart = [&] {
            const double c0 = cpuMs();
            const auto w0 = Clock::now();
            ok = ok
                 && saveCategoryFile(partsPath, doc, QStringLiteral("Parts"), partsSession).outcome
                        == SaveOutcome::Saved;
            modelWrite.push_back(ms(Clock::now() - w0));
            writeCpu.push_back(cpuMs() - c0);
        };
        const auto loadPart = [&] {
            loadIntoWindow.push_back(windowLoad(r % 2 ? loadedA : loadedB));
            loadCpu.push_back(lastLoadCpu);
        };
        if (r % 2) {
            loadPart();
            writePart();
        } else {
            writePart();
            loadPart();
        }
        // Two more pieces of the switch, for the breakdown: controls to model, file to model.
        const auto k0 = Clock::now();
        const CategoryDocument collected = partsView.collectDocument(true);
        collect.push_back(ms(Clock::now() - k0));
        ok = ok && collected.pages.size() == 50;
        const auto f0 = Clock::now();
        const CategoryLoadResult read = loadCategoryFile(partsPath, 0);
        fileRead.push_back(ms(Clock::now() - f0));
        ok = ok && read.state == RESULT_LOADSAVEOKAY;
    }

    const double sw = median(switchTotal), write = median(modelWrite), load = median(loadIntoWindow);
    const double parts = write + load;
    const double swc = median(switchCpu), partsCpu = median(writeCpu) + median(loadCpu);
    std::printf("\nmedian of %d runs (wall clock; CPU time of the process in brackets)\n", runs);
    std::printf("switch (save changed category + load the other): %8.1f ms [cpu %8.1f] (%8.1f ms before the "
                "events are processed)\n",
                sw, swc, median(switchSync));
    std::printf("  target < 200 ms: %s\n", sw < 200 ? "met" : "MISSED");
    std::printf("parts: model -> flushed file %8.1f ms [cpu %.1f] + model -> window %8.1f ms [cpu %.1f] = %8.1f ms "
                "[cpu %.1f]\n",
                write, median(writeCpu), load, median(loadCpu), parts, partsCpu);
    std::printf("  ratio switch / parts %.2f [cpu %.2f] (target <= 1.50: %s)\n", sw / parts, swc / partsCpu,
                sw / parts <= 1.5 ? "met" : "MISSED");
    std::printf("breakdown of the rest: controls -> model (RTF writer) %8.1f ms, file -> model %8.1f ms\n",
                median(collect), median(fileRead));
    std::printf("memory: peak VmHWM %.1f MB\n", procStatusMb("VmHWM:"));
    if (!recorder.entries().isEmpty())
        std::printf("messages shown during the runs: %s\n", qPrintable(recorder.texts().join(u" | ")));
    std::printf("result %s\n", ok ? "ok" : "FAILED");

    controller->session().dropChangedFlag();
    controller.reset();
    QDir(folder).removeRecursively();
    return ok ? 0 : 1;
}
