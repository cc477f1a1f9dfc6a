#pragma once
// What the attendance benchmarks share: the heap they hold and the day shift they calculate.
#include "attendance/AttendanceCalculation.h"

#include <QTime>
#include <malloc.h>

namespace attbench {

inline double heapMiB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// On duty 09:00 to 17:30; sign-in 06:00-09:00, sign-out 17:30-18:00; 10 minutes late and 15
// early tolerated; Saturday and Sunday off.
inline basic rules()
{
    basic b;
    b.Weekend_settings = 96;
    b.Late = 10;
    b.Leave_early = 15;
    b.On_duty_time = QTime(9, 0);
    b.Off_duty_time = QTime(17, 30);
    b.In_effective_start = QTime(6, 0);
    b.In_effective_end = QTime(9, 0);
    b.Out_effective_start = QTime(17, 30);
    b.Out_effective_end = QTime(18, 0);
    return b;
}

}  // namespace attbench
