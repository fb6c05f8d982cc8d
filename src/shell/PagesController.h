#pragma once

#include <QObject>

class QMenu;

namespace lc::shell {

struct AppContext;
class RenameBox;

// The pages of the current category and their tabs: the tab strip and its menu (rename,
// delete, insert, page design), the new-page and delete-page icons, moving pages with the keys
// and by dragging a tab, and what selecting a tab does. Which page shows is the tab mapping's
// business; this keeps the window in step with it.
class PagesController final : public QObject
{
    Q_OBJECT

public:
    PagesController(AppContext &context, RenameBox &renameBox, QObject *parent = nullptr);

    void advTabSetClick();
    void InsertPage();
    void mnuDeletePageClick();
    void renamePage();
    void clearPage();
    void MovePageLeftWithKey();
    void MovePageRightWithKey();
    // Selects tab position tab and shows its page (nothing when it is already selected or out of
    // range); the keys step pages with it.
    void selectTab(int tab);

    // The keyboard is with the pages (not with the category column).
    bool pagesHaveFocus() const { return m_pagesHaveFocus; }
    void setPagesHaveFocus(bool on) { m_pagesHaveFocus = on; }

Q_SIGNALS:
    // The menu's Page Design item (the editing controller runs it).
    void pageDesignRequested();

private:
    void createMenu();

    AppContext &m_ctx;
    RenameBox &m_renameBox;
    QMenu *m_pmnPagesMenu = nullptr;
    bool m_pagesHaveFocus = false;
};

} // namespace lc::shell
