#include "faceui/RowCheckPainter.h"

#include "base/ResFun.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

void RowCheckPainter::draw(QPainter *painter, const QRect &box, bool checked, int row, const QColor &text)
{
    QStyleOptionButton b;
    b.rect = box;
    b.iconSize = QSize(14, 14);
    b.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    b.icon = QIcon(ResFun::GetPngResUrlByName(
        checked ? QStringLiteral("playback/Checkbox_selected") : QStringLiteral("playback/Checkbox_unselected"), true));
    QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &b, painter);
    painter->save();
    painter->setPen(text);
    painter->drawText(QRect(box.right() + 1 + 6, box.top(), 50, box.height()), QString::number(row + 1));
    painter->restore();
}
