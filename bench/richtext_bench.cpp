// Reads and writes about 1 MB of RichEdit-style RTF and compares with Qt's own rich-text
// import and export of the same content (setHtml of toHtml, and toHtml), in the same run.
#include "richtext/RichText.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Paragraphs of formatted text as the Windows control writes them: runs of fonts, sizes and
// colours, bold/italic/underline, umlauts as \'hh, some bullets, a link now and then.
QByteArray typicalRtf(qsizetype targetSize)
{
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
        "{\\f1\\fnil\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset0 Courier New;}{\\f3\\fnil\\fcharset2 "
        "Symbol;}}\r\n"
        "{\\colortbl "
        ";\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green128\\blue0;\\red128\\green0\\blue128;"
        "\\red255\\green255\\blue102;}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n";
    const char *words[] = {
        "Notizen",        "zum", "Projekt", "f\\'fcr", "die",    "n\\'e4chste", "Woche", "mit", "gro\\'dfen",
        "\\'c4nderungen", "und", "einigen", "offenen", "Fragen", "an",          "das",   "Team"};
    int n = 0;
    int paragraph = 0;
    while (rtf.size() < targetSize) {
        const bool bullet = paragraph % 7 >= 4;
        if (paragraph % 7 == 4)
            rtf += "\\pard{\\pntext\\f3\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf3\\pnindent0{\\pntxtb\\'B7}}\\fi-"
                   "360\\li720\\sa200\\sl276\\slmult1 ";
        else if (bullet)
            rtf += "{\\pntext\\f3\\'B7\\tab}";
        else
            rtf += paragraph % 3 ? "\\pard\\sa200\\sl276\\slmult1 " : "\\pard\\qc\\sa200 ";
        for (int run = 0; run < 12; ++run) {
            ++n;
            rtf += "\\f" + QByteArray::number(n % 3) + "\\fs" + QByteArray::number(18 + 2 * (n % 5));
            rtf += (n % 4 == 0) ? "\\b " : (n % 4 == 1) ? "\\b0\\i " : (n % 4 == 2) ? "\\i0\\ul " : "\\ulnone ";
            rtf += "\\cf" + QByteArray::number(n % 5);
            if (n % 11 == 0)
                rtf += "\\highlight5";
            else if (n % 11 == 1)
                rtf += "\\highlight0";
            rtf += ' ';
            for (int w = 0; w < 6; ++w) {
                rtf += words[(n + w * 3) % 17];
                rtf += ' ';
            }
            if (n % 37 == 0)
                rtf +=
                    "{{\\field{\\*\\fldinst{HYPERLINK \"http://example.com/\" }}{\\fldrslt{\\ul\\cf2 example.com}}}}";
        }
        rtf += "\\par\r\n";
        ++paragraph;
    }
    rtf += "}\r\n";
    return rtf;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const QByteArray rtf = typicalRtf(1024 * 1024);

    QTextDocument built;
    lc::richtext::readRtf(rtf, &built);
    const QString html = built.toHtml();
    QByteArray written;
    QString exported;

    const double readRtf = timeMs(runs, [&] {
        QTextDocument doc;
        lc::richtext::readRtf(rtf, &doc);
    });
    const double setHtml = timeMs(runs, [&] {
        QTextDocument doc;
        doc.setHtml(html);
    });
    const double writeRtf = timeMs(runs, [&] { written = lc::richtext::writeRtf(built); });
    const double toHtml = timeMs(runs, [&] { exported = built.toHtml(); });

    std::printf("input: %lld bytes of RTF, %d paragraphs, %d characters; HTML %lld characters; our RTF %lld bytes\n",
                qlonglong(rtf.size()), built.blockCount(), built.characterCount(), qlonglong(html.size()),
                qlonglong(written.size()));
    std::printf("median of %d runs\n", runs);
    std::printf("read : readRtf %8.1f ms   QTextDocument::setHtml %8.1f ms   ratio %.2f\n", readRtf, setHtml,
                readRtf / setHtml);
    std::printf("write: writeRtf %8.1f ms   QTextDocument::toHtml  %8.1f ms   ratio %.2f\n", writeRtf, toHtml,
                writeRtf / toHtml);
    return (readRtf <= setHtml && writeRtf <= toHtml) ? 0 : 1;
}
