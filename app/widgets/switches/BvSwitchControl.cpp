/*
 * Keeps one checked state and paints the picture that belongs to it, looked up by its path at each
 * paint.
 */
#include "widgets/switches/BvSwitchControl.h"

#include <QPainter>
#include <QPixmap>

BvSwitchControl::BvSwitchControl(QWidget *parent) : QWidget(parent)
{
    setFixedSize(50, 25);
}

void BvSwitchControl::setImage(const QString &off, const QString &on)
{
    m_offPath = off;
    m_onPath = on;
    update();
}

void BvSwitchControl::setChecked(bool checked, bool emitSignal)
{
    // An unchanged state ends here without a signal, so a checkedChanged() slot may hand the same
    // value back without looping.
    if (checked == m_checked)
        return;
    m_checked = checked;
    if (emitSignal)
        emit checkedChanged(m_checked);
    update();
}

void BvSwitchControl::mousePressEvent(QMouseEvent *)
{
    m_checked = !m_checked;
    update();
    emit checkedChanged(m_checked);
}

void BvSwitchControl::paintEvent(QPaintEvent *)
{
    const QPixmap picture(m_checked ? m_onPath : m_offPath);
    // Nothing is drawn until setImage() has given a path that loads.
    if (picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // In the width of 50, a 40-pixel picture starts at 24 - 20 = 4.
    const int x = (width() - 1) / 2 - picture.width() / 2;
    const int y = (height() - 1) / 2 - picture.height() / 2;
    p.drawPixmap(x, y, picture);
}
