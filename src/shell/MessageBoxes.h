#pragma once

#include "base/Messages.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace lc::shell {

// The real dialogs behind the message helpers: "Information", "Error" and "Confirm", modal and
// centred on the screen. While one is open a stay-on-top main window leaves the topmost band,
// so that the dialog cannot end up behind it.
class MessageBoxes final : public messages::Handler
{
public:
    // stayOnTop reads the stored setting (not the window's state) when a dialog opens.
    MessageBoxes(QWidget *mainWindow, std::function<bool()> stayOnTop);

    void information(const QString &text) override;
    void error(const QString &text) override;
    bool confirmation(const QString &text, messages::Question buttons) override;

private:
    enum class Kind { Information, Error, Confirmation, OkIgnore };
    bool show(Kind kind, const QString &text);

    QPointer<QWidget> m_mainWindow;
    std::function<bool()> m_stayOnTop;
};

// Puts a top-level window into or out of the topmost band without moving, resizing or hiding it.
void setTopmost(QWidget *window, bool topmost);

} // namespace lc::shell
