#include "attendance/AttendanceRecords.h"

bool operator==(const Holiday_data_ &a, const Holiday_data_ &b)
{
    return a.Holiday == b.Holiday && a.Days == b.Days && a.Holiday_type == b.Holiday_type && a.Grade == b.Grade
           && a.Date == b.Date && a.Annual_cycle == b.Annual_cycle;
}

QString schedule::day(int d) const
{
    switch (d) {
    case 1: return Mon;
    case 2: return Tue;
    case 3: return Wed;
    case 4: return Thu;
    case 5: return Fri;
    case 6: return Sat;
    case 7: return Sun;
    default: return QString();
    }
}

void schedule::setDay(int d, const QString &text)
{
    switch (d) {
    case 1: Mon = text; break;
    case 2: Tue = text; break;
    case 3: Wed = text; break;
    case 4: Thu = text; break;
    case 5: Fri = text; break;
    case 6: Sat = text; break;
    case 7: Sun = text; break;
    default: break;
    }
}
