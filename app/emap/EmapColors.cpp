/*
 * Turns a colour index into its icon or name, and a name back into its index, through one table
 * whose order is the numbering; an index outside 0 to 6 gives a null icon or string.
 */
#include "emap/EmapColors.h"

#include "base/ResFun.h"

namespace {
const char *const kNames[EmapColors::kCount] = {"red", "green", "gray", "black", "yellow", "blue", "white"};
}

namespace EmapColors {

QIcon icon(int index)
{
    if (index < 0 || index >= kCount)
        return QIcon();
    return QIcon(ResFun::GetPngResUrlByName(QStringLiteral("emap/%1-color").arg(QLatin1String(kNames[index])), true));
}

QString name(int index)
{
    return index >= 0 && index < kCount ? QLatin1String(kNames[index]) : QString();
}

int indexOf(const QString &colour)
{
    const QString lower = colour.toLower();
    for (int i = 0; i < kCount; ++i)
        if (lower == QLatin1String(kNames[i]))
            return i;
    return -1;
}

}  // namespace EmapColors
