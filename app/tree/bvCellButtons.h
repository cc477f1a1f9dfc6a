#pragma once
// Buttons painted inside table cells: n buttons of 25 x 25 pixels, 5 apart, centred in the
// cell. Painting and hit testing use the same rectangles.
#include <QRect>

class QAbstractItemModel;
class QIcon;
class QModelIndex;
class QPoint;
class QStyleOptionViewItem;
class QPainter;
class QWidget;

namespace bvCellButtons {

constexpr int kSize = 25;
constexpr int kSpacing = 5;

// Button i (from 0) of n in the cell.
QRect buttonRect(const QRect &cell, int n, int i);
// Draws one push button with the template's style-sheet look; state: QStyle state bits.
void drawButton(QPainter *painter, const QRect &rect, int state, QWidget *templ, const QIcon *icon = nullptr);
// Removes an override cursor other than the arrow; true when one was removed.
bool restoreCursor();
// A click at pos inside the check indicator of the prepared option turns the index's check
// state over (checked to unchecked, anything else to checked); false when it was outside.
bool toggleCheck(const QPoint &pos, const QStyleOptionViewItem &prepared, QAbstractItemModel *model,
                 const QModelIndex &index);
void setHandCursor();

}  // namespace bvCellButtons
