#pragma once
// A push button whose whole look comes from a picture strip or separate state pictures,
// with optional status icons exchanged on hover, press and checked state.
#include "widgets/buttons/SSButtonBase.h"

#include <QPushButton>

class SSPushButton : public SSButtonBase<QPushButton, SpriteSheet::Family::Push>
{
public:
    explicit SSPushButton(QWidget *parent = nullptr);

    void setImage(const QString &normal, const QString &hover, const QString &pressed,
                  const QString &disabled, int noPressRule = 0);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
