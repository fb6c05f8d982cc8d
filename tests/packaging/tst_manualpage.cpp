#include "ManualPage.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace lc::manual;

// The manual made from the README: which parts come along, and the Markdown the README uses
// turned into HTML a browser shows as the README reads.
class TestManualPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userParts_data();
    void userParts();
    void blocks_data();
    void blocks();
    void theRealReadme();
};

void TestManualPage::userParts_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QString>("expected");

    const QString readme = "# Title\nIntro\n\n## Commands\nmake run\n## Keys\nF1\n### Sub\nmore\n## Layout\nsrc/\n";
    QTest::newRow("title, introduction and the named sections")
        << readme << QStringList{"Keys"} << "# Title\nIntro\n\n## Keys\nF1\n### Sub\nmore";
    QTest::newRow("the README's order, not the list's")
        << readme << QStringList{"Layout", "Keys"} << "# Title\nIntro\n\n## Keys\nF1\n### Sub\nmore\n## Layout\nsrc/\n";
    QTest::newRow("a heading must match whole") << readme << QStringList{"Key"} << "# Title\nIntro\n";
}

void TestManualPage::userParts()
{
    QFETCH(QString, markdown);
    QFETCH(QStringList, sections);
    QFETCH(QString, expected);
    QCOMPARE(lc::manual::userParts(markdown, sections), expected);
}

void TestManualPage::blocks_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("html");

    QTest::newRow("heading with id") << "## Where the data lives" << "<h2 id=\"where-the-data-lives\">Where the data lives</h2>";
    QTest::newRow("paragraph lines joined") << "one\ntwo `a<b>` & **c**" << "<p>one two <code>a&lt;b&gt;</code> &amp; <strong>c</strong></p>";
    QTest::newRow("markup inside code stays") << "`**x** [a](b)`" << "<p><code>**x** [a](b)</code></p>";
    QTest::newRow("list with continuation lines")
        << "- first\n  goes on\n- second" << "<ul>\n<li>first goes on</li>\n<li>second</li>\n</ul>";
    QTest::newRow("table") << "| Keys | What |\n|---|---|\n| F1 | help \"x\" |"
                           << "<table>\n<thead><tr><th>Keys</th><th>What</th></tr></thead>\n<tbody>\n"
                              "<tr><td>F1</td><td>help &quot;x&quot;</td></tr>\n</tbody>\n</table>";
    QTest::newRow("indented code keeps its lines")
        << "text\n\n    make run   # a <b>\n    make test\n\nafter"
        << "<p>text</p>\n<pre><code>make run   # a &lt;b&gt;\nmake test</code></pre>\n<p>after</p>";
    QTest::newRow("picture left out, link kept")
        << "![The window](docs/x.png)\n\nSee [the site](https://a.example/)."
        << "<p>See <a href=\"https://a.example/\">the site</a>.</p>";
}

void TestManualPage::blocks()
{
    QFETCH(QString, markdown);
    QFETCH(QString, html);
    const QString page = htmlPage(markdown);
    const qsizetype start = page.indexOf("<body>\n") + 7;
    const qsizetype end = page.indexOf("</body>");
    QCOMPARE(page.mid(start, end - start).trimmed().remove(QRegularExpression("^<nav>.*</nav>\n", QRegularExpression::DotMatchesEverythingOption)), html);
}

// The sections the build takes from the README are there, each reachable from the contents,
// and nothing of the developer's sections comes along.
void TestManualPage::theRealReadme()
{
    QFile readme(LC_SOURCE_DIR "/README.md");
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QStringList sections{"At hand on the desktop", "The keyboard", "Where the data lives", "Help and problems"};
    const QString page = htmlPage(lc::manual::userParts(QString::fromUtf8(readme.readAll()), sections));
    QVERIFY(page.startsWith("<!DOCTYPE html>"));
    QVERIFY(page.contains("<title>Leafcupboard Lite</title>"));
    for (const QString &section : sections) {
        const QString id = sectionId(section);
        QVERIFY2(page.contains("<a href=\"#" + id + "\">"), qPrintable(section));
        QVERIFY2(page.contains("<h2 id=\"" + id + "\">"), qPrintable(section));
    }
    // The help section the program's texts link to.
    QVERIFY(page.contains("<h2 id=\"help-and-problems\">"));
    QVERIFY(page.contains("<table>"));
    for (const char *developerText : {"make test", "Layout of the code", "src/workspace/", "docs/screenshot"})
        QVERIFY2(!page.contains(QLatin1String(developerText)), developerText);
}

QTEST_GUILESS_MAIN(TestManualPage)
#include "tst_manualpage.moc"
