#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QSize>

// The program's own pictures, drawn as vectors so they are crisp at any size and pixel ratio:
// the faces of the category buttons and the small icons of the window.
namespace lc::shell {

// Face 0..9 of the category buttons: 0 and 2..9 the nine category colours, 1 the Save button.
inline constexpr int kCategoryFaceCount = 10;
QColor categoryFaceColor(int face);
QPixmap paintCategoryFace(int face, QSize size, qreal devicePixelRatio, bool pressed = false);

enum class Icon {
    Exit,
    Maximize,
    Minimize,
    Menu,
    MenuStayOnTop,
    NewPage,
    DeletePage,
    StartSearch,
    QuitSearch,
    MinimizeField,
};

// A flat picture button that acts on the mouse press, as the window's icons do. Reached with
// Tab (a click does not take the focus): Space or Enter act as the left press, the menu key or
// Shift+F10 as the right one.
class IconButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit IconButton(Icon icon, QWidget *parent = nullptr);

    void setIcon(Icon icon);
    Icon icon() const { return m_icon; }
    // The deactivated picture: drawn grey, presses ignored.
    void setActive(bool active);
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void activated();
    void rightPressed(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPoint menuPoint() const;

    Icon m_icon;
    bool m_active = true;
    bool m_hover = false;
};

void paintIcon(QPainter &painter, Icon icon, const QRectF &rect, bool active, bool hover);

} // namespace lc::shell
