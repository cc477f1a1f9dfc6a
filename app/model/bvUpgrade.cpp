#include "model/bvUpgrade.h"

#include <QJsonValue>

int bvUpgrade::analysisData(const QJsonObject &info)
{
    if (info.value(QStringLiteral("msgType")).toString() != QLatin1String("getFtpUpgradeInfo"))
        return -1;
    const QJsonValue data = info.value(QStringLiteral("data"));
    if (!data.isObject())
        return -1;
    // A device that leaves the count out, or sends it as text, has not named a newer file.
    const QJsonValue file = data.toObject().value(QStringLiteral("NewFtpUpgradeFile"));
    if (!file.isDouble())
        return -1;
    return file.toInt(-1);
}
