#include "widgets/buttons/SSRadioButton.h"

#include "widgets/buttons/SpriteSheet.h"

SSRadioButton::SSRadioButton(QWidget *parent) : QRadioButton(parent) {}

void SSRadioButton::setBorderImage(const QString &path, const int &direction, const int &step,
                                   const int &kind, const int &indicatorSize,
                                   const int &firstSlice)
{
    m_path = path;
    m_sizeRule = indicatorSize != 0 ? SpriteSheet::radioIndicatorSizeRule(indicatorSize) : QString();
    setSSText(SpriteSheet::slicesOfFile(path, direction, step), kind, firstSlice);
    m_sizeRule.clear();
}

void SSRadioButton::setSSText(const QString &sliceList, int kind, int firstSlice)
{
    const QString rules = SpriteSheet::stateRules(SpriteSheet::Family::Radio, m_path, sliceList,
                                                  kind, firstSlice);
    if (rules.isNull() && m_sizeRule.isEmpty())
        return;
    setStyleSheet(m_sizeRule + rules);
}

void SSRadioButton::setImage(const QString &unchecked, const QString &hover,
                             const QString &pressed, const QString &disabled, int indicatorSize)
{
    QString sheet = indicatorSize != 0 ? SpriteSheet::radioIndicatorSizeRule(indicatorSize) : QString();
    sheet += SpriteSheet::imageRules(SpriteSheet::Family::Radio, unchecked, hover, pressed,
                                     disabled, true);
    setStyleSheet(sheet);
}
