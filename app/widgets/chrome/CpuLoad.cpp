/*
 * Turns the kernel's running tick totals into a whole-percent load. readProcStat takes one sample;
 * the caller keeps the sample before it and hands both to load, which works on the differences.
 * The functions keep no state between calls, and those that return a bool write their output only
 * when they return true.
 */
#include "widgets/chrome/CpuLoad.h"

#include <QFile>
#include <QList>

#include <cmath>

namespace CpuLoad {

bool parseProcStat(const QByteArray &text, CpuTicks *ticks)
{
    for (const QByteArray &line : text.split('\n')) {
        // simplified() folds the run of spaces after "cpu" into one, so the numbers start at field
        // 1. The exact match passes over the per-core lines such as "cpu0".
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.isEmpty() || fields.first() != "cpu")
            continue;
        // user nice system idle [iowait irq softirq ...]; at least the first four.
        if (fields.size() < 5)
            return false;
        quint64 v[7] = {0, 0, 0, 0, 0, 0, 0};
        const int n = qMin(fields.size() - 1, 7);
        for (int i = 0; i < n; ++i) {
            bool ok = false;
            v[i] = fields.at(i + 1).toULongLong(&ok);
            if (!ok)
                return false;
        }
        ticks->user = v[0];
        ticks->nice = v[1];
        ticks->system = v[2] + v[5] + v[6];
        ticks->idle = v[3] + v[4];
        return true;
    }
    return false;
}

bool readProcStat(CpuTicks *ticks)
{
    QFile f(QStringLiteral("/proc/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The "cpu" line comes first; a small read is enough.
    return parseProcStat(f.read(4096), ticks);
}

double percent(quint64 part, quint64 total)
{
    if (total == 0)
        return 0.0;
    // For percent(1, 3), whole is 100 / 3 = 33 and the remainder 1 gives 1 * 100 / 3 = 33
    // hundredths, so the result is 33.33.
    const quint64 whole = 100 * part / total;
    const quint64 hundredths = ((100 * part) % total) * 100 / total;
    return static_cast<double>(whole) + static_cast<double>(hundredths) / 100.0;
}

bool load(const CpuTicks &previous, const CpuTicks &current, int *loadPercent)
{
    // A counter that went back (a reset or a wrap) gives no meaningful sample.
    if (current.user + current.nice < previous.user + previous.nice
        || current.system < previous.system || current.idle < previous.idle)
        return false;
    const quint64 busy = (current.user + current.nice) - (previous.user + previous.nice);
    const quint64 sys = current.system - previous.system;
    const quint64 idle = current.idle - previous.idle;
    const quint64 total = busy + sys + idle;
    if (total == 0)
        return false;
    // The 0.5 rounds to the nearest percent: one tick each of busy, sys and idle gives 33.33 +
    // 33.33 + 0.5 = 67.16, so 67.
    const double value = percent(busy, total) + percent(sys, total) + 0.5;
    const quint64 whole = static_cast<quint64>(value);
    if (whole > 100)
        return false;
    *loadPercent = static_cast<int>(whole);
    return true;
}

}  // namespace CpuLoad
