// Device status request, disk status alarms, login refusals, face-group changes and the
// face-parameter session.
#include "devices/DeviceIteminfo.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceObjectPorts.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr int kStatusQueryDelayMs = 3000;

int hddTextId(int state)
{
    switch (state) {
    case 0: return 412;
    case 1: return 78;
    case 2: return 103;
    case 3: return 412;
    case 4: return 98;
    case 5: return 26;
    default: return 78;
    }
}

}  // namespace

void DeviceIteminfo::queryDevStatusReq()
{
    if (!m_pStatusTimer) {
        m_pStatusTimer = new QTimer(this);
        m_pStatusTimer->setSingleShot(true);
        m_pStatusTimer->setInterval(kStatusQueryDelayMs);
        connect(m_pStatusTimer, &QTimer::timeout, this, [this] { DevicePorts::postSimple(this, 0, 610); });
    }
    if (!m_pStatusTimer->isActive())
        m_pStatusTimer->start();
}

void DeviceIteminfo::addHddAlarm(QJsonObject Data)
{
    const QString text = QStringLiteral("HddSN: ") + Data.value(QLatin1String("HddSN")).toString() +
                         QLatin1Char(' ') + LoadStringFromID(hddTextId(Data.value(QLatin1String("HddStatus")).toInt()));
    if (DevicePorts::singleDeviceLogin())
        return;
    const DeviceObjectPorts &p = DeviceObjectPorts::get();
    if (p.addHddAlarm)
        p.addHddAlarm(this, Data.value(QLatin1String("AlarmTime")).toString(), text);
}

void DeviceIteminfo::updateDevLoginStatus(QJsonObject obj)
{
    const int limit = obj.value(QLatin1String("loginlimitcount")).toInt();
    const int seconds = obj.value(QLatin1String("times")).toInt();
    if (seconds < 1)
        return;
    m_strLoginLimitCount = QString::number(limit);
    m_strLockTimes = QString::number(seconds);
    startDevLockTimedown();
    QCoreApplication::postEvent(this, new QDevDataEvent(1000, "{\n\t\"status\" : \"forbidden ip\"\n}", nullptr));
}

void DeviceIteminfo::updateGroupParamReq(QJsonObject obj)
{
    if (obj.value(QLatin1String("pageType")).toInt() != 73)
        return;
    const DeviceObjectServices &s = DeviceObjectServices::get();
    if (s.getFaceGroupInfo)
        s.getFaceGroupInfo(this, QStringLiteral("FDGroup_getInitGroupConfig_VMS"), 122);
}

bool DeviceIteminfo::sendFaceParam(const char *text, int length)
{
    if (!m_conn || !m_pFaceParam)
        return false;
    const DeviceObjectPorts &p = DeviceObjectPorts::get();
    return p.sendHumanFaceParam && p.sendHumanFaceParam(this, text, length) == 0;
}
