// Reads the third-party RTF corpus next to the repository (../shared/corpus-rtf) and compares our
// plain text with the text LibreOffice extracted from the same files. The corpus is not part of
// the repository; without it the test skips.
#include "richtext/RichText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>

namespace {

// LC_CORPUS_RTF_DIR points elsewhere, e.g. from a worktree that is not next to the corpus.
const QString corpusDir = qEnvironmentVariableIsSet("LC_CORPUS_RTF_DIR")
                              ? qEnvironmentVariable("LC_CORPUS_RTF_DIR")
                              : QStringLiteral(LC_SOURCE_DIR "/../shared/corpus-rtf");

// As the corpus README says: strip the BOM, NFC, NBSP to space, drop list markers, collapse white
// space. Pictures are left out of LibreOffice's text, so object characters go from ours.
QString normalise(QString text, bool libreOffice)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text = text.normalized(QString::NormalizationForm_C);
    text.replace(QChar(0x00A0), u' ');
    text.remove(QChar(QChar::ObjectReplacementCharacter));
    if (libreOffice) {
        static const QRegularExpression marker(
            QStringLiteral("^ {4,}(?:[\\x{2022}\\x{25E6}\\x{25AA}\\x{25CF}\\x{25A0}\\x{2013}\\x{00B7}\\x{F0B7}\\x{F0A7}"
                           "\\x{F0D8}\\x{F0FC}\\x{F076}o\\-*]|\\(?[0-9A-Za-z]{1,6}[.)])(?:\\t| )"),
            QRegularExpression::MultilineOption);
        text.remove(marker);
    }
    static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    text.replace(space, QStringLiteral(" "));
    return text.trimmed();
}

QString readUtf8(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

// A guard against hangs, not a speed target (speed is measured by bench_rtf); sanitizer
// builds run many times slower.
constexpr qint64 kHangLimitMs = 60000;

class TestRtfCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithLibreOffice();
};

void TestRtfCorpus::agreesWithLibreOffice()
{
    QFile manifest(corpusDir + QStringLiteral("/MANIFEST.tsv"));
    if (!manifest.open(QIODevice::ReadOnly))
        QSKIP("corpus-rtf not present next to the repository");
    const QStringList rows = QString::fromUtf8(manifest.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QString only = qEnvironmentVariable("LC_CORPUS_ONLY");
    int richEditFiles = 0, richEditHits = 0, otherFiles = 0, otherHits = 0, unreadable = 0;
    QStringList misses;
    for (const QString &row : rows.mid(1)) {
        const QStringList cols = row.split(u'\t');
        if (cols.size() < 8)
            continue;
        const QString file = cols[0];
        if (!only.isEmpty() && !file.contains(only))
            continue;
        const bool richEdit = cols[5].startsWith(QStringLiteral("RICHEDIT"));
        QFile in(corpusDir + u'/' + file);
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(file));
        const QByteArray bytes = in.readAll();

        // Every file must read without crashing or hanging, with or without a reference text.
        QTextDocument doc;
        QElapsedTimer timer;
        timer.start();
        lc::richtext::readRtf(bytes, &doc);
        QVERIFY2(timer.elapsed() < kHangLimitMs, qPrintable(file + QStringLiteral(" took too long")));
        // ...and its document must survive our writer and reader.
        const QByteArray written = lc::richtext::writeRtf(doc);
        QTextDocument again;
        lc::richtext::readRtf(written, &again);
        QCOMPARE(lc::richtext::plainText(again), lc::richtext::plainText(doc));
        QVERIFY2(lc::richtext::writeRtf(again) == written, qPrintable(file + QStringLiteral(" is not stable")));

        if (!cols[7].endsWith(QStringLiteral(".txt"))) {
            ++unreadable;
            continue;
        }
        const QString expected = normalise(readUtf8(corpusDir + u'/' + cols[7]), true);
        const QString actual = normalise(lc::richtext::plainText(doc), false);
        const bool hit = expected == actual;
        if (richEdit) {
            ++richEditFiles;
            richEditHits += hit;
        } else {
            ++otherFiles;
            otherHits += hit;
        }
        if (!hit) {
            misses << file;
            if (qEnvironmentVariableIsSet("LC_CORPUS_VERBOSE")) {
                qsizetype at = 0;
                while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
                    ++at;
                qInfo().noquote() << "MISS" << file << at
                                  << "\n  LO:  " << expected.mid(std::max<qsizetype>(at - 60, 0), 160)
                                  << "\n  OUR:" << actual.mid(std::max<qsizetype>(at - 60, 0), 160);
            }
        }
    }
    qInfo().noquote() << QStringLiteral("RichEdit files: %1/%2 agree; other files: %3/%4 agree (%5 %); "
                                        "%6 files without a LibreOffice text read without failure")
                             .arg(richEditHits)
                             .arg(richEditFiles)
                             .arg(otherHits)
                             .arg(otherFiles)
                             .arg(otherFiles ? 100.0 * otherHits / otherFiles : 100.0, 0, 'f', 1)
                             .arg(unreadable);
    for (const QString &m : misses)
        qInfo().noquote() << "  differs:" << m;
    if (!only.isEmpty())
        return;
    QCOMPARE(richEditHits, richEditFiles);
    QVERIFY2(otherHits * 100 >= otherFiles * 95, "fewer than 95 % of the other files agree");
}

QTEST_MAIN(TestRtfCorpus)
#include "tst_rtfcorpus.moc"
