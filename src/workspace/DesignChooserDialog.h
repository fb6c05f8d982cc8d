#pragma once

#include "pagemodel/DesignChooserModel.h"
#include "pagemodel/DesignThumbnail.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>

class QPushButton;

namespace lc::workspace {

// One picture of the chooser: a design drawn from its own geometry, in its normal or its
// highlighted form. Painted for the pixel ratio of whatever it is drawn on, so it stays crisp
// on HiDPI screens.
class DesignPicture final : public QWidget
{
    Q_OBJECT

public:
    DesignPicture(int design, pagemodel::ThumbnailState state, QWidget *parent = nullptr);

    int design() const { return m_design; }
    pagemodel::ThumbnailState state() const { return m_state; }

Q_SIGNALS:
    void clicked(lc::workspace::DesignPicture *picture);
    void doubleClicked(lc::workspace::DesignPicture *picture);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_design;
    pagemodel::ThumbnailState m_state;
    QImage m_cache;
};

// The modal dialog of "Page &Design": 24 pictures of the page designs, one of them
// highlighted as the chosen design, with Ok and Cancel.
class TGetDesignPageForm final : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog for a page whose design is current: caption, font (the user's main
    // font name; empty keeps the default), size, pictures, buttons and the pre-selection.
    // The position is set by placeOnMonitorOf.
    explicit TGetDesignPageForm(int current, const QString &fontName = {}, bool stayOnTop = false,
                                QWidget *owner = nullptr);

    // Opens the dialog modally over owner and returns the chosen design; the original one
    // when the user cancels.
    static int showDesignChooser(int current, const QString &fontName, bool stayOnTop, QWidget *owner);
    // The same with the main window's font and stay-on-top state.
    static int choosePageDesign(QWidget *mainWindow, int currentDesign);

    // Centres the dialog on the monitor nearest to the owner window (the primary screen
    // without one).
    void placeOnMonitorOf(const QWidget *owner);
    // The monitor nearest to a window, as an index into monitors: the one it overlaps most,
    // else the closest one; -1 for no monitors.
    static int nearestMonitor(const QRect &window, const QList<QRect> &monitors);

    int originalDesign() const { return m_state.originalDesign(); }
    int chosenDesign() const { return m_state.chosenDesign(); }
    int highlightedDesign() const { return m_state.highlightedDesign(); }

    DesignPicture *picture(int design) const;
    DesignPicture *highlightPicture(int design) const;
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QWidget *background() const { return m_background; }

    // The dialog's event handlers.
    void ImgageClick(DesignPicture *picture);
    void ImageDoubleClick(DesignPicture *picture);
    void xpbOKButtonclick();
    void xpbCancelButtonclick();
    void CancelThisDialog();

    // Closing by the window system counts as Cancel.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool FormKeyDown(QKeyEvent *event);
    void FakeClient(QMouseEvent *event);

    pagemodel::DesignChooserState m_state;
    QWidget *m_background = nullptr;
    std::array<DesignPicture *, 26> m_pictures{};
    std::array<DesignPicture *, 26> m_highlights{};
    DesignPicture *m_shownHighlight = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    // Dragging by hand where the window system cannot move the window itself.
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace lc::workspace
