/*
 * Makes the fixed-size buttons of a fisheye bar and sets their pictures, at creation or later
 * through setFisheyeBarPicture.
 */
#include "widgets/fisheye/FisheyeBarButton.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "widgets/buttons/SSToolButton.h"

SSToolButton *makeFisheyeBarButton(QWidget *bar, const char *name, int tip, const QString &picture, int iconWidth)
{
    auto *b = new SSToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setIconSize(QSize(iconWidth, 30));
    b->setFixedSize(36, 36);
    // A tip of 0 or less means no tool tip.
    if (tip > 0)
        b->setToolTip(LoadStringFromID(tip));
    // An empty name leaves the picture unset for the caller to supply.
    if (!picture.isEmpty())
        setFisheyeBarPicture(b, picture);
    return b;
}

void setFisheyeBarPicture(SSToolButton *button, const QString &picture)
{
    button->setBorderImage(ResFun::GetPngResUrlByName(picture, true, QStringLiteral("svg")), 3, 48, 6, 0);
}
