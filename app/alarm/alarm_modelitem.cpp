/*
 * Turns one alarm message of a device into a list entry, and that entry into table cells. The
 * constructor draws an ID and hands over to setAlarmInfo, which takes one of three paths: a JSON
 * report, a disk alarm, or an alarm that needs a known channel. That step settles the texts, the
 * start flag and a log statement, which a caller has to run. Linked snapshots and recordings
 * report later through small setters; these touch no table, so toRowItems must be called again to
 * show the change.
 */
#include "alarm/alarm_modelitem.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/BvAlarmLogWriter.h"
#include "base/DeviceJson.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"

#include <QBrush>
#include <QFileInfo>
#include <QJsonObject>
#include <QStandardItem>

#include <atomic>

namespace {

// Counting from 1 leaves 0, the default of the member id, unused. Being atomic, it gives entries
// built on different threads different IDs.
std::atomic<quint64> s_nextId{1};

struct Texts
{
    int start;
    int end;
    int ipc;  // 0: none
};

// Start, end and IP-camera texts of each kind; kind 3 is always a start with text 102.
bool textsOf(int kind, Texts &t)
{
    switch (kind) {
    case ALARM_MOTION: t = {147, 149, 0}; return true;
    case ALARM_IO: t = {115, 116, 0}; return true;
    case ALARM_VIDEO_LOSS: t = {308, 310, 0}; return true;
    case ALARM_PID: t = {188, 187, 186}; return true;
    case ALARM_LCD: t = {122, 121, 120}; return true;
    case ALARM_SOD: t = {252, 251, 250}; return true;
    case ALARM_PIR: t = {192, 191, 0}; return true;
    case ALARM_VT: t = {1241, 1242, 0}; return true;
    case ALARM_PD: t = {181, 180, 179}; return true;
    case ALARM_FD: t = {85, 84, 83}; return true;
    case ALARM_CC: t = {35, 34, 33}; return true;
    case ALARM_CH_MODE: t = {298, 297, 0}; return true;
    case ALARM_SD: t = {259, 258, 0}; return true;
    case ALARM_PERSON: t = {1903, 1904, 0}; return true;
    case ALARM_OFFLINE: t = {1901, 1902, 0}; return true;
    case ALARM_PVD: t = {1979, 1978, 0}; return true;
    case ALARM_CD: t = {1971, 1970, 0}; return true;
    case ALARM_QD: t = {1973, 1972, 0}; return true;
    case ALARM_LPD: t = {1975, 1974, 0}; return true;
    case ALARM_RSD: t = {1977, 1976, 0}; return true;
    case ALARM_AD: t = {1981, 1980, 0}; return true;
    default: return false;
    }
}

QDateTime toQDateTime(const DateTime &t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

// Shows the bare file name. Backslashes become slashes first, because QFileInfo does not split at
// them outside Windows: D:\rec\a.jpg gives a.jpg on either system.
QStandardItem *fileCell(const QString &path)
{
    auto *item = new QStandardItem(QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName());
    item->setForeground(QBrush(ResFun::linkColour()));
    return item;
}

}  // namespace

alarm_modelitem::alarm_modelitem(DeviceIteminfo *dev, const AlarmCache &cache, quint64 channelId, QObject *parent)
    : QObject(parent), id(s_nextId++)
{
    setAlarmInfo(dev, cache, channelId);
}

// Kind 19 gives ALARM_INTELLIGENT, while 0 and 23 come back unchanged; the entry itself keeps the
// exact kind in type.
int alarm_modelitem::coarseKind(int kind)
{
    switch (kind) {
    case 4: case 5: case 6: case 7: case 10: case 11: case 12: case 14:
    case 18: case 19: case 20: case 21: case 22:
        return ALARM_INTELLIGENT;
    default:
        return kind;
    }
}

QString alarm_modelitem::kindText(int kind)
{
    switch (kind) {
    case 0: return LoadStringFromID(148);
    case 1: return LoadStringFromID(105);
    case 2: return LoadStringFromID(308);
    case 3: return LoadStringFromID(102);
    case 8: return LoadStringFromID(190);
    case 9: return LoadStringFromID(309);
    case 13: return LoadStringFromID(296);
    case 14: return LoadStringFromID(257);
    case 15: return LoadStringFromID(60);
    case 16: return LoadStringFromID(1435);
    case 17: return QString();
    case 23: return QStringLiteral("Attribute Detection Alarm");
    default: return kind >= 0 && kind < 23 ? LoadStringFromID(111) : QString();
    }
}

bvChannelData *alarm_modelitem::getChannel(quint64 channelKey)
{
    const AlarmCentreHooks &h = AlarmCentreHooks::get();
    return h.channelByKey ? h.channelByKey(channelKey) : nullptr;
}

QList<bvChannelData *> alarm_modelitem::getChannel(DeviceIteminfo *dev, quint64 channelNo)
{
    const AlarmCentreHooks &h = AlarmCentreHooks::get();
    if (!dev || !h.channelsOf)
        return {};
    QList<bvChannelData *> out;
    for (bvChannelData *c : h.channelsOf(dev, channelNo))
        if (c && c->m_chNo == channelNo && c->m_deviceID == quint64(dev->ID) && !c->isCustomGroupChannel())
            out.append(c);
    return out;
}

void alarm_modelitem::setAlarmInfo(DeviceIteminfo *dev, const AlarmCache &cache, quint64 channelId)
{
    const bool single = AlarmCentreHooks::singleDeviceLogin();
    devName = dev ? dev->Name : QString();
    type = cache.alarmType;
    // A report returns before a channel is looked up: pChannel stays null and isStart stays 0, so
    // such an entry is neither a start nor tied to a channel.
    if (type == ALARM_JSON_REPORT) {
        bool ok = false;
        const QJsonObject o = DeviceJson::parse(cache.jsonData, &ok).object();
        if (!ok || !o.value(QLatin1String("logInfo")).isObject())
            return;
        const QJsonObject info = o.value(QLatin1String("logInfo")).toObject();
        alarmTime = AlarmCentreHooks::now();
        const int mainType = info.value(QLatin1String("MainType")).toInt();
        const int subType = info.value(QLatin1String("SubType")).toInt();
        const int operation = info.value(QLatin1String("Operation")).toInt();
        const AlarmCentreHooks &h = AlarmCentreHooks::get();
        description = h.operationText ? h.operationText(operation) : QString();
        // The type pair goes before the operation: 0 and 8 give 22 even when the operation is 19,
        // while another pair with operation 19 gives 25. toInt turns a missing field into 0, so a
        // report without MainType counts as main type 0.
        const int sub = mainType == 0 && subType == 8   ? 22
                        : mainType == 0 && subType == 9 ? 23
                        : operation == 19               ? 25
                                                        : 24;
        if (!single)
            BvAlarmLogWriter::addAlarmLog_dev(dev, sub, alarmTime, description);
        return;
    }
    pChannel = getChannel(channelId);
    // A disk alarm belongs to the device and is kept without a channel. Other kinds without one
    // are marked invalid and left half filled, so callers must test valid before listing the
    // entry.
    if (type != ALARM_DISK) {
        if (!pChannel) {
            valid = false;
            return;
        }
        chName = pChannel->itemName();
    }
    alarmTime = toQDateTime(cache.time);
    if (!single && type >= 0 && type <= 23 && type != ALARM_INTELLIGENT && type != ALARM_JSON_REPORT)
        logSql = BvAlarmLogWriter::chAlarm(type, pChannel, alarmTime);
    if (type == ALARM_DISK) {
        description = LoadStringFromID(102);
        isStart = 1;
        return;
    }
    Texts t{};
    if (!textsOf(type, t))
        return;
    // For device type 4 the status is not read: ALARM_PID with status 0 still gives text 186 and a
    // start. On other devices the same message gives text 187 and an end.
    if (t.ipc && dev && dev->DevType == 4) {
        description = LoadStringFromID(t.ipc);
        isStart = 1;
    } else if (cache.status == 1) {
        description = LoadStringFromID(t.start);
        isStart = 1;
    } else if (cache.status == 0) {
        description = LoadStringFromID(t.end);
        isStart = 0;
    }
}

// The cells are new objects on each call and belong to the caller until a model takes them, so
// cells that are not put into a model leak.
QList<QStandardItem *> alarm_modelitem::toRowItems() const
{
    QList<QStandardItem *> cells;
    auto *time = new QStandardItem(alarmTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    time->setData(QVariant::fromValue<quint64>(id), kIdRole);
    cells << time;
    const bool deviceOnly = type == ALARM_DISK || type == ALARM_JSON_REPORT;
    cells << new QStandardItem(deviceOnly ? devName : devName + QLatin1Char(' ') + chName);
    cells << new QStandardItem(kindText(type));
    cells << new QStandardItem(description);
    if (AlarmCentreHooks::singleDeviceLogin())
        return cells;
    // A snapshot on its way, and one skipped for the channel's earlier one, have words of their
    // own: "No snapshot" is an alarm without one linked.
    if (captureDone && !capturePath.isEmpty())
        cells << fileCell(capturePath);
    else
        cells << new QStandardItem(LoadStringFromID(captureDone        ? 1229
                                                    : capturePending ? kCapturePendingText
                                                    : captureSkipped ? kCaptureSkippedText
                                                                     : 152));
    // A file name needs both a link and a path. Otherwise setRecordLost() leads to 1267,
    // setRecordLost(true) to kRecordNoRoomText, and an entry that no recording has reported to
    // shows 153.
    if (recordLinked && !recordPath.isEmpty())
        cells << fileCell(recordPath);
    else
        cells << new QStandardItem(LoadStringFromID(!recordLinked || !recordFlag ? 153
                                                    : recordNoRoom                ? kRecordNoRoomText
                                                                                  : 1267));
    return cells;
}

void alarm_modelitem::setCaptureResult(const QString &path)
{
    captureDone = true;
    capturePending = false;
    capturePath = path;
}

void alarm_modelitem::setRecordLost(bool noRoom)
{
    // Linked and flagged, yet without a path, is the state toRowItems reads as a failed recording;
    // with recordFlag false the row would show 153 instead.
    recordLinked = true;
    recordPath.clear();
    recordFlag = true;
    recordNoRoom = noRoom;
}

void alarm_modelitem::SetUpdataReordStatus(const QString &path, bool ok)
{
    // A failure leaves recordLinked and recordPath as they are, so a file reported earlier stays
    // in the row.
    if (ok) {
        recordLinked = true;
        recordPath = path;
    }
    recordFlag = ok;
    recordNoRoom = false;
}
