#include "webconfig/WebStatusReports.h"

#include <QString>

#include <cstring>

namespace WebStatusReports {
namespace {

// The record, zero-filled or cut to its size.
QByteArray record(const QByteArray &block, int size)
{
    QByteArray r(size, '\0');
    std::memcpy(r.data(), block.constData(), size_t(qMin(block.size(), size)));
    return r;
}

quint32 u32(const QByteArray &r, int at)
{
    const auto *p = reinterpret_cast<const uchar *>(r.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
qint32 i32(const QByteArray &r, int at) { return qint32(u32(r, at)); }
int u8(const QByteArray &r, int at) { return uchar(r.at(at)); }
int i8(const QByteArray &r, int at) { return qint8(r.at(at)); }

QJsonArray words(const QByteArray &r, int at, int n)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(double(u32(r, at + 4 * i)));
    return a;
}

QJsonArray bytes(const QByteArray &r, int at, int n, int total = 0)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(u8(r, at + i));
    for (int i = n; i < total; ++i)
        a.append(0);
    return a;
}

}  // namespace

QString dateTimeText(const QByteArray &r, int at)
{
    const int year = u8(r, at) | u8(r, at + 1) << 8;
    return QString::asprintf("%04d-%02d-%02d-%02d-%02d-%02d", year, u8(r, at + 2), u8(r, at + 3), u8(r, at + 4),
                             u8(r, at + 5), u8(r, at + 6));
}

QJsonValue channelStatus(const QByteArray &block, bool alarmChannels, int deviceType)
{
    if (alarmChannels) {
        const QByteArray r = record(block, kAlarmRptSize);
        QJsonObject o;
        o[QStringLiteral("Channel")] = double(u32(r, 0));
        o[QStringLiteral("Status")] = i32(r, 4);
        o[QStringLiteral("AlarmTime")] = dateTimeText(r, 8);
        o[QStringLiteral("RecState")] = i8(r, 16);
        o[QStringLiteral("CurRecType")] = i8(r, 17);
        o[QStringLiteral("Schedule")] = i8(r, 18);
        o[QStringLiteral("RecEnable")] = i8(r, 19);
        o[QStringLiteral("ProtocolType")] = double(u32(r, 20));
        o[QStringLiteral("Abilities")] = double(u32(r, 24));
        o[QStringLiteral("IPCDevTypeFlag")] = double(u32(r, 92));
        o[QStringLiteral("InputNum")] = u8(r, 97);
        o[QStringLiteral("OutputNum")] = u8(r, 98);
        o[QStringLiteral("bChnMode")] = u8(r, 552);
        o[QStringLiteral("AbilitiesEx")] = double(u32(r, 560));
        o[QStringLiteral("u8WirelessIpcType")] = u8(r, 564);
        o[QStringLiteral("AbilitiesArr")] = words(r, 568, 8);
        return o;
    }
    if (deviceType != 3)
        return QJsonValue(QJsonValue::Null);
    const QByteArray r = record(block, kDevStatRptSize);
    QJsonObject o;
    o[QStringLiteral("Channel")] = double(u32(r, 0));
    o[QStringLiteral("Status")] = i32(r, 4);
    o[QStringLiteral("AlarmTime")] = dateTimeText(r, 8);
    o[QStringLiteral("ProtocolType")] = double(u32(r, 16));
    o[QStringLiteral("Abilities")] = double(u32(r, 20));
    o[QStringLiteral("IPCDevTypeFlag")] = u8(r, 28);
    return QJsonObject {{QStringLiteral("Data"), o}};
}

QJsonObject allStatus(const QByteArray &block, int deviceType)
{
    const QByteArray r = record(block, kAllStatusSize);
    QJsonObject o;
    o[QStringLiteral("AlarmTime")] = dateTimeText(r, 0);
    static const char *const masks[] = {"RecordEnable", "RecordStatus", "MotionEnable", "MotionStatus",
                                        "IOEnable", "IOStatus", "VLossStatus"};
    for (int i = 0; i < 7; ++i)
        o[QLatin1String(masks[i])] = double(u32(r, 8 + 4 * i));
    o[QStringLiteral("HddStatus")] = bytes(r, 36, 8);
    o[QStringLiteral("RecordAllStatus")] = bytes(r, 300, 32);
    o[QStringLiteral("FtpNewVersFlag")] = u8(r, 332);
    o[QStringLiteral("zeroChSwitch")] = u8(r, 335);
    o[QStringLiteral("AudioStatus")] = double(u32(r, 336));
    o[QStringLiteral("IntelligentChnStatus")] = double(u32(r, 344));
    o[QStringLiteral("IntelligentChnStatusExt")] = words(r, 348, 6);
    o[QStringLiteral("IntelligentStatus")] = double(u32(r, 372));
    o[QStringLiteral("CameraCoverSwitch")] = double(u32(r, 376));
    o[QStringLiteral("CameraCoverState")] = double(u32(r, 380));
    o[QStringLiteral("MotionStatusExt")] = words(r, 384, 8);
    o[QStringLiteral("IOStatusExt")] = words(r, 416, 8);
    QJsonArray recExt;
    for (int k = 0; k < 8; ++k)
        recExt.append(bytes(r, 448 + 32 * k, 32));
    o[QStringLiteral("RecordAllStatusExt")] = recExt;
    o[QStringLiteral("PIRStatusExt")] = words(r, 704, 8);
    o[QStringLiteral("SmokeStatusExt")] = words(r, 736, 8);
    o[QStringLiteral("PageIntelligentChn")] = bytes(r, 768, 128, 256);
    o[QStringLiteral("InputNum")] = bytes(r, 896, 256);
    o[QStringLiteral("OutputNum")] = bytes(r, 1152, 256);
    o[QStringLiteral("PirEnable")] = double(u32(r, 1408));
    o[QStringLiteral("PirStatus")] = double(u32(r, 1412));
    o[QStringLiteral("PlaybackState")] = u8(r, 1960);
    o[QStringLiteral("PageIntelligentChnExt")] = bytes(r, 1993, 128, 256);
    if (deviceType == 6) {
        o[QStringLiteral("OldVer")] = true;
        o[QStringLiteral("NewVer")] = true;
        o[QStringLiteral("DevType")] = true;
        o[QStringLiteral("VersFlag")] = u8(r, 332);
    }
    return o;
}

QJsonObject remoteChannel(const QByteArray &info)
{
    const QByteArray r = record(info, kChnInfoSize);
    QJsonObject o;
    o[QStringLiteral("DevTypeL")] = double(u32(r, 0));
    o[QStringLiteral("DevTypeH")] = double(u32(r, 4));
    const QByteArray name = r.mid(8, 20);
    const int end = name.indexOf('\0');
    o[QStringLiteral("CurChnName")] = QString::fromUtf8(end < 0 ? name : name.left(end));
    static const char *const states[] = {"CurChnState", "RecState", "CurRecType", "MDState", "IOState",
                                         "VLossState", "HddState", "MDSchedule", "AlarmSchedule"};
    for (int i = 0; i < 9; ++i)
        o[QLatin1String(states[i])] = i8(r, 28 + i);
    o[QStringLiteral("ChannelNum")] = u8(r, 37);
    o[QStringLiteral("IPCDevTypeFlag")] = u8(r, 38);
    o[QStringLiteral("ProtocolType")] = double(u32(r, 40));
    o[QStringLiteral("Abilities")] = double(u32(r, 44));
    o[QStringLiteral("chnMode")] = i8(r, 176);
    o[QStringLiteral("u8WirelessIpcType")] = u8(r, 177);
    o[QStringLiteral("AbilitiesEx")] = double(u32(r, 184));
    o[QStringLiteral("AbilitiesArr")] = words(r, 188, 8);
    return o;
}

QJsonArray remoteChannels(const QByteArray &block, int channels)
{
    QJsonArray out;
    const qint64 stride = block.size() >= 4 ? i32(block, 0) : 0;
    // A stride of 0 or below names no item; a larger one than the block still gives the first
    // item as far as the block goes.
    const bool usable = stride > 0;
    for (int i = 0; i < qMax(channels, 0); ++i) {
        QByteArray item(kRemoteItemSize, '\0');
        if (usable) {
            const qint64 at = stride * i;
            if (at < block.size()) {
                const qint64 n = qMin<qint64>(qMin<qint64>(stride, kRemoteItemSize), block.size() - at);
                std::memcpy(item.data(), block.constData() + at, size_t(n));
            }
        }
        out.append(remoteChannel(item.mid(8)));
    }
    return out;
}

}  // namespace WebStatusReports
