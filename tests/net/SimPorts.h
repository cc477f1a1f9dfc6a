#pragma once
// The port of one of the simulator's extra listeners ("http", "https"), from its start lines.
#include "DevSim.h"

#include <QFile>
#include <QRegularExpression>

namespace bvtest {

inline int simSidePort(DevSim& sim, const char* label)
{
    const QRegularExpression re(QString("^devsim %1 on 127\\.0\\.0\\.1:(\\d+)").arg(label));
    for (const QString& l : sim.lines()) {
        const auto mt = re.match(l);
        if (mt.hasMatch())
            return mt.captured(1).toInt();
    }
    return 0;
}

// Writes a pin file that remembers another certificate for 127.0.0.1:port, as an earlier run
// against a device since replaced (or a simulator since restarted) leaves it.
inline bool writeOtherCertificatePin(const QString& pins, int port)
{
    QFile f(pins);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray line = QString("127.0.0.1:%1 %2\n").arg(port).arg(QString(64, QLatin1Char('c'))).toLatin1();
    return f.write(line) == line.size();
}

}  // namespace bvtest
