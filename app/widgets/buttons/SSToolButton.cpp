#include "widgets/buttons/SSToolButton.h"

SSToolButton::SSToolButton(QWidget *parent, bool hoverSignals) : SSButtonBase(parent), m_hoverSignals(hoverSignals)
{
}

void SSToolButton::setImage(const QString &normal, const QString &hover, const QString &pressed,
                            const QString &disabled)
{
    setStyleSheet(SpriteSheet::imageRules(SpriteSheet::Family::Tool, normal, hover, pressed,
                                          disabled, true));
}

bool SSToolButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        const StatusIcons::Outcome o = m_icons.handle(this, event, false, true);
        if (m_hoverSignals && o == StatusIcons::Outcome::Entered)
            emit MouseEnter();
        else if (m_hoverSignals && o == StatusIcons::Outcome::Left)
            emit MouseLeave();
    }
    return QToolButton::eventFilter(watched, event);
}
