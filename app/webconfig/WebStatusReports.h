#pragma once
// The device's status blocks as the device pages read them: one channel's status (190), all
// channels' status (610) and the remote channels' information (611). Blocks shorter than their
// record count as zero-filled; longer ones are cut.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace WebStatusReports {

constexpr int kAlarmRptSize = 616;
constexpr int kDevStatRptSize = 36;
constexpr int kAllStatusSize = 2220;
constexpr int kRemoteItemSize = 312;
constexpr int kChnInfoSize = 304;

// "%04d-%02d-%02d-%02d-%02d-%02d" of the 8-byte time at `at`.
QString dateTimeText(const QByteArray &record, int at);

// Kind 190: the flat object with the alarm-channels flag; otherwise the nested {"Data": {...}}
// for an NVR (type 3) and null for the other device types.
QJsonValue channelStatus(const QByteArray &block, bool alarmChannels, int deviceType);
// Kind 610; a hybrid DVR (type 6) gets the version keys.
QJsonObject allStatus(const QByteArray &block, int deviceType);
// The keys of one 304-byte channel information record.
QJsonObject remoteChannel(const QByteArray &info);
// Kind 611: `channels` items of the block's stride (its first integer), absent items zero. A
// stride of 0 or one that is not positive or beyond the block gives zero items for all.
QJsonArray remoteChannels(const QByteArray &block, int channels);

}  // namespace WebStatusReports
