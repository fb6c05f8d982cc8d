// The search's pre-check of category files: 20 full categories (50 pages of 9 fields, about
// 2 MB of RTF each), the word only on the last page of category 20. Times the pre-check of the
// 19 categories it skips against `grep -ci WORD` over the same 19 files, in the same run.
//
//   bench_search [runs] [word]        (default 9 runs, word "Quokka")
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "FullCategory.h"

#include "richtext/RtfTextScan.h"
#include "storage/CategoryDocument.h"
#include "storage/FileOps.h"
#include "workspace/SearchPreCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace lc;
using namespace lc::bench;

namespace {

// CPU time of the finished child processes, in ms.
double childrenCpuMs()
{
    // RUSAGE_CHILDREN covers only children that have ended and been waited for, so grep's CPU time
    // shows up once waitForFinished has returned. Seconds become ms times 1e3 and microseconds ms
    // divided by 1e3: for example 1 s plus 250000 µs gives 1250 ms.
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

} // namespace

int main(int argc, char **argv)
{
    // A result of zero or more ends main with that code; a negative one lets this process run the
    // bench itself.
    if (const int rc = runForEachRtfFlavour(argv); rc >= 0)
        return rc;
    // Set before QGuiApplication is built, because the platform is chosen there; this overrides
    // any QT_QPA_PLATFORM.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for "0" or for text that is not a number, and max raises that to 1, so the
    // medians and least below always have a value.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const QString word = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("Quokka");

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QStringList files;
    qint64 bytes19 = 0;
    for (int n = 1; n <= 20; ++n) {
        CategoryDocument doc = fullCategory(2 * 1024 * 1024, n);
        if (n == 20) {
            QByteArray &rtf = doc.pages.last().fields.last().rtf;
            // The word goes in before the last \par of the last field on the last page, so it sits
            // inside that paragraph's text.
            rtf.insert(rtf.lastIndexOf("\\par"), " a " + word.toLatin1() + " here");
        }
        // Two-digit numbering, for example n = 7 gives "01-07-Category.lcw".
        const QString path = dir.filePath(QStringLiteral("01-%1-Category.lcw").arg(n, 2, 10, QLatin1Char('0')));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(serializeCategory(doc, QStringLiteral("Category %1").arg(n))) < 0)
            return 1;
        f.close();
        files << path;
        if (n < 20)
            bytes19 += QFileInfo(path).size();
    }
    // Categories 1 to 19, none of which holds the word.
    const QStringList skipped = files.mid(0, 19);

    std::vector<double> preCheck, preCheckCpu, grep, grepCpu, readCpu, parseCpu, scanCpu;
    for (int r = 0; r < runs; ++r) {
        const double cpu0 = cpuMs();
        const auto t0 = Clock::now();
        int positives = 0;
        for (const QString &path : skipped)
            positives += checkCategoryForSearchWord(path, word) ? 1 : 0;
        const auto t1 = Clock::now();
        preCheckCpu.push_back(cpuMs() - cpu0);
        preCheck.push_back(ms(t1 - t0));
        // The pre-check must answer no for every file without the word, so a single yes stops the
        // bench.
        if (positives != 0) {
            std::fprintf(stderr, "pre-check said true for %d skipped categories\n", positives);
            return 1;
        }

        // where the time goes: reading, parsing, scanning the fields
        {
            double read = 0, parse = 0, scan = 0;
            // Repeats the pre-check's work in three separately timed steps. The scanner is built
            // once per run and shared by all 19 files.
            richtext::RtfTextScanner scanner(word);
            for (const QString &path : skipped) {
                const double c0 = cpuMs();
                std::optional<QByteArray> bytes = fileops::readAll(path);
                const double c1 = cpuMs();
                const CategoryParseResult parsed = parseCategoryFileBuffer(std::move(*bytes));
                const double c2 = cpuMs();
                for (const CategoryPage &page : parsed.document.pages)
                    for (const CategoryField &field : page.fields)
                        if (scanner.mayContain(field.rtf))
                            return 1;
                const double c3 = cpuMs();
                read += c1 - c0;
                parse += c2 - c1;
                scan += c3 - c2;
            }
            readCpu.push_back(read);
            parseCpu.push_back(parse);
            scanCpu.push_back(scan);
        }

        QProcess process;
        const double child0 = childrenCpuMs();
        const auto g0 = Clock::now();
        // -c counts the matching lines in each file and -i ignores case, so grep reads every file
        // in full.
        process.start(QStringLiteral("grep"), QStringList{QStringLiteral("-ci"), word} + skipped);
        process.waitForFinished(-1);
        const auto g1 = Clock::now();
        grep.push_back(ms(g1 - g0));
        grepCpu.push_back(childrenCpuMs() - child0);
        // Only a crash counts as failure. grep's exit code 1 means no line matched, which is the
        // expected answer for these files.
        if (process.exitStatus() != QProcess::NormalExit) {
            std::fprintf(stderr, "grep did not run\n");
            return 1;
        }
    }
    // Without this check, a pre-check that always said no would pass the timing loop above.
    if (!checkCategoryForSearchWord(files.last(), word)) {
        std::fprintf(stderr, "pre-check missed the word in category 20\n");
        return 1;
    }

    const double p = median(preCheck);
    const double g = median(grep);
    // Average and total size of the 19 files: for example 39.9 MB in all gives 2.10 MB each.
    std::printf("files: 19 x %.2f MB (%.1f MB), word \"%s\", %d runs, medians\n", bytes19 / 19.0 / 1048576.0,
                bytes19 / 1048576.0, qPrintable(word), runs);
    std::printf("pre-check of 19 categories: %8.1f ms (cpu %.1f ms)\n", p, median(preCheckCpu));
    const auto least = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
    std::printf(
        "  of which (cpu, median / best): read %.1f / %.1f ms, parse %.1f / %.1f ms, field scan %.1f / %.1f ms\n",
        median(readCpu), least(readCpu), median(parseCpu), least(parseCpu), median(scanCpu), least(scanCpu));
    std::printf("grep -ci over the same files: %6.1f ms (cpu %.1f ms)\n", g, median(grepCpu));
    // A zero grep time would divide by zero, so the ratio is printed as 0 instead.
    std::printf("ratio pre-check / grep:      %6.2f wall, %.2f cpu (target <= 3)\n", g > 0 ? p / g : 0.0,
                median(grepCpu) > 0 ? median(preCheckCpu) / median(grepCpu) : 0.0);
    return 0;
}
