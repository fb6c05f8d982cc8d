// Notes on a folder that another machine also writes:
//   1. the check before a replace (is the file still the version this copy last read or
//      wrote?) for the largest category the files allow, with a stamp that tells (one stat) and
//      with an unsure one (the file is read and hashed);
//   2. a file's arrival to the reloaded page: a new version of the shown category is renamed
//      into place, as a sync engine does, and the time until the real program (on a private X
//      server) has reloaded it is taken from its trace.
//   bench_sync [runs of 2]
#include "E2eHarness.h"
#include "ScaleCategories.h"

#include "storage/CategoryDocument.h"
#include "storage/DiskVersion.h"
#include "storage/UserFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace lc;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void summary(const char *what, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // The max on a machine shared with other work is mostly time spent waiting for a core.
    std::printf("%-52s median %8.3f ms   p99 %8.3f ms   max %8.3f ms   (%zu runs)\n", what, v[v.size() / 2],
                v[v.size() * 99 / 100], v.back(), v.size());
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

void benchCheck()
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench_sync-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("01-01-Category.lcw"));
    const QByteArray bytes = bench::largestCategory(QStringLiteral("Largest"));
    writeFile(path, bytes);
    // Long enough after the write that the stamp can be trusted.
    QThread::msleep(200);
    std::printf("largest category: %lld bytes (50 pages of 64 fields)\n", qlonglong(bytes.size()));

    const DiskVersion sure = DiskVersion::of(path, bytes);
    std::vector<double> sureRuns, unsureRuns;
    for (int i = 0; i < 2000; ++i) {
        DiskVersion known = sure;
        const auto start = Clock::now();
        const bool same = unchangedSince(path, known);
        sureRuns.push_back(ms(Clock::now() - start));
        if (!same || known.stampUnsure)
            std::printf("unexpected: the check found the file changed or the stamp unsure\n");
    }
    for (int i = 0; i < 500; ++i) {
        DiskVersion known = sure;
        known.stampUnsure = true; // coarse write times: the bytes are read and hashed
        const auto start = Clock::now();
        const bool same = unchangedSince(path, known);
        unsureRuns.push_back(ms(Clock::now() - start));
        if (!same)
            std::printf("unexpected: the check found the file changed\n");
    }
    summary("check, stamp tells (one stat)", sureRuns);
    summary("check, stamp unsure (read + hash)", unsureRuns);
}

QByteArray userFile()
{
    TUser user;
    setUserDefaults(user);
    user.userFormPositionLeft = 0;
    user.userFormPositionTop = 0;
    user.userColumn1.columnLastSelectedCategory = 1;
    user.userColumn1.columnLastSelectedPage = 1;
    user.userStartOneInstance = false;
    return serializeUser(user);
}

int benchArrival(int runs)
{
    e2e::XSession x(1280, 1024);
    if (!x.isRunning()) {
        std::fprintf(stderr, "%s\n", qPrintable(x.errorString()));
        return 1;
    }
    e2e::AppRun run(x);
    run.putFile(QStringLiteral("UserLite.xml"), userFile());
    for (int n = 1; n <= 20; ++n)
        run.putFile(QStringLiteral("01-%1-Category.lcw").arg(n, 2, 10, QChar(u'0')),
                    n == 1 ? bench::largestCategory(QStringLiteral("Largest")) : createdEmptyCategoryBytes());
    if (!run.start() || run.waitForWindow(QStringLiteral("Leafcupboard Organizer")).isEmpty()
        || !run.waitForTrace(QStringLiteral("leave"), QStringLiteral("tmrAnwendungStartOneSecondTimer"), 30000)) {
        std::fprintf(stderr, "the program did not start: %s\n", qPrintable(run.output()));
        return 1;
    }
    const QString reloaded = QStringLiteral("leave\treloadKeepingPlace");
    std::vector<double> arrival;
    for (int i = 0; i < runs; ++i) {
        QThread::msleep(700); // the previous look has settled
        const QByteArray bytes = bench::largestCategory(QStringLiteral("Largest %1").arg(i));
        const QString temp = run.filePath(QStringLiteral(".syncthing.01-01-Category.lcw.tmp"));
        writeFile(temp, bytes);
        const qsizetype before = run.trace().count(reloaded);
        const auto start = Clock::now();
        QFile::remove(run.filePath(QStringLiteral("01-01-Category.lcw")));
        QFile::rename(temp, run.filePath(QStringLiteral("01-01-Category.lcw")));
        QElapsedTimer timeout;
        timeout.start();
        while (run.trace().count(reloaded) == before && timeout.elapsed() < 10000)
            QThread::msleep(5);
        if (timeout.elapsed() >= 10000) {
            std::printf("run %d: not reloaded within 10 s\n", i + 1);
            continue;
        }
        arrival.push_back(ms(Clock::now() - start));
    }
    if (!arrival.empty())
        summary("arrival (rename) to reloaded page, largest category", arrival);
    run.kill();
    return arrival.size() == std::size_t(runs) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    benchCheck();
    return benchArrival(runs);
}
