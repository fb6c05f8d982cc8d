#include "workspace/DesignChooserDialog.h"

#include "base/Messages.h"
#include "storage/PageDesigns.h"
#include "base/Trace.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTransform>
#include <QWindow>

#include <exception>
#include <limits>

namespace lc::workspace {

namespace {

using pagemodel::ThumbnailState;

const QColor kWindowBlue(229, 245, 255);
const QColor kFrameBlue(126, 170, 205);
const QColor kHeadingBlue(31, 78, 121);

// The picture behind everything (imgBackground): a soft blue gradient, the caption as a
// heading and a light panel that groups the pictures.
class ChooserBackground final : public QWidget
{
public:
    explicit ChooserBackground(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("imgBackground"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QRectF all = rect();

        QLinearGradient fill(0, 0, 0, all.height());
        fill.setColorAt(0, QColor(246, 252, 255));
        fill.setColorAt(0.45, kWindowBlue);
        fill.setColorAt(1, QColor(208, 232, 250));
        p.fillRect(all, fill);

        // A thin line along the window's edge keeps the client area from looking cut off.
        p.setPen(QPen(kFrameBlue, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));

        QFont heading = font();
        heading.setBold(true);
        heading.setPointSizeF(heading.pointSizeF() * 1.1);
        p.setFont(heading);
        p.setPen(kHeadingBlue);
        p.drawText(QRectF(16, 4, all.width() - 32, 34), Qt::AlignLeft | Qt::AlignVCenter, window()->windowTitle());

        // The panel around the 4 x 6 pictures (columns 15..561, rows 43..388).
        const QRectF panel(7.5, 36.5, all.width() - 15, 359);
        QLinearGradient panelFill(0, panel.top(), 0, panel.bottom());
        panelFill.setColorAt(0, QColor(255, 255, 255, 210));
        panelFill.setColorAt(1, QColor(255, 255, 255, 120));
        p.setPen(QPen(QColor(176, 208, 232), 1.0));
        p.setBrush(panelFill);
        p.drawRoundedRect(panel, 7, 7);
    }
};

// Buttons in the window's blue, the Ok button as the accent.
QString buttonStyle(bool accent)
{
    const QString face = accent ? QStringLiteral("stop:0 rgb(92, 160, 222), stop:1 rgb(38, 108, 180)")
                                : QStringLiteral("stop:0 rgb(255, 255, 255), stop:1 rgb(214, 236, 252)");
    const QString hover = accent ? QStringLiteral("stop:0 rgb(112, 178, 236), stop:1 rgb(52, 124, 198)")
                                 : QStringLiteral("stop:0 rgb(255, 255, 255), stop:1 rgb(229, 245, 255)");
    const QString pressed = accent ? QStringLiteral("stop:0 rgb(38, 108, 180), stop:1 rgb(64, 138, 206)")
                                   : QStringLiteral("stop:0 rgb(200, 226, 246), stop:1 rgb(229, 245, 255)");
    const QString text = accent ? QStringLiteral("white") : QStringLiteral("rgb(31, 78, 121)");
    const QString border = accent ? QStringLiteral("rgb(30, 92, 156)") : QStringLiteral("rgb(126, 170, 205)");
    return u"QPushButton { border: 1px solid " % border % u"; border-radius: 5px; color: " % text
           % u"; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, " % face
           % u"); padding: 0 12px; }"
             u"QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
           % hover
           % u"); }"
             u"QPushButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
           % pressed
           % u"); }"
             u"QPushButton:focus { border: 1px solid rgb(0, 102, 204); }"
             u"QPushButton:disabled { color: rgb(150, 170, 188); border: 1px solid rgb(186, 206, 222); "
             u"background: rgb(236, 244, 250); }";
}

} // namespace

// DesignPicture

DesignPicture::DesignPicture(int design, ThumbnailState state, QWidget *parent)
    : QWidget(parent)
    , m_design(design)
    , m_state(state)
{
    const QString name = pagemodel::designChooserPictureName(design);
    setObjectName(state == ThumbnailState::Highlighted ? name + u'b' : name);
    setGeometry(pagemodel::designChooserPictureRect(design));
    if (state == ThumbnailState::Highlighted) {
        // Shown over the picture it highlights; clicks go through to that picture.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        hide();
    } else {
        setCursor(Qt::PointingHandCursor);
    }
}

void DesignPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Draw at the scale of whatever is painted on (the screen's backing store, a grab or a
    // render into a HiDPI image), so that one picture pixel is one device pixel.
    qreal dpr = devicePixelRatioF();
    if (const QTransform t = p.deviceTransform(); t.type() <= QTransform::TxScale && t.m11() > 0)
        dpr = t.m11();
    if (m_cache.isNull() || !qFuzzyCompare(m_cache.devicePixelRatio(), dpr)
        || m_cache.deviceIndependentSize().toSize() != size()) {
        m_cache = pagemodel::paintDesignThumbnail(m_design, m_state, size(), dpr);
    }
    p.drawImage(QPointF(0, 0), m_cache);
}

void DesignPicture::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked(this);
    event->accept();
}

void DesignPicture::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(this);
    event->accept();
}

// TGetDesignPageForm

TGetDesignPageForm::TGetDesignPageForm(int current, const QString &fontName, bool stayOnTop, QWidget *owner)
    : QDialog(owner)
    , m_state(current)
{
    setObjectName(QStringLiteral("GetDesignPageForm"));
    // A caption, but no system buttons and no resizing.
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowTitle(QStringLiteral("Please choose a new Design for the Page:"));
    setFixedSize(pagemodel::kChooserClientWidth, pagemodel::kChooserClientHeight);

    if (!fontName.isEmpty()) {
        QFont f = font();
        f.setFamily(fontName);
        setFont(f);
    }

    m_background = new ChooserBackground(this);
    m_background->setGeometry(0, 0, pagemodel::kChooserClientWidth, pagemodel::kChooserClientHeight);
    m_background->installEventFilter(this);

    for (int d = ONE_FIELD; d <= kMaxPageDesign; ++d) {
        auto *picture = new DesignPicture(d, ThumbnailState::Normal, this);
        connect(picture, &DesignPicture::clicked, this, &TGetDesignPageForm::ImgageClick);
        connect(picture, &DesignPicture::doubleClicked, this, &TGetDesignPageForm::ImageDoubleClick);
        m_pictures[std::size_t(d)] = picture;
    }
    // Created after all normal pictures so that a shown highlight lies above its neighbours too.
    for (int d = ONE_FIELD; d <= kMaxPageDesign; ++d)
        m_highlights[std::size_t(d)] = new DesignPicture(d, ThumbnailState::Highlighted, this);

    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("xpbCancelButton"));
    m_cancelButton->setGeometry(260, 415, 140, 25);
    m_cancelButton->setStyleSheet(buttonStyle(false));

    m_okButton = new QPushButton(QStringLiteral("&OK"), this);
    m_okButton->setObjectName(QStringLiteral("xpbOkButton"));
    m_okButton->setGeometry(425, 415, 140, 25);
    m_okButton->setStyleSheet(buttonStyle(true));
    m_okButton->setEnabled(false);

    for (QPushButton *button : {m_okButton, m_cancelButton}) {
        // Enter and Escape are the form's keys, whichever button has the focus.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFont(font());
        button->installEventFilter(this);
    }
    connect(m_okButton, &QPushButton::clicked, this, &TGetDesignPageForm::xpbOKButtonclick);
    connect(m_cancelButton, &QPushButton::clicked, this, &TGetDesignPageForm::xpbCancelButtonclick);

    // Pre-select the page's design as if its picture had been clicked; FREEFORM and no design
    // leave everything unselected.
    if (DesignPicture *picture = this->picture(current))
        ImgageClick(picture);
}

DesignPicture *TGetDesignPageForm::picture(int design) const
{
    if (design < ONE_FIELD || design > kMaxPageDesign)
        return nullptr;
    return m_pictures[std::size_t(design)];
}

DesignPicture *TGetDesignPageForm::highlightPicture(int design) const
{
    if (design < ONE_FIELD || design > kMaxPageDesign)
        return nullptr;
    return m_highlights[std::size_t(design)];
}

int TGetDesignPageForm::showDesignChooser(int current, const QString &fontName, bool stayOnTop, QWidget *owner)
{
    trace::Scope scope(u"showDesignChooser");
    try {
        QPointer<TGetDesignPageForm> form = new TGetDesignPageForm(current, fontName, stayOnTop, owner);
        form->placeOnMonitorOf(owner);
        form->exec();
        // The owner may have taken the dialog with it while it was open.
        const int chosen = form ? form->chosenDesign() : current;
        delete form;
        return chosen;
    } catch (const std::exception &) {
        messages::showBugReport(u"showDesignChooser");
    }
    return current;
}

int TGetDesignPageForm::choosePageDesign(QWidget *mainWindow, int currentDesign)
{
    const QWidget *window = mainWindow ? mainWindow->window() : nullptr;
    const QString fontName = window ? window->font().family() : QString();
    const bool stayOnTop = window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    return showDesignChooser(currentDesign, fontName, stayOnTop, mainWindow);
}

int TGetDesignPageForm::nearestMonitor(const QRect &window, const QList<QRect> &monitors)
{
    int best = -1;
    qint64 bestArea = 0;
    for (int i = 0; i < monitors.size(); ++i) {
        const QRect common = monitors[i].intersected(window);
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (best >= 0)
        return best;
    // Off every monitor: the one closest to the window.
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < monitors.size(); ++i) {
        const QRect &m = monitors[i];
        const qint64 dx = window.right() < m.left()   ? m.left() - window.right()
                          : m.right() < window.left() ? window.left() - m.right()
                                                      : 0;
        const qint64 dy = window.bottom() < m.top()   ? m.top() - window.bottom()
                          : m.bottom() < window.top() ? window.top() - m.bottom()
                                                      : 0;
        const qint64 distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void TGetDesignPageForm::placeOnMonitorOf(const QWidget *owner)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *screen = QGuiApplication::primaryScreen();
    if (owner) {
        QList<QRect> monitors;
        for (QScreen *s : screens)
            monitors.append(s->geometry());
        const int index = nearestMonitor(owner->window()->frameGeometry(), monitors);
        if (index >= 0)
            screen = screens[index];
    }
    if (!screen)
        return;
    move(pagemodel::designChooserWindowRect(screen->geometry()).topLeft());
}

void TGetDesignPageForm::ImgageClick(DesignPicture *picture)
{
    if (!picture || picture->state() != ThumbnailState::Normal)
        return;
    if (!m_shownHighlight)
        m_okButton->setEnabled(true);
    else
        m_shownHighlight->hide();
    m_shownHighlight = highlightPicture(picture->design());
    if (m_shownHighlight) {
        m_shownHighlight->setGeometry(picture->geometry());
        m_shownHighlight->show();
        m_shownHighlight->raise();
    }
    m_state.click(picture->design());
}

void TGetDesignPageForm::ImageDoubleClick(DesignPicture *picture)
{
    if (!picture)
        return;
    m_state.doubleClick(picture->design());
    QDialog::accept();
}

void TGetDesignPageForm::xpbOKButtonclick()
{
    QDialog::accept();
}

void TGetDesignPageForm::xpbCancelButtonclick()
{
    CancelThisDialog();
}

void TGetDesignPageForm::CancelThisDialog()
{
    m_state.cancel();
    QDialog::reject();
}

void TGetDesignPageForm::reject()
{
    CancelThisDialog();
}

bool TGetDesignPageForm::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter closes with the chosen design even while Ok is disabled: then nothing changes.
        QDialog::accept();
        return true;
    case Qt::Key_Escape:
        CancelThisDialog();
        return true;
    default:
        return false;
    }
}

void TGetDesignPageForm::keyPressEvent(QKeyEvent *event)
{
    if (FormKeyDown(event))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

void TGetDesignPageForm::FakeClient(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Let the window system move the window as if its caption had been pressed; where it
    // cannot, follow the mouse ourselves.
    if (QWindow *handle = windowHandle(); handle && handle->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

bool TGetDesignPageForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched != m_background) {
        // Key preview: the form sees Enter and Escape before the focused button does.
        if (FormKeyDown(static_cast<QKeyEvent *>(event)))
            return true;
    } else if (watched == m_background) {
        // Only the mouse events below are QMouseEvents.
        const auto mouse = [event] { return static_cast<QMouseEvent *>(event); };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            FakeClient(mouse());
            return true;
        case QEvent::MouseMove:
            if (m_dragging)
                move(mouse()->globalPosition().toPoint() - m_dragOffset);
            return m_dragging;
        case QEvent::MouseButtonRelease:
            if (m_dragging && mouse()->button() == Qt::LeftButton) {
                m_dragging = false;
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lc::workspace
