/*
 * Turns a card by animating one angle. start runs the property animation, which writes each step
 * through setTranformY; that asks for a repaint, and paintEvent picks the side for the angle and
 * renders it under the rotation. The two sides sit in one map by name, and a missing side paints
 * nothing.
 */
#include "attendancerules/bvTransformWidget.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QTransform>

bvTransformWidget::bvTransformWidget(QWidget *parent) : QWidget(parent)
{
    setFixedSize(350, 510);
    // The name has to match the Q_PROPERTY exactly, since the animation finds the setter by this
    // string.
    m_animation = new QPropertyAnimation(this, "tranformY", this);
    m_animation->setDuration(kTurnMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(360.0);
    m_animation->setEasingCurve(QEasingCurve::InCurve);
    // Each finished turn flips the direction: the first start runs from 0 to 360, the next from
    // 360 back to 0.
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        m_animation->setDirection(m_animation->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                          : QAbstractAnimation::Forward);
    });
}

void bvTransformWidget::setFront(QWidget *w)
{
    if (w)
        m_sides.insert(QStringLiteral("front"), w);
}

void bvTransformWidget::setBack(QWidget *w)
{
    if (w)
        m_sides.insert(QStringLiteral("back"), w);
}

bool bvTransformWidget::showsBack(double angle) { return (angle > 90 && angle < 180) || (angle > 270 && angle < 360); }

void bvTransformWidget::start()
{
    if (m_animation->state() != QAbstractAnimation::Running)
        m_animation->start(QAbstractAnimation::KeepWhenStopped);
}

void bvTransformWidget::setTranformY(double angle)
{
    if (angle != m_angle) {
        m_angle = angle;
        emit tranformYChanged();
    }
    update();
}

void bvTransformWidget::paintEvent(QPaintEvent *event)
{
    if (QWidget *side = currentSide()) {
        QPainter p(this);
        p.setWindow(QRect(0, 0, 350, 510));
        const int w = side->width();
        QTransform t;
        t.translate(w / 2, 0);
        t.rotate(m_angle, Qt::YAxis);
        t.translate(-(w - w / 2), 0);
        p.setTransform(t);
        side->render(&p, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    QWidget::paintEvent(event);
}
