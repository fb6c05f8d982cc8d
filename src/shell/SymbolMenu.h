#pragma once

#include "platform/SiblingPrograms.h"
#include "platform/WindowHints.h"
#include "storage/UserFile.h"

#include <QMenu>
#include <QString>
#include <QStringList>

#include <functional>

class QActionGroup;

namespace lc::shell {

// What the symbol menu shows depends on: the window's state, the user settings and which
// sibling programs were found when it opened.
struct SymbolMenuContext {
    bool minimised = false; // minimised to the taskbar or hidden in the tray
    bool fullPageView = false;
    bool freeform = false;
    TUser user;
    platform::SiblingPaths siblings;
    platform::WindowControls controls;
    // The hot key as the desktop has it: the key it bound (the portal), or why none works, and
    // the command to bind instead.
    QString hotkeyBound;
    QString hotkeyProblem;
    QString toggleCommand;
};

// The prepared menu: visibility, the configuration submenu's enabled state and every check mark.
struct SymbolMenuState {
    bool stayOnTopVisible = true;
    bool stayOnTopEnabled = true; // the platform lets the window stay on top
    QString stayOnTopHint;        // why not, where it cannot
    QString taskbarHint;          // what the taskbar item cannot do here
    QString hotkeyStatus;         // first line of the Hotkey submenu; hidden when empty
    QString hotkeyStatusHint;     // its tooltip
    bool restoreVisible = false;
    bool minimizeVisible = true;
    bool calculatorVisible = false;
    bool timerVisible = false;
    bool stepUpVisible = false;
    bool configurationEnabled = true;
    QString fontChecked;    // the Font item of this name; none when no item has it
    int hotkeyChecked = -1; // the Hotkey item of this value; -1 for none
    TClickedOnSymbol symbolChecked = SYMBOLMENU;
    bool escExitsChecked = false;
    bool wordWrapChecked = true;
    bool taskbarChecked = true;
    bool oneInstanceChecked = true;
    // The keys shown beside Minimize and Exit: Esc stands on the item it runs.
    QString minimizeKeys = QStringLiteral("F12");
    QString exitKeys = QStringLiteral("Esc");
    bool operator==(const SymbolMenuState &) const = default;
};
SymbolMenuState symbolMenuState(const SymbolMenuContext &context);

// Said where the window cannot stay in front of the others (Wayland).
QString stayOnTopUnavailableHint();
// Said where the window cannot keep its button off the taskbar (Wayland).
QString taskbarButtonHint();

// The Font items, in menu order.
QStringList symbolMenuFontNames();
// The Hotkey items before the separator, in menu order, as (setting value, caption); "No Hotkey"
// (value 0) follows the separator.
struct HotkeyItem {
    int value;
    QString caption;
};
QList<HotkeyItem> symbolMenuHotkeyItems();

// One choice in the configuration submenu.
struct ConfigurationChoice {
    enum Kind { Font, Hotkey, ClickOnSymbol, EscKey, WordWrap, ShowInTaskbar, OneInstance };
    Kind kind = Font;
    QString font;  // Font: the item's font name
    int value = 0; // Hotkey: the value; ClickOnSymbol: TClickedOnSymbol; EscKey: 1 = exits;
                   // ShowInTaskbar: 1 when the item is now checked
};

// What the window must do after a choice has been written into the settings.
struct ConfigurationEffects {
    bool reRegisterHotkey = false; // unregister hot key 1, register userHotkey unless 0
    bool applyFontName = false;    // ApplyOnlyFontName
    bool performWordWrap = false;  // every text field takes userWordWrap
    bool restart = false;          // the taskbar/tray mode is chosen when the window is created
    QString newCaption;            // the window caption to set; empty leaves it
    bool saveUserDataNow = false;  // write the settings file at once
    bool operator==(const ConfigurationEffects &) const = default;
};

// Writes a choice into the settings (every choice marks them changed) and says what follows.
ConfigurationEffects applyConfigurationChoice(UserSettings &settings, const ConfigurationChoice &choice);

// pmnSymbolMenu: the menu of the menu symbol and of the tray icon. It only shows and reports;
// the window acts on its signals.
class SymbolMenu final : public QMenu
{
    Q_OBJECT

public:
    explicit SymbolMenu(QWidget *parent = nullptr);

    // Called each time the menu opens (after preparing() was emitted) for the state to show.
    void setContextProvider(std::function<SymbolMenuContext()> provider) { m_provider = std::move(provider); }

    // Shows the state of context and keeps its sibling paths for the start items.
    void pmnSymbolMenuOnPopup(const SymbolMenuContext &context);

    QAction *item(QStringView objectName) const;
    const platform::SiblingPaths &siblingPaths() const { return m_siblings; }

Q_SIGNALS:
    // The menu is about to open: the place for steps that must run first (Internationalization).
    void preparing();

    void stayOnTopToggled();
    void onlineHelpRequested();
    void aboutRequested();
    void restoreRequested();
    void minimizeRequested();
    void exitRequested();

    void fontChosen(const QString &fontName);
    void hotkeyChosen(int value);
    void clickOnSymbolChosen(lc::TClickedOnSymbol choice);
    void escKeyChosen(bool exits);
    void wordWrapToggled();
    void showInTaskbarToggled(bool checked);
    void oneInstanceToggled();
    // Every configuration choice above once more as one value, for applyConfigurationChoice.
    void configurationChosen(const lc::shell::ConfigurationChoice &choice);
    void openConfigFolderRequested();

    // A sibling program item: the program found when the menu opened and its arguments.
    void siblingStartRequested(const QString &program, const QStringList &arguments);

private:
    QAction *addCommand(const char *name, const QString &caption, void (SymbolMenu::*signal)());
    void buildConfiguration(QMenu *configuration);
    void onAboutToShow();

    std::function<SymbolMenuContext()> m_provider;
    platform::SiblingPaths m_siblings;
    QActionGroup *m_fonts = nullptr;
    QActionGroup *m_hotkeys = nullptr;
    QActionGroup *m_symbol = nullptr;
    QActionGroup *m_esc = nullptr;
};

} // namespace lc::shell
