#include "MessageBoxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace lc::shell {

MessageBoxes::MessageBoxes(QWidget *mainWindow, std::function<bool()> stayOnTop)
    : m_mainWindow(mainWindow)
    , m_stayOnTop(std::move(stayOnTop))
{}

void MessageBoxes::information(const QString &text)
{
    show(Kind::Information, text);
}

void MessageBoxes::error(const QString &text)
{
    show(Kind::Error, text);
}

bool MessageBoxes::confirmation(const QString &text, messages::Question buttons)
{
    try {
        return show(buttons == messages::Question::OkIgnore ? Kind::OkIgnore : Kind::Confirmation, text);
    } catch (...) {
        return false;
    }
}

bool MessageBoxes::show(Kind kind, const QString &text)
{
    const bool lowered = m_stayOnTop && m_stayOnTop() && m_mainWindow;
    if (lowered)
        setTopmost(m_mainWindow, false);

    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    // Our texts use CR LF for line breaks; a lone CR would show as a glyph.
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QPushButton *yes = nullptr;
    switch (kind) {
    case Kind::Information:
        box.setWindowTitle(QStringLiteral("Information"));
        box.setIcon(QMessageBox::Information);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    case Kind::Error:
        box.setWindowTitle(QStringLiteral("Error"));
        box.setIcon(QMessageBox::Critical);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    case Kind::Confirmation: {
        box.setWindowTitle(QStringLiteral("Confirm"));
        box.setIcon(QMessageBox::Question);
        yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        break;
    }
    case Kind::OkIgnore: {
        // OK keeps the other copy's lock and is what Enter, Space and Escape choose; Ignore has
        // no mnemonic, so typing on into the dialog can never remove a lock by accident.
        box.setWindowTitle(QStringLiteral("Confirm"));
        box.setIcon(QMessageBox::Warning);
        QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        yes = box.addButton(QStringLiteral("Ignore"), QMessageBox::DestructiveRole);
        yes->setAutoDefault(false);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        break;
    }
    }
    box.setWindowModality(Qt::ApplicationModal);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        box.adjustSize();
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
    box.exec();
    const bool accepted = yes && box.clickedButton() == yes;

    if (lowered && m_mainWindow)
        setTopmost(m_mainWindow, true);
    return accepted;
}

void setTopmost(QWidget *window, bool topmost)
{
    if (!window)
        return;
    if (QWindow *handle = window->windowHandle()) {
        // Changing the flag on the native window keeps it mapped where it is; QWidget's own
        // setWindowFlag would hide and re-show it.
        handle->setFlag(Qt::WindowStaysOnTopHint, topmost);
        window->overrideWindowFlags(handle->flags());
    } else {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    }
}

} // namespace lc::shell
