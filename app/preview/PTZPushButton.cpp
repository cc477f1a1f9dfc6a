/*
 * Turns mouse presses on a round picture into numbered areas and reports them as starts and stops.
 * A press goes through hitArea, which picks the area by distance and angle from the centre; the
 * same number then selects the sprite cell shown and the name sent with posPtzCurise. The pressed
 * area is remembered so that the release stops exactly that movement. The centre's start flag is
 * one static value shared by all discs.
 */
#include "preview/PTZPushButton.h"

#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <cmath>

bool PTZPushButton::s_centreToggle = true;

namespace {
const double kPtzDiscLower = 0.36627252908604757;  // sin(0.375)
const double kPtzDiscUpper = 0.9022675940990952;   // sin(1.125)
const char *const kPtzDiscNames[10] = {"",
                                       "Ptz_Cmd_Up",
                                       "Ptz_Cmd_UpRight",
                                       "Ptz_Cmd_Right",
                                       "Ptz_Cmd_DownRight",
                                       "Ptz_Cmd_CircleCenter",
                                       "Ptz_Cmd_Down",
                                       "Ptz_Cmd_DownLeft",
                                       "Ptz_Cmd_Left",
                                       "Ptz_Cmd_UpLeft"};
}  // namespace

PTZPushButton::PTZPushButton(QWidget *parent)
    : QWidget(parent), m_styleTemplate(QStringLiteral("QWidget{border-image:url(%1) %2;}"))
{
}

void PTZPushButton::setBorderImage(const QString &path, const int &cell)
{
    m_imagePath = path;
    m_slices.clear();
    // Only the picture's size is needed here: the header says it without decoding every pixel.
    QSize size = QImageReader(path).size();
    if (!size.isValid())
        size = QImage(path).size();
    const int w = size.width();
    const int h = size.height();
    if (cell > 0) {
        const int rows = h / cell;
        const int columns = w / cell;
        for (int r = 0; r < rows; ++r) {
            // The four numbers are the top, right, bottom and left cuts that leave one cell,
            // counted row by row. With 144 pixel cells in a 1440 x 144 picture, cell 1 gives 0
            // 1152 0 144.
            for (int c = 0; c < columns; ++c)
                m_slices.append(QStringLiteral("%1 %2 %3 %4")
                                    .arg(cell * r)
                                    .arg(w - cell * (c + 1))
                                    .arg(h - cell * (r + 1))
                                    .arg(cell * c));
        }
    }
    showCell(0);
}

void PTZPushButton::showCell(int cell)
{
    m_shownCell = cell;
    const QString slice = cell >= 0 && cell < m_slices.size() ? m_slices.at(cell) : QString();
    setStyleSheet(m_styleTemplate.arg(m_imagePath, slice));
}

QString PTZPushButton::areaName(int area)
{
    return area >= 1 && area <= 9 ? QString::fromLatin1(kPtzDiscNames[area]) : QString();
}

int PTZPushButton::hitArea(QPointF pos, int w, int h)
{
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const double dx = std::abs(pos.x() - cx);
    const double dy = std::abs(pos.y() - cy);
    const double r2 = dx * dx + dy * dy;
    if (r2 < 400.0)
        return 5;
    // In a 144 x 144 disc the squared distance must lie between 47 * 47 = 2209 and 72 * 72 = 5184,
    // so the gap between centre button and ring hits nothing.
    if (!(r2 > (cx - 25) * (cy - 25) && r2 < double(w) * h / 4.0))
        return 0;
    // The sine of the angle from the horizontal: below about 21.5 degrees is a side arrow, above
    // about 64.5 an up or down arrow, between them a diagonal. A value exactly on a limit matches
    // no area.
    const double s = dy / std::sqrt(r2);
    const bool right = pos.x() > cx;
    const bool left = pos.x() < cx;
    const bool above = pos.y() < cy;
    const bool below = pos.y() > cy;
    const bool middle = s > kPtzDiscLower && s < kPtzDiscUpper;
    if (right && s < kPtzDiscLower)
        return 3;
    if (above && right && middle)
        return 2;
    if (above && s > kPtzDiscUpper)
        return 1;
    if (above && left && middle)
        return 9;
    if (left && s < kPtzDiscLower)
        return 8;
    if (below && left && middle)
        return 7;
    if (below && s > kPtzDiscUpper)
        return 6;
    if (below && right && middle)
        return 4;
    return 0;
}

void PTZPushButton::emitArea(int area, bool start)
{
    emit posPtzCurise(area, start, areaName(area));
    // A direction's start and stop flip the flag twice and cancel out; a centre press sends no
    // stop, so it leaves the flag changed and the next centre press sends the opposite.
    s_centreToggle = !s_centreToggle;
}

void PTZPushButton::discPTZCtrl(QPoint pos, bool press)
{
    if (press) {
        const int area = hitArea(pos, width(), height());
        if (area == 0)
            return;
        m_pressedArea = area;
        showCell(area);
        emitArea(area, area == 5 ? s_centreToggle : true);
        return;
    }
    // A release anywhere ends what the press started: the stop goes to the pressed direction,
    // so a camera never keeps turning after the button came up outside the ring, and no stop
    // is sent for a direction that never started.
    const int pressed = m_pressedArea;
    m_pressedArea = 0;
    if (pressed == 0)
        return;
    showCell(0);
    if (pressed != 5)
        emitArea(pressed, false);
}

void PTZPushButton::mousePressEvent(QMouseEvent *event)
{
    discPTZCtrl(event->pos(), true);
}

void PTZPushButton::mouseReleaseEvent(QMouseEvent *event)
{
    discPTZCtrl(event->pos(), false);
}

void PTZPushButton::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass with its own paintEvent must draw this primitive itself, or the border
    // image set by showCell does not appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
