#include "LinkLauncher.h"

#include "AppContext.h"
#include "EditingController.h"
#include "MainWindow.h"

#include "base/Messages.h"
#include "storage/FileOperations.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

namespace lc::shell {

using workspace::LineElement;
using workspace::TextFieldElement;

FieldDisplayLines fieldDisplayLines(TextFieldElement *field, int position)
{
    FieldDisplayLines result;
    field->ensureLoaded();
    QTextDocument *document = field->document();
    document->documentLayout(); // lays the blocks out when that has not happened yet
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout *layout = block.layout();
        const int lineCount = layout ? layout->lineCount() : 0;
        if (lineCount == 0) {
            if (position >= block.position() && position <= block.position() + text.size()) {
                result.caretLine = int(result.lines.size());
                result.caretColumn = position - block.position();
                result.lineStart = block.position();
            }
            result.lines.append(text);
            continue;
        }
        for (int i = 0; i < lineCount; ++i) {
            const QTextLine line = layout->lineAt(i);
            const int start = block.position() + line.textStart();
            const bool last = i == lineCount - 1;
            if (position >= start
                && (position < start + line.textLength() || (last && position <= start + line.textLength()))) {
                result.caretLine = int(result.lines.size());
                result.caretColumn = position - start;
                result.lineStart = start;
            }
            result.lines.append(text.mid(line.textStart(), line.textLength()));
        }
    }
    return result;
}

bool selectLaunchText(TextFieldElement *field, const QString &token, int lineStart)
{
    const qsizetype start = links::launchTextStart(field->document()->toPlainText(), lineStart, token);
    if (start < 0)
        return false;
    QTextCursor cursor(field->document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + token.size()), QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    return true;
}

LinkLauncher::LinkLauncher(AppContext &context, EditingController &editing, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_editing(editing)
    , m_home(links::homeDirectory())
{
    workspace::Notebook &notebook = context.window.notebook();
    connect(&notebook, &workspace::Notebook::linkClicked, this,
            [this](QWidget *, const QString &link, Qt::MouseButton) { openLink(link); });
    connect(&notebook, &workspace::Notebook::elementDoubleClicked, this, [this](QWidget *element) {
        if (auto *field = qobject_cast<TextFieldElement *>(element))
            ctlInFieldDblClick(field);
        else if (auto *line = qobject_cast<LineElement *>(element))
            ctlInDescriptionDblClick(line);
    });
}

void LinkLauncher::openLink(const QString &link)
{
    try {
        // A recognised web address opens as one; anything else the word might say is not run.
        if (links::linkKind(link) == links::LinkKind::Web)
            open(link);
    } catch (...) {
        messages::showBugReport(u"rtfURLClick");
    }
}

bool LinkLauncher::targetExists(const QString &token) const
{
    return links::linkTargetExists(token, m_exists, m_home, links::runtimeDirectory());
}

void LinkLauncher::open(const QString &token)
{
    const QUrl url = links::urlForToken(token, m_home);
    if (url.isValid())
        shellOpenFile(url.toString(QUrl::FullyEncoded));
}

void LinkLauncher::ctlInDescriptionDblClick(LineElement *line)
{
    try {
        const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        const QString text = line->text();
        QString token = links::getTokenFromLine(text, start + 1);
        const links::LinkKind kind = links::linkKind(token);
        if (kind == links::LinkKind::Other)
            return;
        if (kind == links::LinkKind::Mail)
            token = token.trimmed();
        const qsizetype at = text.indexOf(token);
        if (at >= 0)
            line->setSelection(int(at), int(token.size()));
        if ((kind == links::LinkKind::NetworkPath || kind == links::LinkKind::LocalPath) && !targetExists(token)) {
            messages::error(links::missingTargetMessage(kind, token));
            return;
        }
        open(token);
    } catch (...) {
        messages::showBugReport(u"ctlInDescriptionDblClick");
    }
}

void LinkLauncher::ctlInFieldDblClick(TextFieldElement *field)
{
    try {
        const QTextCursor caret = field->textCursor();
        const FieldDisplayLines display = fieldDisplayLines(field, caret.selectionStart());
        const bool wordWrap = field->lineWrapMode() != QTextEdit::NoWrap;
        const QString line = links::getDoubleclickLine(display.lines, display.caretLine, wordWrap);
        QString token = links::getTokenFromLine(line, display.caretColumn + 1);
        const links::LinkKind kind = links::linkKind(token);
        // Shows the launched word in a colour of its own; only on screen, never in the note.
        const auto colour = [field](const QColor &color) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = field->textCursor();
            mark.format.setForeground(color);
            field->setExtraSelections({mark});
            connect(
                field->document(), &QTextDocument::contentsChanged, field, [field] { field->setExtraSelections({}); },
                Qt::SingleShotConnection);
        };
        switch (kind) {
        case links::LinkKind::NetworkPath:
        case links::LinkKind::LocalPath:
            selectLaunchText(field, token, display.lineStart);
            colour(links::kLaunchColor);
            if (!targetExists(token)) {
                colour(links::kMissingColor);
                messages::error(links::missingTargetMessage(kind, token));
                return;
            }
            open(token);
            return;
        case links::LinkKind::Mail:
            token = token.trimmed();
            selectLaunchText(field, token, display.lineStart);
            colour(links::kMailColor);
            open(token);
            return;
        case links::LinkKind::Web:
            return; // the field's own link recognition opens web addresses
        case links::LinkKind::Other:
            m_editing.applyCopiedFormatOnce(field);
            return;
        }
    } catch (...) {
        messages::showBugReport(u"ctlInFieldDblClick");
    }
}

} // namespace lc::shell
