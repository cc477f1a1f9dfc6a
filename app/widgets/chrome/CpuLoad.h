#pragma once
// The host CPU load from two samples of the kernel's tick counters (/proc/stat).
#include <QByteArray>
#include <QtGlobal>

struct CpuTicks
{
    quint64 user = 0;
    quint64 system = 0;
    quint64 idle = 0;
    quint64 nice = 0;
};

namespace CpuLoad {

// The "cpu" line of /proc/stat: irq and softirq count as system time, iowait as idle.
// False when the text holds no well-formed "cpu" line.
bool parseProcStat(const QByteArray &text, CpuTicks *ticks);
bool readProcStat(CpuTicks *ticks);

// A share in percent with two decimals, truncated.
double percent(quint64 part, quint64 total);

// The whole-percent load between two samples; false when nothing elapsed or the result is
// above 100 (a counter wrapped): the gauge then keeps its value.
bool load(const CpuTicks &previous, const CpuTicks &current, int *loadPercent);

}  // namespace CpuLoad
