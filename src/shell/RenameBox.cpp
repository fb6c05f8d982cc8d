#include "RenameBox.h"

#include "AppContext.h"
#include "CategoryButton.h"
#include "CategorySession.h"
#include "MainWindow.h"

#include "storage/ColumnFile.h"
#include "storage/WriteLocks.h"
#include "workspace/CategoryColumn.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/TabStrip.h"

#include <QGuiApplication>
#include <QLineEdit>

#include <utility>

namespace lc::shell {

RenameBox::RenameBox(AppContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
{
    connect(&m_ctx.window, &MainWindow::renameFinished, this, &RenameBox::RenameFinished);
    // Switching to another program ends the rename, so its locks do not stay behind with the
    // user elsewhere. Focus moving to a box of this program keeps it.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            finishIfOpen();
    });
}

bool RenameBox::isOpen() const
{
    return m_ctx.window.renameEdit()->isVisible();
}

void RenameBox::finishIfOpen()
{
    if (isOpen())
        RenameFinished();
}

void RenameBox::cancel()
{
    MainWindow &window = m_ctx.window;
    if (m_target == Target::Category)
        window.renameEdit()->setText(window.categoryButton(m_renamedButton)->text());
    else if (m_target == Target::Page)
        window.renameEdit()->setText(window.tabs().caption(m_renamedTabIndex));
}

void RenameBox::renamePage()
{
    finishIfOpen();
    if (!m_ctx.session.lockActualCategory())
        return;
    MainWindow &window = m_ctx.window;
    QLineEdit *edit = window.renameEdit();
    m_target = Target::Page;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor(240, 237, 246));
    edit->setPalette(palette);
    AdvTabSet *strip = window.tabStripWidget();
    const int tab = window.tabs().tabIndex();
    edit->setGeometry(strip->renameEditGeometry(tab));
    edit->setText(window.tabs().caption(tab));
    edit->setFont(strip->font());
    edit->show();
    edit->raise();
    edit->setFocus();
    edit->selectAll();
    m_renamedTabIndex = tab;
}

void RenameBox::renameCategory(int position)
{
    finishIfOpen();
    if (!m_ctx.session.lockBoth())
        return;
    MainWindow &window = m_ctx.window;
    CategoryButton *button = window.categoryButton(position);
    QLineEdit *edit = window.renameEdit();
    m_target = Target::Category;
    const categorycolumn::Rgb rgb = categorycolumn::renameBackground(
        m_ctx.column.column.columnCategories[std::size_t(position - 1)].categoryColor, button->text().isEmpty());
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor(rgb.red, rgb.green, rgb.blue));
    edit->setPalette(palette);
    const QRect b = button->geometry();
    edit->setGeometry(b.left() + 3, b.top() + 4, b.width() - 6, b.height() - 7);
    edit->setText(button->text());
    edit->setFont(button->font());
    edit->show();
    edit->raise();
    edit->setFocus();
    edit->selectAll();
    m_renamedButton = position;
}

void RenameBox::RenameFinished()
{
    MainWindow &window = m_ctx.window;
    QLineEdit *edit = window.renameEdit();
    const QString text = edit->text();
    const Target target = std::exchange(m_target, Target::None);
    edit->hide();
    TabMapping &tabs = window.tabs();
    workspace::Notebook &notebook = window.notebook();
    if (target == Target::Category) {
        CategoryButton *button = window.categoryButton(m_renamedButton);
        const categorycolumn::CategoryRename rename =
            categorycolumn::finishCategoryRename(text, button->text(), tabs.caption(tabs.tabIndex()));
        if (rename.changed) {
            m_ctx.column.column.columnCategories[std::size_t(m_renamedButton - 1)].categoryName = text;
            button->setCategoryName(text);
            if (rename.nameSelectedTab)
                tabs.setCaption(tabs.tabIndex(), text);
            window.showTabState();
            workspace::LineElement *title = notebook.getTitleLineOfPageIfMissingCreate(tabs.shownPage() + 1);
            if (title && categorycolumn::titleTakesName(title->text()))
                title->setText(text);
            m_ctx.locks.UNlockColumnAndSave();
        } else {
            m_ctx.locks.UNlockColumnKeineÄnderung();
        }
    } else if (target == Target::Page) {
        const TabMapping::RenameResult rename = tabs.finishPageRename(m_renamedTabIndex, text);
        if (rename.changed) {
            window.showTabState();
            if (rename.fillTitle) {
                workspace::LineElement *title = notebook.getTitleLineOfPageIfMissingCreate(rename.page + 1);
                if (title && title->text().trimmed().isEmpty())
                    title->setText(text);
            }
        }
    }
}

} // namespace lc::shell
