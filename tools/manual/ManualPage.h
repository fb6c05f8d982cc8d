#pragma once

#include <QString>
#include <QStringList>

// Turns the user's parts of the README into the manual installed with the program: one HTML
// page that a browser shows without a network. Understands the Markdown the README uses:
// headings, paragraphs, "- " lists with indented continuation lines, pipe tables, indented
// code blocks, `code`, **strong** and [links](address); pictures are left out.
namespace lc::manual {

// The id a heading gets, for links to a section: lower case, words joined by "-".
QString sectionId(const QString &heading);

// The README's text before its first "## " heading (its "# " title and introduction) and the
// "## " sections whose headings are named in sections, in the README's order.
QString userParts(const QString &markdown, const QStringList &sections);

// A whole HTML page: title, a list of the sections with links, then the text.
QString htmlPage(const QString &markdown);

} // namespace lc::manual
