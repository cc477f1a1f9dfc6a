#pragma once
// The two-button cells of the face tables (edit and delete, upload and download): each button
// drawn by its own styled template, the one under the mouse pressed or hovered, and the mouse
// events that press, hover and click them.
#include <QEvent>
#include <QPoint>
#include <QRect>

#include <functional>

class QMouseEvent;
class QPainter;
class SSPushButton;

namespace ButtonPairCell {

// `state`: -1 none, 0 the button under `mouse` is hovered, 1 it is pressed.
void draw(QPainter *painter, const QRect (&rects)[2], const SSPushButton *const (&styles)[2], const QPoint &mouse,
          int state);

struct Tracked
{
    bool handled = true;  // false for a press: it goes on to the view, which selects the row
    int clicked = -1;     // the button a left release landed on
};

// Reads one mouse event at `mouse` over the buttons into `state` (set to -1 first); a left press
// on a button presses it only where `pressable` allows.
Tracked track(const QMouseEvent &event, const QPoint &mouse, const QRect (&rects)[2], int &state,
              const std::function<bool(int)> &pressable = {});

}  // namespace ButtonPairCell
