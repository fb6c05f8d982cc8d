// Runs a fuzz target's entry point on every file of its inputs (its corpus, the findings kept as
// regressions and the test data it was seeded from), one test row per file, in the ordinary
// build without libFuzzer. A check that fails aborts: the row that was running names the file.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

// LC_FUZZ_INPUTS: this target's input folders, written by lc_add_fuzzer.
#include "FuzzInputs.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// Targets that need an application create it here; the others leave it undefined.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

namespace {

// Inputs of megabytes are not kept as files: a "*.grow" input is a recipe for one. Its first
// line is "lc-grow" and the size in bytes; then come the text before, a line "@@repeat", the
// piece repeated until the size is reached, a line "@@end", and the text after. The line ends
// around the piece belong to the markers, so a piece without line breaks makes one long line.
// libFuzzer reads the recipe as it is, an input like any other.
QByteArray grown(const QByteArray &recipe)
{
    const qsizetype firstEnd = recipe.indexOf('\n');
    const QList<QByteArray> head = recipe.left(firstEnd).trimmed().split(' ');
    const qsizetype open = recipe.indexOf("\n@@repeat\n");
    const qsizetype close = recipe.indexOf("\n@@end\n", open);
    if (head.size() != 2 || head[0] != "lc-grow" || firstEnd < 0 || open < 0 || close < 0)
        return recipe;
    const qsizetype target = head[1].toLongLong();
    const QByteArray before = recipe.mid(firstEnd + 1, open - (firstEnd + 1));
    const QByteArray piece = recipe.mid(open + 10, close - (open + 10));
    const QByteArray after = recipe.mid(close + 7);
    QByteArray out;
    out.reserve(target + before.size() + after.size() + piece.size());
    out += before;
    while (!piece.isEmpty() && out.size() < target)
        out += piece;
    out += after;
    return out;
}

} // namespace

class FuzzReplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replay_data();
    void replay();
};

void FuzzReplay::replay_data()
{
    QTest::addColumn<QString>("path");
    const QDir source(QStringLiteral(LC_SOURCE_DIR));
    const QStringList folders = QStringLiteral(LC_FUZZ_INPUTS).split(u':', Qt::SkipEmptyParts);
    int rows = 0;
    for (const QString &folder : folders) {
        QStringList files;
        QDirIterator it(source.filePath(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        files.sort();
        for (const QString &file : files) {
            QTest::newRow(qPrintable(source.relativeFilePath(file))) << file;
            ++rows;
        }
    }
    // A target without a single input would pass without testing anything.
    QVERIFY2(rows > 0, "no inputs found");
}

void FuzzReplay::replay()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    if (path.endsWith(u".grow"))
        bytes = grown(bytes);
    // A copy of exactly the file's size, so that a read past its end shows under AddressSanitizer.
    std::unique_ptr<uint8_t[]> data(new uint8_t[size_t(bytes.size())]);
    memcpy(data.get(), bytes.constData(), size_t(bytes.size()));
    // Named before the run: a failing check aborts the process before the row is reported.
    qInfo("%s (%lld bytes)", qPrintable(QDir::toNativeSeparators(path)), qlonglong(bytes.size()));
    QCOMPARE(LLVMFuzzerTestOneInput(data.get(), size_t(bytes.size())), 0);
}

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    FuzzReplay test;
    return QTest::qExec(&test, argc, argv);
}

#include "FuzzReplay.moc"
