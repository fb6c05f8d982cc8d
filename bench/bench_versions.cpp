// Earlier versions of the categories, with the largest category (FullCategory.h: 50 pages of 9
// fields, about 2 MB of RTF):
//   1. what keeping a version costs the window thread: the keep() call, and the extra work a
//      save does for it (the hash that confirms the replaced bytes, the replaced file's time);
//   2. a save with and without versions kept, and the worker's time for one version;
//   3. a folder of 500 versions of the largest category, then 500 of each of 20 full
//      categories (VersionFixtures.h): writing them, listing, reading one, and one more kept
//      version with all of them there (its pruning lists them all).
//   bench_versions [--no-all]   (--no-all: leaves out the 20 x 500 folder, about 1 GB)
#include "FullCategory.h"
#include "VersionFixtures.h"

#include "base/Seams.h"
#include "storage/CategoryFile.h"
#include "storage/DiskVersion.h"
#include "storage/FileOps.h"
#include "storage/GuardedSave.h"
#include "storage/VersionStore.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace lc;
using namespace lc::bench;

namespace {

void summary(const char *what, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::printf("%-58s median %8.3f ms   p99 %8.3f ms   max %8.3f ms   (%zu runs)\n", what, v[v.size() / 2],
                v[v.size() * 99 / 100], v.back(), v.size());
}

// As the program sets its store up: each version carries its text index.
void indexing(VersionStore &store)
{
    store.setIndexer(
        [](const QByteArray &content, const std::atomic_bool &hurry) { return versionTextIndex(content, &hurry); });
}

template<typename F> double timed(F &&f)
{
    const auto start = Clock::now();
    f();
    return ms(Clock::now() - start);
}

} // namespace

int main(int argc, char **argv)
{
    // The text index reads fields into documents, which want the fonts of a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool all = !(argc > 1 && std::strcmp(argv[1], "--no-all") == 0);
    QTemporaryDir dir;
    const QString data = dir.path() + u'/';
    {
        Seams s = seams();
        s.dataFolder = data;
        installSeams(std::move(s));
    }
    std::vector<QByteArray> contents;
    for (int v = 0; v < 8; ++v)
        contents.push_back(fullCategoryBytes(1, v));
    std::printf("largest category: %.2f MB in its file\n", contents[0].size() / 1048576.0);

    // 1. The window thread's share.
    {
        VersionStore store(data, QStringLiteral("bench"), QStringLiteral("Bench"));
        indexing(store);
        std::vector<double> wall, cpu;
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
        for (int i = 0; i < 60; ++i) {
            QByteArray bytes = contents[std::size_t(i % 8)];
            const double cpu0 = threadCpuMs();
            wall.push_back(timed([&] { store.keep(1, std::move(bytes), start.addSecs(i * 700)); }));
            cpu.push_back(threadCpuMs() - cpu0);
            // Saves come seconds apart; every fourth is handed over while the worker is busy.
            if (i % 4 != 3)
                store.waitForWrites();
        }
        store.waitForWrites();
        summary("keep(): window thread, wall", wall);
        summary("keep(): window thread, CPU", cpu);

        const QString path = data + categoryFileName(2);
        fileops::writeFile(path, contents[0]);
        DiskVersion known = DiskVersion::of(path, contents[0]);
        std::vector<double> extra, extraCpu;
        for (int i = 0; i < 60; ++i) {
            const double cpu0 = threadCpuMs();
            extra.push_back(timed([&] {
                volatile bool same = contentHash(contents[0]) == known.hash;
                (void)same;
                volatile bool modified = fileops::lastModified(path).has_value();
                (void)modified;
            }));
            extraCpu.push_back(threadCpuMs() - cpu0);
        }
        summary("save's extra work for the version (hash, time)", extra);
        summary("save's extra work for the version, CPU", extraCpu);
        std::vector<double> total;
        for (std::size_t i = 0; i < wall.size(); ++i)
            total.push_back(wall[i] + extra[i % extra.size()]);
        summary("window thread in all, per save", total);
    }

    // 2. Saves with and without versions, taken in turn; the worker's time for one.
    {
        const CategoryDocument a = fullCategory(2 * 1024 * 1024, 1);
        const CategoryDocument b = fullCategory(2 * 1024 * 1024, 2);
        QTemporaryDir saveDir;
        const QString folder = saveDir.path() + u'/';
        {
            Seams s = seams();
            s.dataFolder = folder;
            installSeams(std::move(s));
        }
        VersionStore store(folder, QStringLiteral("bench"), QStringLiteral("Bench"));
        indexing(store);
        struct Side {
            QString path;
            StorageSession session;
            DiskVersion known = DiskVersion::missing();
            std::optional<QByteArray> base;
            std::vector<double> wall, cpu;
        } without, with;
        without.path = folder + categoryFileName(1);
        with.path = folder + categoryFileName(2);
        with.session.versions = &store;
        std::vector<double> worker;
        for (int i = 0; i < 24; ++i) {
            for (Side *side : {&without, &with}) {
                GuardedCategorySave saved;
                const double cpu0 = threadCpuMs();
                side->wall.push_back(timed([&] {
                    saved = saveCategoryGuarded(side->path, i % 2 ? a : b, QStringLiteral("Bench"), side->base,
                                                side->known, side->session);
                }));
                side->cpu.push_back(threadCpuMs() - cpu0);
                side->base = saved.written;
            }
            worker.push_back(timed([&] { store.waitForWrites(); }));
        }
        summary("save (2 MB, fsync) without versions, wall", without.wall);
        summary("save (2 MB, fsync) keeping versions, wall", with.wall);
        summary("save without versions, window thread CPU", without.cpu);
        summary("save keeping versions, window thread CPU", with.cpu);
        summary("worker: index, compress, write, sync, prune one version", worker);
        std::printf("kept after 24 saves (a burst: one slot): %lld, %.3f MB (budget %.0f MB)\n",
                    (long long)store.versions(2).size(), store.usedBytes() / 1048576.0,
                    store.budgetBytes() / 1048576.0);
        Seams s = seams();
        s.dataFolder = data;
        installSeams(std::move(s));
    }

    // 3. Fixture folders.
    auto folderFigures = [](const QString &folder, int position, const char *label) {
        VersionStore store(folder, QStringLiteral("bench2"), QStringLiteral("Bench 2"));
        indexing(store);
        std::printf("%s\n", label);
        QList<CategoryVersion> list;
        const double listing = timed([&] { list = store.versions(position); });
        std::printf("  versions(%d): %.1f ms (%lld)\n", position, listing, (long long)list.size());
        QList<CategoryVersion> every;
        const double listingAll = timed([&] { every = store.allVersions(); });
        std::printf("  allVersions(): %.1f ms (%lld)\n", listingAll, (long long)every.size());
        qint64 used = 0;
        const double usedTook = timed([&] { used = store.usedBytes(); });
        std::printf("  usedBytes(): %.1f ms (%.1f MB)\n", usedTook, used / 1048576.0);
        std::optional<QByteArray> bytes;
        const double reading = timed([&] { bytes = store.read(list.value(0)); });
        std::printf("  read() of one version: %.1f ms (%.2f MB)\n", reading, bytes ? bytes->size() / 1048576.0 : -1.0);
        // One more kept: its pruning lists and thins all of them (with no budget in the way).
        store.setBudgetBytes(qint64(1) << 50);
        QByteArray another = fullCategoryBytes(position, 99);
        const double handOver = timed([&] { store.keep(position, std::move(another), {}); });
        const double worker = timed([&] { store.waitForWrites(); });
        std::printf("  one more keep(): window thread %.3f ms, worker %.1f ms (%lld versions left after thinning)\n",
                    handOver, worker, (long long)store.allVersions().size());
    };
    {
        QTemporaryDir largest;
        const QString folder = largest.path() + u'/';
        qint64 bytes = 0;
        const double took = timed([&] { bytes = writeLargestCategoryVersions(folder); });
        std::printf("500 versions of the largest category written: %.0f ms, %.1f MB\n", took, bytes / 1048576.0);
        folderFigures(folder, 1, "with them:");
    }
    if (all) {
        QTemporaryDir twenty;
        const QString folder = twenty.path() + u'/';
        qint64 bytes = 0;
        const double took = timed([&] { bytes = writeAllCategoriesVersions(folder); });
        std::printf("500 versions of each of 20 full categories written: %.0f ms, %.1f MB\n", took, bytes / 1048576.0);
        folderFigures(folder, 7, "with them:");
    }
    return 0;
}
