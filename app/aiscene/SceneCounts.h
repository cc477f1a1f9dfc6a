#pragma once
// The counts of one channel or one group of the people-counting scenario, and the readers of
// what the device sends about them: the real-time reply (and the pushed report, which has the
// same scenario objects), and the hourly statistics of the day. Everything a device sends is
// read with non-throwing readers; counts are held to a sane range and arrays are cut at what a
// device of the family can hold, so a broken or hostile device cannot make the pages allocate
// or draw without end.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

struct displayNumbar
{
    qint32 availableCnt = 0;
    qint32 enterCnt = 0;
    qint32 exitCnt = 0;
    qint32 stayCnt = 0;
    qint32 objType = 0;  // 1 persons, 2 vehicles
    qint64 id = 0;       // 0-based channel number, or group id

    bool operator==(const displayNumbar &o) const
    {
        return availableCnt == o.availableCnt && enterCnt == o.enterCnt && exitCnt == o.exitCnt
               && stayCnt == o.stayCnt && objType == o.objType && id == o.id;
    }
    bool operator!=(const displayNumbar &o) const { return !(*this == o); }
};
Q_DECLARE_METATYPE(displayNumbar)

namespace SceneCounts {

// What one reply or report may hold: scenario objects, channels or groups of one scenario,
// channels of one group, and the highest channel number and group id taken.
constexpr int kMaxScenarios = 16;
constexpr int kMaxEntries = 256;
constexpr qint64 kMaxChannel = 1023;
constexpr qint64 kMaxGroup = 1023;
// Counts beyond this are shown as this (a device's counter cannot reach it in a day).
constexpr qint64 kMaxCount = 99999999;
constexpr int kHours = 24;

void registerTypes();

// A number member as an integer (missing, not a number: 0), held to -kMaxCount..kMaxCount.
qint32 count(const QJsonObject &o, const char *key);
// An id member (missing: 0); false when it lies outside 0..max.
bool idOf(const QJsonObject &o, const char *key, qint64 max, qint64 &id);

// The record of a channel object ("ChnId") or group object ("GroupId"); false when the id is
// unusable.
bool channelRecord(const QJsonObject &channel, displayNumbar &out);
bool groupRecord(const QJsonObject &group, displayNumbar &out);

// One scenario object, read: its channel records in order, its group objects by id (a later
// object of the same id replaces an earlier one), each group's "ChnDetail" cut to kMaxEntries.
struct Scenario
{
    QList<displayNumbar> channels;
    QMap<qint64, QJsonObject> groups;
};

// The scenario objects of "CCScenarioRTInfo" of `holder` (the reply's "data", or the pushed
// report itself); objects that are empty or not objects are left out, at most kMaxScenarios.
QList<Scenario> scenarios(const QJsonObject &holder);
// The reply's data object, or an empty one when the reply is empty, failed or has no data.
QJsonObject replyData(const QJsonObject &reply);

// The group object's channel details as enter and exit records (available, stay and type 0).
QList<displayNumbar> groupDetails(const QJsonObject &group);

// Hourly statistics: "Channels" ("ChnId", "Num") and "Groups" ("GroupId", "Num") of the reply's
// data; each "Num" cut to 24 hours.
struct Hourly
{
    QMap<qint64, QJsonArray> channels;
    QMap<qint64, QJsonArray> groups;
};
bool hourly(const QJsonObject &reply, Hourly &out);

}  // namespace SceneCounts
