#pragma once
// Style sheets of the image-state buttons: a picture strip cut into state slices, and the
// rules that give each button state its slice or its own picture.
#include <QSize>
#include <QString>
#include <QStringList>

namespace SpriteSheet {

enum class Family { Push, Tool, Radio };

// The dynamic property a button drawn from a strip carries: the theme's sheet selects it to
// give such buttons no border of their own.
inline constexpr const char kSpriteProperty[] = "bvSprite";

// "top right bottom left" per slice, joined by ":". direction 1/2 stacked from the
// top/bottom, 3/4 side by side from the left/right; any other direction: one whole slice.
QString slices(const QSize &picture, int direction, int step);

// The slice list of a picture file (an unreadable picture measures 0 x 0).
QString slicesOfFile(const QString &path, int direction, int step);

// The rules of a kind for a family; a null text when the kind sets no rules.
QString stateRules(Family family, const QString &path, const QString &sliceList, int kind,
                   int firstSlice);

// The rules from separate pictures (empty paths leave their rule out).
QString imageRules(Family family, const QString &normal, const QString &hover,
                   const QString &pressed, const QString &disabled, bool withPressedRule);

QString radioIndicatorSizeRule(int size);

}  // namespace SpriteSheet
