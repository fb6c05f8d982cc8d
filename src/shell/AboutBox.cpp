#include "AboutBox.h"

#include "base/Messages.h"
#include "base/Trace.h"
#include "base/WebAddresses.h"
#include "platform/Desktop.h"

#include "MessageBoxes.h"
#include "WelcomeBox.h"
#include "WindowChrome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QUrl>
#include <QWindow>

namespace lc::shell {

const QColor TAboutBox::kLinkColor{0, 0, 128};
const QColor TAboutBox::kLinkHoverColor{0, 0, 0};
const QColor TAboutBox::kLinkAwayColor{128, 128, 128};

namespace {

const QColor kGrey{128, 128, 128};

// imgAboutBackground: the program's leaf and name above the version lines.
class AboutBackground final : public QWidget
{
public:
    explicit AboutBackground(QWidget *parent)
        : QWidget(parent)
    {
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QRectF all(rect());
        p.fillRect(all, QColor(240, 240, 240));

        // The head: the window's blue fading into the box's grey.
        const QRectF head(0, 0, all.width(), 190);
        QLinearGradient sky(head.topLeft(), head.bottomLeft());
        sky.setColorAt(0.0, QColor(203, 230, 251));
        sky.setColorAt(0.6, kWindowColor);
        sky.setColorAt(1.0, QColor(240, 240, 240));
        p.fillRect(head, sky);

        // The leaf.
        p.save();
        p.translate(head.center().x(), 78);
        p.rotate(-35);
        QPainterPath leaf;
        leaf.moveTo(-46, 0);
        leaf.cubicTo(-20, -32, 24, -32, 50, 0);
        leaf.cubicTo(24, 32, -20, 32, -46, 0);
        QLinearGradient leafFill(-46, -24, 50, 24);
        leafFill.setColorAt(0.0, QColor(120, 186, 236));
        leafFill.setColorAt(1.0, QColor(64, 140, 210));
        p.fillPath(leaf, leafFill);
        p.setPen(QPen(QColor(235, 246, 255), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(-40, 0), QPointF(42, 0));
        for (const qreal x : {-18.0, 4.0, 24.0}) {
            p.drawLine(QPointF(x, 0), QPointF(x + 12, -12));
            p.drawLine(QPointF(x, 0), QPointF(x + 12, 12));
        }
        p.restore();

        QFont nameFont(QStringLiteral("Verdana"));
        nameFont.setPixelSize(22);
        nameFont.setBold(true);
        p.setFont(nameFont);
        p.setPen(QColor(42, 96, 150));
        p.drawText(QRectF(0, 132, all.width(), 30), Qt::AlignCenter, QStringLiteral("Leafcupboard Lite"));

        p.setPen(QPen(QColor(200, 200, 200), 1));
        p.drawLine(QPointF(16, 196.5), QPointF(all.width() - 16, 196.5));
        p.drawLine(QPointF(16, 284.5), QPointF(all.width() - 16, 284.5));
    }
};

// imgOKButton: a flat button with a normal, a hover and a pressed picture.
class AboutOkButton final : public QAbstractButton
{
public:
    explicit AboutOkButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover, true);
        setText(QStringLiteral("OK"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        if (isDown()) {
            fill.setColorAt(0.0, QColor(36, 104, 176));
            fill.setColorAt(1.0, QColor(62, 140, 212));
        } else if (underMouse()) {
            fill.setColorAt(0.0, QColor(106, 180, 240));
            fill.setColorAt(1.0, QColor(52, 128, 204));
        } else {
            fill.setColorAt(0.0, QColor(88, 164, 230));
            fill.setColorAt(1.0, QColor(42, 112, 188));
        }
        p.setPen(QPen(QColor(36, 96, 160), 1));
        p.setBrush(fill);
        p.drawRoundedRect(r, 4, 4);
        QFont font(QStringLiteral("Verdana"));
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(rect().translated(isDown() ? 1 : 0, isDown() ? 1 : 0), Qt::AlignCenter, text());
    }
};

QLabel *greyLabel(QWidget *parent, const char *name, int pixelSize, bool bold)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground, true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kGrey);
    label->setPalette(palette);
    return label;
}

} // namespace

TAboutBox::TAboutBox(const QString &versionText, AddressOpener openAddress, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_openAddress(std::move(openAddress))
{
    setObjectName(QStringLiteral("TAboutBox"));
    setModal(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(palette);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(15);
    setFont(font);
    setWindowTitle(QStringLiteral("About Leafcupboard"));

    m_background = new AboutBackground(this);
    m_background->setObjectName(QStringLiteral("imgAboutBackground"));
    m_background->installEventFilter(this);

    // The labels on the card are part of its picture: presses on them reach the card.
    m_version = greyLabel(this, "lblVersion", 12, true);
    m_version->setText(QStringLiteral("Version:"));
    m_versionString = greyLabel(this, "lblVersionString", 12, true);
    m_versionString->setText(versionText);
    const QString notices[3] = {QStringLiteral("Your notes and projects in one window,"),
                                QStringLiteral("saved by themselves, at hand at any time."),
                                QStringLiteral("Thank you for using Leafcupboard Lite!")};
    const char *const noticeNames[3] = {"lblNotice1", "lblNotice2", "lblNotice3"};
    for (int i = 0; i < 3; ++i) {
        m_notices[size_t(i)] = greyLabel(this, noticeNames[i], 10, false);
        m_notices[size_t(i)]->setText(notices[i]);
    }
    for (QLabel *label : {m_version, m_versionString, m_notices[0], m_notices[1], m_notices[2]})
        label->setAttribute(Qt::WA_TransparentForMouseEvents, true);

    m_link = greyLabel(this, "llaGoHome", 12, false);
    // The manual's path, shortened in the middle where the line is too narrow for it.
    const QString home = QUrl(addresses::homePage()).toLocalFile();
    m_link->setText(QFontMetrics(m_link->font()).elidedText(home, Qt::ElideMiddle, 250));
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setToolTip(QStringLiteral("Click here to launch the Leafcupboard - Homepage where you can get the\r\n"
                                      "latest updates of Leafcupboard and new Skins!"));
    m_link->setAttribute(Qt::WA_Hover, true);
    m_link->installEventFilter(this);
    setLinkTextColor(kLinkColor);

    auto *ok = new AboutOkButton(this);
    ok->setObjectName(QStringLiteral("imgOKButton"));
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    m_okButton = ok;

    // Outer size 308 × 375, then client size 300 × 330: the client size is what a fixed
    // single border keeps.
    resize(kClientSize);
    setFixedSize(kClientSize);

    m_background->setGeometry(0, 0, 300, 330);
    m_version->setGeometry(16, 206, 100, 14);
    m_versionString->setGeometry(85, 206, 200, 14);
    for (int i = 0; i < 3; ++i)
        m_notices[size_t(i)]->setGeometry(17, 226 + 12 * i, 250, 12);
    m_link->setGeometry(17, 262, 250, 14);
    m_okButton->setGeometry(220, 294, 66, 23);
    m_background->lower();
}

QLabel *TAboutBox::noticeLabel(int number) const
{
    if (number < 1 || number > 3)
        return nullptr;
    return m_notices[size_t(number - 1)];
}

QColor TAboutBox::linkTextColor() const
{
    return m_link->palette().color(QPalette::WindowText);
}

void TAboutBox::setLinkTextColor(const QColor &color)
{
    QPalette palette = m_link->palette();
    palette.setColor(QPalette::WindowText, color);
    m_link->setPalette(palette);
}

void TAboutBox::openHomePage()
{
    openManualAddress(addresses::homePage(), m_openAddress);
}

void openOnlineManual(const AddressOpener &openAddress)
{
    openManualAddress(addresses::manualAddress(), openAddress);
}

bool openManualAddress(const QString &address, const AddressOpener &openAddress)
{
    const QUrl url(address);
    const QString file = url.isLocalFile() ? url.toLocalFile() : address;
    const bool exists = !url.isLocalFile() || QFileInfo(file).isFile();
    bool opened = false;
    if (openAddress)
        opened = openAddress(address);
    else if (exists)
        opened = platform::openWithDesktop(address);
    if (!opened)
        messages::error(manualNotOpenedMessage(file, exists));
    return opened;
}

QString manualNotOpenedMessage(const QString &file, bool exists)
{
    if (!exists)
        return u"The manual of Leafcupboard Lite was not found. It belongs here:\r\n" + file
               + u"\r\n\r\nThe same text is in the file README.md of the program's sources.";
    return u"No program could open the manual of Leafcupboard Lite. Please open this file with a web browser:\r\n"
           + file;
}

QPoint TAboutBox::centredPosition(const QRect &monitor, QSize box)
{
    return TWelcomeBox::centredPosition(monitor, box);
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_link) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::MouseMove:
            setLinkTextColor(kLinkHoverColor);
            break;
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && m_link->rect().contains(mouse->position().toPoint())) {
                openHomePage();
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (watched == m_background) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_pressed = true;
                m_dragging = false;
                m_pressOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            setLinkTextColor(kLinkAwayColor);
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (!m_pressed || !(mouse->buttons() & Qt::LeftButton))
                break;
            const QPoint global = mouse->globalPosition().toPoint();
            if (!m_dragging
                && (global - frameGeometry().topLeft() - m_pressOffset).manhattanLength()
                       >= QApplication::startDragDistance()) {
                m_dragging = true;
                // The window manager moves the box as by its title bar where it can; the
                // box follows the mouse itself where it cannot.
                if (windowHandle() && windowHandle()->startSystemMove()) {
                    m_pressed = false;
                    return true;
                }
            }
            if (m_dragging)
                move(global - m_pressOffset);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const bool click = m_pressed && !m_dragging && mouse->button() == Qt::LeftButton
                               && m_background->rect().contains(mouse->position().toPoint());
            m_pressed = false;
            m_dragging = false;
            if (click)
                openHomePage();
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QRect monitorOf(const QWidget *window)
{
    QScreen *screen = nullptr;
    if (window) {
        screen = QGuiApplication::screenAt(window->frameGeometry().center());
        if (!screen)
            screen = window->screen();
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

void showAboutBox(const QString &versionText, bool stayOnTop, QWidget *owner, AddressOpener openAddress)
{
    trace::Scope scope(u"showAboutBox");
    setApplicationHintLook(kBoxHintLook);
    TAboutBox box(versionText, std::move(openAddress), owner);
    if (stayOnTop)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.move(TAboutBox::centredPosition(monitorOf(owner)));

    const bool lowered = stayOnTop && owner;
    if (lowered)
        setTopmost(owner, false);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
    if (lowered)
        setTopmost(owner, true);
}

} // namespace lc::shell
