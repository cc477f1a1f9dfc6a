#pragma once
// Draws one theme picture (a single look, a strip of state looks, or a grid of cells).
#include "PictureList.h"

#include <QImage>
#include <QPainter>

namespace picgen {

// The look a slice of a strip stands for.
enum class StateLook { Normal, Hover, Pressed, Disabled };

// The look of slice `index` in a strip of `count` slices: 4 normal/hover/pressed/disabled,
// 3 normal/hover/pressed (the flat picture button), 2 normal/disabled, otherwise normal.
StateLook lookOfSlice(int index, int count);

// Paints the whole picture (every slice) with the painter's origin at its top-left corner.
void paintPicture(QPainter &p, const PictureSpec &pic, int frame = 0);

// The whole picture as an ARGB image of fullWidth() x fullHeight().
QImage renderPicture(const PictureSpec &pic, int frame = 0);

// Frames of an animated picture (spinners); 1 for still pictures.
int frameCount(const PictureSpec &pic);

}  // namespace picgen
