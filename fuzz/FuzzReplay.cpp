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
    const QByteArray bytes = file.readAll();
    // A copy of exactly the file's size, so that a read past its end shows under AddressSanitizer.
    std::unique_ptr<uint8_t[]> data(new uint8_t[size_t(bytes.size())]);
    memcpy(data.get(), bytes.constData(), size_t(bytes.size()));
    // Named before the run: a failing check aborts the process before the row is reported.
    qInfo("%s", qPrintable(QDir::toNativeSeparators(path)));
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
