#pragma once
// A button of a fish-eye page's control bar: fixed 36 × 36, its theme picture as a border image
// of three states. Shared by the remote and the local fish-eye pages.
#include <QString>

class QWidget;
class SSToolButton;

// `tip` 0 leaves the tool tip empty, an empty `picture` the face unset.
SSToolButton *makeFisheyeBarButton(QWidget *bar, const char *name, int tip, const QString &picture, int iconWidth = 30);
// Sets a bar button's theme picture.
void setFisheyeBarPicture(SSToolButton *button, const QString &picture);
