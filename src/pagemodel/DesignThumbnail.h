#pragma once

#include <QImage>
#include <QSize>

// The chooser's pictures of the page designs, drawn from the design geometry itself so that a
// picture can never disagree with the layout it stands for.
namespace lc::pagemodel {

enum class ThumbnailState { Normal, Highlighted };

// A picture of design 2..25 of the given logical size, drawn for the device pixel ratio
// (crisp on HiDPI screens). Other numbers give a picture of an empty page.
QImage paintDesignThumbnail(int design, ThumbnailState state, QSize logicalSize = QSize(84, 77),
                            qreal devicePixelRatio = 1.0);

} // namespace lc::pagemodel
