#include "widgets/buttons/SSPushButton.h"

SSPushButton::SSPushButton(QWidget *parent) : SSButtonBase(parent) {}

void SSPushButton::setImage(const QString &normal, const QString &hover, const QString &pressed,
                            const QString &disabled, int noPressRule)
{
    setStyleSheet(SpriteSheet::imageRules(SpriteSheet::Family::Push, normal, hover, pressed,
                                          disabled, noPressRule == 0));
}

bool SSPushButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this)
        m_icons.handle(this, event, true, false);
    return QPushButton::eventFilter(watched, event);
}
