// Huge texts, where the time goes: a category file with a 50 MB line in a field of page 2 read
// and parsed, the field read in and shown; a 20 MB page pasted (the clipboard text read into a
// page, its field shown); a field of N MB read, laid out and written. Run by hand:
//   bench_hugetext [megabytes of the field, default 50] [-platform offscreen]
#include "richtext/RichText.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "workspace/ClipboardText.h"
#include "workspace/Elements.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>

#include <cstdio>

namespace {

QByteArray words(qsizetype size)
{
    static const QByteArray pattern = "lorem ipsum dolor sit amet consectetur ";
    QByteArray out;
    out.reserve(size + pattern.size());
    while (out.size() < size)
        out += pattern;
    out.truncate(size);
    return out;
}

QByteArray rtfOneLine(qsizetype characters)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 " + words(characters) + "\\par}";
}

lc::CategoryPage pageWith(const QByteArray &rtf)
{
    lc::CategoryPage page;
    page.caption = QStringLiteral("Big");
    page.design = 2; // ONE_FIELD
    lc::CategoryField field;
    field.rtf = rtf;
    field.contentEmpty = false;
    page.fields.append(field);
    return page;
}

// A field shown as the window shows it: read in when it becomes visible.
qint64 showField(const QByteArray &rtf, bool *kept)
{
    QElapsedTimer t;
    t.start();
    lc::workspace::TextFieldElement field;
    field.resize(600, 400);
    field.loadRtfWhenNeeded(rtf);
    field.show();
    QApplication::processEvents();
    *kept = field.holdsKeptText();
    return t.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const double mb = argc > 1 && argv[1][0] != '-' ? atof(argv[1]) : 50;
    const qsizetype size = qsizetype(mb * 1024 * 1024);
    QElapsedTimer t;

    // The category file: page 1 small, page 2 with one field holding the long line.
    lc::CategoryDocument doc;
    doc.pages.append(pageWith(rtfOneLine(5)));
    doc.pages.append(pageWith(rtfOneLine(size)));
    QByteArray file;
    lc::serializeCategoryGroups(doc, QStringLiteral("Big"), file);
    t.start();
    const lc::CategoryParseResult parsed = lc::parseCategoryFileBuffer(file);
    std::printf("category file of %.1f MB parsed: %lld ms (state %d, %lld pages)\n", file.size() / 1048576.0,
                t.elapsed(), int(parsed.state), qlonglong(parsed.document.pages.size()));
    bool kept = false;
    if (parsed.document.pages.size() == 2) {
        const qint64 ms = showField(parsed.document.pages[1].fields.value(0).rtf, &kept);
        std::printf("page 2's field shown: %lld ms (%s)\n", ms, kept ? "kept, notice shown" : "laid out");
    }

    // The page in the clipboard.
    const QString clip = lc::clipboard::copyPageText(pageWith(rtfOneLine(size * 2 / 5)), 1);
    t.restart();
    const lc::clipboard::PastedPage pasted = lc::clipboard::readPastedPage(clip);
    std::printf("page text of %.1f MB read: %lld ms (status %d)\n", clip.size() / 1048576.0, t.elapsed(),
                int(pasted.status));
    if (!pasted.page.fields.isEmpty()) {
        const qint64 ms = showField(pasted.page.fields[0].rtf, &kept);
        std::printf("pasted field shown: %lld ms (%s)\n", ms, kept ? "kept, notice shown" : "laid out");
    }

    // Below the limit: what showing costs per megabyte.
    for (const double m : {0.5, 1.0, 1.9}) {
        const QByteArray rtf = rtfOneLine(qsizetype(m * 1000 * 1000));
        QTextDocument d;
        t.restart();
        lc::richtext::readRtf(rtf, &d);
        const qint64 read = t.elapsed();
        t.restart();
        d.setTextWidth(600);
        d.documentLayout()->documentSize();
        const qint64 layout = t.elapsed();
        t.restart();
        const QByteArray written = lc::richtext::writeRtf(d);
        std::printf("%.1f M characters on one line: read %lld ms, layout %lld ms, write %lld ms\n", m, read, layout,
                    t.elapsed());
        Q_UNUSED(written);
    }
    return 0;
}
