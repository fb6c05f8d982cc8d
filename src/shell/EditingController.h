#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QKeySequence;
class QMenu;

namespace lc::workspace::keys {
enum class ElementCommand;
}

namespace lc::workspace {
class FileDropFilter;
class TextFieldElement;
struct RichTextMenu;
struct CopiedFormat;
} // namespace lc::workspace

namespace lc::shell {

struct AppContext;

// Editing the page elements: the text field menu and its formatting commands, protected text,
// files dropped on a field, the page area menu and the page design command. The commands ask
// the category session for the lock; the change test sees their edits like typing.
class EditingController final : public QObject
{
    Q_OBJECT

public:
    explicit EditingController(AppContext &context, QObject *parent = nullptr);
    ~EditingController() override;

    // Files may be dropped on the window and its pages from now on (after the start-up).
    void enableDrops();

    void mnuPageDesignClick();
    void choosePageDesign();

    // The element the text field menu was last opened on (the clipboard items act on it).
    QWidget *menuElement() const { return m_menuElement; }
    workspace::RichTextMenu &richTextMenu() { return *m_richMenu; }

    // Clipboard and text menu: what the popup asks about the clipboard (the clipboard exchange
    // answers) and about freeform mode (the freeform capability answers; off until it does).
    void setClipboardQueries(std::function<bool()> hasText, std::function<bool()> hasPlainText);
    void setFreeformModeQuery(std::function<bool()> freeformMode) { m_freeformMode = std::move(freeformMode); }
    // The keys of a focused element: runs the formatting command of its row.
    void elementKeyCommand(QWidget *element, workspace::keys::ElementCommand command);
    // A shortcut of the text field menu pressed in element: the menu is prepared for it as if it
    // opened there, and an enabled item with that shortcut runs. False when none has it.
    bool menuShortcut(QWidget *element, const QKeySequence &key);
    // A double click on a plain word applies a copied format once (with the write lock) and
    // forgets it. False when no format was copied.
    bool applyCopiedFormatOnce(workspace::TextFieldElement *field);

private:
    void createRichTextMenu();
    void createPageAreaMenu();
    void pmnRichTextMenuOnPopup(QWidget *element);
    void attachTextField(workspace::TextFieldElement *field);
    void dropFiles(QWidget *receiver, const QPoint &globalPos, const QStringList &paths);

    AppContext &m_ctx;
    std::unique_ptr<workspace::RichTextMenu> m_richMenu;
    std::unique_ptr<workspace::CopiedFormat> m_copiedFormat;
    QPointer<QWidget> m_menuElement; // the element pmnRichTextMenu was opened on
    workspace::FileDropFilter *m_dropFilter = nullptr;
    QMenu *m_pmnNotebook = nullptr;
    std::function<bool()> m_clipboardHasText;
    std::function<bool()> m_clipboardHasPlainText;
    std::function<bool()> m_freeformMode;
};

} // namespace lc::shell
