#pragma once
// A tool button whose whole look comes from a picture strip or separate state pictures,
// with optional status icons; it can report the pointer entering and leaving.
#include "widgets/buttons/SSButtonBase.h"

#include <QToolButton>

class SSToolButton : public SSButtonBase<QToolButton, SpriteSheet::Family::Tool>
{
    Q_OBJECT
public:
    explicit SSToolButton(QWidget *parent = nullptr, bool hoverSignals = false);

    void setImage(const QString &normal, const QString &hover, const QString &pressed,
                  const QString &disabled);

signals:
    void MouseEnter();
    void MouseLeave();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_hoverSignals = false;
};
