// Readers of the login reply and the follow-up checks of a login: the factory-password check
// and the P2P-ID conflict check.
#include "devices/DeviceIteminfo.h"

#include <QDateTime>

bool DeviceIteminfo::IsDefaultPwd() const
{
    const DeviceObjectServices &s = DeviceObjectServices::get();
    const auto flag = [&s](int f) { return s.editionFlag && s.editionFlag(f); };
    const QString factory = s.factoryPassword ? s.factoryPassword() : QStringLiteral("53817462");
    if (!factory.isEmpty() && Password == factory && flag(2))
        return true;
    return Password.isEmpty() && (flag(82) || flag(80));
}

bool DeviceIteminfo::isConflict(const QString &p2pId)
{
    const DeviceObjectServices &s = DeviceObjectServices::get();
    const QList<DeviceIteminfo *> all = s.allDevices ? s.allDevices() : QList<DeviceIteminfo *>();
    for (DeviceIteminfo *other : all) {
        if (!other || other == this || other->P2PID != p2pId)
            continue;
        // Another device already has this P2P ID: keep ours and tell the user.
        if (LoginType != 0)
            logout(false);
        if (s.urgentAlarm) {
            const QString text = s.loadString ? s.loadString(176).arg(other->Name) : other->Name;
            s.urgentAlarm({QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), Name,
                           s.loadString ? s.loadString(567) : QString(), text});
        }
        return false;
    }
    m_bHasP2PID = true;
    P2PID = p2pId;
    return true;
}
