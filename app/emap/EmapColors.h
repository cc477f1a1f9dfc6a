#pragma once
// The seven colour icons of the e-map dialogs ("emap/red-color" ... "emap/white-color"), index
// 0 red, 1 green, 2 gray, 3 black, 4 yellow, 5 blue, 6 white, and their language-independent
// names, which the map object widget reads as Qt colour names.
#include <QIcon>
#include <QString>

namespace EmapColors {
constexpr int kCount = 7;
QIcon icon(int index);
QString name(int index);
// The index of a colour name (case ignored), -1 when it is none of the seven.
int indexOf(const QString &name);
}  // namespace EmapColors
