#include "EditingController.h"

#include "AppContext.h"
#include "CategorySession.h"
#include "MainWindow.h"
#include "MessageBoxes.h"

#include "base/Messages.h"
#include "base/Trace.h"
#include "pagemodel/DesignChooserModel.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/PageDesignGeometry.h"
#include "storage/UserFile.h"
#include "workspace/CategoryView.h"
#include "workspace/DesignChooserDialog.h"
#include "workspace/Elements.h"
#include "workspace/FileDrops.h"
#include "workspace/KeyTable.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/ProtectedText.h"
#include "workspace/RichTextMenu.h"
#include "workspace/TextFormatting.h"
#include "workspace/TextMenuRules.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

namespace lc::shell {

using namespace lc::workspace;

EditingController::EditingController(AppContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
{
    createRichTextMenu();
    createPageAreaMenu();
}

EditingController::~EditingController() = default;

void EditingController::createPageAreaMenu()
{
    MainWindow &window = m_ctx.window;
    m_pmnNotebook = new QMenu(&window);
    m_pmnNotebook->setObjectName(QStringLiteral("pmnNotebook"));
    QAction *freeform = m_pmnNotebook->addAction(QStringLiteral("Freeform Design"));
    freeform->setObjectName(QStringLiteral("mnuFreeformDesign"));
    freeform->setShortcutVisibleInContextMenu(true);
    freeform->setShortcut(QKeySequence(Qt::Key_F5));
    freeform->setShortcutContext(Qt::WidgetShortcut); // shown only; the window handles F5
    QAction *design = m_pmnNotebook->addAction(QStringLiteral("Page &Design"));
    design->setObjectName(QStringLiteral("mnuPageDesign"));
    connect(design, &QAction::triggered, this, &EditingController::mnuPageDesignClick);
    connect(&window, &MainWindow::pageAreaMenuRequested, this, [this](const QPoint &pos) {
        const MainWindow &w = m_ctx.window;
        const bool enabled =
            pageAreaMenuEnabled(w.freeformModeActive && w.freeformModeActive(), m_ctx.window.designer().maximizeMode());
        for (QAction *action : m_pmnNotebook->actions())
            action->setEnabled(enabled);
        m_pmnNotebook->popup(pos);
    });
}

void EditingController::mnuPageDesignClick()
{
    if (m_ctx.session.lockActualCategory())
        choosePageDesign();
}

void EditingController::choosePageDesign()
{
    trace::Scope scope(u"choosePageDesign");
    MainWindow &window = m_ctx.window;
    workspace::PageDesigner &designer = window.designer();
    const int page = window.tabs().shownPage() + 1;
    const int oldDesign = designer.getPageDesign(page);
    const bool stayOnTop = m_ctx.settings.user.userWindowStayOnTop;
    if (stayOnTop)
        setTopmost(&window, false);
    const int newDesign = workspace::TGetDesignPageForm::showDesignChooser(oldDesign, m_ctx.settings.user.userFontMain,
                                                                           stayOnTop, &window);
    if (stayOnTop)
        setTopmost(&window, true);
    if (newDesign == oldDesign)
        return;
    const int oldCount = pagemodel::fieldCountForDesignChange(oldDesign, m_ctx.view.visibleTextFieldCount(page));
    const int newCount = getFieldNumberByPageDesign(newDesign);
    pagemodel::DesignChangeChecks checks;
    checks.fieldsEmptyBeginningWith = [&](int from, int to) {
        return m_ctx.view.checkIfFieldsEmptyOnPageBeginningWith(page, from, to);
    };
    checks.enoughEmptyFieldsAndDeleteThem = [&](int count) {
        return m_ctx.view.checkIfEnoughEmptyFieldsAndDeleteThem(page, count);
    };
    checks.confirmFewerFields = [] { return messages::confirmation(pagemodel::kFewerFieldsQuestion.toString()); };
    if (!pagemodel::shouldApplyDesignChange(oldDesign, newDesign, oldCount, checks))
        return;
    designer.makePageDesign(page, newDesign);
    for (int i = 1; i <= newCount; ++i) {
        if (QWidget *field = window.notebook().element(pagemodel::textFieldName(page, i)))
            field->update();
    }
}

void EditingController::createRichTextMenu()
{
    MainWindow &window = m_ctx.window;
    m_copiedFormat = std::make_unique<CopiedFormat>();
    m_richMenu = std::make_unique<RichTextMenu>(buildRichTextMenu(&window));
    Notebook &notebook = window.notebook();
    notebook.setElementContextMenu(m_richMenu->menu);
    connect(&notebook, &Notebook::elementContextMenuRequested, this, [this](QWidget *element, const QPoint &pos) {
        m_menuElement = element;
        pmnRichTextMenuOnPopup(element);
        m_richMenu->menu->popup(pos);
    });
    connect(&notebook, &Notebook::textFieldCreated, this, &EditingController::attachTextField);

    const auto field = [this] { return qobject_cast<TextFieldElement *>(m_menuElement.data()); };
    const auto lock = [this] { return m_ctx.session.lockActualCategory(); };
    const auto onField = [this, field](QAction *action, auto command) {
        connect(action, &QAction::triggered, this, [field, command] {
            if (TextFieldElement *f = field())
                command(f);
        });
    };
    onField(m_richMenu->mnuBold, [](QTextEdit *f) { toggleCharacterStyle(f, CharacterStyle::Bold); });
    onField(m_richMenu->mnuFett, [](QTextEdit *f) { toggleCharacterStyle(f, CharacterStyle::Bold); });
    onField(m_richMenu->mnuItalic, [](QTextEdit *f) { toggleCharacterStyle(f, CharacterStyle::Italic); });
    onField(m_richMenu->mnuKursiv, [](QTextEdit *f) { toggleCharacterStyle(f, CharacterStyle::Italic); });
    onField(m_richMenu->mnuUnderline, [](QTextEdit *f) { toggleCharacterStyle(f, CharacterStyle::Underline); });
    onField(m_richMenu->mnuStrikeout, [](QTextEdit *f) { toggleCharacterStyle(f, CharacterStyle::StrikeOut); });
    onField(m_richMenu->mnuDurchgestrichen, [](QTextEdit *f) { toggleCharacterStyle(f, CharacterStyle::StrikeOut); });
    onField(m_richMenu->mnuFontbigger, [](QTextEdit *f) { stepFontSize(f, 1); });
    onField(m_richMenu->mnuFontSmaller, [](QTextEdit *f) { stepFontSize(f, -1); });
    onField(m_richMenu->mnuLeftJustified, [](QTextEdit *f) { setParagraphAlignment(f, Qt::AlignLeft); });
    onField(m_richMenu->mnuCenter, [](QTextEdit *f) { setParagraphAlignment(f, Qt::AlignHCenter); });
    onField(m_richMenu->mnuBullets, [](QTextEdit *f) { toggleBullets(f); });
    onField(m_richMenu->mnuIndent, [](QTextEdit *f) { indentParagraphs(f); });
    onField(m_richMenu->mnuUnIndent, [](QTextEdit *f) { unIndentParagraphs(f); });
    onField(m_richMenu->mnuFontStandard, [this, lock](QTextEdit *f) {
        normalizeText(f, StandardFormat{m_ctx.settings.user.userFontMain, m_ctx.window.fontSizes().textFieldFontSize},
                      lock);
    });
    onField(m_richMenu->mnuCopyFormat, [this](QTextEdit *f) { copyFormat(f, *m_copiedFormat); });
    onField(m_richMenu->mnuPasteFormat, [this, lock](QTextEdit *f) { pasteFormat(f, *m_copiedFormat, lock); });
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
    connect(m_richMenu->mnuMaximizeField, &QAction::triggered, this,
            [this] { m_ctx.window.designer().TurnMaximizeModeOn(m_menuElement); });
    connect(m_richMenu->mnuMinimizeField, &QAction::triggered, this,
            [this] { m_ctx.window.designer().TurnMaximizeModeOff(); });
    connect(m_richMenu->mnuPageDesignRichEdit, &QAction::triggered, this, &EditingController::mnuPageDesignClick);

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
    // "&Paste" and "Paste (&Text only)" belong to the clipboard exchange.

    m_dropFilter = new FileDropFilter(
        [this](QWidget *receiver, const QPoint &pos, const QStringList &paths) { dropFiles(receiver, pos, paths); },
        this);
    m_dropFilter->setEnabled(false);
}

void EditingController::setClipboardQueries(std::function<bool()> hasText, std::function<bool()> hasPlainText)
{
    m_clipboardHasText = std::move(hasText);
    m_clipboardHasPlainText = std::move(hasPlainText);
}

void EditingController::pmnRichTextMenuOnPopup(QWidget *element)
{
    if (!element)
        return;
    MainWindow &window = m_ctx.window;
    TextMenuSituation s;
    auto *field = qobject_cast<TextFieldElement *>(element);
    s.onTextField = field != nullptr;
    if (auto *text = qobject_cast<QTextEdit *>(element)) {
        s.selectionEmpty = !text->textCursor().hasSelection();
        s.canUndo = text->document()->isUndoAvailable();
        s.canRedo = text->document()->isRedoAvailable();
    } else if (auto *line = qobject_cast<QLineEdit *>(element)) {
        s.selectionEmpty = !line->hasSelectedText();
        s.canUndo = line->isUndoAvailable();
        s.canRedo = line->isRedoAvailable();
    }
    // The full page view is offered for a field, or a caption's field, that does not yet cover
    // the whole field area.
    QWidget *fieldOfElement = field;
    const int page = Notebook::getPageNumberOfLeafcupboardElement(element);
    if (!field && element != window.notebook().element(pagemodel::titleLineName(page)))
        fieldOfElement = window.notebook().textField(
            pagemodel::textFieldName(page, Notebook::getNumberOfLeafcupboardElement(element)));
    s.fieldSmallerThanFullPage =
        fieldOfElement
        && !pagemodel::fieldFillsWholeFieldArea(window.designer().layoutValues(), fieldOfElement->geometry());
    s.clipboardHasText = m_clipboardHasText ? m_clipboardHasText() : false;
    s.clipboardHasPlainText = m_clipboardHasPlainText ? m_clipboardHasPlainText() : s.clipboardHasText;
    s.formatCopied = m_copiedFormat->copied;
    s.freeformMode = m_freeformMode && m_freeformMode();
    s.fullPageView = window.designer().maximizeMode();
    s.minimizeWasVisible = m_richMenu->mnuMinimizeField->isVisible();
    applyTextMenuState(*m_richMenu, textMenuState(s));
}

void EditingController::elementKeyCommand(QWidget *element, keys::ElementCommand command)
{
    if (!element)
        return;
    auto *field = qobject_cast<TextFieldElement *>(element);
    const auto lock = [this] { return m_ctx.session.lockActualCategory(); };
    switch (command) {
    case keys::ElementCommand::None:
        break;
    case keys::ElementCommand::ToggleItalic:
        if (field)
            toggleCharacterStyle(field, CharacterStyle::Italic);
        break;
    case keys::ElementCommand::FontSmaller:
    case keys::ElementCommand::FontBigger:
        if (field)
            stepFontSize(field, command == keys::ElementCommand::FontBigger ? 1 : -1);
        break;
    case keys::ElementCommand::UnIndent:
        if (field)
            unIndentParagraphs(field);
        break;
    case keys::ElementCommand::Indent:
        if (field)
            indentParagraphs(field);
        break;
    case keys::ElementCommand::FullPageView:
        if (m_ctx.window.designer().maximizeMode())
            m_ctx.window.designer().TurnMaximizeModeOff();
        else
            m_ctx.window.designer().TurnMaximizeModeOn(element);
        break;
    case keys::ElementCommand::BackgroundRose:
        setElementBackgroundColor(element, QColor(255, 224, 224), lock);
        break;
    case keys::ElementCommand::BackgroundGrey:
        setElementBackgroundColor(element, QColor(232, 232, 232), lock);
        break;
    case keys::ElementCommand::ColorRed:
        applyTextColor(element, QColor(255, 0, 0), lock);
        break;
    case keys::ElementCommand::ColorSilver:
        applyTextColor(element, QColor(192, 192, 192), lock);
        break;
    case keys::ElementCommand::Normalize:
        if (field)
            normalizeText(field,
                          StandardFormat{m_ctx.settings.user.userFontMain, m_ctx.window.fontSizes().textFieldFontSize},
                          lock);
        else
            applyTextColor(element, QColor(0, 0, 0), lock);
        break;
    case keys::ElementCommand::SelectAll:
        if (auto *text = qobject_cast<QTextEdit *>(element))
            text->selectAll();
        else if (auto *line = qobject_cast<QLineEdit *>(element))
            line->selectAll();
        break;
    }
}

bool EditingController::menuShortcut(QWidget *element, const QKeySequence &key)
{
    if (!element || key.isEmpty())
        return false;
    QAction *item = nullptr;
    const std::function<QAction *(const QMenu *)> find = [&](const QMenu *menu) -> QAction * {
        for (QAction *action : menu->actions()) {
            if (action->menu()) {
                if (QAction *inner = find(action->menu()))
                    return inner;
            } else if (!action->isSeparator() && action->shortcut() == key) {
                return action;
            }
        }
        return nullptr;
    };
    item = find(m_richMenu->menu);
    if (!item)
        return false;
    // Prepared as if the menu opened on the element: its rules decide whether the item is live.
    m_menuElement = element;
    pmnRichTextMenuOnPopup(element);
    if (!item->isEnabled() || !item->isVisible())
        return false;
    item->trigger();
    return true;
}

bool EditingController::applyCopiedFormatOnce(TextFieldElement *field)
{
    if (!field || !m_copiedFormat->copied)
        return false;
    pasteFormat(field, *m_copiedFormat, [this] { return m_ctx.session.lockActualCategory(); });
    m_copiedFormat->copied = false;
    return true;
}

void EditingController::enableDrops()
{
    MainWindow &window = m_ctx.window;
    window.setAcceptDrops(true);
    m_dropFilter->setEnabled(true);
    for (QObject *page : window.notebook().children()) {
        if (auto *w = qobject_cast<QWidget *>(page)) {
            w->setAcceptDrops(true);
            w->installEventFilter(m_dropFilter);
        }
    }
}

void EditingController::attachTextField(TextFieldElement *field)
{
    auto *guard = new ProtectedTextGuard(field);
    guard->setSuspendedWhen([this] { return m_ctx.session.loadingCategory(); });
    field->viewport()->installEventFilter(m_dropFilter);
    field->viewport()->setAcceptDrops(true);
    field->installEventFilter(m_dropFilter);
}

void EditingController::dropFiles(QWidget *receiver, const QPoint &globalPos, const QStringList &paths)
{
    try {
        MainWindow &window = m_ctx.window;
        Notebook &notebook = window.notebook();
        TextFieldElement *target = nullptr;
        for (QWidget *w = receiver; w && !target; w = w->parentWidget())
            target = qobject_cast<TextFieldElement *>(w);
        if (!target) {
            TextFieldElement *first = notebook.getFirstTextFieldOfPage(window.tabs().shownPage() + 1);
            if (first && first->isVisible()) {
                target = first;
            } else {
                messages::error(kNoDropTargetMessage.toString());
                return;
            }
        }
        insertDroppedPaths(target, target->viewport()->mapFromGlobal(globalPos), paths);
        window.setFocus();
    } catch (...) {
        messages::showBugReport(u"WMDROPFILES");
    }
}

} // namespace lc::shell
