#pragma once
// What SSPushButton and SSToolButton share: the look from a picture strip and the status
// icons exchanged on hover, press and checked state. Button is the Qt button it extends,
// family the style-sheet selector its rules are written for.
#include "widgets/buttons/SpriteSheet.h"
#include "widgets/buttons/StatusIcons.h"

#include <QString>

#include <utility>

class QWidget;

template <typename Button, SpriteSheet::Family family>
class SSButtonBase : public Button
{
public:
    explicit SSButtonBase(QWidget *parent) : Button(parent) {}

    void setBorderImage(const QString &path, const int &direction, const int &step, const int &kind,
                        const int &firstSlice)
    {
        m_icons.normal = path;
        setSSText(SpriteSheet::slicesOfFile(path, direction, step), kind, firstSlice);
    }

    void setSSText(const QString &sliceList, int kind, int firstSlice)
    {
        const QString sheet = SpriteSheet::stateRules(family, m_icons.normal, sliceList, kind, firstSlice);
        if (sheet.isNull())
            return;
        // The application sheet's button border would draw the strip's other states squeezed
        // into it; the theme takes the border away from buttons marked so.
        this->setProperty(SpriteSheet::kSpriteProperty, true);
        this->setStyleSheet(sheet);
    }

    void setStatusIcon(const QString &normal, const QString &hover, const QString &pressed, const QString &disabled)
    {
        m_icons.set(this, normal, hover, pressed, disabled);
    }

    void switchStatusIcon() { std::swap(m_icons.normal, m_icons.hover); }
    void setListButtonHidden(bool hidden, QWidget *list) { StatusIcons::setListButtonHidden(this, hidden, list); }
    void Init() { m_icons.pressedShown = false; }

    QString normalPath() const { return m_icons.normal; }
    QString hoverPath() const { return m_icons.hover; }

protected:
    StatusIcons m_icons;
};
