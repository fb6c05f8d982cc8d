// Loads a full category (50 pages of 9 fields, about 2 MB of RTF) into the main window and lays
// out all pages, against a floor measured in the same run: the same number of plain
// QLineEdit/QTextEdit widgets with the same geometry, given the same texts by setText/setHtml
// (the HTML is what Qt writes for the documents our RTF reader builds). Also times one
// makeAllPagesDesign after a resize with the category loaded, and reports the peak memory.
//   bench_window [runs]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "FullCategory.h"

#include "base/Messages.h"
#include "pagemodel/ElementNames.h"
#include "richtext/RichText.h"
#include "shell/MainWindow.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "workspace/CategoryView.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace lc;
using namespace lc::bench;

namespace {

// One element of the loaded window, as the floor rebuilds it.
struct Item {
    int page = 0; // 1-based notebook page
    bool rich = false;
    QRect geometry;
    bool visible = false;
    QString text;                  // line elements
    const QString *html = nullptr; // text fields
};

struct Fixture {
    CategoryDocument document;
    // html[page][field], both 0-based
    std::vector<std::vector<QString>> html;
    std::vector<Item> items;
    QRect notebookGeometry;
    int lines = 0;
    int textFields = 0;
};

std::unique_ptr<shell::MainWindow> makeWindow()
{
    auto window = std::make_unique<shell::MainWindow>();
    window->resize(1200, 800);
    window->applyUserDataLayout(true);
    window->show();
    drainEvents();
    return window;
}

struct LoadTimes {
    double sync = 0;  // ClearWholeCategory + showDocument + showTabState
    double total = 0; // with the events that follow (resize, layout and paint of the shown page)
    double cpu = 0;   // CPU time of total
};

LoadTimes loadInto(shell::MainWindow &window, workspace::CategoryView &view, const CategoryDocument &document)
{
    const double c0 = cpuMs();
    const auto t0 = Clock::now();
    view.ClearWholeCategory();
    view.showDocument(document);
    window.tabs().selectTab(0);
    window.showTabState();
    const auto t1 = Clock::now();
    drainEvents();
    const auto t2 = Clock::now();
    return {ms(t1 - t0), ms(t2 - t0), cpuMs() - c0};
}

// Records what the window built, for the floor to build the same.
void recordItems(shell::MainWindow &window, Fixture &fx)
{
    workspace::Notebook &notebook = window.notebook();
    fx.notebookGeometry = notebook.geometry();
    fx.items.clear();
    fx.lines = fx.textFields = 0;
    for (int p = 1; p <= notebook.pagesCreated(); ++p) {
        QWidget *page = notebook.notebookPage(p);
        const auto shown = [page](QWidget *w) { return w->isVisibleTo(page); };
        if (workspace::LineElement *title = notebook.lineElement(pagemodel::titleLineName(p))) {
            fx.items.push_back({p, false, title->geometry(), shown(title), title->text(), nullptr});
            ++fx.lines;
        }
        for (int m = 1; m <= kMaxFields; ++m) {
            workspace::LineElement *line = notebook.lineElement(pagemodel::descriptionLineName(p, m));
            workspace::TextFieldElement *field = notebook.textField(pagemodel::textFieldName(p, m));
            if (!line && !field)
                break;
            if (line) {
                fx.items.push_back({p, false, line->geometry(), shown(line), line->text(), nullptr});
                ++fx.lines;
            }
            if (field) {
                const QString *html = nullptr;
                if (p <= int(fx.html.size()) && m <= int(fx.html[size_t(p - 1)].size()))
                    html = &fx.html[size_t(p - 1)][size_t(m - 1)];
                fx.items.push_back({p, true, field->geometry(), shown(field), {}, html});
                ++fx.textFields;
            }
        }
    }
}

LoadTimes floorLoad(const Fixture &fx)
{
    QWidget top(nullptr, Qt::Window | Qt::FramelessWindowHint);
    top.resize(1200, 800);
    auto *stack = new QStackedWidget(&top);
    stack->setGeometry(fx.notebookGeometry);
    top.show();
    drainEvents();

    const double c0 = cpuMs();
    const auto t0 = Clock::now();
    std::vector<QWidget *> pages;
    for (const Item &item : fx.items) {
        while (int(pages.size()) < item.page) {
            pages.push_back(new QWidget);
            stack->addWidget(pages.back());
        }
        QWidget *page = pages[size_t(item.page - 1)];
        QWidget *w;
        if (item.rich) {
            auto *edit = new QTextEdit(page);
            if (item.html)
                edit->setHtml(*item.html);
            w = edit;
        } else {
            auto *line = new QLineEdit(page);
            line->setText(item.text);
            w = line;
        }
        w->setGeometry(item.geometry);
        w->setVisible(item.visible);
    }
    stack->setCurrentIndex(0);
    const auto t1 = Clock::now();
    drainEvents();
    const auto t2 = Clock::now();
    return {ms(t1 - t0), ms(t2 - t0), cpuMs() - c0};
}

} // namespace

int main(int argc, char **argv)
{
    if (const int rc = runForEachRtfFlavour(argv); rc >= 0)
        return rc;
    const std::string screenConfig = useOffscreenScreen(1920, 1080);
    QApplication app(argc, argv);
    if (!screenConfig.empty())
        std::remove(screenConfig.c_str());
    messages::Recorder recorder; // no message box may stop a run
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    Fixture fx;
    {
        // The document as the loader hands it over: parsed from the file's bytes.
        const QByteArray bytes = serializeCategory(fullCategory(2 * 1024 * 1024), QStringLiteral("Bench"));
        CategoryParseResult parsed = parseCategoryFileBytes(bytes);
        fx.document = std::move(parsed.document);
        std::printf("category: %d pages x 9 fields, %lld bytes of RTF, file %lld bytes, platform %s\n",
                    int(fx.document.pages.size()), qlonglong(rtfBytes(fx.document)), qlonglong(bytes.size()),
                    qPrintable(QGuiApplication::platformName()));
    }
    qsizetype htmlBytes = 0;
    for (const CategoryPage &page : fx.document.pages) {
        fx.html.emplace_back();
        for (const CategoryField &field : page.fields) {
            QTextDocument doc;
            richtext::readRtf(field.rtf, &doc);
            fx.html.back().push_back(doc.toHtml());
            htmlBytes += fx.html.back().back().size() * 2;
        }
    }
    const CategoryDocument other = [] {
        const QByteArray bytes = serializeCategory(fullCategory(2 * 1024 * 1024, 1), QStringLiteral("Other"));
        return parseCategoryFileBytes(bytes).document;
    }();
    std::printf("floor content: %lld bytes of HTML (UTF-16)\n", qlonglong(htmlBytes));
    std::printf("memory before any window: VmRSS %.1f MB\n", procStatusMb("VmRSS:"));

    // A first load to learn what the window builds (and to warm fonts and caches).
    {
        auto window = makeWindow();
        workspace::CategoryView view(window->notebook(), window->pageLayouts(), window->tabs(), window->designer());
        loadInto(*window, view, fx.document);
        recordItems(*window, fx);
        const QRect screen = window->screen()->geometry();
        std::printf("screen %d x %d, window %d x %d, text zoom %d %%\n", screen.width(), screen.height(),
                    window->width(), window->height(), window->layoutValues().richEditZoom);
    }
    std::printf("window builds %d line elements and %d text fields on %d pages\n", fx.lines, fx.textFields,
                int(fx.document.pages.size()));
    floorLoad(fx); // warm-up of the floor

    std::vector<double> winSync, winTotal, floorSync, floorTotal, reloadSync, reloadTotal;
    std::vector<double> winCpu, floorCpu, reloadCpu, allPagesCpu, layoutWindowCpu;
    std::vector<double> layoutWindowMs, allPagesMs, afterResizeEventsMs;
    double rssLoaded = 0;
    for (int r = 0; r < runs; ++r) {
        if (r % 2) {
            const LoadTimes f = floorLoad(fx);
            floorSync.push_back(f.sync);
            floorTotal.push_back(f.total);
            floorCpu.push_back(f.cpu);
        }
        {
            auto window = makeWindow();
            workspace::CategoryView view(window->notebook(), window->pageLayouts(), window->tabs(), window->designer());
            const LoadTimes w = loadInto(*window, view, fx.document);
            winSync.push_back(w.sync);
            winTotal.push_back(w.total);
            winCpu.push_back(w.cpu);
            rssLoaded = std::max(rssLoaded, procStatusMb("VmRSS:"));

            // Switching categories refills the widgets that are already there.
            const LoadTimes again = loadInto(*window, view, r % 2 ? fx.document : other);
            reloadSync.push_back(again.sync);
            reloadTotal.push_back(again.total);
            reloadCpu.push_back(again.cpu);

            // One resize, as the window does it: new layout values, then all pages laid out.
            // startingUp keeps the window's own resize handler out of the measurement.
            window->startingUp = true;
            window->resize(r % 2 ? 1200 : 1000, r % 2 ? 800 : 680);
            drainEvents();
            const double c0 = cpuMs();
            const auto t0 = Clock::now();
            window->layoutWindow();
            layoutWindowCpu.push_back(cpuMs() - c0);
            const auto t1 = Clock::now();
            const double c1 = cpuMs();
            window->designer().makeAllPagesDesign();
            allPagesCpu.push_back(cpuMs() - c1);
            const auto t2 = Clock::now();
            drainEvents();
            const auto t3 = Clock::now();
            layoutWindowMs.push_back(ms(t1 - t0));
            if (r < 2)
                std::printf("resized to %d x %d: text zoom %d %%\n", window->width(), window->height(),
                            window->layoutValues().richEditZoom);
            allPagesMs.push_back(ms(t2 - t1));
            afterResizeEventsMs.push_back(ms(t3 - t2));
        }
        if (!(r % 2)) {
            const LoadTimes f = floorLoad(fx);
            floorSync.push_back(f.sync);
            floorTotal.push_back(f.total);
            floorCpu.push_back(f.cpu);
        }
    }

    const double ws = median(winSync), wt = median(winTotal), fs = median(floorSync), ft = median(floorTotal);
    const double wc = median(winCpu), fc = median(floorCpu);
    std::printf("\nmedian of %d runs (wall clock; CPU time of the process in brackets)\n", runs);
    std::printf("load into a new window : %8.1f ms [cpu %8.1f] (%8.1f ms before the events are processed)\n", wt, wc,
                ws);
    std::printf("floor (plain widgets)  : %8.1f ms [cpu %8.1f] (%8.1f ms before the events are processed)\n", ft, fc,
                fs);
    std::printf("ratio window / floor   : %8.2f [cpu %.2f] (target <= 1.50: %s)\n", wt / ft, wc / fc,
                wt / ft <= 1.5 ? "met" : "MISSED");
    std::printf("reload into the filled window (widgets kept): %8.1f ms [cpu %8.1f] (%8.1f ms before events)\n",
                median(reloadTotal), median(reloadCpu), median(reloadSync));
    const double allPages = median(allPagesMs);
    std::printf(
        "resize: layoutWindow %.2f ms [cpu %.2f], makeAllPagesDesign %.2f ms [cpu %.2f] (target < 16 ms: %s), events "
        "after it %.1f ms\n",
        median(layoutWindowMs), median(layoutWindowCpu), allPages, median(allPagesCpu),
        allPages < 16 ? "met" : "MISSED", median(afterResizeEventsMs));
    std::printf("memory: VmRSS with a category loaded %.1f MB, peak VmHWM %.1f MB\n", rssLoaded,
                procStatusMb("VmHWM:"));
    if (!recorder.entries().isEmpty())
        std::printf("messages shown during the runs: %s\n", qPrintable(recorder.texts().join(u" | ")));
    return 0;
}
