#include "WelcomeBox.h"

#include "base/Trace.h"

#include "MessageBoxes.h"
#include "WindowChrome.h"
#include "pagemodel/Rounding.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolTip>

namespace lc::shell {

namespace {

constexpr qreal kCardRadius = 16;

QPainterPath cardPath(const QRectF &rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, kCardRadius, kCardRadius);
    return path;
}

// imgWelcomeBackground: the card that gives the box its shape.
class WelcomeBackground final : public QWidget
{
public:
    explicit WelcomeBackground(QWidget *parent)
        : QWidget(parent)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -1.5, -0.5);

        QLinearGradient body(card.topLeft(), card.bottomLeft());
        body.setColorAt(0.0, QColor(247, 252, 255));
        body.setColorAt(0.45, kWindowColor);
        body.setColorAt(1.0, QColor(203, 230, 251));
        p.fillPath(cardPath(card), body);

        // A soft wave across the lower part, in a deeper shade of the same blue.
        p.save();
        p.setClipPath(cardPath(card));
        QPainterPath wave;
        wave.moveTo(card.left(), card.bottom() - 70);
        wave.cubicTo(card.left() + 170, card.bottom() - 125, card.left() + 330, card.bottom() - 20, card.right(),
                     card.bottom() - 95);
        wave.lineTo(card.bottomRight());
        wave.lineTo(card.bottomLeft());
        wave.closeSubpath();
        QLinearGradient waveFill(card.left(), card.bottom() - 120, card.left(), card.bottom());
        waveFill.setColorAt(0.0, QColor(178, 216, 246, 150));
        waveFill.setColorAt(1.0, QColor(140, 193, 238, 190));
        p.fillPath(wave, waveFill);

        // A leaf in the upper right corner.
        p.translate(card.right() - 62, card.top() + 54);
        p.rotate(-35);
        QPainterPath leaf;
        leaf.moveTo(-26, 0);
        leaf.cubicTo(-12, -18, 14, -18, 28, 0);
        leaf.cubicTo(14, 18, -12, 18, -26, 0);
        QLinearGradient leafFill(-26, -14, 28, 14);
        leafFill.setColorAt(0.0, QColor(120, 186, 236));
        leafFill.setColorAt(1.0, QColor(64, 140, 210));
        p.fillPath(leaf, leafFill);
        p.setPen(QPen(QColor(235, 246, 255), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(-22, 0), QPointF(22, 0));
        p.restore();

        // The line that sets the heading apart.
        p.setPen(QPen(QColor(150, 200, 240), 1.2));
        p.drawLine(QPointF(39, 73.5), QPointF(290, 73.5));

        p.setPen(QPen(QColor(120, 176, 226), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(cardPath(card));
    }
};

// imgStartButton: a round button with a normal, a hover and a pressed picture.
class WelcomeStartButton final : public QAbstractButton
{
public:
    explicit WelcomeStartButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover, true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        const bool hover = underMouse();
        const bool pressed = isDown();
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        if (pressed) {
            fill.setColorAt(0.0, QColor(36, 104, 176));
            fill.setColorAt(1.0, QColor(62, 140, 212));
        } else if (hover) {
            fill.setColorAt(0.0, QColor(106, 180, 240));
            fill.setColorAt(1.0, QColor(52, 128, 204));
        } else {
            fill.setColorAt(0.0, QColor(88, 164, 230));
            fill.setColorAt(1.0, QColor(42, 112, 188));
        }
        p.setPen(QPen(QColor(255, 255, 255, 220), 1.5));
        p.setBrush(fill);
        p.drawEllipse(r);

        // The arrow that leads into the program.
        const QPointF c = r.center() + QPointF(pressed ? 1 : 0, pressed ? 1 : 0);
        p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(c + QPointF(-8, 0), c + QPointF(7, 0));
        p.drawLine(c + QPointF(1, -6), c + QPointF(7, 0));
        p.drawLine(c + QPointF(1, 6), c + QPointF(7, 0));
    }
};

const char *const kLabelNames[9] = {"lblText1", "lblText2", "lblText3", "lblText4", "lblText5",
                                    "lblText6", "lblText7", "lblText8", "lblText9"};
constexpr int kLabelTops[9] = {47, 66, 86, 106, 122, 142, 162, 181, 201};

} // namespace

TWelcomeBox::TWelcomeBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TWelcomeBox"));
    setModal(true);
    setAutoFillBackground(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(15);
    setFont(font);

    m_background = new WelcomeBackground(this);
    m_background->setObjectName(QStringLiteral("imgWelcomeBackground"));
    m_background->installEventFilter(this);

    QFont labelFont(QStringLiteral("Verdana"));
    labelFont.setPixelSize(17);
    const QString texts[9] = {
        QStringLiteral("Welcome to Leafcupboard Lite!"),
        QString(),
        QStringLiteral("Leafcupboard Lite is your new"),
        QStringLiteral("lightweight and very fast notes"),
        QStringLiteral("manager and project organizer."),
        QString(),
        QString(),
        QStringLiteral("Thank you for testing our product!"),
        QString(),
    };
    for (int i = 0; i < 9; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(kLabelNames[i]));
        label->setFont(labelFont);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setAttribute(Qt::WA_TranslucentBackground, true);
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(lp);
        label->setText(texts[i]);
        label->installEventFilter(this);
        m_labels[size_t(i)] = label;
    }

    auto *start = new WelcomeStartButton(this);
    start->setObjectName(QStringLiteral("imgStartButton"));
    connect(start, &QAbstractButton::clicked, this, &QDialog::accept);
    m_startButton = start;

    // Outer size 567 × 380, then client size 559 × 340: without a frame the client size wins.
    resize(567, 380);
    setFixedSize(kClientSize);
    setMask(QRegion(cardPath(QRectF(0, 0, kClientSize.width(), kClientSize.height())).toFillPolygon().toPolygon()));

    m_background->setGeometry(0, 0, 560, 340);
    for (int i = 0; i < 9; ++i)
        m_labels[size_t(i)]->setGeometry(39, kLabelTops[i], 450, 20);
    m_startButton->setGeometry(491, 220, 41, 41);
    m_background->lower();
}

QLabel *TWelcomeBox::label(int number) const
{
    if (number < 1 || number > 9)
        return nullptr;
    return m_labels[size_t(number - 1)];
}

QPoint TWelcomeBox::centredPosition(const QRect &screen, QSize box)
{
    return screen.topLeft()
           + QPoint(pagemodel::roundHalfEven(screen.width() / 2.0 - box.width() / 2.0),
                    pagemodel::roundHalfEven(screen.height() / 2.0 - box.height() / 2.0));
}

void TWelcomeBox::keyPressEvent(QKeyEvent *event)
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

bool TWelcomeBox::eventFilter(QObject *watched, QEvent *event)
{
    // A click closes the box; the press alone does nothing.
    if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (widget->rect().contains(mouse->position().toPoint())) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void showWelcomeBox(QWidget *mainWindow)
{
    trace::Scope scope(u"showWelcomeBox");
    TWelcomeBox box(mainWindow);
    box.setWindowTitle(QStringLiteral("Welcome to Leafcupboard Lite!"));
    setApplicationHintLook(kBoxHintLook);
    QRect screen(QPoint(0, 0), QSize(1024, 768));
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screen = primary->geometry();
    // Without a frame the outer size is the widget's size (frameGeometry is not yet valid).
    box.move(TWelcomeBox::centredPosition(screen, box.size()));
    box.exec();
}

} // namespace lc::shell
