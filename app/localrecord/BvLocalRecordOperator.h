#pragma once
// The scheduled local recorder. Each pass (every 10 s on a disk worker of its own) walks the
// channels switched on for local recording: it opens a live session of its own per channel whose
// strategy wants the current half hour, has the device layer write it into a file per slice in a
// day folder of the save directory, and indexes every file. The index row comes first: a file is
// begun only once its row exists, and a refused start deletes the row again, so no file is left
// without a row. A slice ends by the play library's switch at the next key frame, so no frame
// falls between two files; the closed file is measured at the following pass (it is written up
// to that key frame meanwhile). Each channel's status is reported with localRecordStatusChanegeReq (from the
// worker: connect it queued).
//
// Locks: m_mutex (channels, sessions, save directory) before the strategy list's mutex, never the
// reverse. The worker waits for markRepairDone() before its first pass.
#include "localrecord/BvLocalRecordFileInfosMng.h"
#include "localrecord/BvLocalRecordStrategy.h"
#include "sdkwrapper/DevParams.h"

#include <QDateTime>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

class devBase;
class bvDiskWorkThreadWrap;

// Status codes of a recording channel.
namespace LocalRecStatus {
enum : int {
    Recording = 0, Stopped = 2, Offline = 3, NoStream = 4, NoSaveDir = 5, NoFileName = 6, OutOfSchedule = 8,
    Relay = 9, Added = 10, Wireless = 11, Waiting = 12
};
}

// A channel as the recorder sees it: values copied from the tree on the GUI thread.
struct LocalRecChannel
{
    quint64 id = 0;
    quint64 devId = 0;
    int no = 0;
    QString name;
    int vendor = 0;                 // VendorType of the device
    quint64 strategyId = quint64(-1);
    bool isStart = false;
    QString devName;                // shown only
    quint64 streamType = 0;         // the channel's own stream (0 main, 1 sub, 2 mobile): alarm recordings use it
};
Q_DECLARE_METATYPE(LocalRecChannel)

// What the recorder asks of the device side (a seam for the tests; the application's looks
// devices up by ID in the device list).
class LocalRecDeviceSource
{
public:
    virtual ~LocalRecDeviceSource() = default;
    // The logged-in device's handle, or null.
    virtual devBase *device(quint64 devId) = 0;
    virtual int chState(quint64 devId, int no) = 0;  // 2: online
    virtual bool isRelay(quint64 devId) = 0;
    virtual bool isWireless(quint64 devId) = 0;
    virtual bool autoConnect(quint64 devId, int no) = 0;
};

class BvLocalRecordOperator : public QObject
{
    Q_OBJECT
public:
    // Files switch at this size at the latest (AVI stays below 2,000,000,000 bytes).
    static constexpr qint64 kSwitchBytes = 1900ll * 1024 * 1024;

    // GUI thread: the recorder registers itself there for its sessions' status events.
    BvLocalRecordOperator(LocalRecDeviceSource *devices, localrecordscheduleModelMng *strategies, QObject *parent = nullptr);
    ~BvLocalRecordOperator() override;
    // The process's recorder (the local recording service's), made on first use; null after the
    // exit-time clean-up.
    static BvLocalRecordOperator *getLocalRecOperator();

    // Clock of cells, switches and midnight; record format (0 ".bf", or ".tf" in the edition of
    // edition flag 2, read at the call; 1 ".avi", 2 ".mp4").
    void setClock(std::function<QDateTime()> clock);
    void setRecordType(int type);
    // Where the record format is read each time a file is named (the service's: the setting
    // that System Settings saves), so a change takes the next file named, never a running one;
    // without one, the format of setRecordType. Called on the worker: it must be thread-safe.
    void setRecordFormatSource(std::function<int()> source);
    void setSwitchBytes(qint64 bytes);

    // Channels: added, replaced or removed (a removed channel's file is ended and its late
    // reports are dropped).
    void setChannel(const LocalRecChannel &ch);
    void stopRecordForDelChannel(quint64 channelId);
    // A channel that got a strategy (the strategy editor's Save hands its channels over so):
    // added with that status when the recorder does not know it yet (the status is reported
    // then, and the record manager's table takes its row); InsertChannelInfo follows in every
    // case. GUI thread.
    void InsertNewRow(const LocalRecChannel &ch, int status);
    // The device logged out: its channels' files end now (status 3); the next passes find them
    // offline until it is back.
    void recvDevLogout(quint64 devId);
    // Switches channels on (status 12 until the next pass) or off (their files end in one
    // transaction, status 2).
    void startChannels(const QList<quint64> &ids);
    void stopChannels(const QList<quint64> &ids, bool reportStatus = true);
    void stopAll(bool reportStatus = true);

    // The save directory in use: another one ends every file and begins it there at once; none
    // ends them with status 5, keeping the channels switched on.
    void setSaveDir(const QString &dir);
    QString saveDir() const;
    // Alarm recording of a channel (its values as for setChannel; alarmType the alarm's kind):
    // a stream of its own written into "<save directory>/Alarm Record/yyyyMMdd/<ID>_6_<name>_<
    // yyyyMMddhhmmss>" from now until durationMs later. A start while one runs joins it (it is
    // not extended). Its alarm-index row is written before the file begins and gets the file's
    // times when it ends; a change of save directory ends it and goes on in the new one. GUI
    // thread; the outcome comes as alarmRecordBegun / alarmRecordEnded.
    static constexpr int kAlarmRecordMs = 30005;
    void startAlarmRecord(const LocalRecChannel &ch, int alarmType, int durationMs = kAlarmRecordMs);
    // Ends the channel's alarm recording now (the channel was deleted, its device logged out).
    void stopAlarmRecord(quint64 channelId);
    // Ends the alarm recordings of every channel of a device (it logged out or was deleted).
    void stopDeviceAlarmRecords(quint64 devId);
    bool isAlarmRecording(quint64 channelId) const;
    // The name of a new alarm recording (creates its folder); empty when none can be made.
    QString getAlarmFileName(const LocalRecChannel &ch, const QDateTime &time, const QString &saveDir) const;
    // getAlarmFileName of the first free second from time on, as freeFileName for slices: an
    // alarm recording ended and begun again within one second must not overwrite the first.
    QString freeAlarmFileName(const LocalRecChannel &ch, const QDateTime &time, const QString &saveDir) const;

    // Files being written now (the disk check spares them).
    QStringList openFiles() const;
    bool isRecord() const;
    // Channels whose recording runs or waits for a save directory with room.
    int recordingOrWaitingChannels() const;
    // Channels switched on that record, wait for their first pass (a start's stored plans among
    // them) or wait for room.
    int switchedOnChannels() const;
    // Whether a channel can record now: one records, or one is switched on, in its schedule and
    // online on a logged-in device. Any thread.
    bool canRecordNow() const;
    // Whether recording is stopped because every save path is full (the disk check answers it;
    // set it before the worker starts): an alarm recording refused then says so.
    std::function<bool()> stoppedForRoom;
    // Asked before a pass begins files on channels that record nothing yet: how many begin and
    // how many are switched on in all. False leaves them waiting for room (status 5), with no
    // stream open. The disk check answers it from its budget (BvLocalRecordService::wireDiskCheck)
    // and asks for a pass once it finds the room; set it before the worker starts.
    std::function<bool(int beginning, int switchedOn, const QString &dir)> roomToBegin;
    // Called on the worker after a pass that began files on channels that recorded nothing (a
    // start or a resume): the disk check measures them from their first second.
    std::function<void()> filesBegun;
    int status(quint64 channelId) const;
    QString currentFile(quint64 channelId) const;

    // One schedule pass (the worker's job; tests call it directly).
    void RecordScheManger();
    // Runs the commands posted so far without a pass (with the worker stopped: shut-down).
    void runPending();
    // Starts the periodic disk worker (the first pass once the repair is done); stop ends it, and
    // no pass runs after it returns. Both on the thread that made the recorder.
    void RecordScheRun(int intervalMs = 10000);
    void stopWorker();
    void markRepairDone();
    // A pass as soon as the worker is free, not at the next period (a device came back online:
    // its recording resumes at once).
    void passSoon();
    bool isThreadRun() const;

    // The file name of a new slice (creates the day folder); empty when none can be made.
    QString getFileName(const LocalRecChannel &ch, const QDateTime &time, const QString &saveDir) const;
    // getFileName of the first second from time on, within its day, whose file does not exist
    // yet: names have whole seconds, and a file begun under the name of one just closed would
    // overwrite it. Empty when there is none within a minute.
    QString freeFileName(const LocalRecChannel &ch, const QDateTime &time, const QString &saveDir) const;
    // 0 when the strategy wants recording at that time, -1 when not (or there is none).
    int checkChannelNeedStartOrStopRecord(quint64 strategyId, const QDateTime &now) const;
    // First and last frame time of a closed file, measured by the play library; false when it
    // has none.
    static bool getFileTime(int vendor, const QString &fileName, QDateTime &start, QDateTime &end);
    // The index rows of the recorder's files (its worker's; the disk check may use the calls
    // that pass straight to the index).
    BvLocalRecordFileInfosMng *getLocalRecFiles() { return &m_files; }

signals:
    void localRecordStatusChanegeReq(quint64 channelId, int status);
    // After InsertNewRow, on the caller's thread: the channel's values for the strategy
    // editor's table.
    void InsertChannelInfo(const LocalRecChannel &ch);
    // From the worker (connect queued): the stop job of stopChannels(ids) has ended every file
    // of those channels; it follows their status reports.
    void channelsStopped(const QList<quint64> &ids);
    // From the worker (connect queued). Begun: the file and its alarm-index row ID. Ended: the
    // same (empty and 0 when the recording could not begin); indexed when its row has its times.
    void alarmRecordBegun(quint64 channelId, const QString &file, quint64 rowId);
    void alarmRecordEnded(quint64 channelId, const QString &file, quint64 rowId, bool indexed);
    // From the worker, before the ended report of the same recording: its stream was open but no
    // file could be begun (no free name, no index row, or the device refused to record).
    // diskFull: no file could be named because recording is stopped for want of room.
    void alarmRecordRefused(quint64 channelId, bool diskFull);
    // From the worker: a channel's file could not be begun or written (the disk may be full).
    void recordFileFailed(quint64 channelId);
    // From the worker (connect queued): a scheduled file of the channel was begun; the channel
    // now has local recordings (its HasRecord mark, which the service sets and stores).
    void recordingBegun(quint64 channelId, quint64 devId);

protected:
    void customEvent(QEvent *event) override;

private:
    // A file switched away from: still written up to the next key frame, measured after.
    struct Closing
    {
        QString file;
        RecFileInfo row;
    };
    // A channel's row: what the recorder was told of it and its last status.
    struct Entry
    {
        LocalRecChannel ch;
        int status = LocalRecStatus::Added;
    };
    // The recorder's own live session of a channel.
    struct StreamEntry
    {
        void *handle = nullptr;
        devBase *dev = nullptr;   // the device the session was opened on
    };
    // The file being written for a channel, and the slices switched away from that are still
    // written up to the next key frame.
    struct FileEntry
    {
        QDateTime start;
        QString fileName;
        QList<Closing> closing;
    };
    StreamEntry *streamOf(quint64 channelId);
    FileEntry *fileOf(quint64 channelId);
    struct AlarmEntry
    {
        LocalRecChannel ch;
        int alarmType = 0;
        quint64 serial = 0;
        void *stream = nullptr;
        devBase *dev = nullptr;
        QString file;
        quint64 rowId = 0;
    };
    void beginAlarm(const LocalRecChannel &ch, int alarmType, quint64 serial);
    void endAlarm(quint64 channelId, quint64 serial);
    void finishAlarm(AlarmEntry &a);
    void updateAlarmView();
    void alarmNotBegun(quint64 channelId, quint64 serial);
    void report(Entry &e, int status);
    void startRecord(Entry &e, const QDateTime &now);
    bool getPreviewStream(devBase *dev, Entry &e);
    bool record(Entry &e, const QDateTime &now);
    // Ends the channel's file and its session, and reports the status unless noStatus; with
    // queueIndex the file's times wait for the batch's saveStopFile, else they are written at once.
    void stopRecord(Entry &e, int status, bool noStatus, bool queueIndex);
    // Ends the open file (times queued or written as above). notCreated: the writer could not
    // create it (another writer holds the name): its row goes whatever the file on disk is, and
    // that file, not ours, stays untouched.
    void endFile(Entry &e, bool queueIndex, bool notCreated = false);
    // Ends the recordings of these channels' open files together, before endFile takes each:
    // a stop waits for its writer to close the file (the recovery index's removal waits for the
    // disk), and one stop after another had made a stop of 16 channels take 0.1-2.5 s. The
    // times go to m_stoppedTimes for endFile.
    void stopRecordingsTogether(const std::vector<Entry *> &entries);
    std::map<quint64, BvRecordParam> m_stoppedTimes;
    // A name from freeFileName created here, empty and exclusively: another writer (another
    // client on the same save folder) can never begin the same file, and this one never takes
    // over a file it did not create. Empty when there is none.
    QString claimFileName(const LocalRecChannel &ch, const QDateTime &time, const QString &saveDir) const;
    // The same for an alarm recording's name.
    QString claimAlarmFileName(const LocalRecChannel &ch, const QDateTime &time, const QString &saveDir) const;
    // Removes a file this recorder claimed when nothing was written to it and no writer holds it.
    static void removeUnusedClaim(const QString &file);
    // Closes the channel's session and forgets it.
    void removeChIdsMap(Entry &e);
    bool deviceAlive(const Entry &e, const StreamEntry &s);
    // A channel whose file is due to switch gets the next file's row in `row` (to be inserted),
    // true; switchTo then switches to the file of that inserted row.
    bool switchRecordFileForChannel(Entry &e, const QDateTime &now, struct BvLocalRecordFileInfo &row);
    void switchTo(Entry &e, const struct BvLocalRecordFileInfo &row, const QDateTime &now);
    // Gives the switched-away files their times (all of them once the recording has stopped).
    void finishClosing(Entry &e, bool queueIndex);
    // The times of a closed file: the frame times given, else measured (null when it cannot be).
    void closedFileTimes(int vendor, const QString &file, quint64 startUs, quint64 endUs, QDateTime &start,
                         QDateTime &end) const;
    void onStreamFailed(quint64 channelId, bool notCreated);
    // During a pass the times of the files it closes are queued, committed with its new rows.
    bool m_inPass = false;
    bool m_beginRefused = false;  // this pass begins no file: roomToBegin said no
    BvLocalRecordFileInfosMng m_files;
    // Commands of other threads, run by the worker (or the next direct pass) under m_mutex, so
    // that no caller waits for a pass.
    void post(std::function<void()> job, bool passNow = false);
    void runJobsLocked();
    void workerJob(bool pass);
    void updateView(const Entry &e);

    struct View
    {
        int status = 10;
        QString file;
        QStringList closing;
        bool online = false;
        bool on = false;  // switched on
        quint64 devId = 0, strategyId = quint64(-1);
        int no = 0;
    };
    mutable std::mutex m_viewMutex;
    std::map<quint64, View> m_view;
    QString m_saveDirView;
    QStringList m_alarmFilesView;
    // GUI thread: channel → the alarm recording asked for and not yet ended.
    struct AlarmAsk
    {
        quint64 serial = 0;
        quint64 devId = 0;
    };
    std::map<quint64, AlarmAsk> m_alarmAsked;
    quint64 m_alarmSerial = 0;
    std::vector<std::function<void()>> m_jobs;  // under m_workMutex
    bool m_passNow = false;

    LocalRecDeviceSource *m_devices;
    localrecordscheduleModelMng *m_strategies;
    quint64 m_selfId = 0;

    mutable std::mutex m_mutex;
    std::map<quint64, Entry> m_channels;  // ascending channel ID
    std::map<quint64, StreamEntry> chIdsMap;   // channels with a session of the recorder's
    std::map<quint64, FileEntry> chFileMap;    // channels with a file begun (only with a session)
    std::map<quint64, int> chRecordResultMap;  // the last file start's result (-255: none)
    std::map<quint64, AlarmEntry> m_alarms;  // channel ID → running alarm recording
    QString m_saveDir;
    std::function<QDateTime()> m_clock;
    int m_recordType = 2;
    std::function<int()> m_recordFormat;
    int recordTypeNow() const { return m_recordFormat ? m_recordFormat() : m_recordType; }
    bool m_tfEdition = false;
    qint64 m_switchBytes = kSwitchBytes;

    bvDiskWorkThreadWrap *m_pRecordThreadWrap = nullptr;  // child of the recorder
    std::mutex m_workMutex;
    bool m_wakePosted = false;     // a drain job is on its way to the worker
    std::atomic<bool> m_repairDone{false};
};
