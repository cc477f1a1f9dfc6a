#pragma once
// The alarm log (TAlarmLog of the "Alarm" database): one row per logged alarm. A record picks
// its columns by what it refers to (its level); every value is bound, never written into the
// statement. Inserts go to the batched writer of "Alarm", a whole batch in one call.
//
//   QVector<bvSqlStatement> batch;
//   batch << BvAlarmLogTable::getAddStr(record);   // empty for a level without columns
//   BvAlarmLogTable::addAlarmLog(batch);
#include "database/bvSqlStatement.h"

#include <QString>
#include <QVector>

class QSqlQuery;

struct BvAlarmLog
{
    // What the row refers to: 1 nothing, 2 a group, 4 a device, 5 a channel.
    enum LogLevel { LevelNone = 1, LevelGroup = 2, LevelDevice = 4, LevelChannel = 5 };
    // Sub types of alarm rows (LogType and Content).
    enum AlarmSubType {
        SubMotion = 3, SubVideoLoss = 4, SubIo = 5, SubSound = 6, SubChMode = 7, SubPid = 8, SubLcd = 9,
        SubSod = 10, SubPir = 11, SubPd = 12, SubFd = 13, SubCc = 14, SubPvd = 15, SubCd = 16, SubQd = 17,
        SubLpd = 18, SubRsd = 19, SubAd = 20, SubHdd = 21, SubDevLog8 = 22, SubDevLog9 = 23, SubDevLogOther = 24,
        SubDevLogOp19 = 25, SubAll = 26
    };

    qint64 UserID = 0;
    qint64 GroupID = 0;
    qint64 GroupDeviceID = 0;
    qint64 GroupChannelID = 0;
    QString HappenTime;  // "yyyy-MM-dd hh:mm:ss"
    int SubType = 0;
    quint32 ContentCode = 0;
    QString Comment;
    int Level = 0;
};

namespace BvAlarmLogTable {

// The insert of one record, or an empty statement (sql empty) for a level without columns.
bvSqlStatement getAddStr(const BvAlarmLog &record);
// Queues one record (nothing for a level without columns).
void addAlarmLog(const BvAlarmLog &record);
// Queues the non-empty inserts of a batch with one call; an empty batch queues nothing.
bool addAlarmLog(const QVector<bvSqlStatement> &batch);
// Creates the table in an "Alarm" database made before it existed.
bool repairTable(QSqlQuery *query);

}  // namespace BvAlarmLogTable
