#pragma once
// How the mouse works a push button that a delegate draws in a table cell, for every delegate
// that draws one.
class QMouseEvent;

namespace CellButtonMouse {

enum Outcome { Nothing, Clicked, Hovered };

// Follows one mouse event over the button: a left press inside sinks it (pressState 1) and any
// press is left to the view as well (consumed false); a move inside lights it (pressState 0);
// a left release inside clicks it.
Outcome track(const QMouseEvent &mouse, bool inside, int &pressState, bool &consumed);

}  // namespace CellButtonMouse
