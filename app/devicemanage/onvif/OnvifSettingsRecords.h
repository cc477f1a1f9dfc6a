#pragma once
// The records of the ONVIF settings window and their JSON: the query and save requests the
// adapter takes, and the answers it gives, read with non-throwing readers. Pure values, no
// device access, so they are tested alone.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct SysTemDateAndTime
{
    QString TimeZone;
    quint8 DateTimeType = 0;
    quint8 DaylightSavings = 0;
    quint16 SyncTime = 0;
    qint32 Year = 0;
    quint8 Month = 0;
    quint8 Day = 0;
    quint8 Hour = 0;
    quint8 Second = 0;
    quint8 Minute = 0;
    quint8 HostMode = 0;
    QString NTPServer;
};

struct DeviceInfo
{
    QString DeviceName, SoftwareVer, HardwareVer, SerialNumberEX, IpAddr;
    qint32 WebPort = 0;
    QString MacAddr;
};

struct NetworkInfo
{
    QString NetMask, IPAddr;
    qint32 EnableDHCP = 0;
    qint32 NetworkMode = 0;
    QString dns1, GateWay;
    qint32 WebPort = 0;
    qint32 Port = 0;
};

struct InfoShow
{
    QString ChnName;
    qint32 DateMode = 0, TimeMode = 0, ShowDateTimeFlag = 0, ShowChnNameFlag = 0;
    qint32 ChnNamePosX = 0, ChnNamePosY = 0, DateTimePosX = 0, DateTimePosY = 0;
};

struct ServiceSupport
{
    bool FirmwareUpgrade = false;
    bool SupportOSD = false;
};

namespace OnvifSettingsJson {

// Answer buffers: a query's answer must be shorter than 1024 bytes, a service answer than 512.
constexpr int kQueryBuffer = 1024;
constexpr int kServiceBuffer = 512;

// {"type":..,"flag":..}, compact.
QByteArray queryRequest(const QString& type, int flag);
// The save requests; the records' keys at the top level ("EnableDHCP" never sent).
QByteArray saveRequest(const QString& type);
QByteArray saveRequest(const InfoShow& r);
QByteArray saveRequest(const NetworkInfo& r);

// The "data" member of an answer; false when the text is not a JSON object. Missing keys read
// as empty texts and zeros; numbers are cut to the width of their field.
bool parseDeviceInfo(const QByteArray& answer, DeviceInfo& out);
bool parseInfoShow(const QByteArray& answer, InfoShow& out);
bool parseNetworkInfo(const QByteArray& answer, NetworkInfo& out);
bool parseDateTime(const QByteArray& answer, SysTemDateAndTime& out);
bool parseUpgradeUrl(const QByteArray& answer, QString& url, quint64& uploadDelayMs);
// Leaves `out` unchanged when the text does not parse.
bool parseServiceSupport(const QByteArray& answer, ServiceSupport& out);

// The text of an answer buffer: up to the first zero, refused (empty, false) when it fills the
// whole buffer.
bool answerText(const char* buffer, int size, QByteArray& out);

}  // namespace OnvifSettingsJson
