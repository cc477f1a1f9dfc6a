#include "widgets/buttons/SSToolButton.h"

#include "widgets/buttons/SpriteSheet.h"

#include <QIcon>

SSToolButton::SSToolButton(QWidget *parent, bool hoverSignals)
    : QToolButton(parent), m_hoverSignals(hoverSignals)
{
}

void SSToolButton::setBorderImage(const QString &path, const int &direction, const int &step,
                                  const int &kind, const int &firstSlice)
{
    m_icons.normal = path;
    setSSText(SpriteSheet::slicesOfFile(path, direction, step), kind, firstSlice);
}

void SSToolButton::setSSText(const QString &sliceList, int kind, int firstSlice)
{
    const QString sheet = SpriteSheet::stateRules(SpriteSheet::Family::Tool, m_icons.normal,
                                                  sliceList, kind, firstSlice);
    if (!sheet.isNull())
        setStyleSheet(sheet);
}

void SSToolButton::setImage(const QString &normal, const QString &hover, const QString &pressed,
                            const QString &disabled)
{
    setStyleSheet(SpriteSheet::imageRules(SpriteSheet::Family::Tool, normal, hover, pressed,
                                          disabled, true));
}

void SSToolButton::setStatusIcon(const QString &normal, const QString &hover,
                                 const QString &pressed, const QString &disabled)
{
    m_icons.set(this, normal, hover, pressed, disabled);
}

void SSToolButton::switchStatusIcon()
{
    std::swap(m_icons.normal, m_icons.hover);
}

void SSToolButton::setListButtonHidden(bool hidden, QWidget *list)
{
    StatusIcons::setListButtonHidden(this, hidden, list);
}

void SSToolButton::Init()
{
    m_icons.pressedShown = false;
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
