#pragma once

#include "workspace/LinkTokens.h"

#include <QObject>
#include <QString>

namespace lc::workspace {
class LineElement;
class TextFieldElement;
} // namespace lc::workspace

namespace lc::shell {

struct AppContext;
class EditingController;

// Opening what a note points at: a click on a web address a text field recognises, and a
// double click on a web address, mail address, file or folder written in a title line, a
// caption or a text field. What is opened is always a URL built from the word and handed to
// the desktop services, never a command line.
class LinkLauncher final : public QObject
{
    Q_OBJECT

public:
    LinkLauncher(AppContext &context, EditingController &editing, QObject *parent = nullptr);

    void openLink(const QString &link);
    void ctlInDescriptionDblClick(workspace::LineElement *line);
    void ctlInFieldDblClick(workspace::TextFieldElement *field);

    // For tests: how files and folders are looked for, and the home folder of "~/" paths.
    void setExistsCheck(links::ExistsCheck exists) { m_exists = std::move(exists); }
    void setHomeDirectory(const QString &home) { m_home = home; }

private:
    bool targetExists(const QString &token) const;
    void open(const QString &token);

    AppContext &m_ctx;
    EditingController &m_editing;
    links::ExistsCheck m_exists;
    QString m_home;
};

// The display lines of a text field (wrapped lines of each paragraph), the one holding
// position, where it starts in the document, and position's column in it.
struct FieldDisplayLines {
    QStringList lines;
    int caretLine = 0;
    int caretColumn = 0;
    int lineStart = 0;
};
FieldDisplayLines fieldDisplayLines(workspace::TextFieldElement *field, int position);

// selectLaunchText: selects the token's first occurrence from shortly before the double-clicked
// line on; false when it is not there.
bool selectLaunchText(workspace::TextFieldElement *field, const QString &token, int lineStart);

} // namespace lc::shell
