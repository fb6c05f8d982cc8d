#include "ManualPage.h"

#include <QRegularExpression>

namespace lc::manual {

namespace {

QString inlineHtml(const QString &text)
{
    // Code spans first, so that nothing inside them is read as markup.
    QString out;
    const QStringList pieces = text.split(u'`');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString piece = pieces.at(i).toHtmlEscaped();
        if (i % 2 == 1 && i + 1 < pieces.size()) {
            out += u"<code>" + piece + u"</code>";
            continue;
        }
        if (i % 2 == 1)
            piece.prepend(u'`'); // an unmatched backquote stays as it is
        static const QRegularExpression image(QStringLiteral(R"(!\[[^\]]*\]\([^)]*\))"));
        static const QRegularExpression link(QStringLiteral(R"(\[([^\]]+)\]\(([^)\s]+)\))"));
        static const QRegularExpression strong(QStringLiteral(R"(\*\*([^*]+)\*\*)"));
        piece.remove(image);
        piece.replace(link, QStringLiteral(R"(<a href="\2">\1</a>)"));
        piece.replace(strong, QStringLiteral(R"(<strong>\1</strong>)"));
        out += piece;
    }
    return out;
}

QStringList tableCells(const QString &line)
{
    QString row = line.trimmed();
    if (row.startsWith(u'|'))
        row.remove(0, 1);
    if (row.endsWith(u'|'))
        row.chop(1);
    QStringList cells = row.split(u'|');
    for (QString &cell : cells)
        cell = cell.trimmed();
    return cells;
}

bool isTableSeparator(const QString &line)
{
    static const QRegularExpression separator(QStringLiteral(R"(^\s*\|?(\s*:?-+:?\s*\|)*\s*:?-+:?\s*\|?\s*$)"));
    return separator.match(line).hasMatch();
}

} // namespace

QString sectionId(const QString &heading)
{
    QString id;
    bool dash = false;
    for (const QChar c : heading.toLower()) {
        if (c.isLetterOrNumber()) {
            if (dash && !id.isEmpty())
                id += u'-';
            id += c;
            dash = false;
        } else {
            dash = true;
        }
    }
    return id;
}

QString userParts(const QString &markdown, const QStringList &sections)
{
    QStringList kept;
    bool keeping = true;
    for (const QString &line : markdown.split(u'\n')) {
        if (line.startsWith(u"## "))
            keeping = sections.contains(line.mid(3).trimmed());
        if (keeping)
            kept << line;
    }
    return kept.join(u'\n');
}

QString htmlPage(const QString &markdown)
{
    QStringList lines = markdown.split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    QString title;
    QStringList contents;
    QString body;
    qsizetype i = 0;
    const auto blank = [](const QString &line) { return line.trimmed().isEmpty(); };
    while (i < lines.size()) {
        const QString &line = lines.at(i);
        if (blank(line)) {
            ++i;
            continue;
        }
        static const QRegularExpression heading(QStringLiteral(R"(^(#{1,4})\s+(.*)$)"));
        if (const QRegularExpressionMatch m = heading.match(line); m.hasMatch()) {
            const int level = int(m.captured(1).size());
            const QString text = m.captured(2).trimmed();
            if (level == 1 && title.isEmpty())
                title = text;
            const QString id = sectionId(text);
            if (level == 2)
                contents << u"<li><a href=\"#" + id + u"\">" + inlineHtml(text) + u"</a></li>";
            body += u"<h" + QString::number(level) + u" id=\"" + id + u"\">" + inlineHtml(text) + u"</h"
                    + QString::number(level) + u">\n";
            ++i;
            continue;
        }
        if (line.startsWith(u"    ")) {
            QStringList code;
            while (i < lines.size() && (lines.at(i).startsWith(u"    ") || blank(lines.at(i)))) {
                code << lines.at(i).mid(4);
                ++i;
            }
            while (!code.isEmpty() && blank(code.last()))
                code.removeLast();
            body += u"<pre><code>" + code.join(u'\n').toHtmlEscaped() + u"</code></pre>\n";
            continue;
        }
        if (line.trimmed().startsWith(u'|') && i + 1 < lines.size() && isTableSeparator(lines.at(i + 1))) {
            body += QStringLiteral("<table>\n<thead><tr>");
            for (const QString &cell : tableCells(line))
                body += u"<th>" + inlineHtml(cell) + u"</th>";
            body += QStringLiteral("</tr></thead>\n<tbody>\n");
            i += 2;
            while (i < lines.size() && lines.at(i).trimmed().startsWith(u'|')) {
                body += QStringLiteral("<tr>");
                for (const QString &cell : tableCells(lines.at(i)))
                    body += u"<td>" + inlineHtml(cell) + u"</td>";
                body += QStringLiteral("</tr>\n");
                ++i;
            }
            body += QStringLiteral("</tbody>\n</table>\n");
            continue;
        }
        if (line.startsWith(u"- ")) {
            body += QStringLiteral("<ul>\n");
            while (i < lines.size() && lines.at(i).startsWith(u"- ")) {
                QString item = lines.at(i).mid(2).trimmed();
                ++i;
                while (i < lines.size() && lines.at(i).startsWith(u"  ") && !blank(lines.at(i))) {
                    item += u' ' + lines.at(i).trimmed();
                    ++i;
                }
                body += u"<li>" + inlineHtml(item) + u"</li>\n";
            }
            body += QStringLiteral("</ul>\n");
            continue;
        }
        QStringList paragraph;
        while (i < lines.size() && !blank(lines.at(i)) && !lines.at(i).startsWith(u'#')
               && !lines.at(i).startsWith(u"- ") && !lines.at(i).trimmed().startsWith(u'|')) {
            paragraph << lines.at(i).trimmed();
            ++i;
        }
        if (paragraph.isEmpty()) { // a lone table row without its separator
            paragraph << line.trimmed();
            ++i;
        }
        const QString text = inlineHtml(paragraph.join(u' ')).trimmed();
        if (!text.isEmpty())
            body += u"<p>" + text + u"</p>\n";
    }

    QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
    page += u"<title>" + inlineHtml(title) + u"</title>\n";
    page += QStringLiteral(
        "<style>\n"
        "body { font-family: sans-serif; max-width: 50em; margin: 1em auto; padding: 0 1em; line-height: 1.45; }\n"
        "table { border-collapse: collapse; } th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; "
        "text-align: left; vertical-align: top; }\n"
        "code { background: #f2f2f2; } pre { background: #f2f2f2; padding: 0.5em; overflow-x: auto; }\n"
        "</style>\n</head>\n<body>\n");
    if (!contents.isEmpty())
        page += u"<nav>\n<ul>\n" + contents.join(u'\n') + u"\n</ul>\n</nav>\n";
    page += body + u"</body>\n</html>\n";
    return page;
}

} // namespace lc::manual
