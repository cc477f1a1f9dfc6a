// Device status request, disk status alarms and disk notices, login refusals, face-group changes and the
// face-parameter session.
#include "base/DeviceJson.h"
#include "devices/DeviceIteminfo.h"

#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceObjectPorts.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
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

// An urgent row of the alarm window with its log entry (and sound); nothing in single-device
// login mode or without an alarm window.
static void diskNotice(DeviceIteminfo *device, const QString &time, const QString &text)
{
    if (DevicePorts::singleDeviceLogin())
        return;
    DeviceObjectServices::alarms().addHddAlarm(device, time, text);
}

static QString diskText(const QString &source, int textId)
{
    return QStringLiteral("HddSN: ") + source + QLatin1Char(' ') + LoadStringFromID(textId);
}

void DeviceIteminfo::addHddAlarm(QJsonObject Data)
{
    diskNotice(this, Data.value(QLatin1String("AlarmTime")).toString(),
               diskText(Data.value(QLatin1String("HddSN")).toString(),
                        hddTextId(Data.value(QLatin1String("HddStatus")).toInt())));
}

void DeviceIteminfo::hddAlarmNotice(int state)
{
    // 0 and 1: the disks are fine.
    if (state < 2)
        return;
    diskNotice(this, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
               diskText(Name, hddTextId(state)));
}

void DeviceIteminfo::hddAlarmDeviceNotice()
{
    // The alarm centre knows a disk alarm by code 213; a code 3 would find no alarm kind there
    // and the alarm would be dropped.
    DeviceObjectServices::alarms().distributeAlarm(this, 213, 0, 1, toDateTime(QDateTime::currentDateTime()));
}

void DeviceIteminfo::HttpAlarmInfo(const QByteArray &json)
{
    QJsonParseError err{};
    const QJsonObject o = DeviceJson::parse(json, &err).object();
    if (err.error != QJsonParseError::NoError
        || o.value(QLatin1String("error_code")).toString() != QLatin1String("disk_changed"))
        return;
    const QString type = o.value(QLatin1String("type")).toString();
    const int textId = type == QLatin1String("offline")   ? 1778
                       : type == QLatin1String("changed") ? 1779
                       : type == QLatin1String("cancel")  ? 1780
                                                          : 0;
    diskNotice(this, QDateTime::currentDateTime().toString(Qt::TextDate), textId ? LoadStringFromID(textId) : QString());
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
    DeviceObjectServices::faces().getFaceGroupInfo(this, QStringLiteral("FDGroup_getInitGroupConfig_VMS"), 122);
}

bool DeviceIteminfo::sendFaceParam(const char *text, int length)
{
    if (!m_conn || !m_pFaceParam)
        return false;
    return DeviceObjectServices::shell().sendHumanFaceParam(this, text, length) == 0;
}
