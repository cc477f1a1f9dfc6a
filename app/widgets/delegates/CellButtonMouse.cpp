#include "widgets/delegates/CellButtonMouse.h"

#include <QMouseEvent>

namespace CellButtonMouse {

Outcome track(const QMouseEvent &mouse, bool inside, int &pressState, bool &consumed)
{
    switch (mouse.type()) {
    case QEvent::MouseButtonPress:
        consumed = false;
        if (mouse.button() == Qt::LeftButton && inside)
            pressState = 1;
        return Nothing;
    case QEvent::MouseButtonRelease:
        return mouse.button() == Qt::LeftButton && inside ? Clicked : Nothing;
    case QEvent::MouseMove:
        if (!inside)
            return Nothing;
        pressState = 0;
        return Hovered;
    default:
        return Nothing;
    }
}

}  // namespace CellButtonMouse
