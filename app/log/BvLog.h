#pragma once
// The one writer of the client's own logs. Each writer fills a row with the current user and
// the current time and queues it to the batched writer of "Alarm"; none waits for the disk.
// Nothing is written in single-device login mode. The retention run deletes every row older
// than the kept days ("gen/logkeepingtime": 0 seven, 1 fifteen, 2 thirty) at start-up and at
// every midnight after.
//
//   BvLog::install();                 // the user log seams
//   BvLog::AddGroupOperation(group);  // one operation row
//   BvLog::delLogsAndSetLogTimer();   // after the users are loaded
#include <QDateTime>
#include <QObject>
#include <QString>

#include <QList>
#include <QStringList>

#include <functional>

class BvUser;
class DeviceIteminfo;
class QObject;
class QTimer;
class bvChannelData;
class bvGroupData;
class bvItemData;

class BvLog
{
public:
    // The seams of the user log (logins, lock, accounts, a deleted user's rows).
    static void install();

    static void UserLogin();
    static void UserLogoff();
    static void Lock();
    static void Unlock();
    static void LogSearchOperation();
    static void LogBackupOperation();
    static void AddUserAccountOperation(const QString &userName);
    static void ModifyUserAccountOperation(const QString &userName);
    static void DelUserAccountOperation(const QString &userName);

    static void AddDeviceOperation(const DeviceIteminfo *device);
    static void ModifyDeviceOperation(const DeviceIteminfo *device);
    static void DelDeviceOperation(const DeviceIteminfo *device);
    static void SetDeviceParameter(const DeviceIteminfo *device);
    static void AddGroupOperation(const bvGroupData *group);
    static void ModifyGroupOperation(const bvGroupData *group);
    static void DelGroupOperation(const bvGroupData *group);
    static void AddGroupChannelOperation(const bvChannelData *channel);
    static void ModifyGroupChannelOperation(const bvChannelData *channel);
    static void DelGroupChannelOperation(const bvChannelData *channel);
    static void StartNetworkPreviewOperation(const bvChannelData *channel);
    static void StopNetworkPreviewOperation(const bvChannelData *channel);
    static void PtzCtr(const bvChannelData *channel);
    static void SetCameraParameter(const bvChannelData *channel);
    static void StartRemotePlaybackOperation(const bvChannelData *channel);
    static void StopRemotePlaybackOperation(const bvChannelData *channel);
    static void StartLocalPlaybackOperation(const bvChannelData *channel);
    static void StopLocalPlaybackOperation(const bvChannelData *channel);

    // The tree's operation seam: kind 2 group, 3 channel; manner 0 add, 1 delete, 2 modify.
    static void treeOperation(int kind, int manner, bvItemData *node);
    // The device list's seam: manner 0 add, 1 delete, 2 modify.
    static void deviceOperation(int manner, const DeviceIteminfo *device);

    // The sub-type texts of a kind (0 alarm, 1 operation, 2 system), in the order of the page.
    static QStringList getLogSubTypeList(int kind);
    // Starts a search of one table; the answer, a QlogEvent, reaches the receiver later. user
    // null: no chosen user (the super user then sees every user's rows, anyone else his own).
    // subTypeIndex is a position in getLogSubTypeList(kind); any other kind answers nothing.
    static void getLogs(const BvUser *user, const QList<bvChannelData *> &channels, bool deletedChannels,
                        int subTypeIndex, const QDateTime &from, const QDateTime &to, int kind, QObject *receiver);

    // Days kept for a keeping index: 30 for 2, 15 for 1, 7 for any other value.
    static int getDaysFromIndex(int index);
    // Rows at or before the cut go: midnight at the start of the oldest day that stays.
    static QDateTime retentionCut(const QDateTime &now, int index);
    // Whole seconds from now to the next midnight, in milliseconds.
    static qint64 msToNextMidnight(const QDateTime &now);
    // Deletes old rows and arms the timer for the next midnight.
    static void delLogsAndSetLogTimer();
    // Queues the deletion of every log row at or before t.
    static void deleteLogsByTime(const QDateTime &t);

    // The clock of the writers and of retention; the local time unless replaced (tests).
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();
    // The midnight timer; created on first use, armed only by the retention run.
    static QTimer *timer();
};
