#pragma once
// The port of one of the simulator's extra listeners ("http", "https"), from its start lines.
#include "DevSim.h"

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

}  // namespace bvtest
