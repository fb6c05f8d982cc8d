#pragma once

#include <QObject>

namespace lc::shell {

struct AppContext;

// The one in-place rename box, shared by the category buttons and the page tabs: it opens
// over the button or tab after taking the lock, and on Enter, focus loss or a click elsewhere
// writes the new name where it belongs. Escape puts the old text back first.
class RenameBox final : public QObject
{
    Q_OBJECT

public:
    explicit RenameBox(AppContext &context, QObject *parent = nullptr);

    bool isOpen() const;
    // Opens the box over category button position (column and category locked first).
    void renameCategory(int position);
    // Opens the box over the selected tab (category locked first).
    void renamePage();
    // RenameFinished: takes the text, if it changed, and closes the box.
    void RenameFinished();
    // Finishes a rename in progress, if any.
    void finishIfOpen();
    // Escape: the old text goes back, so finishing sees no change.
    void cancel();

private:
    enum class Target { None, Category, Page };

    AppContext &m_ctx;
    Target m_target = Target::None;
    int m_renamedButton = 0;
    int m_renamedTabIndex = -1;
};

} // namespace lc::shell
