#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace lc {
class CategoryReadAhead;
class DataFolderSetup;
struct StorageSession;
struct UserSettings;
struct TUser;
} // namespace lc

namespace lc::shell {

struct AppContext;
class RunState;

// The start of the program: the window-creation step (the settings are read, the window is
// made), FormCreate (settings applied, column loaded), the two one-shot start-up timers (the
// first category is loaded and the window shown; a second later the drops, the hints and the
// first-start duties: the F11 hot key, the tutorial sentences and the welcome box) and the
// hidden start.
class StartUp final : public QObject
{
    Q_OBJECT

public:
    // What the start-up asks of the other capabilities.
    struct Hooks {
        std::function<void()> loadColumn;               // the column file read and shown
        std::function<void(int)> registerHotkey;        // the global hot key (a setting's value)
        std::function<void()> enableDrops;              // files may be dropped from now on
        std::function<void(TUser &)> takeCurrentValues; // the window's state into the settings
        std::function<void()> clearChangedFlags;        // nothing to save any more
        std::function<void()> internationalize;         // Internationalization, once per run
        std::function<bool()> offerRescueCopies;        // true when a category file was put back
    };

    StartUp(const QStringList &arguments, RunState &run, UserSettings &settings, StorageSession &storage, Hooks hooks);
    ~StartUp() override;

    // The window-creation step: reads the settings (defaults when they cannot be read), then
    // createWindow builds the window and the controllers and calls attach.
    void CreateParams(const std::function<void()> &createWindow);
    void attach(AppContext &context);
    // Applies the settings, loads the column and starts the first start-up timer.
    void FormCreate();
    // Tests of the window that do not look at the start itself: how long the start's last step
    // waits (one second) before the window takes keys; set before the start begins.
    void setLastStepDelay(int milliseconds) { m_tmrAnwendungStartOneSecond.setInterval(milliseconds); }

    DataFolderSetup &setup() { return *m_setup; }
    // The first start waits for the notes to arrive from another machine: the window is not
    // set up yet and must stay hidden.
    bool waitingForNotes() const { return m_waitingForNotes; }
    bool userDataReadFailed() const { return m_userDataReadFailed; }

    void applyUserDataConfiguration();
    void applyUserDataLayout(bool fromFormCreate);

    // The exit stops whatever start-up step is still waiting.
    void stopTimers();

Q_SIGNALS:
    // The program must end before it touches any file (a data folder it cannot use).
    void quitRequested();

private:
    // Leftover temporary files of saves that never finished: removed, or a newer version of a
    // category offered back. True when a category file was put back.
    bool takeLeftoverTempFiles();
    void tmrAnwendungsStartOnTimer();
    void tmrAnwendungStartOneSecondTimer();
    void copyBasicTutorialSentences();
    // The category the start shows: the last selected one, kept within 1..20.
    int startCategory() const;

    QStringList m_arguments;
    RunState &m_run;
    UserSettings &m_settings;
    StorageSession &m_storage;
    Hooks m_hooks;
    AppContext *m_context = nullptr;
    std::unique_ptr<DataFolderSetup> m_setup;
    // The category the start will show, read while the window is built; none while the settings
    // are yet to be repaired or made.
    std::unique_ptr<CategoryReadAhead> m_categoryReadAhead;
    bool m_userDataReadFailed = false;
    bool m_waitingForNotes = false;
    QTimer m_tmrAnwendungsStart;
    QTimer m_tmrAnwendungStartOneSecond;
};

} // namespace lc::shell
