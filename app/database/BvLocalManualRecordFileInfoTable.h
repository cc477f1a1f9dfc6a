#pragma once
// Index of the recordings the operator starts by hand (TLocalManualRecordFileInfo, "Local").
// A window hands over one pending row per channel when its recording starts and finishes it
// when it stops (or when the device's clock answers arrive). The row is in the table from the
// start, without an end, so that a recording a crash ended keeps its row for the start-up repair;
// the finish fills it. Every write is a queued job that carries the row's values. GUI thread only.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <map>
#include <memory>

// One local recording file as the index stores it.
struct BvLocalRecordFileInfo
{
    quint64 ID = 0;
    quint64 GroupDevId = 0;
    quint64 ChannelId = 0;
    QString filePath;
    QDateTime StartTime;
    QDateTime EndTime;
    int Factory = 0;
    int AlarmType = -1;
    // Scheduled recordings only: when the recorder closed and began the file; TimeValid when
    // both frame times are known (never stored).
    QDateTime SaveTime;
    QDateTime SaveStartTime;
    bool TimeValid = false;

    // The row a query stands on whose first columns are ID, GroupDevId, ChannelId, filePath,
    // StartTime, EndTime and Factory, its time texts read by `parse`; TimeValid when both parse.
    static BvLocalRecordFileInfo fromQuery(const QSqlQuery &q, QDateTime (*parse)(const QString &));
};

class BvLocalManualRecordFileInfoTable : public QObject
{
    Q_OBJECT
public:
    // The process's index.
    static BvLocalManualRecordFileInfoTable *instance();

    // The row becomes the channel's pending row and goes into the table without an end; the index
    // takes it. An earlier pending row of the channel is forgotten, its row left without an end
    // for the start-up repair. A null row is ignored.
    void AddLocalManualRecordToList(BvLocalRecordFileInfo *row);
    // Finishes the channel's pending row with the end time (an end set before stays) and writes it.
    void getChannelToDb(quint64 channelId, const QDateTime &end);
    // Sets the pending row's start, else its end time; writes it and returns true once both are set.
    bool setWebportDevtimeToDb(quint64 channelId, const QDateTime &time);
    // Queues the insert of one row; the job carries the row's values.
    static void AddManualRecord(const BvLocalRecordFileInfo &row);
    // Shut-down: every pending row written (a missing end is the time now) in one transaction,
    // waiting for it, and the pending rows emptied.
    void getAllToDb();
    // The channel's rows starting from first 00:00:00 to last 23:59:59 (waits for the database).
    static QList<BvLocalRecordFileInfo> GetManualRecordbyChid(quint64 channelId, const QDate &first, const QDate &last);
    // The channel's rows starting within [start, end], AlarmType -2, appended to `rows` on the GUI
    // thread right before event 1047 (channel ID, 0) reaches the receiver; both are dropped when
    // the receiver has gone. `rows` lives as long as the receiver (one of its members). True.
    static bool GetManualRecordbyChid(QList<BvLocalRecordFileInfo> &rows, quint64 channelId, const QDateTime &start,
                                      const QDateTime &end, QObject *receiver);
    // The device's rows starting within [start, end], newest first (waits for the database).
    static QList<BvLocalRecordFileInfo> GetManualRecordbyDevid(quint64 deviceId, const QDateTime &start,
                                                               const QDateTime &end);
    // Queues the deletion of every row that ended at the limit or before.
    static void DelManualRecord(const QDateTime &limit);
    // Deletes every row (waits for the database); false when the statement failed.
    static bool delAllRecordFiles();
    // Forgets the channel's pending row and takes its unfinished row out of the table (its
    // recording failed and its file is gone, or it is not to be indexed).
    void dropPending(quint64 channelId);
    // Rows without an end: recordings that a crash ended (waits for the database).
    static QList<BvLocalRecordFileInfo> searchRowsWithoutEnd();
    // Gives the row its start and end (waits for the database); false when no row was changed.
    static bool updateTimes(quint64 id, const QDateTime &start, const QDateTime &end);
    // Deletes one row (waits for the database).
    static void deleteRow(quint64 id);
    bool hasPending(quint64 channelId) const { return m_pending.count(channelId) != 0; }
    // Told the channel of every recording the index finishes, and of every alarm recording the
    // alarm download stores (GUI thread): local recording marks the channel as having recordings
    // outside any schedule. Unset: nothing is told.
    static std::function<void(quint64 channelId)> &recordStored();

private:
    void writeAndDrop(quint64 channelId);
    // The pending rows in one transaction (getAllToDb's write).
    void AddManualRecord();
    std::map<quint64, std::unique_ptr<BvLocalRecordFileInfo>> m_pending;
};
