#pragma once

#include <QDialog>
#include <QPoint>
#include <QSize>

#include <array>
#include <functional>

class QLabel;

namespace lc::shell {

// Opens an address with the desktop and tells whether something took it; tests put a recorder
// in its place.
using AddressOpener = std::function<bool(const QString &address)>;

// "About Leafcupboard": the version and the link to the home page on a painted card, with a
// title bar but no title bar buttons. Enter, Esc or the OK picture close it; a click on the
// card or on the link opens the home page; pressing on the card and moving drags the box.
class TAboutBox final : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kClientSize{300, 330};
    // The outer size the box is centred with: the frame the window manager adds is not known
    // before the box is shown, so the nominal one stands in.
    static constexpr QSize kOuterSize{308, 375};
    static const QColor kLinkColor;      // navy, until the mouse moves over the box
    static const QColor kLinkHoverColor; // black, over the link
    static const QColor kLinkAwayColor;  // grey, over the card

    explicit TAboutBox(const QString &versionText, AddressOpener openAddress = {}, QWidget *parent = nullptr);

    QWidget *background() const { return m_background; }
    QLabel *versionLabel() const { return m_version; }
    QLabel *versionStringLabel() const { return m_versionString; }
    QLabel *homeLink() const { return m_link; }
    QLabel *noticeLabel(int number) const; // 1..3
    QWidget *okButton() const { return m_okButton; }
    QColor linkTextColor() const;

    // Left = monitor left + Round(monitor width / 2 − box width / 2), halves to even; top
    // likewise.
    static QPoint centredPosition(const QRect &monitor, QSize box = kOuterSize);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setLinkTextColor(const QColor &color);
    void openHomePage();

    AddressOpener m_openAddress;
    QWidget *m_background = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_versionString = nullptr;
    QLabel *m_link = nullptr;
    std::array<QLabel *, 3> m_notices{};
    QWidget *m_okButton = nullptr;
    // Pressing on the card: where in the box, and whether the press became a drag.
    QPoint m_pressOffset;
    bool m_pressed = false;
    bool m_dragging = false;
};

// The monitor that holds most of window (its centre decides), or the primary one.
QRect monitorOf(const QWidget *window);

// showAboutBox: modal, centred on the owner's monitor. With stayOnTop the box stands in the
// topmost band and the owner leaves it while the box is open, so the box cannot end up behind
// it; the owner returns to it afterwards. Sets the application's hint look for the rest of the
// run. openAddress defaults to the desktop's handler.
void showAboutBox(const QString &versionText, bool stayOnTop, QWidget *owner, AddressOpener openAddress = {});

// Online help (F1, "&Help"): the manual installed with the program, opened like the home page.
void openOnlineManual(const AddressOpener &openAddress = {});

// Opens one of the manual's addresses (file URLs): with openAddress, or with the desktop when
// the file exists. When nothing opened it, an Error message says why and where the file is.
bool openManualAddress(const QString &address, const AddressOpener &openAddress = {});
// The message for a manual file that is missing (exists false) or that nothing could open.
QString manualNotOpenedMessage(const QString &file, bool exists);

} // namespace lc::shell
