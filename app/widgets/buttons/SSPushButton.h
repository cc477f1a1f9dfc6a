#pragma once
// A push button whose whole look comes from a picture strip or separate state pictures,
// with optional status icons exchanged on hover, press and checked state.
#include "widgets/buttons/StatusIcons.h"

#include <QPushButton>

class SSPushButton : public QPushButton
{
public:
    explicit SSPushButton(QWidget *parent = nullptr);

    void setBorderImage(const QString &path, const int &direction, const int &step,
                        const int &kind, const int &firstSlice);
    void setSSText(const QString &sliceList, int kind, int firstSlice);
    void setImage(const QString &normal, const QString &hover, const QString &pressed,
                  const QString &disabled, int noPressRule = 0);
    void setStatusIcon(const QString &normal, const QString &hover, const QString &pressed,
                       const QString &disabled);
    void switchStatusIcon();
    void setListButtonHidden(bool hidden, QWidget *list);
    void Init();

    QString normalPath() const { return m_icons.normal; }
    QString hoverPath() const { return m_icons.hover; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StatusIcons m_icons;
};
