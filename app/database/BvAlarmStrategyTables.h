#pragma once
// The strategy tables of the "Alarm" database: named strategies (TAlarmConfigStrategy), per
// strategy and alarm kind a linkage row (TAlarmConfig), and channels assigned to strategies
// (TChannelAlarmStrategy). Rows are plain values; every operation is a blocking job on the
// "Alarm" thread (GUI thread only, never from a job of that thread), every value bound.
#include "database/bvAlarmType.h"

#include <QList>
#include <QString>

struct BvAlarmConfigStrategy
{
    unsigned long long ID = 0;
    QString Name;
};

struct BvAlarmConfig
{
    BvAlarmConfig() = default;
    explicit BvAlarmConfig(unsigned long long strategyId) : StrategyID(strategyId) {}

    unsigned long long ID = 0;
    unsigned long long StrategyID = 0;
    ALARM_TYPE AlarmType = ALARM_MOTION;
    bool TriggerCapture = false;
    int CapturePicCount = 0;
    bool TriggerRecord = false;
    int TriggerRecordTime = 1;
    bool TriggerPopup = false;
    int TriggerPopupTime = 1;
    bool TriggerSound = false;
    QString SoundFilePath;
};

struct BvChannelAlarmStrategy
{
    unsigned long long ChannelID = 0;
    unsigned long long StrategyID = 0;
};

namespace BvAlarmConfigStrategyTable {

// Every strategy; empty when the read fails.
QList<BvAlarmConfigStrategy> getAllStrategy();
// The strategy and its rows in one transaction, all or none: on success the strategy and each
// row get their new IDs (rows their StrategyID) and true is returned.
bool addAlarmConfigStrateg(BvAlarmConfigStrategy &strategy, QList<BvAlarmConfig> &rows);
// The strategy with its rows and channel assignments, in one transaction.
bool delAlarmConfigStrateg(unsigned long long strategyId);

}  // namespace BvAlarmConfigStrategyTable

namespace BvAlarmConfigTable {

QList<BvAlarmConfig> getAllStrategys();
bool modifyAlarmStrategy(const BvAlarmConfig &row);

}  // namespace BvAlarmConfigTable

namespace BvChannelAlarmStrategyTable {

QList<BvChannelAlarmStrategy> getChannelAlarmStrategys(unsigned long long strategyId);
QList<BvChannelAlarmStrategy> getAllChannelAlarmStrategys();
bool delAllChannelAlarmStrategys();
bool saveChannelAlarmStrategy(unsigned long long channelId, unsigned long long strategyId);

}  // namespace BvChannelAlarmStrategyTable

class QSqlQuery;
namespace BvAlarmStrategyTables {
bool repairTables(QSqlQuery *query);
}
