#pragma once
// The process's resident size, as the memory goals of the benchmarks count it: VmRSS of
// /proc/self/status; 0 when it cannot be read.
#include <QByteArray>
#include <QFile>

namespace bvbench {

inline qint64 residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

inline double residentMiB() { return double(residentKiB()) / 1024.0; }

}  // namespace bvbench
