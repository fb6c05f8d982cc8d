// Text editing in the controller: the text field menu with its formatting commands, protected
// text, dropped files and the save shortcut.
#include "AppController.h"

#include "MainWindow.h"

#include "pagemodel/ElementNames.h"
#include "storage/FileOperations.h"
#include "base/Messages.h"
#include "workspace/Elements.h"
#include "workspace/FileDrops.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/ProtectedText.h"
#include "workspace/RichTextMenu.h"
#include "workspace/TextFormatting.h"

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>

namespace lc::shell {

using namespace lc::workspace;

void AppController::createRichTextMenu()
{
    // The context-menu handler below reads m_copiedFormat->copied on every popup, so the object
    // must exist before the first menu request arrives.
    m_copiedFormat = std::make_unique<CopiedFormat>();
    m_richMenu = std::make_unique<RichTextMenu>(buildRichTextMenu(m_window.get()));
    Notebook &notebook = m_window->notebook();
    notebook.setElementContextMenu(m_richMenu->menu);
    // m_menuElement remembers the element the menu was opened on, and every action handler below
    // works on that element rather than on whichever widget has focus. Only one of the maximize
    // and minimize items is shown, chosen by the designer's current maximize mode.
    connect(&notebook, &Notebook::elementContextMenuRequested, this, [this](QWidget *element, const QPoint &pos) {
        m_menuElement = element;
        const bool onTextField = qobject_cast<TextFieldElement *>(element) != nullptr;
        showRichTextMenuItemsFor(*m_richMenu, onTextField, m_copiedFormat->copied);
        PageDesigner &designer = m_window->designer();
        m_richMenu->mnuMaximizeField->setVisible(!designer.maximizeMode());
        m_richMenu->mnuMinimizeField->setVisible(designer.maximizeMode());
        m_richMenu->menu->popup(pos);
    });
    connect(&notebook, &Notebook::textFieldCreated, this, &AppController::attachTextField);
    // Any exception from opening a clicked link is caught here and reported as a bug report, so it
    // does not travel further up the call chain.
    connect(&notebook, &Notebook::linkClicked, this, [](QWidget *, const QString &link, Qt::MouseButton) {
        try {
            shellOpenFile(link);
        } catch (...) {
            messages::showBugReport(u"rtfURLClick");
        }
    });

    // Yields null when the remembered element is not a TextFieldElement; the field-only commands
    // then do nothing.
    const auto field = [this] { return qobject_cast<TextFieldElement *>(m_menuElement.data()); };
    // Evaluated only when a command runs, so the category is locked at the moment a change is
    // made, not when the menu is built.
    const auto lock = [this] { return m_locks->lockActualCategory(); };
    // Wraps a command so that it runs on the menu's text field only. A TextFieldElement is passed
    // where a QTextEdit is expected, so each command works through the QTextEdit interface.
    const auto onField = [this, field](QAction *action, auto command) {
        connect(action, &QAction::triggered, this, [field, command] {
            if (TextFieldElement *f = field())
                command(f);
        });
    };
    // Bold, italic and strikeout each have two actions, for example mnuBold and mnuFett, and both
    // run the same toggle.
    onField(m_richMenu->mnuBold, [](QTextEdit *f) { toggleCharacterStyle(f, CharacterStyle::Bold); });
    onField(m_richMenu->mnuFett, [](QTextEdit *f) { toggleCharacterStyle(f, CharacterStyle::Bold); });
    onField(m_richMenu->mnuItalic, [](QTextEdit *f) { toggleCharacterStyle(f, CharacterStyle::Italic); });
    onField(m_richMenu->mnuKursiv, [](QTextEdit *f) { toggleCharacterStyle(f, CharacterStyle::Italic); });
    onField(m_richMenu->mnuUnderline, [](QTextEdit *f) { toggleCharacterStyle(f, CharacterStyle::Underline); });
    onField(m_richMenu->mnuStrikeout, [](QTextEdit *f) { toggleCharacterStyle(f, CharacterStyle::StrikeOut); });
    onField(m_richMenu->mnuDurchgestrichen, [](QTextEdit *f) { toggleCharacterStyle(f, CharacterStyle::StrikeOut); });
    // Font size steps by one unit up or down for each trigger.
    onField(m_richMenu->mnuFontbigger, [](QTextEdit *f) { stepFontSize(f, 1); });
    onField(m_richMenu->mnuFontSmaller, [](QTextEdit *f) { stepFontSize(f, -1); });
    onField(m_richMenu->mnuLeftJustified, [](QTextEdit *f) { setParagraphAlignment(f, Qt::AlignLeft); });
    onField(m_richMenu->mnuCenter, [](QTextEdit *f) { setParagraphAlignment(f, Qt::AlignHCenter); });
    onField(m_richMenu->mnuBullets, [](QTextEdit *f) { toggleBullets(f); });
    onField(m_richMenu->mnuIndent, [](QTextEdit *f) { indentParagraphs(f); });
    onField(m_richMenu->mnuUnIndent, [](QTextEdit *f) { unIndentParagraphs(f); });
    // The user's main font and the window's text field size are read when the item is triggered,
    // so changes made to them after the menu was built are still used.
    onField(m_richMenu->mnuFontStandard, [this, lock](QTextEdit *f) {
        normalizeText(f, StandardFormat{m_settings.user.userFontMain, m_window->fontSizes().textFieldFontSize}, lock);
    });
    // Copy and paste share the one m_copiedFormat object; its copied flag is what the popup
    // handler passes on when it decides which items to show.
    onField(m_richMenu->mnuCopyFormat, [this](QTextEdit *f) { copyFormat(f, *m_copiedFormat); });
    onField(m_richMenu->mnuPasteFormat, [this, lock](QTextEdit *f) { pasteFormat(f, *m_copiedFormat, lock); });
    // Each colour action carries its QColor in its data. Unlike the commands above, colours apply
    // to any element kind, with only a null check.
    for (QAction *action : m_richMenu->textColors) {
        connect(action, &QAction::triggered, this, [this, action, lock] {
            if (m_menuElement)
                applyTextColor(m_menuElement, action->data().value<QColor>(), lock);
        });
    }
    for (QAction *action : m_richMenu->backgroundColors) {
        connect(action, &QAction::triggered, this, [this, action, lock] {
            if (m_menuElement)
                setElementBackgroundColor(m_menuElement, action->data().value<QColor>(), lock);
        });
    }
    // Maximizes the element the menu was opened on, not the focused one.
    connect(m_richMenu->mnuMaximizeField, &QAction::triggered, this,
            [this] { m_window->designer().TurnMaximizeModeOn(m_menuElement); });
    connect(m_richMenu->mnuMinimizeField, &QAction::triggered, this,
            [this] { m_window->designer().TurnMaximizeModeOff(); });
    connect(m_richMenu->mnuPageDesignRichEdit, &QAction::triggered, this, &AppController::mnuPageDesignClick);

    // The clipboard items act on whichever kind of element the menu was opened on.
    const auto edit = [this](auto onText, auto onLine) {
        return [this, onText, onLine] {
            if (auto *text = qobject_cast<QTextEdit *>(m_menuElement.data()))
                onText(text);
            else if (auto *line = qobject_cast<QLineEdit *>(m_menuElement.data()))
                onLine(line);
        };
    };
    connect(m_richMenu->mnuRueckgaengig, &QAction::triggered, this,
            edit([](QTextEdit *t) { t->undo(); }, [](QLineEdit *l) { l->undo(); }));
    connect(m_richMenu->mnuRedo, &QAction::triggered, this,
            edit([](QTextEdit *t) { t->redo(); }, [](QLineEdit *l) { l->redo(); }));
    connect(m_richMenu->mnuAusschneiden, &QAction::triggered, this,
            edit([](QTextEdit *t) { t->cut(); }, [](QLineEdit *l) { l->cut(); }));
    connect(m_richMenu->mnuKopieren, &QAction::triggered, this,
            edit([](QTextEdit *t) { t->copy(); }, [](QLineEdit *l) { l->copy(); }));
    connect(m_richMenu->mnuPaste, &QAction::triggered, this,
            edit([](QTextEdit *t) { t->paste(); }, [](QLineEdit *l) { l->paste(); }));

    // Every drop the filter catches goes to dropFiles. The filter starts disabled.
    m_dropFilter = new FileDropFilter(
        [this](QWidget *receiver, const QPoint &pos, const QStringList &paths) { dropFiles(receiver, pos, paths); },
        this);
    m_dropFilter->setEnabled(false);

    // Ctrl+S saves at once, wherever the focus is in the window.
    auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), m_window.get());
    save->setContext(Qt::WindowShortcut);
    // Saves the current category through the same method wherever focus is.
    connect(save, &QShortcut::activated, this, &AppController::SaveCategory);
    // Escape leaves or minimises, as the settings say; a rename box handles its own Escape.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_window.get());
    escape->setContext(Qt::WindowShortcut);
    // While the rename box is visible, Escape only cancels the rename and returns, so one key
    // press never both cancels a rename and leaves the program.
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_window->renameEdit()->isVisible()) {
            Q_EMIT m_window->renameCancelled();
            RenameFinished();
            return;
        }
        // The userClosingWithESC setting chooses between exiting and minimising.
        if (m_settings.user.userClosingWithESC)
            ExitLeafcupboard();
        else
            minimizeLeafcupboard();
    });
    // F12 minimises whatever the Escape setting is.
    auto *f12 = new QShortcut(QKeySequence(Qt::Key_F12), m_window.get());
    f12->setContext(Qt::WindowShortcut);
    connect(f12, &QShortcut::activated, this, &AppController::minimizeLeafcupboard);
}

void AppController::attachTextField(TextFieldElement *field)
{
    auto *guard = new ProtectedTextGuard(field);
    // The predicate is asked each time, so the guard is suspended exactly while loadingCategory is
    // true.
    guard->setSuspendedWhen([this] { return loadingCategory; });
    // A QTextEdit receives drag events on its viewport, so the viewport must both carry the filter
    // and accept drops; the field itself gets the filter as well.
    field->viewport()->installEventFilter(m_dropFilter);
    field->viewport()->setAcceptDrops(true);
    field->installEventFilter(m_dropFilter);
}

void AppController::dropFiles(QWidget *receiver, const QPoint &globalPos, const QStringList &paths)
{
    try {
        Notebook &notebook = m_window->notebook();
        TextFieldElement *target = nullptr;
        // Climbs from the widget that received the drop to its parents until a text field is
        // found. A drop on a field's viewport finds the field one step up.
        for (QWidget *w = receiver; w && !target; w = w->parentWidget())
            target = qobject_cast<TextFieldElement *>(w);
        if (!target) {
            // With no field under the drop, the first text field of the shown page is used; the
            // page passed is one more than shownPage().
            TextFieldElement *first = notebook.getFirstTextFieldOfPage(m_window->tabs().shownPage() + 1);
            // An invisible or missing first field leaves no target, so an error is shown and
            // nothing is inserted.
            if (first && first->isVisible()) {
                target = first;
            } else {
                messages::error(kNoDropTargetMessage.toString());
                return;
            }
        }
        // The drop position is mapped into viewport coordinates because the text is laid out in
        // the viewport.
        insertDroppedPaths(target, target->viewport()->mapFromGlobal(globalPos), paths);
        m_window->setFocus();
    } catch (...) {
        messages::showBugReport(u"WMDROPFILES");
    }
}

} // namespace lc::shell
