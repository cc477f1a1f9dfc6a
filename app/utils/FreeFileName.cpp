#include "FreeFileName.h"

#include <QFileInfo>

QString bvFreeFileName(const QString &name)
{
    if (name.isEmpty() || !QFileInfo::exists(name))
        return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name, ext = dot > 0 ? name.mid(dot) : QString();
    for (int i = 1; i < 1000; ++i) {
        const QString n = QStringLiteral("%1_%2%3").arg(stem).arg(i).arg(ext);
        if (!QFileInfo::exists(n))
            return n;
    }
    return QString();
}
