#pragma once
// The records of the AI alarm tab, free of widgets: the linkage maps of the detection functions
// (their Range and Get replies and the Set body), the face groups of FDGroup Get and Modify, the
// face attendance record, the per-channel bitmaps and the weekly half-hour masks of a face
// group's policy. Every reader takes what the device sent with Qt's non-throwing JSON accessors:
// a member of the wrong type reads as empty, never as a crash.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

namespace aialarm {

// Channel -> linkage key -> what the device allows (its Range description, as received).
using RangeMap = QMap<QString, QMap<QString, QJsonObject>>;
// Channel -> linkage key -> the working value (text, bool or JSON array).
using ValueMap = QMap<QString, QMap<QString, QVariant>>;
// Row (position in the reply's "Group" array) -> key -> value.
using GroupRows = QMap<int, QMap<QString, QVariant>>;
using Schedule = std::array<quint8, 7 * 48>;

// No recorder has more channels than this: lists the device sends (record channels, attendance
// choices, a face group's channels) are cut here before anything is made for them.
constexpr int kMaxChannels = 256;

// The linkage keys, by the type they carry.
const QStringList &textKeys();    // "alarm_type", "buzzer", "latch_time", "post_recording"
const QStringList &switchKeys();  // the eight on/off actions
const QStringList &arrayKeys();   // "alarm_out", "record_channel"

// "CH3" shown as `word` + "3", and back.
QString displayChannel(const QString &deviceKey, const QString &word);
QString deviceChannel(const QString &display, const QString &word);
// The first run of decimal digits of a name as a number, 0 when there is none (or it overflows).
int firstNumber(const QString &name);

// A Range reply ("data"."channel_info"."items") into `range`; an empty reply changes nothing.
void readRange(RangeMap &range, const QJsonObject &reply, const QString &word);
// A Get reply ("data"."channel_info") into `values`; channels with a "reason" are left out.
void readValues(ValueMap &values, const QJsonObject &reply, const QString &word);
// The Set body of a linkage function: every channel of the map, "chn_index" on the first.
QJsonObject linkageSetBody(const ValueMap &values, const QString &word);

// Seconds as shown in the time combos: 0 or not a number -> `none`; else minutes + `min`,
// remaining seconds + `sec`. And back to seconds (as decimal text).
QString timeText(const QString &seconds, const QString &none, const QString &min, const QString &sec);
QString secondsFromText(const QString &text, const QString &min, const QString &sec);

// The "Group" array of an FDGroup Get reply; the Modify body from rows.
void readGroups(GroupRows &groups, const QJsonObject &reply);
QJsonObject groupModifyBody(const GroupRows &groups);
// A Modify reply succeeded: every element of "data"."Result" is 0 (an empty array too).
bool modifySucceeded(const QJsonObject &reply);
// A Set reply succeeded: "result" is "success".
bool setSucceeded(const QJsonObject &reply);

// Channel n (from 1) is bit (n - 1) % 8 of element (n - 1) / 8.
bool channelBit(const QJsonArray &bitmap, int channel);
// Sets the bits of `selected` and clears those of the other channels 1..count; the array grows
// with zeros where it is too short for `count` channels.
QJsonArray withChannelBits(QJsonArray bitmap, const QList<int> &selected, int count);
// The names (in order) whose first number has its bit set; names without digits are left out.
QStringList checkedChannels(const QStringList &names, const QJsonArray &bitmap);
// The alarm outputs a face group offers: the "Local" names, then "IP" + word + "c->n" per camera.
QStringList triggerList(const QJsonObject &alarmOut, const QString &word);

// One channel entry of "AlarmSchedule" (7 day arrays of 6 integers) as 336 half-hour bytes;
// days or values beyond the week are ignored, missing ones read as 0.
Schedule scheduleFromJson(const QJsonArray &channelEntry);
QJsonArray scheduleToJson(const Schedule &cells);

// The attendance Range ("data"."fd_atd_info"."items") and record ("data"."fd_atd_info").
void readAttendanceRange(QMap<QString, QJsonObject> &range, const QJsonObject &reply);
void readAttendance(QMap<QString, QVariant> &record, const QJsonObject &reply);
// The Set body: the record where the Get reply had it, {"data": {"fd_atd_info": {...}}}.
QJsonObject attendanceSetBody(const QMap<QString, QVariant> &record);
// The choices of a Range key: value["items"]["items"], or value["items"] when that is the array;
// at most kMaxChannels of them.
QStringList rangeChoices(const QJsonObject &descriptor);

}  // namespace aialarm
