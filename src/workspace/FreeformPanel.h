#pragma once

#include "FreeformEditor.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace lc::workspace {

// A command picture of the freeform panel; its deactivated twin is a second one at the same
// place, and exactly one of the two is visible.
class FreeformPicture final : public QLabel
{
    Q_OBJECT

public:
    // The picture is drawn when it is first shown: the panel is built at start but seldom opened.
    FreeformPicture(const QString &name, std::function<QPixmap()> picture, const QString &hint, QWidget *parent);

Q_SIGNALS:
    void clicked();

protected:
    // The press is the picture's own: it neither reaches the window (which would start moving
    // itself) nor takes the release away from the picture.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::function<QPixmap()> m_picture;
};

// The panel pnlFreeform above the page while freeform mode is on: the label, the four command
// pictures with their deactivated twins, Ok and Cancel. The window places it; the editor runs
// its commands.
class FreeformPanel final : public QFrame
{
    Q_OBJECT

public:
    explicit FreeformPanel(QWidget *parent = nullptr);

    // The panel's rectangle (in its parent) and its controls' rectangles inside it.
    void placeControls(const pagemodel::LayoutValues &values);
    void setCommands(const FreeformCommands &commands);

    FreeformPicture *picture(QStringView name) const;
    QLabel *label() const { return m_label; }
    QPushButton *okayButton() const { return m_okay; }
    QPushButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void insertClicked();
    void splitClicked();
    void deleteClicked();
    void toggleDescriptionClicked();
    void okayClicked();
    void cancelClicked();

protected:
    // Presses on the panel's background stay here: the window must not move under it.
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Pair {
        FreeformPicture *active = nullptr;
        FreeformPicture *deactivated = nullptr;
    };
    Pair addPair(const QString &name, int kind, const QString &hint, const QString &deactivatedHint);

    Pair m_insert, m_split, m_delete, m_toggle;
    QLabel *m_label = nullptr;
    QPushButton *m_okay = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace lc::workspace
