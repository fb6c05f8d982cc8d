// Crash test: a child process saves a category in a loop, alternating two versions, and the
// parent kills it (SIGKILL) at a random moment. After every kill the file under the category's
// name must load completely as one of the two versions.
//   bench_storage_crash [kills] [folder] [direct]
// With "direct" the child rewrites the file in place instead, which shows that the test does
// catch a writer that is not safe.
#include "storage/CategoryFile.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/FileOps.h"

#include <QDir>
#include <QString>

#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace lc;

namespace {

CategoryDocument version(char tag, int pages)
{
    CategoryDocument doc;
    for (int p = 0; p < pages; ++p) {
        CategoryPage page;
        page.caption = QStringLiteral("%1 page %2").arg(QLatin1Char(tag)).arg(p + 1);
        page.design = NINE_FIELDS_THREE_COLUMNS;
        for (int f = 0; f < 9; ++f) {
            CategoryField field;
            field.contentEmpty = false;
            field.rtf = "{\\rtf1\\ansi ";
            for (int l = 0; l < 30; ++l)
                field.rtf += QByteArray(1, tag) + " line " + QByteArray::number(l) + " of field "
                             + QByteArray::number(f) + "\\par\r\n";
            field.rtf += "}\r\n";
            page.fields.append(field);
        }
        doc.pages.append(page);
    }
    return doc;
}

} // namespace

int main(int argc, char **argv)
{
    const int kills = argc > 1 ? atoi(argv[1]) : 300;
    const QString folder = QDir(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath())
                               .filePath(QStringLiteral("bench_storage_crash.tmpdir"));
    const bool direct = argc > 3 && QByteArray(argv[3]) == "direct";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/01-03-Category.lcw");

    const CategoryDocument a = version('A', 20);
    const CategoryDocument b = version('B', 35);
    const CategoryDocument readA = parseCategoryFileBytes(serializeCategory(a, QStringLiteral("Crash"))).document;
    const CategoryDocument readB = parseCategoryFileBytes(serializeCategory(b, QStringLiteral("Crash"))).document;
    StorageSession session;
    if (saveCategoryFile(path, a, QStringLiteral("Crash"), session).outcome != SaveOutcome::Saved) {
        std::printf("initial save failed\n");
        return 2;
    }

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int survived = 0, broken = 0, sawA = 0, sawB = 0, leftovers = 0;
    for (int k = 0; k < kills; ++k) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            StorageSession childSession;
            const QByteArray bytesA = serializeCategory(a, QStringLiteral("Crash"));
            const QByteArray bytesB = serializeCategory(b, QStringLiteral("Crash"));
            for (unsigned i = 0;; ++i) {
                if (direct)
                    fileops::writeFile(path, (i % 2) ? bytesA : bytesB);
                else
                    saveCategoryFile(path, (i % 2) ? a : b, QStringLiteral("Crash"), childSession);
            }
        }
        ::usleep(useconds_t(delayUs(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        const std::optional<QByteArray> bytes = fileops::readAll(path);
        const CategoryParseResult parsed =
            bytes ? parseCategoryFileBytes(*bytes) : CategoryParseResult{RESULT_ERRORNOTEXISTS, {}};
        if (parsed.state == RESULT_LOADSAVEOKAY && parsed.document == readA) {
            ++survived;
            ++sawA;
        } else if (parsed.state == RESULT_LOADSAVEOKAY && parsed.document == readB) {
            ++survived;
            ++sawB;
        } else {
            ++broken;
            std::printf("kill %d: file broken (state %d)\n", k, int(parsed.state));
        }
        // A killed save leaves its temporary file behind; that is all it may leave.
        const QStringList temps = QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files);
        leftovers += int(temps.size());
        for (const QString &t : temps)
            QFile::remove(folder + u'/' + t);
    }
    std::printf("kills: %d, file complete afterwards: %d (old/new version: %d/%d), broken: %d, "
                "temporary files left by killed saves: %d (removed)\n",
                kills, survived, sawA, sawB, broken, leftovers);
    QDir(folder).removeRecursively();
    return broken == 0 ? 0 : 1;
}
