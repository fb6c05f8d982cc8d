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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_face = 0;
};

} // namespace lc::shell
