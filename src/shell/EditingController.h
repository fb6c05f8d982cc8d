#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QMenu;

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

private:
    void createRichTextMenu();
    void createPageAreaMenu();
    void attachTextField(workspace::TextFieldElement *field);
    void dropFiles(QWidget *receiver, const QPoint &globalPos, const QStringList &paths);

    AppContext &m_ctx;
    std::unique_ptr<workspace::RichTextMenu> m_richMenu;
    std::unique_ptr<workspace::CopiedFormat> m_copiedFormat;
    QPointer<QWidget> m_menuElement; // the element pmnRichTextMenu was opened on
    workspace::FileDropFilter *m_dropFilter = nullptr;
    QMenu *m_pmnNotebook = nullptr;
};

} // namespace lc::shell
