#include "tree/BvEquipment.h"

qint32 BvEquipment::Sortline = 0;

QString BvEquipment::getDeviceType() const
{
    if (m_devTypeWord == 0)
        return QStringLiteral("Unknown");
    switch ((m_devTypeWord >> 40) & 0xF) {
    case 3: return QStringLiteral("NVR");
    case 4: return QStringLiteral("IPC");
    case 7: return QStringLiteral("SWITCH");
    default: return QStringLiteral("DVR");
    }
}

bool BvEquipment::IpSort(const QString &a, const QString &b, bool ascending, int depth)
{
    const int x = a.section(QLatin1Char('.'), depth, depth).toInt();
    const int y = b.section(QLatin1Char('.'), depth, depth).toInt();
    if (x == y)
        return depth <= 2 ? IpSort(a, b, ascending, depth + 1) : false;
    return ascending ? x < y : x > y;
}

bool BvEquipment::AscendingtoData(BvEquipment *a, BvEquipment *b)
{
    switch (Sortline) {
    case 1: return QString::compare(a->getDeviceType(), b->getDeviceType(), Qt::CaseSensitive) < 0;
    case 2: return IpSort(a->m_ip, b->m_ip, true, 0);
    default: return QString::compare(a->m_devName, b->m_devName, Qt::CaseSensitive) < 0;
    }
}

bool BvEquipment::DescendingtoData(BvEquipment *a, BvEquipment *b)
{
    switch (Sortline) {
    case 1: return QString::compare(a->getDeviceType(), b->getDeviceType(), Qt::CaseSensitive) > 0;
    case 2: return IpSort(a->m_ip, b->m_ip, false, 0);
    default: return QString::compare(a->m_devName, b->m_devName, Qt::CaseSensitive) > 0;
    }
}
