#pragma once
// The arithmetic of the attendance time line: twelve divisions from a window start, six zoom
// steps from 2 h down to 5 min a division, paging by one division, and the mapping between a
// time of day and a pixel offset. No widgets, so it is tested as tables.
#include <QTime>

#include <cmath>

struct AttendanceTimeScale
{
    static constexpr int kDivisions = 12;
    static constexpr int kLabelWidth = 70;
    static constexpr int kMaxZoom = 5;

    int zoomIndex = 0;
    int minutesPerDivision = 120;
    int divisionsPerDay = 0;  // 0 until the first zoom change
    int divisionWidth = 0;    // 0 until the first resize
    QTime windowStart = QTime(0, 0, 0);
    int firstDivision = 0;
    int lastDivision = 0;

    static int minutesForZoom(int zoom);

    // Offset from the scale's left end of a time of day (may lie outside 0..12 divisions).
    int posOf(int h, int m, int s) const { return posOfSeconds(h * 3600 + m * 60 + s); }
    // The same for seconds since midnight (beyond 86400 for the next day).
    int posOfSeconds(int secs) const { return posOfOffset(secs - startSeconds()); }
    // The same for seconds after the window start (what a loop over many times computes once).
    int posOfOffset(int d) const
    {
        const int D = minutesPerDivision * 60;
        if (D <= 0)
            return 0;
        const double frac = double(d % D) / double(D);
        return int(std::trunc(frac * divisionWidth + double(d / D) * divisionWidth + 0.5));
    }
    int posOf(const QTime &t) const { return posOf(t.hour(), t.minute(), t.second()); }
    // The time at widget x, added to t; false (t untouched) outside the scale.
    bool timeAt(int x, QTime &t) const;
    int startSeconds() const { return windowStart.hour() * 3600 + windowStart.minute() * 60; }
    int scaleWidth() const { return kDivisions * divisionWidth; }

    void applyZoom();
    // Each returns whether it changed the scale.
    bool zoomOut();
    bool zoomIn();
    bool pageEarlier();
    bool pageLater();
};
