#include "FreeformPanel.h"

#include "ShownChildrenAccessibility.h"

#include "pagemodel/LayoutValues.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace lc::workspace {

namespace {

enum PictureKind { Insert, Split, Delete, Toggle };

const QSize kPictureSize(101, 47);

// The command pictures, drawn here: a field frame with the command's sign; the deactivated
// twin is the same in grey.
QPixmap commandPicture(int kind, bool active)
{
    QPixmap pixmap(kPictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = active ? QColor(30, 60, 120) : QColor(170, 170, 170);
    const QColor accent = active ? QColor(40, 150, 60) : QColor(190, 190, 190);
    p.setPen(QPen(ink, 2));
    p.setBrush(active ? QColor(245, 250, 255) : QColor(235, 235, 235));
    const QRectF frame(30, 6, 41, 35);
    switch (kind) {
    case Insert:
        p.drawRect(frame);
        p.setPen(QPen(accent, 4));
        p.drawLine(QPointF(50.5, 14), QPointF(50.5, 33));
        p.drawLine(QPointF(41, 23.5), QPointF(60, 23.5));
        break;
    case Split:
        p.drawRect(QRectF(22, 6, 26, 35));
        p.drawRect(QRectF(53, 6, 26, 35));
        break;
    case Delete:
        p.drawRect(frame);
        p.setPen(QPen(active ? QColor(190, 30, 30) : QColor(190, 190, 190), 4));
        p.drawLine(QPointF(40, 14), QPointF(61, 33));
        p.drawLine(QPointF(61, 14), QPointF(40, 33));
        break;
    case Toggle:
        p.drawRect(QRectF(30, 6, 41, 8));
        p.drawRect(QRectF(30, 17, 41, 24));
        p.setPen(QPen(accent, 2));
        p.drawLine(QPointF(36, 10), QPointF(65, 10));
        break;
    }
    return pixmap;
}

} // namespace

FreeformPicture::FreeformPicture(const QString &name, std::function<QPixmap()> picture, const QString &hint,
                                 QWidget *parent)
    : QLabel(parent)
    , m_picture(std::move(picture))
{
    setObjectName(name);
    // Until then a clear picture of the same size: the label measures and is announced as a
    // picture from the start.
    QPixmap clear(kPictureSize);
    clear.fill(Qt::transparent);
    setPixmap(clear);
    setToolTip(hint);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void FreeformPicture::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void FreeformPicture::showEvent(QShowEvent *event)
{
    if (m_picture)
        setPixmap(std::exchange(m_picture, nullptr)());
    QLabel::showEvent(event);
}

void FreeformPicture::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

FreeformPanel::FreeformPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlFreeform"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus); // the commands give the panel the keyboard focus
    hide();
    // Of each command's two pictures, a screen reader finds the one shown.
    exposeOnlyShownChildren(staticMetaObject, QAccessible::Grouping);

    const QString selectFirst = QStringLiteral("Please select a field in the area below to use this button");
    m_insert = addPair(QStringLiteral("imgFreeformInsertField"), Insert,
                       QStringLiteral("Insert new field at next free position (INSERT)"),
                       QStringLiteral("The maximum amount of fields is already in use on this page"));
    m_split = addPair(QStringLiteral("imgFreeformSplitField"), Split,
                      QStringLiteral("The activated field will be split into two fields [END]"), selectFirst);
    m_delete = addPair(QStringLiteral("imgFreeformDeleteField"), Delete, QStringLiteral("Delete selected field [DEL]"),
                       selectFirst);
    m_toggle = addPair(QStringLiteral("imgFreeformToggleDescription"), Toggle,
                       QStringLiteral("Toggle Description Line of actual field on/off [HOME]"), selectFirst);
    // Screen readers: the pictures' hints, which name the keys, are their descriptions.
    const std::pair<Pair *, QString> names[] = {{&m_insert, QStringLiteral("Insert a field")},
                                                {&m_split, QStringLiteral("Split the field")},
                                                {&m_delete, QStringLiteral("Delete the field")},
                                                {&m_toggle, QStringLiteral("Show or hide the caption")}};
    for (const auto &[pair, name] : names) {
        pair->active->setAccessibleName(name);
        pair->deactivated->setAccessibleName(name);
    }
    connect(m_insert.active, &FreeformPicture::clicked, this, &FreeformPanel::insertClicked);
    connect(m_split.active, &FreeformPicture::clicked, this, &FreeformPanel::splitClicked);
    connect(m_delete.active, &FreeformPicture::clicked, this, &FreeformPanel::deleteClicked);
    connect(m_toggle.active, &FreeformPicture::clicked, this, &FreeformPanel::toggleDescriptionClicked);

    m_label = new QLabel(
        QStringLiteral(
            "You have activated the Freeform Mode. You can change the arrangement of the fields with the mouse."),
        this);
    m_label->setObjectName(QStringLiteral("sttFreeformLabel"));
    m_label->setWordWrap(true);
    m_okay = new QPushButton(QStringLiteral("Ok"), this);
    m_okay->setObjectName(QStringLiteral("xpbFreeformOkay"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("xpbFreeformCancel"));
    connect(m_okay, &QPushButton::clicked, this, &FreeformPanel::okayClicked);
    connect(m_cancel, &QPushButton::clicked, this, &FreeformPanel::cancelClicked);
    setCommands({});
}

FreeformPanel::Pair FreeformPanel::addPair(const QString &name, int kind, const QString &hint,
                                           const QString &deactivatedHint)
{
    Pair pair;
    pair.active = new FreeformPicture(name, [kind] { return commandPicture(kind, true); }, hint, this);
    pair.deactivated = new FreeformPicture(name + u"Deactivated", [kind] { return commandPicture(kind, false); },
                                           deactivatedHint, this);
    pair.deactivated->setCursor(Qt::ArrowCursor);
    return pair;
}

void FreeformPanel::placeControls(const pagemodel::LayoutValues &values)
{
    setGeometry(pagemodel::getControlBounds(values, u"pnlFreeform"));
    for (const Pair &pair : {m_insert, m_split, m_delete, m_toggle}) {
        // Each deactivated twin gets its picture's bounds.
        const QRect bounds = pagemodel::getControlBounds(values, pair.active->objectName());
        pair.active->setGeometry(bounds);
        pair.deactivated->setGeometry(bounds);
    }
    m_okay->setGeometry(pagemodel::getControlBounds(values, u"xpbFreeformOkay"));
    m_cancel->setGeometry(pagemodel::getControlBounds(values, u"xpbFreeformCancel"));
    m_label->setGeometry(pagemodel::getControlBounds(values, u"sttFreeformLabel"));
}

void FreeformPanel::setCommands(const FreeformCommands &commands)
{
    const std::pair<const Pair *, bool> pairs[] = {
        {&m_insert, commands.insert},
        {&m_split, commands.split},
        {&m_delete, commands.deleteField},
        {&m_toggle, commands.toggleDescription},
    };
    for (const auto &[pair, active] : pairs) {
        pair->active->setVisible(active);
        pair->deactivated->setVisible(!active);
    }
}

FreeformPicture *FreeformPanel::picture(QStringView name) const
{
    return findChild<FreeformPicture *>(name.toString(), Qt::FindDirectChildrenOnly);
}

void FreeformPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

} // namespace lc::workspace
