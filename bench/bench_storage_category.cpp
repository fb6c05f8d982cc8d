// Reads and writes a full category (50 pages of 9 fields, 2 MB of RTF) and compares each with
// a plain read() or write()+fsync() of the same bytes, measured in the same run.
//   bench_storage_category [folder] [runs]
// The folder must be on a real disk (not tmpfs) for fsync to mean anything; default: the
// current folder.
#include "storage/CategoryFile.h"
#include "storage/CategoryWriter.h"
#include "storage/FileOps.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace lc;
using Clock = std::chrono::steady_clock;

namespace {

// Builds a category of 50 pages with 9 fields each and spreads totalRtf evenly over the 450
// fields. For 2 MB, perField is 2097152 / 450 = 4660 bytes, rounded down.
CategoryDocument fullCategory(qsizetype totalRtf)
{
    CategoryDocument doc;
    const int fields = 50 * 9;
    const qsizetype perField = totalRtf / fields;
    for (int p = 0; p < 50; ++p) {
        CategoryPage page;
        page.caption = QStringLiteral("Page %1").arg(p + 1);
        page.title.text = QStringLiteral("Title of page %1").arg(p + 1);
        page.design = NINE_FIELDS_THREE_COLUMNS;
        for (int f = 0; f < 9; ++f) {
            CategoryField field;
            field.descriptionText = QStringLiteral("Field %1").arg(f + 1);
            field.contentEmpty = false;
            QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}}\r\n"
                             "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
            int n = 0;
            // Whole lines are added until the field reaches perField - 8 bytes, then the 3-byte
            // closing brace is added. Because the last line is not cut, a field can end up to one
            // line longer than perField, so the category's total RTF is only roughly totalRtf.
            while (rtf.size() < perField - 8)
                rtf +=
                    "Lorem ipsum dolor sit amet, consectetur adipiscing elit " + QByteArray::number(n++) + "\\par\r\n";
            rtf += "}\r\n";
            field.rtf = rtf;
            page.fields.append(field);
        }
        doc.pages.append(page);
    }
    return doc;
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes the vector by value, so sorting it leaves the caller's samples in their original order.
// For an even count it picks the upper of the two middle values; with 4 samples that is index 2.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Works in a subfolder of the given or current folder. At the end the files are deleted and
    // rmdir removes the folder only if nothing else is left in it.
    const QString folder = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath())
                               .filePath(QStringLiteral("bench_storage_category.tmpdir"));
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 21;
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/01-01-Category.lcw");
    const QString plainPath = folder + QStringLiteral("/plain.bin");

    const CategoryDocument doc = fullCategory(2 * 1024 * 1024);
    const QByteArray bytes = serializeCategory(doc, QStringLiteral("Bench"));
    qsizetype rtfBytes = 0;
    for (const CategoryPage &p : doc.pages)
        for (const CategoryField &f : p.fields)
            rtfBytes += f.rtf.size();
    std::printf("category: %d pages x 9 fields, %lld bytes of RTF, file %lld bytes, folder %s\n", int(doc.pages.size()),
                qlonglong(rtfBytes), qlonglong(bytes.size()), qPrintable(folder));
    // Both files exist before any timing starts, so the first read in run 0 finds data on disk.
    fileops::writeFile(path, bytes, true);
    fileops::writeFile(plainPath, bytes, true);

    std::vector<double> plainRead, freshRead, modelRead, plainWrite, modelWrite;
    // Is one byte larger than the file, so a read that fills the file's size still has room for
    // the loop's last read() to return 0. If the file has grown, got passes bytes.size() and ok
    // turns false.
    std::vector<char> buffer(size_t(bytes.size()) + 1);
    StorageSession session;
    bool ok = true;
    // Each run does the reads, then the writes, in an order that rotates from run to run, so
    // that no side always meets the caches cold.
    auto plainReadOnce = [&] {
        const auto t0 = Clock::now();
        const int fd = ::open(QFile::encodeName(plainPath).constData(), O_RDONLY);
        qsizetype got = 0;
        ssize_t n;
        while ((n = ::read(fd, buffer.data() + got, buffer.size() - size_t(got))) > 0)
            got += n;
        ::close(fd);
        plainRead.push_back(ms(Clock::now() - t0));
        ok = ok && got == bytes.size();
    };
    // Allocates a new buffer each time, unlike plainReadOnce, so this timing includes allocation
    // and first-touch page faults. That makes it the fairer baseline for a load that builds new
    // objects.
    auto freshReadOnce = [&] {
        const auto t0 = Clock::now();
        std::unique_ptr<char[]> fresh(new char[size_t(bytes.size()) + 1]);
        const int fd = ::open(QFile::encodeName(plainPath).constData(), O_RDONLY);
        qsizetype got = 0;
        ssize_t n;
        while ((n = ::read(fd, fresh.get() + got, size_t(bytes.size()) + 1 - size_t(got))) > 0)
            got += n;
        ::close(fd);
        fresh.reset();
        freshRead.push_back(ms(Clock::now() - t0));
        ok = ok && got == bytes.size();
    };
    CategoryDocument model;
    auto modelReadOnce = [&] {
        // The previous document is freed before t0, so releasing it is not counted in the read
        // time.
        model = {};
        const auto t0 = Clock::now();
        CategoryLoadResult loaded = loadCategoryFile(path, 0);
        modelRead.push_back(ms(Clock::now() - t0));
        // A load counts as good only with the OK state and all 50 pages.
        ok = ok && loaded.state == RESULT_LOADSAVEOKAY && loaded.document.pages.size() == 50;
        model = std::move(loaded.document);
    };
    auto plainWriteOnce = [&] {
        const auto t0 = Clock::now();
        const int fd = ::open(QFile::encodeName(plainPath).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::fsync(fd);
        ::close(fd);
        plainWrite.push_back(ms(Clock::now() - t0));
    };
    // Saves the model produced by this run's modelReadOnce, so in every run the reads must come
    // before the writes.
    auto modelWriteOnce = [&] {
        const auto t0 = Clock::now();
        ok = ok && saveCategoryFile(path, model, QStringLiteral("Bench"), session).outcome == SaveOutcome::Saved;
        modelWrite.push_back(ms(Clock::now() - t0));
    };
    // The three reads rotate by r % 3: run 0 does plain, fresh, model; run 1 does fresh, model,
    // plain; run 2 does model, plain, fresh. The writes swap order on odd and even runs.
    for (int r = 0; r < runs; ++r) {
        std::vector<std::function<void()>> reads{plainReadOnce, freshReadOnce, modelReadOnce};
        std::rotate(reads.begin(), reads.begin() + r % 3, reads.end());
        for (auto &f : reads)
            f();
        if (r % 2) {
            plainWriteOnce();
            modelWriteOnce();
        } else {
            modelWriteOnce();
            plainWriteOnce();
        }
    }
    // After the last model write, the file must match the serialization exactly, showing that
    // read, then model, then save reproduces the same bytes.
    ok = ok && *fileops::readAll(path) == bytes;

    const double fr = median(freshRead);
    const double pr = median(plainRead), mr = median(modelRead), pw = median(plainWrite), mw = median(modelWrite);
    std::printf("median of %d runs\n", runs);
    // A ratio above 1 means the model path took longer than the plain system calls on the same
    // bytes.
    std::printf("read : plain read()          %8.3f ms | file -> model         %8.3f ms | ratio %.2f\n", pr, mr,
                mr / pr);
    std::printf("read : plain read() into fresh memory %8.3f ms | ratio %.2f\n", fr, mr / fr);
    std::printf("write: plain write()+fsync() %8.3f ms | model -> flushed file %8.3f ms | ratio %.2f\n", pw, mw,
                mw / pw);
    std::printf("result %s\n", ok ? "ok (file read back identical)" : "MISMATCH");
    QFile::remove(path);
    QFile::remove(plainPath);
    QDir().rmdir(folder);
    return ok ? 0 : 1;
}
