#pragma once
// What the attendance benchmarks share: the heap they hold and the day shift they calculate.
#include "../../tests/attendance/AttendanceFixtures.h"
#include "attendance/AttendanceCalculation.h"

#include <malloc.h>

namespace attbench {

inline double heapMiB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The day shift the attendance tests are written against.
inline basic rules() { return attfix::dayShift(); }

}  // namespace attbench
