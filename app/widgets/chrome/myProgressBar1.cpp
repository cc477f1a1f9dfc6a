/*
 * Paints a bar in three layers: the edition's track colour, a yellow fill and black tick lines.
 * setRange and setValue only store numbers and ask for a repaint; paintEvent works out the fill
 * and the ticks from them and the current width.
 */
#include "widgets/chrome/myProgressBar1.h"

#include "widgets/KitEnvironment.h"

#include <QLinearGradient>
#include <QPainter>

myProgressBar1::myProgressBar1(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("myProgressBar1"));
}

void myProgressBar1::setRange(double minimum, double maximum)
{
    m_min = minimum;
    m_max = maximum;
    update();
}

void myProgressBar1::setValue(double value)
{
    m_value = value;
    update();
}

void myProgressBar1::initVariables()
{
    m_min = 0;
    m_max = 100;
    m_value = 0;
}

QColor myProgressBar1::trackColour()
{
    if (KitEnvironment::isEdition(79))
        return QColor(190, 42, 66);
    if (KitEnvironment::isEdition(67) || KitEnvironment::isEdition(89))
        return QColor(141, 217, 175);
    if (KitEnvironment::isEdition(81))
        return QColor(65, 67, 69);
    if (KitEnvironment::isEdition(88))
        return QColor(135, 135, 135);
    return QColor(80, 183, 250);
}

void myProgressBar1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.fillRect(QRect(0, 0, width(), height()), trackColour());

    const double span = m_max - m_min;
    // An empty or reversed range draws no fill, which also avoids a division by zero. With the
    // range 0 to 100 and a width of 70, the value 50 fills 70 / 100 * 50 = 35 pixels.
    if (span > 0) {
        QLinearGradient g(0, 0, width(), 0);
        const QColor yellow(255, 210, 55);
        g.setColorAt(0, yellow);
        g.setColorAt(0.5, yellow);
        g.setColorAt(1, yellow);
        p.fillRect(QRectF(0, 0, width() / span * m_value, height()), g);
    }

    QPen pen(Qt::black);
    pen.setCosmetic(true);
    p.setPen(pen);
    // The minimum of 1 keeps the loop below moving when the width is under 10. A width of 75 gives
    // a step of 7 and eleven lines, the last at 77, past the edge.
    const int step = qMax(1, width() / 10);
    for (int x = step;; x += step) {
        p.drawLine(x, 0, x, height());
        if (x >= width())
            break;
    }
}
