#pragma once
// The colour of the small captions under the scene counts ("Staying", "Entered", "Exited") and of
// the statistics legend: a mid grey that reads on the light and on the dark page background (a
// translucent black vanished on the dark one).
#include <QString>

namespace SceneCaption {

inline QString colour() { return QStringLiteral("#8e9aa5"); }

}  // namespace SceneCaption
