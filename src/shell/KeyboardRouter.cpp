#include "KeyboardRouter.h"

#include "AppContext.h"
#include "CategorySession.h"
#include "ClipboardExchange.h"
#include "ColumnController.h"
#include "EditingController.h"
#include "FreeformController.h"
#include "MainWindow.h"
#include "PagesController.h"
#include "RenameBox.h"
#include "RunState.h"
#include "SearchController.h"
#include "TrayController.h"

#include "storage/UserFile.h"
#include "workspace/Elements.h"
#include "workspace/FieldNavigation.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/TabMapping.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>

namespace lc::shell {

using namespace lc::workspace::keys;
using workspace::FieldNavigation;
using workspace::LineElement;
using workspace::MovementAction;
using workspace::TextFieldElement;

KeyboardRouter::KeyboardRouter(AppContext &context, Controllers controllers, std::function<void()> exit,
                               QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_c(controllers)
    , m_exit(std::move(exit))
    , m_navigation(std::make_unique<FieldNavigation>(context.window.notebook(), context.window.tabs(),
                                                     context.window.designer()))
{
    // The window previews every key: an application filter sees a key before the control it
    // is meant for and before that control's own filters.
    qApp->installEventFilter(this);
}

KeyboardRouter::~KeyboardRouter()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyboardRouter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease) {
        m_pressInFlight = nullptr;
        return false;
    }
    if (type != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != &m_ctx.window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // A control that leaves a key passes it up to its parents; they are shown the same event.
    if (event == m_pressInFlight && key->keyCombination() == m_pressKey && m_pressReceiver && widget != m_pressReceiver
        && widget->isAncestorOf(m_pressReceiver)) {
        m_pressReceiver = widget;
        return false;
    }
    m_pressInFlight = event;
    m_pressKey = key->keyCombination();
    m_pressReceiver = widget;
    if (!route(widget, key))
        return false;
    event->accept();
    return true;
}

QWidget *KeyboardRouter::elementOf(QWidget *widget) const
{
    if (!widget || !m_ctx.window.notebook().isAncestorOf(widget))
        return nullptr;
    if (qobject_cast<TextFieldElement *>(widget) || qobject_cast<LineElement *>(widget))
        return widget;
    return nullptr;
}

FormState KeyboardRouter::formState(const KeyPress &key) const
{
    MainWindow &w = m_ctx.window;
    FormState s;
    s.startingUp = m_ctx.run.startingUp();
    s.freeform = m_c.freeform.freeformMode();
    s.fullPageView = w.designer().maximizeMode();
    s.renameOpen = m_c.renameBox.isOpen();
    s.movingCategories = m_ctx.run.movingCategories();
    s.pagesHaveFocus = m_c.pages.pagesHaveFocus();
    s.searchBoxHasText = !w.searchBox()->text().isEmpty();
    s.windowVisible = w.isVisible();
    s.userClosingWithESC = m_ctx.settings.user.userClosingWithESC;
    // The clipboard is read only for the key that asks about it.
    if (key.key == Qt::Key_V && key.modifiers.testFlag(Qt::ControlModifier)) {
        s.clipboardHoldsCategory = ClipboardExchange::isLeafcupboardCategoryInClipboard();
        s.clipboardHoldsPage = !s.clipboardHoldsCategory && ClipboardExchange::isLeafcupboardPageInClipboard();
    }
    s.searchState = m_c.search.searchState();
    s.currentCategory = m_ctx.session.currentCategory();
    s.numberOfPages = w.tabs().numberOfPages();
    s.scrollPosition = w.tabs().tabIndex() + 1;
    return s;
}

bool KeyboardRouter::route(QWidget *receiver, QKeyEvent *event)
{
    const KeyPress key{event->key(), event->modifiers()};
    const QString text = event->text();
    QPointer<QWidget> target = receiver;
    m_last = Outcome{};

    // A shortcut of the focused element's menu is the menu's before any key handler sees it.
    if (QWidget *element = elementOf(receiver);
        element && m_c.editing.menuShortcut(element, QKeySequence(event->keyCombination()))) {
        m_flags = CharacterFlags{};
        m_last.menuShortcut = true;
        return true;
    }

    // FormKeyDown
    const FormDecision form = formKeyDown(key, formState(key));
    m_last.form = form;
    if (form.swallowCharacter)
        formSwallows(m_flags);
    runForm(form, key.key);
    if (form.consumed) {
        m_flags = CharacterFlags{};
        return true;
    }

    // ctlOnKeyDown, for the element the key was meant for (still there, still an element).
    QWidget *element = elementOf(target);
    bool textField = false;
    if (element) {
        m_last.elementStage = true;
        elementKeyDownStarts(m_flags);
        ElementState state;
        textField = qobject_cast<TextFieldElement *>(element) != nullptr;
        state.textField = textField;
        if (auto *edit = qobject_cast<QTextEdit *>(element))
            state.hasSelection = edit->textCursor().hasSelection();
        else if (auto *line = qobject_cast<QLineEdit *>(element))
            state.hasSelection = line->hasSelectedText();
        state.freeform = m_c.freeform.freeformMode();
        state.searchState = m_c.search.searchState();
        state.caret = FieldNavigation::caretPlaceOf(element);
        const ElementDecision decision = ctlOnKeyDown(key, state);
        m_last.element = decision;
        if (decision.swallowCharacter)
            elementSwallows(m_flags);
        runElement(element, decision);
        if (decision.consumed) {
            m_flags = CharacterFlags{};
            return true;
        }
    }

    // FormKeyPress and ctlOnKeyPress.
    const CharacterDecision character = characterStage(characterOf(key, text), m_flags, textField);
    if (character.toggledStyle && target) {
        if (auto *field = qobject_cast<QTextEdit *>(target.data()))
            workspace::toggleCharacterStyle(field, *character.toggledStyle);
    }
    const bool swallowed = character.swallowed || altKeyMakesNoCharacter(key, text);
    m_last.reachedControl = !swallowed;
    return swallowed;
}

void KeyboardRouter::runForm(const FormDecision &d, int key)
{
    MainWindow &w = m_ctx.window;
    CategorySession &session = m_ctx.session;
    switch (d.command) {
    case FormCommand::None:
        break;
    case FormCommand::SelectCategory:
        session.CategorySelected(d.argument);
        m_c.pages.selectTab(0);
        break;
    case FormCommand::MoveCategoryUp:
        m_c.column.moveCategoryWithKey(-1);
        break;
    case FormCommand::MoveCategoryDown:
        m_c.column.moveCategoryWithKey(1);
        break;
    case FormCommand::FinishRename:
        m_c.renameBox.RenameFinished();
        break;
    case FormCommand::CategoryAbove:
    case FormCommand::CategoryBelow:
        m_ctx.leaveSpecialModes();
        session.SaveCategory();
        session.CategorySelected(session.currentCategory() + (d.command == FormCommand::CategoryAbove ? -1 : 1));
        break;
    case FormCommand::MovePageLeft:
        m_c.pages.MovePageLeftWithKey();
        break;
    case FormCommand::MovePageRight:
        m_c.pages.MovePageRightWithKey();
        break;
    case FormCommand::PageBack:
        m_c.pages.selectTab(w.tabs().tabIndex() - 1);
        break;
    case FormCommand::PageForward:
        m_c.pages.selectTab(w.tabs().tabIndex() + 1);
        break;
    case FormCommand::MaximizeWindow:
        m_ctx.leaveSpecialModes();
        m_c.tray.MaximizeMinimizeWindow();
        break;
    case FormCommand::DeletePage:
        m_c.pages.mnuDeletePageClick();
        break;
    case FormCommand::InsertPage:
        m_c.pages.InsertPage();
        break;
    case FormCommand::ShowVersions:
        if (m_showVersions)
            m_showVersions();
        break;
    case FormCommand::Save:
        session.saveCommand();
        break;
    case FormCommand::Freeform:
        m_c.freeform.f5Pressed();
        break;
    case FormCommand::CopyPage:
        m_ctx.leaveSpecialModes();
        m_c.clipboard.mnuCopyPageClick();
        break;
    case FormCommand::Paste:
        m_c.clipboard.pasteKey();
        break;
    case FormCommand::PastePlainText:
        m_c.clipboard.tbnPasteTextOnlyClick();
        break;
    case FormCommand::StayOnTop:
        m_c.tray.mnuStayOnTopClick();
        break;
    case FormCommand::Help:
        m_c.tray.openOnlineHelp();
        break;
    case FormCommand::RenamePage:
        m_c.pages.renamePage();
        break;
    case FormCommand::RenameCategory:
        session.CategorySelected(session.currentCategory());
        m_c.column.renameCategory(session.currentCategory());
        break;
    case FormCommand::FreeformAccept:
    case FormCommand::FreeformDeleteField:
    case FormCommand::FreeformInsertField:
    case FormCommand::FreeformToggleDescription:
    case FormCommand::FreeformSplitField:
        m_c.freeform.modeKey(key);
        break;
    case FormCommand::StartOrContinueSearch:
        m_c.search.StartSearchClick();
        break;
    case FormCommand::Exit:
        if (m_exit)
            m_exit();
        break;
    case FormCommand::FocusSearchBox:
        m_c.search.focusSearchBox(true);
        break;
    case FormCommand::Minimise:
        // A key pressed while categories are being moved is no wish to leave afterwards.
        if (!m_ctx.run.movingCategories())
            m_c.tray.minimizeLeafcupboard();
        break;
    case FormCommand::CancelRename:
        m_c.renameBox.cancel();
        m_c.renameBox.RenameFinished();
        break;
    case FormCommand::StopSearch:
        m_c.search.JvImageQuitSearchClick();
        break;
    case FormCommand::CancelFreeform:
        m_c.freeform.cancel();
        break;
    }
    if (d.pagesFocus == PagesFocus::Clear)
        m_c.pages.setPagesHaveFocus(false);
    else if (d.pagesFocus == PagesFocus::Set)
        m_c.pages.setPagesHaveFocus(true);
}

void KeyboardRouter::runElement(QWidget *element, const ElementDecision &d)
{
    if (d.command != ElementCommand::None)
        m_c.editing.elementKeyCommand(element, d.command);
    if (d.resetSearch)
        m_c.search.resetSearchState();
    switch (d.movement) {
    case MovementAction::None:
    case MovementAction::Swallow:
        break;
    case MovementAction::Up:
        FieldNavigation::activateNextTextField(m_navigation->getUpperLeafcupboardElement(element));
        break;
    case MovementAction::Down:
        FieldNavigation::activateNextTextField(m_navigation->getLowerLeafcupboardElement(element));
        break;
    case MovementAction::Left:
        FieldNavigation::activateNextTextField(m_navigation->getLeftLeafcupboardElement(element));
        break;
    case MovementAction::Right:
        FieldNavigation::activateNextTextField(m_navigation->getRightLeafcupboardElement(element));
        break;
    }
    if (d.continueSearch)
        m_c.search.StartSearchClick();
}

} // namespace lc::shell
