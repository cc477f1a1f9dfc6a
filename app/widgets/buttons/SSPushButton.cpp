#include "widgets/buttons/SSPushButton.h"

#include "widgets/buttons/SpriteSheet.h"

#include <QIcon>

SSPushButton::SSPushButton(QWidget *parent) : QPushButton(parent) {}

void SSPushButton::setBorderImage(const QString &path, const int &direction, const int &step,
                                  const int &kind, const int &firstSlice)
{
    m_icons.normal = path;
    setSSText(SpriteSheet::slicesOfFile(path, direction, step), kind, firstSlice);
}

void SSPushButton::setSSText(const QString &sliceList, int kind, int firstSlice)
{
    const QString sheet = SpriteSheet::stateRules(SpriteSheet::Family::Push, m_icons.normal,
                                                  sliceList, kind, firstSlice);
    if (!sheet.isNull())
        setStyleSheet(sheet);
}

void SSPushButton::setImage(const QString &normal, const QString &hover, const QString &pressed,
                            const QString &disabled, int noPressRule)
{
    setStyleSheet(SpriteSheet::imageRules(SpriteSheet::Family::Push, normal, hover, pressed,
                                          disabled, noPressRule == 0));
}

void SSPushButton::setStatusIcon(const QString &normal, const QString &hover,
                                 const QString &pressed, const QString &disabled)
{
    m_icons.set(this, normal, hover, pressed, disabled);
}

void SSPushButton::switchStatusIcon()
{
    std::swap(m_icons.normal, m_icons.hover);
}

void SSPushButton::setListButtonHidden(bool hidden, QWidget *list)
{
    StatusIcons::setListButtonHidden(this, hidden, list);
}

void SSPushButton::Init()
{
    m_icons.pressedShown = false;
}

bool SSPushButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this)
        m_icons.handle(this, event, true, false);
    return QPushButton::eventFilter(watched, event);
}
