#pragma once

#include "storage/ColumnFile.h"
#include "storage/StorageSession.h"
#include "storage/UserFile.h"
#include "storage/WriteLocks.h"

#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <array>

#include <memory>

namespace lc {
class DataFolderSetup;
}

namespace lc::platform {
class GlobalHotkey;
}

namespace lc::workspace {
class CategoryView;
class FileDropFilter;
class TextFieldElement;
struct RichTextMenu;
struct CopiedFormat;
} // namespace lc::workspace

namespace lc::shell {

class MainWindow;
class MessageBoxes;

// The program as a whole: its flags, the settings, the column and the current category, the
// start-up steps, the change tracking and the one exit path. The window shows; this decides.
class AppController final : public QObject
{
    Q_OBJECT

public:
    explicit AppController(const QStringList &arguments, QObject *parent = nullptr);
    ~AppController() override;

    // The window-creation step and FormCreate; then the start-up timers take over.
    void start();

    MainWindow &window() { return *m_window; }
    const TUser &user() const { return m_settings.user; }
    const TColumn &column() const { return m_column.column; }

    // Process-wide state.
    bool startingUp = false;
    bool startHidden = false;
    bool firstStart = false;
    bool userDataReadFailed = false;
    bool emergencyExit = false;
    bool categoryChanged = false;
    bool loadingCategory = false;
    bool applyingFonts = false;
    int currentCategory = 1;
    double categoryTimestamp = -1;
    bool exitRequested() const { return m_exitRequested; }

    // Category file operations.
    void LoadCategory();
    void SaveCategory();
    void createEmptyCategoryFile(const QString &path);
    void CategorySelected(int n);
    QString getCategoryFileAndPath() const;
    QString getCategoryName() const;

    void ExitLeafcupboard();
    // Shows the window in its normal state and brings it to the front (a second copy asked).
    void raiseWindow();
    void NotfallExitNixSpeichern(bool showMessage);

    void displaySaveButton();
    void hideSaveButton();

    void mnuPageDesignClick();
    void choosePageDesign();

    // Pages and tabs.
    void advTabSetClick();
    void InsertPage();
    void mnuDeletePageClick();
    void renamePage();
    void clearPage();
    void MovePageLeftWithKey();
    void MovePageRightWithKey();

    // The category column.
    void renameCategory(int position);
    void RenameFinished();
    void clearCategoryButAsk();
    void mnuCategoryColorClick(int color);
    void refreshColumns();
    bool pagesHaveFocus = false;

Q_SIGNALS:
    // The program is to end (the event loop should quit).
    void quitRequested();

private:
    void CreateParams();
    void FormCreate();
    void applyUserDataConfiguration();
    void applyUserDataLayout(bool fromFormCreate);
    void tmrAnwendungsStartOnTimer();
    void tmrAnwendungStartOneSecondTimer();
    void FormClose();
    void finishCategoryLoad();
    void loadColumn1();
    void saveUserData();
    void createMenus();
    void btnCategoryMouseDown(int position, QMouseEvent *event);
    void btnCategoryMouseMove(int position, QMouseEvent *event);
    void btnCategoryMouseUp(int position, QMouseEvent *event);
    void ReloadAndRestoreCategory();
    void ctlOnChangeSaveTest(QWidget *element);
    void copyBasicTutorialSentences();
    void createRichTextMenu();
    void attachTextField(workspace::TextFieldElement *field);
    void dropFiles(QWidget *receiver, const QPoint &globalPos, const QStringList &paths);
    void registerHotkey(int value);
    void requestLock();
    void takeCurrentValues(TUser &user) const;
    bool handleCloseRequest();

    QStringList m_arguments;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<MessageBoxes> m_messageBoxes;
    std::unique_ptr<workspace::CategoryView> m_view;
    UserSettings m_settings;
    ColumnTable m_column;
    StorageSession m_session;
    std::unique_ptr<WriteLocks> m_locks;
    std::unique_ptr<DataFolderSetup> m_setup;
    std::unique_ptr<platform::GlobalHotkey> m_hotkey;
    std::unique_ptr<workspace::RichTextMenu> m_richMenu;
    std::unique_ptr<workspace::CopiedFormat> m_copiedFormat;
    QPointer<QWidget> m_menuElement; // the element pmnRichTextMenu was opened on
    workspace::FileDropFilter *m_dropFilter = nullptr;
    bool m_lockPending = false;
    bool m_exitRequested = false;
    bool m_inExit = false;
    QTimer m_tmrAnwendungsStart;
    QTimer m_tmrAnwendungStartOneSecond;
    QTimer m_tmrHideSavingImage;
    QMenu *m_pmnNotebook = nullptr;
    QMenu *m_pmnPagesMenu = nullptr;
    QMenu *m_pmnCategoriesMenu = nullptr;
    QActionGroup *m_colorGroup = nullptr;
    int m_renameTag = 0; // 0 none, 10 a category, 20 a page
    int m_renamedButton = 0;
    int m_renamedTabIndex = -1;
    // Dragging a category button.
    int m_mouseDragMode = 0;
    QPoint m_lastMousePoint;
    int m_dragStartTop = 0;
    std::array<int, 20> m_buttonCentres{};
    bool movingCategories = false;
};

} // namespace lc::shell
