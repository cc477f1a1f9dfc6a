#include "attendancepage/BvAttendanceTimeLine.h"

#include "attendance/AttendanceServices.h"
#include "attendance/BvAttendanceTableModel.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

BvAttendanceTimeLine::BvAttendanceTimeLine(QWidget *parent) : QFrame(parent), frame(parent)
{
    qRegisterMetaType<BvAttendanceObj::HumanType>();
}

void BvAttendanceTimeLine::updateData(long long id, QList<QDate> newDates, QTime onDuty, QTime offDuty)
{
    dates.clear();
    captures.clear();
    personId = id;
    BvAttendanceTableModel *m = model ? model : AttendanceServices::attendModel();
    BvAttendanceObj *rec = m ? m->getAttendanceForId(id) : nullptr;
    if (!rec)
        return;
    dates = newDates;
    onDutyTime = onDuty;
    offDutyTime = offDuty;
    captures = rec->captures;
    update();
}

void BvAttendanceTimeLine::setDutyTime(QTime onDuty, QTime offDuty)
{
    onDutyTime = onDuty;
    offDutyTime = offDuty;
}

int BvAttendanceTimeLine::getRank(const QDate &d) const
{
    const int i = dates.indexOf(d);
    return i < 0 ? dates.size() : i;
}

void BvAttendanceTimeLine::changed()
{
    update();
    if (frame)
        frame->update();
}

void BvAttendanceTimeLine::btnZoomOut()
{
    if (scale.zoomOut())
        changed();
}

void BvAttendanceTimeLine::btnZoomIn()
{
    if (scale.zoomIn())
        changed();
}

void BvAttendanceTimeLine::btnNext()
{
    if (scale.pageEarlier())
        changed();
}

void BvAttendanceTimeLine::btnForward()
{
    if (scale.pageLater())
        changed();
}

void BvAttendanceTimeLine::mousePressEvent(QMouseEvent *e)
{
    const int y = int(std::floor(e->localPos().y() + 0.5));
    const int r = rowHeight > 0 ? y / rowHeight : 0;
    if (r * rowHeight - 6 < y && y < r * rowHeight + 12 && r >= 0 && r < dates.size()) {
        rowSelected = true;
        selectedDate = dates.at(r);
    } else {
        rowSelected = false;
    }
    update();
}

void BvAttendanceTimeLine::mouseReleaseEvent(QMouseEvent *e)
{
    if (!rowSelected)
        return;
    QTime t(0, 0, 0, 0);
    GetCurTimeByPos(int(std::floor(e->localPos().x() + 0.5)), t);
    // values() lists a date's newest capture first; scan from the oldest.
    const QList<BvAttendanceObj::HumanType> day = captures.values(selectedDate);
    for (int i = day.size() - 1; i >= 0; --i) {
        if (day.at(i).endTime > t) {
            BvAttendanceObj::HumanType c = day.at(i);
            c.startTime = t;
            emit readyPlay(c);
            return;
        }
    }
}

void BvAttendanceTimeLine::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    scale.divisionWidth = (width() - 150) / AttendanceTimeScale::kDivisions;
    rows = dates.isEmpty() ? 7 : dates.size();
    rowHeight = qMax(25, (height() - scaleBand) / rows);
}

void BvAttendanceTimeLine::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    if (!dates.isEmpty())
        rows = dates.size();
    rowHeight = qMax(25, (height() - scaleBand) / qMax(1, rows));
    const int scaleW = scale.scaleWidth();

    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    for (int r = 0; r < dates.size(); ++r) {
        const bool sel = rowSelected && dates.at(r) == selectedDate;
        p.setPen(sel ? QColor(Qt::red) : QColor(0, 43, 54));
        p.drawText(QRect(0, r * rowHeight, labelWidth, rowHeight), Qt::AlignRight | Qt::AlignTop,
                   dates.at(r).toString(QStringLiteral("MM.dd")));
        p.setPen(QPen(QColor(199, 214, 222), 1));
        p.drawLine(labelWidth, r * rowHeight + markHalfHeight, labelWidth + scaleW, r * rowHeight + markHalfHeight);
    }

    p.setPen(QPen(Qt::black, 2));
    auto dutyLine = [&](const QTime &t) {
        if (!t.isValid())
            return -1;
        const int pos = scale.posOf(t);
        if (pos < 0 || pos > scaleW)
            return -1;
        p.drawLine(labelWidth + pos, 0, labelWidth + pos, height() - 1);
        return labelWidth + pos;
    };
    onDutyX = dutyLine(onDutyTime);
    offDutyX = dutyLine(offDutyTime);
    p.drawLine(labelWidth, 0, labelWidth, height());

    p.setPen(Qt::NoPen);
    for (const QDate &d : captures.uniqueKeys()) {
        const QList<BvAttendanceObj::HumanType> day = captures.values(d);
        for (const BvAttendanceObj::HumanType &c : day) {
            if (c.startTime.isNull() || c.endTime.isNull())
                return;  // a person without captures holds only a placeholder
            QTime end = c.endTime;
            if (c.startTime.hour() == c.endTime.hour() && c.startTime.minute() == c.endTime.minute()
                && c.startTime.second() - c.endTime.second() <= 14)
                end = c.startTime.addSecs(30);
            int right;
            QColor colour;
            if (c.endDateTime.date().dayOfYear() > c.startDateTime.date().dayOfYear()) {
                colour = Qt::green;
                right = labelWidth + scale.posOf(c.startTime.hour() + 24, c.startTime.minute(), c.startTime.second());
            } else {
                colour = (c.startTime < onDutyTime || c.endTime > offDutyTime) ? QColor(Qt::green) : QColor(Qt::red);
                right = labelWidth + scale.posOf(end);
            }
            const int left = labelWidth + scale.posOf(c.startTime);
            const int top = getRank(d) * rowHeight;
            p.fillRect(QRect(QPoint(left, top), QPoint(right, top + 2 * markHalfHeight)), colour);
        }
    }
}
