// The largest category the files allow (50 FREEFORM pages of 64 fields) and a field of 6,000
// paragraphs, in the window with the real controller:
//  - switching to the largest category and away again (the category left unchanged);
//  - one character typed into the largest category, then its save (Ctrl+S's path);
//  - the CPU time of one keystroke at the start and at the end of the field of 6,000
//    paragraphs, the events that follow it included (layout, highlighting, change tracking);
//  - the peak memory, and the memory per page once every page of the largest one was shown.
//   bench_scale_window [folder] [runs]      (BENCH_KEYS=n keystrokes at each end, default 40)
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "FullCategory.h"
#include "ProgramInBench.h"
#include "ScaleCategories.h"

#include "base/Messages.h"
#include "base/Seams.h"
#include "pagemodel/ElementNames.h"
#include "shell/AppController.h"
#include "shell/CategorySession.h"
#include "shell/MainWindow.h"
#include "storage/CategoryFile.h"
#include "storage/ColumnFile.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace lc;
using namespace lc::bench;

namespace {

constexpr int kLargest = 1, kFull = 2, kLong = 3;

} // namespace

int main(int argc, char **argv)
{
    if (const int rc = runForEachRtfFlavour(argv); rc >= 0)
        return rc;
    const std::string screenConfig = useOffscreenScreen(1920, 1080);
    QApplication app(argc, argv);
    if (!screenConfig.empty())
        std::remove(screenConfig.c_str());
    messages::Recorder startRecorder;
    const QString folder = freshWorkFolder(argc, argv, QStringLiteral("bench_scale_window"));
    const int runs = argc > 2 ? std::max(0, atoi(argv[2])) : 7; // 0: the keystrokes only (for profiling)
    const int keys = qEnvironmentVariableIsSet("BENCH_KEYS") ? qEnvironmentVariableIntValue("BENCH_KEYS") : 40;
    ScopedSeams seams;
    seams->dataFolder = folder;
    {
        TUser user;
        user.userColumn1.columnLastSelectedCategory = kFull;
        TColumn column;
        for (int i = 0; i < 20; ++i)
            column.columnCategories[size_t(i)].categoryName = QString::number(i + 1);
        bool ok = saveUserFile(user, dataFolder() + kUserFileName, true) == 0
                  && saveColumnFile(column, dataFolder() + kColumnFileName, true) == 0;
        ok = ok
             && fileops::writeFile(dataFolder() + categoryFileName(kLargest), largestCategory(QStringLiteral("1")),
                                   true);
        ok = ok && fileops::writeFile(dataFolder() + categoryFileName(kFull), fullCategory(2, 4600), true);
        ok = ok
             && fileops::writeFile(dataFolder() + categoryFileName(kLong), longFieldCategory(6000, QStringLiteral("3")),
                                   true);
        if (!ok) {
            std::printf("could not write the data folder %s\n", qPrintable(folder));
            return 1;
        }
    }
    std::printf("largest category %.2f MB, full category %.2f MB, platform %s\n",
                QFileInfo(dataFolder() + categoryFileName(kLargest)).size() / 1048576.0,
                QFileInfo(dataFolder() + categoryFileName(kFull)).size() / 1048576.0,
                qPrintable(QGuiApplication::platformName()));

    messages::Recorder recorder;
    std::unique_ptr<shell::AppController> controller = startProgram();
    shell::MainWindow &window = controller->window();
    shell::CategorySession &session = controller->session();
    std::printf("after the start with a full category: VmHWM %.1f MB\n", procStatusMb("VmHWM:"));

    const auto focusedField = [&]() -> workspace::TextFieldElement * {
        const int page = window.tabs().shownPage() + 1;
        return window.notebook().getFirstTextFieldOfPage(page);
    };

    std::vector<double> toLargest, away, save, toLargestCpu, awayCpu, saveCpu;
    bool ok = true;
    for (int r = 0; r < runs; ++r) {
        double c0 = cpuMs();
        auto t0 = Clock::now();
        session.CategorySelected(kLargest);
        drainEvents();
        toLargest.push_back(ms(Clock::now() - t0));
        toLargestCpu.push_back(cpuMs() - c0);
        ok = ok && session.currentCategory() == kLargest && window.tabs().numberOfPages() == 50;

        // One character typed into the shown field; the edit takes the lock.
        workspace::TextFieldElement *field = focusedField();
        ok = ok && field;
        if (!field)
            break;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_X);
        drainEvents();
        ok = ok && session.categoryChanged();
        c0 = cpuMs();
        t0 = Clock::now();
        session.saveCommand();
        drainEvents();
        save.push_back(ms(Clock::now() - t0));
        saveCpu.push_back(cpuMs() - c0);
        ok = ok && !session.categoryChanged();

        c0 = cpuMs();
        t0 = Clock::now();
        session.CategorySelected(kFull);
        drainEvents();
        away.push_back(ms(Clock::now() - t0));
        awayCpu.push_back(cpuMs() - c0);
        ok = ok && session.currentCategory() == kFull;
    }
    const double peakAfterSwitches = procStatusMb("VmHWM:");

    // Typing into the field of 6,000 paragraphs.
    session.CategorySelected(kLong);
    drainEvents();
    workspace::TextFieldElement *longField = focusedField();
    // The CPU time of each of `keys` keystrokes typed into edit at the start or the end.
    const auto typeAt = [&](QTextEdit *edit, QTextCursor::MoveOperation where, std::vector<double> &out) {
        QTextCursor cursor = edit->textCursor();
        cursor.movePosition(where);
        edit->setTextCursor(cursor);
        drainEvents();
        for (int k = 0; k < keys; ++k) {
            const double c0 = cpuMs();
            QTest::keyClick(edit, Qt::Key(Qt::Key_A + k % 26));
            drainEvents();
            out.push_back(cpuMs() - c0);
        }
    };
    std::vector<double> startKey, endKey;
    if (longField) {
        longField->setFocus();
        typeAt(longField, QTextCursor::Start, startKey);
        typeAt(longField, QTextCursor::End, endKey);
        ok = ok && longField->document()->blockCount() >= 6000;
    } else {
        ok = false;
    }
    // The floor: a plain QTextEdit of the same size holding the same text.
    std::vector<double> floorKey, floorEndKey;
    if (longField) {
        QTextEdit plain;
        plain.setPlainText(longField->toPlainText());
        plain.resize(longField->size());
        plain.show();
        plain.setFocus();
        drainEvents();
        typeAt(&plain, QTextCursor::Start, floorKey);
        typeAt(&plain, QTextCursor::End, floorEndKey);
    }
    session.dropChangedFlag();
    session.CategorySelected(kFull);
    drainEvents();

    std::printf("\nmedian of %d runs (wall clock; CPU time of the process in brackets)\n", runs);
    const double to = median(toLargest), back = median(away), sv = median(save);
    std::printf("switch to the largest category : %8.1f ms [cpu %8.1f]\n", to, median(toLargestCpu));
    std::printf("switch away from it            : %8.1f ms [cpu %8.1f]\n", back, median(awayCpu));
    std::printf("  to and away                  : %8.1f ms (target < 400 ms: %s)\n", to + back,
                to + back < 400 ? "met" : "MISSED");
    std::printf("save after one keystroke       : %8.1f ms [cpu %8.1f] (target < 150 ms: %s)\n", sv, median(saveCpu),
                sv < 150 ? "met" : "MISSED");
    const double ks = median(startKey), ke = median(endKey);
    std::printf("keystroke, field of 6,000 paragraphs: at its start cpu %.2f ms (target < 4 ms: %s), at its end cpu "
                "%.2f ms\n",
                ks, ks < 4 ? "met" : "MISSED", ke);
    std::printf("  floor, a plain QTextEdit with the same text: cpu %.2f ms at its start, %.2f ms at its end\n",
                median(floorKey), median(floorEndKey));
    std::printf("memory: peak VmHWM %.1f MB after the switches\n", peakAfterSwitches);

    // Every page of the largest category shown once: what a built page costs.
    session.CategorySelected(kLargest);
    drainEvents();
    const double before = procStatusMb("VmRSS:");
    for (int t = 0; t < window.tabs().numberOfPages(); ++t) {
        window.tabs().selectTab(t);
        window.showTabState();
        drainEvents();
    }
    const double after = procStatusMb("VmRSS:");
    std::printf("memory: every page of the largest category shown: VmRSS %.1f -> %.1f MB, %.2f MB per page, peak "
                "VmHWM %.1f MB\n",
                before, after, (after - before) / 49.0, procStatusMb("VmHWM:"));
    if (!recorder.entries().isEmpty())
        std::printf("messages shown during the runs: %s\n", qPrintable(recorder.texts().join(u" | ")));
    std::printf("result %s\n", ok ? "ok" : "FAILED");

    session.dropChangedFlag();
    controller.reset();
    QDir(folder).removeRecursively();
    return ok ? 0 : 1;
}
