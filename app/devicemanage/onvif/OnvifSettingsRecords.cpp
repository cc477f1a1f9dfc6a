#include "devicemanage/onvif/OnvifSettingsRecords.h"

#include "base/DeviceJson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <cstring>

namespace OnvifSettingsJson {
namespace {

QByteArray onvifCompact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The adapter's answers carry the camera's texts: they take the bounded device-JSON gate.
bool onvifDataOf(const QByteArray& answer, QJsonObject& data)
{
    bool ok = false;
    const QJsonDocument doc = DeviceJson::parse(answer, &ok);
    if (!ok || !doc.isObject())
        return false;
    data = doc.object().value(QStringLiteral("data")).toObject();
    return true;
}

QString onvifText(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }

// A number as a 64-bit integer (0 when missing or not a number), then cut by the caller.
qint64 onvifNum(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    const double d = v.isDouble() ? v.toDouble() : 0.0;
    // Beyond what 64 bits hold it is no number of a field (and casting it would be undefined).
    return std::isfinite(d) && d > -9.2e18 && d < 9.2e18 ? qint64(d) : 0;
}

}  // namespace

QByteArray queryRequest(const QString& type, int flag)
{
    QJsonObject o;
    o.insert(QStringLiteral("type"), type);
    o.insert(QStringLiteral("flag"), flag);
    return onvifCompact(o);
}

QByteArray saveRequest(const QString& type)
{
    QJsonObject o;
    o.insert(QStringLiteral("type"), type);
    return onvifCompact(o);
}

QByteArray saveRequest(const InfoShow& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("type"), QStringLiteral("LiveParam"));
    o.insert(QStringLiteral("ChnName"), r.ChnName);
    o.insert(QStringLiteral("DateMode"), r.DateMode);
    o.insert(QStringLiteral("TimeMode"), r.TimeMode);
    o.insert(QStringLiteral("ShowDateTimeFlag"), r.ShowDateTimeFlag);
    o.insert(QStringLiteral("ShowChnNameFlag"), r.ShowChnNameFlag);
    o.insert(QStringLiteral("DateTimePosX"), r.DateTimePosX);
    o.insert(QStringLiteral("DateTimePosY"), r.DateTimePosY);
    o.insert(QStringLiteral("ChnNamePosX"), r.ChnNamePosX);
    o.insert(QStringLiteral("ChnNamePosY"), r.ChnNamePosY);
    return onvifCompact(o);
}

QByteArray saveRequest(const NetworkInfo& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("type"), QStringLiteral("NetworkParam"));
    o.insert(QStringLiteral("NetMask"), r.NetMask);
    o.insert(QStringLiteral("IPAddr"), r.IPAddr);
    o.insert(QStringLiteral("NetworkMode"), r.NetworkMode);
    o.insert(QStringLiteral("dns1"), r.dns1);
    o.insert(QStringLiteral("GateWay"), r.GateWay);
    o.insert(QStringLiteral("WebPort"), r.WebPort);
    o.insert(QStringLiteral("Port"), r.Port);
    return onvifCompact(o);
}

bool parseDeviceInfo(const QByteArray& answer, DeviceInfo& out)
{
    QJsonObject d;
    if (!onvifDataOf(answer, d))
        return false;
    out.DeviceName = onvifText(d, "DeviceName");
    out.SoftwareVer = onvifText(d, "SoftwareVer");
    out.HardwareVer = onvifText(d, "HardwareVer");
    out.SerialNumberEX = onvifText(d, "SerialNumberEX");
    out.IpAddr = onvifText(d, "IpAddr");
    out.WebPort = qint32(onvifNum(d, "WebPort"));
    out.MacAddr = onvifText(d, "MacAddr");
    return true;
}

bool parseInfoShow(const QByteArray& answer, InfoShow& out)
{
    QJsonObject d;
    if (!onvifDataOf(answer, d))
        return false;
    out.ChnName = onvifText(d, "ChnName");
    out.DateMode = qint32(onvifNum(d, "DateMode"));
    out.TimeMode = qint32(onvifNum(d, "TimeMode"));
    out.ShowDateTimeFlag = qint32(onvifNum(d, "ShowDateTimeFlag"));
    out.ShowChnNameFlag = qint32(onvifNum(d, "ShowChnNameFlag"));
    out.DateTimePosX = qint32(onvifNum(d, "DateTimePosX"));
    out.DateTimePosY = qint32(onvifNum(d, "DateTimePosY"));
    out.ChnNamePosX = qint32(onvifNum(d, "ChnNamePosX"));
    out.ChnNamePosY = qint32(onvifNum(d, "ChnNamePosY"));
    return true;
}

bool parseNetworkInfo(const QByteArray& answer, NetworkInfo& out)
{
    QJsonObject d;
    if (!onvifDataOf(answer, d))
        return false;
    out.NetMask = onvifText(d, "NetMask");
    out.IPAddr = onvifText(d, "IPAddr");
    out.EnableDHCP = qint32(onvifNum(d, "EnableDHCP"));
    out.NetworkMode = qint32(onvifNum(d, "NetworkMode"));
    out.dns1 = onvifText(d, "dns1");
    out.GateWay = onvifText(d, "GateWay");
    out.WebPort = qint32(onvifNum(d, "WebPort"));
    out.Port = qint32(onvifNum(d, "Port"));
    return true;
}

bool parseDateTime(const QByteArray& answer, SysTemDateAndTime& out)
{
    QJsonObject d;
    if (!onvifDataOf(answer, d))
        return false;
    out.TimeZone = onvifText(d, "TimeZone");
    out.DateTimeType = quint8(onvifNum(d, "DateTimeType"));
    out.DaylightSavings = quint8(onvifNum(d, "DaylightSavings"));
    out.SyncTime = quint16(onvifNum(d, "SyncTime"));
    out.Year = qint32(onvifNum(d, "Year"));
    out.Month = quint8(onvifNum(d, "Month"));
    out.Day = quint8(onvifNum(d, "Day"));
    out.Hour = quint8(onvifNum(d, "Hour"));
    out.Minute = quint8(onvifNum(d, "Minute"));
    out.Second = quint8(onvifNum(d, "Second"));
    out.HostMode = quint8(onvifNum(d, "HostMode"));
    out.NTPServer = onvifText(d, "NTPServer");
    return true;
}

bool parseUpgradeUrl(const QByteArray& answer, QString& url, quint64& uploadDelayMs)
{
    QJsonObject d;
    if (!onvifDataOf(answer, d))
        return false;
    url = onvifText(d, "url").left(255);
    const qint64 delay = onvifNum(d, "UploadDelay");
    uploadDelayMs = delay > 0 ? quint64(delay) : 0;
    return true;
}

bool parseServiceSupport(const QByteArray& answer, ServiceSupport& out)
{
    bool ok = false;
    const QJsonDocument doc = DeviceJson::parse(answer, &ok);
    if (!ok || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    out.FirmwareUpgrade = o.value(QStringLiteral("FirmwareUpgrade")).toBool(false);
    out.SupportOSD = o.value(QStringLiteral("SupportOSD")).toBool(false);
    return true;
}

bool answerText(const char* buffer, int size, QByteArray& out)
{
    out.clear();
    if (!buffer || size <= 0)
        return false;
    const size_t n = strnlen(buffer, size_t(size));
    if (n >= size_t(size))
        return false;
    out = QByteArray(buffer, int(n));
    return true;
}

}  // namespace OnvifSettingsJson
