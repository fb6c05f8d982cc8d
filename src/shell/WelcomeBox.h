#pragma once

#include "HintTimings.h"

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QSize>

#include <array>

class QLabel;

namespace lc::shell {



// The greeting on the very first start: a borderless card in the window's blue, in front of
// all windows, centred on the primary screen. Enter, Esc or a click anywhere on it closes it.
class TWelcomeBox final : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kClientSize{559, 340};

    explicit TWelcomeBox(QWidget *parent = nullptr);

    // lblText1 .. lblText9.
    QLabel *label(int number) const;
    QWidget *background() const { return m_background; }
    QWidget *startButton() const { return m_startButton; }

    // Left = Round(screen width / 2 − box width / 2), top likewise, halves to even, from the
    // screen's origin.
    static QPoint centredPosition(const QRect &screen, QSize box);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_background = nullptr;
    QWidget *m_startButton = nullptr;
    std::array<QLabel *, 9> m_labels{};
};

// Shows the welcome box modally over mainWindow and frees it when it closes.
void showWelcomeBox(QWidget *mainWindow);

} // namespace lc::shell
