#include "faceui/ButtonPairCell.h"

#include "widgets/buttons/SSPushButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace ButtonPairCell {

void draw(QPainter *painter, const QRect (&rects)[2], const SSPushButton *const (&styles)[2], const QPoint &mouse,
          int state)
{
    for (int which = 0; which < 2; ++which) {
        QStyleOptionButton b;
        b.rect = rects[which];
        b.state = QStyle::State_Enabled;
        if (rects[which].contains(mouse))
            b.state |= state == 1 ? QStyle::State_Sunken : state == 0 ? QStyle::State_MouseOver : QStyle::State_None;
        styles[which]->style()->drawControl(QStyle::CE_PushButton, &b, painter, styles[which]);
    }
}

Tracked track(const QMouseEvent &event, const QPoint &mouse, const QRect (&rects)[2], int &state,
              const std::function<bool(int)> &pressable)
{
    Tracked t;
    state = -1;
    for (int which = 0; which < 2; ++which) {
        const bool inside = rects[which].contains(mouse);
        switch (event.type()) {
        case QEvent::MouseButtonPress:
            t.handled = false;
            if (event.button() == Qt::LeftButton && inside && (!pressable || pressable(which)))
                state = 1;
            break;
        case QEvent::MouseButtonRelease:
            if (event.button() == Qt::LeftButton && inside)
                t.clicked = which;
            break;
        case QEvent::MouseMove:
            if (inside)
                state = 0;
            break;
        default: break;
        }
    }
    return t;
}

}  // namespace ButtonPairCell
