#include "attendancepage/AttendanceTimeScale.h"

#include <cmath>

int AttendanceTimeScale::minutesForZoom(int zoom)
{
    static const int kMinutes[kMaxZoom + 1] = {120, 60, 30, 15, 10, 5};
    return zoom >= 0 && zoom <= kMaxZoom ? kMinutes[zoom] : -1;
}

bool AttendanceTimeScale::timeAt(int x, QTime &t) const
{
    if (divisionWidth <= 0 || x < kLabelWidth || x > kLabelWidth - 1 + kDivisions * divisionWidth)
        return false;
    const qint64 secs = qint64(720) * (x - kLabelWidth) * minutesPerDivision / (qint64(kDivisions) * divisionWidth);
    t = t.addSecs(startSeconds() + int(secs));
    return true;
}

void AttendanceTimeScale::applyZoom()
{
    const int minutes = minutesForZoom(zoomIndex);
    if (minutes > 0) {
        minutesPerDivision = minutes;
        divisionsPerDay = 1440 / minutes;
    }
    const int m = windowStart.hour() * 60 + windowStart.minute();
    const int M = minutesPerDivision;
    if (m + kDivisions * M <= 1440) {
        firstDivision = m / M;
        lastDivision = firstDivision + kDivisions;
        windowStart = QTime(m / 60, (m % 60) - (m % 60) % M, 0);
    } else {
        lastDivision = divisionsPerDay;
        firstDivision = divisionsPerDay - kDivisions;
        const int start = 1440 - kDivisions * M;
        windowStart = QTime(start / 60, start % 60, 0);
    }
}

bool AttendanceTimeScale::zoomOut()
{
    if (zoomIndex >= kMaxZoom)
        return false;
    ++zoomIndex;
    applyZoom();
    return true;
}

bool AttendanceTimeScale::zoomIn()
{
    if (zoomIndex <= 0)
        return false;
    --zoomIndex;
    applyZoom();
    return true;
}

bool AttendanceTimeScale::pageEarlier()
{
    if (firstDivision <= 0)
        return false;
    const QTime t = windowStart.addSecs(-minutesPerDivision * 60);
    windowStart = QTime(t.hour(), t.minute(), 0);
    --firstDivision;
    --lastDivision;
    return true;
}

bool AttendanceTimeScale::pageLater()
{
    if (lastDivision >= divisionsPerDay)
        return false;
    const QTime t = windowStart.addSecs(minutesPerDivision * 60);
    windowStart = QTime(t.hour(), t.minute(), 0);
    ++firstDivision;
    ++lastDivision;
    return true;
}
