#pragma once
// The one alarm list of the client. The distributors hand it every cached alarm; it makes the
// entries of the affected channels, pairs starts with ends, looks the channel's linkage up in
// the in-memory store, queues the alarm sound, keeps at most 500 entries (the newest), shows
// those of the kinds in its filter in a table model (newest first) and gives each entry's log
// insert back to the distributor. A sweep ends alarms whose start came 32 s or more ago.
//
// Bounds: entries 500 in all (the filter only picks which are shown); the sound queue holds at
// most one request per sound file (a later alarm of that file joins the queued request).
// Entries are named by ID outside the list; a result for an entry that is gone is dropped.
#include "alarm/AlarmCache.h"
#include "database/bvSqlStatement.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVector>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class BvChannelAlarmConfig;
class DeviceIteminfo;
class QStandardItemModel;
class devBase;
class alarm_modelitem;
class bvChannelData;

class alarm_tablemodel : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 500;
    static constexpr int kSweepMs = 16000;
    // How often a shown table hears of changed cells of rows it already has.
    static constexpr int kRowsShownMs = 100;
    static constexpr int kStaleSeconds = 32;

    // The shared list, made on first use. The first list constructed becomes the shared one.
    static alarm_tablemodel *getATModel();
    static bool exists();

    explicit alarm_tablemodel(QObject *parent = nullptr);
    ~alarm_tablemodel() override;

    // A cycle's alarms between these two reach the table model in one insert and one removal
    // (a row per alarm would make the view follow 500 inserts a cycle).
    void beginBatch();
    void endBatch();

    // One alarm of any kind but ALARM_JSON_REPORT; sql receives the log insert of the last
    // entry made (empty when none, or for a kind without channel rows).
    void addAlarm(DeviceIteminfo *realDev, const AlarmCache &cache, bvSqlStatement &sql);
    // A JSON report of a device: listed on its channel numbered 0, no pairing, no linkage.
    void addCurDevJsonAlarm(DeviceIteminfo *dev, const AlarmCache &cache);

    // The kinds shown. The kinds no filter box stands for (3, 13, 15, 23) stay shown.
    void setShowAlarmType(const QVector<ALARM_TYPE> &types);
    QVector<ALARM_TYPE> showAlarmTypes() const { return m_filter; }
    void refresh();
    void RefreshTable();
    void clearList();
    // A device is deleted (modify false) or changed: its queued sounds and, when deleted, its
    // active alarms go; its entries keep their rows but forget the channel object.
    void processDelRealDev(DeviceIteminfo *dev, bool modify);
    void processDelGroupChannel(bvChannelData *ch);

    // Ends the alarms whose start came kStaleSeconds or more ago (the sweep timer's work).
    void sweep();

    // A linked action's result for an entry; dropped when the entry is gone.
    void setCaptureResult(quint64 entryId, const QString &path);
    void setRecordResult(quint64 entryId, const QString &path, bool ok);
    void setRecordLost(quint64 entryId, bool noRoom = false);

    QStandardItemModel *model() const { return m_model; }
    int entryCount() const { return int(m_entries.size()); }
    // Entries made since the list was, pushed out or not.
    quint64 addedCount() const { return m_added; }
    int activeCount() const { return int(m_active.size()); }
    int soundQueueSize() const { return m_sounds.size(); }
    const alarm_modelitem *entry(quint64 id) const;
    // Entries of a kind, shown or not.
    int countOfKind(int kind) const;
    const alarm_modelitem *entryAtRow(int row) const;

    // Sound queue: on queues the entry's sound (or joins the queued request of its file), off
    // takes the alarm out of its request; a request left without alarms goes (a playing sound
    // finishes).
    void emitAlarmSound(const alarm_modelitem *entry, bool on);
    static QString soundKey(int kind);

    // Snapshot jobs waiting or running (at most one per channel).
    int pendingCaptures() const;
    // Ends the snapshot workers: queued jobs are dropped, running ones finish first.
    void StopAlarmPic();
    // The same without waiting (the client's quit step): the closing screen waits instead,
    // asking alarmPicRunning(). No snapshot is queued after it.
    void endAlarmPic();
    bool alarmPicRunning() const;

signals:
    void sendAlarmInfoForEmap(const alarm_modelitem *entry);
    void clearAllAlarmForEmap();
    void SetTableColumnWidth();

private:
    using Key = std::pair<quint64, int>;  // channel key, kind
    struct Active
    {
        QDateTime received;
        QDateTime alarmTime;
        quint64 deviceId = 0;
    };
    // One request per sound file: the alarms (channel key, kind) waiting for it.
    struct Sound
    {
        QString file;
        QList<Key> alarms;
        std::function<bool()> done;
    };

    quint64 channelKey(const bvChannelData *ch) const;
    void dropOldest();
    void appendEntry(std::unique_ptr<alarm_modelitem> entry);
    void updateRow(quint64 entryId);
    void tellChangedRows();
    // newestFirst: a result looks for a young entry, whose row is near the top.
    int rowOf(quint64 entryId, bool newestFirst = false) const;
    // The entry's place in m_entries, -1 for none.
    int indexOfEntry(quint64 id) const;
    bool shown(const alarm_modelitem &e) const;
    void setHeaders();
    void setnextSound();
    void pollSound();
    void runLinkage(alarm_modelitem &entry, bvChannelData *ch, const QDateTime &startTime);
    const BvChannelAlarmConfig *linkageOf(const alarm_modelitem &e, const bvChannelData *ch) const;
    void processAlarmCapture(bvChannelData *ch, alarm_modelitem &entry);
    // A device's snapshot worker: takes that device's jobs one after another.
    void runCaptures(quint64 deviceId);
    void takeCaptureResults();
    // Drops the matching queued jobs; their entries say the snapshot failed.
    void dropCaptures(const std::function<bool(quint64 channelId, quint64 deviceId)> &match);

    QStandardItemModel *m_model = nullptr;
    std::deque<std::unique_ptr<alarm_modelitem>> m_entries;  // oldest first
    bool m_idsAscending = true;  // entries come in the order their IDs were given: found by halving
    QVector<ALARM_TYPE> m_filter;
    std::map<Key, Active> m_active;
    QList<Sound> m_sounds;
    std::unique_ptr<Sound> m_current;
    quint64 m_added = 0;
    bool m_batch = false;
    QSet<quint64> m_pending;  // entries of the batch whose rows are not in the model yet
    int m_dropRows = 0;       // rows at the bottom whose entries the batch pushed out
    // Snapshot jobs by channel ID; the job carries what the worker needs, taken on this thread.
    struct CaptureJob
    {
        bool running = false;
        quint64 entryId = 0;
        quint64 deviceId = 0;
        devBase *dev = nullptr;
        int chNo = 0;
        QString path;
    };
    mutable std::mutex m_captureMutex;
    std::map<quint64, CaptureJob> m_captures;
    // Finished snapshots (entry ID, path; empty: failed) waiting for this thread, under the
    // mutex: one hand-over takes all that finished meanwhile.
    std::vector<std::pair<quint64, QString>> m_captureResults;
    // One snapshot worker per device while that device has jobs, so that a device that stalls
    // holds back its own snapshots only. A worker marks itself idle (under the mutex) as it
    // leaves; an idle one's thread is joined when its device gets the next job, or at the stop.
    struct CaptureWorker
    {
        std::thread thread;
        bool active = false;
    };
    std::map<quint64, CaptureWorker> m_captureWorkers;  // by device ID, under m_captureMutex
    bool m_captureStopped = false;                      // under m_captureMutex: endAlarmPic ran
    QTimer m_sweepTimer;
    QTimer m_soundTimer;
    // Rows whose cells changed quietly since the views were last told: a flood's snapshot and
    // recording results reach the list one at a time, and a shown table painted itself for each.
    bool m_rowsChanged = false;
    int m_changedFirst = 0;
    QTimer m_rowsTimer;

    static alarm_tablemodel *s_instance;
};
