#pragma once

#include <QPushButton>

namespace lc::shell {

// A category button (and the Save button): the caption drawn over a painted face.
class CategoryButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit CategoryButton(QWidget *parent = nullptr);

    // Face 0..9 (see categoryFaceColor).
    void setFace(int face);
    int face() const { return m_face; }

    // Makes this the button of a category position: one of a group of which exactly the current
    // category is checked, as screen readers announce it. Tab reaches every category button (a
    // mouse click leaves the keyboard where it is); Space or Enter selects the category, Up and
    // Down go on to the button above or below without selecting. A screen reader's press or
    // toggle is a click.
    void makeCategoryButton(int position);
    int position() const { return m_position; }
    // The caption, and the name a screen reader announces ("Category 3" for a blank name).
    void setCategoryName(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // A click selects the category; whether it became the current one is the program's to say.
    void nextCheckState() override {}

private:
    int m_face = 0;
    int m_position = 0;
};

} // namespace lc::shell
