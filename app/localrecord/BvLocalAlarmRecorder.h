#pragma once
// The local recorder's alarm job: an alarm linked to recording records its channel for 30005 ms
// from the first start into an "Alarm Record" file; starts while it runs join that file. The
// file's row in the alarm index (TLocalAlarmRecordFileInfo_yyyyMMdd) is written when the file
// begins and completed when it ends, so a killed client leaves a row the start-up repair can
// complete. GUI thread.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class bvChannelData;
class devBase;
struct BvLocalRecordFileInfo;

// The alarm index: one table per day, named after the day folder of the file.
namespace BvLocalAlarmRecordFileInfoTable {
QString baseName();
// "TLocalAlarmRecordFileInfo_<day folder>", empty when the folder is not an 8-digit day.
QString getTableName(const QString &filePath);
// Makes sure of the day table and inserts the row; its ID is set. False when nothing was stored.
bool addRecordFile(BvLocalRecordFileInfo &row);
// Sets the row's end time (and its start time when given).
bool completeRecordFile(const QString &table, quint64 id, const QDateTime &start, const QDateTime &end);
}  // namespace BvLocalAlarmRecordFileInfoTable

class BvLocalAlarmRecorder : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRecordMs = 30005;

    // devices: the logged-in device's handle by device ID, null when none.
    explicit BvLocalAlarmRecorder(std::function<devBase *(quint64 deviceId)> devices, QObject *parent = nullptr);
    ~BvLocalAlarmRecorder() override;

    void setClock(std::function<QDateTime()> clock);
    // Record length (tests shorten it).
    void setRecordMs(int ms) { m_recordMs = ms; }
    // Record format: 0 ".bf", 1 ".avi", 2 ".mp4"; the path of a new file (FileSearch 129 in the
    // application; empty: none can be made).
    void setFileName(std::function<QString(const bvChannelData *, const QDateTime &)> name);

    // Begins the channel's alarm recording, or joins the one running. The answer comes as
    // recordResult(entryId, path, ok) before the call returns.
    void record(const bvChannelData *ch, int kind, quint64 entryId);
    // Ends the recording of a channel or of every channel of a device, its row completed.
    void stopChannel(quint64 channelId);
    void stopDevice(quint64 deviceId);
    void stopAll();

    bool isRecording(quint64 channelId) const { return m_recs.count(channelId) != 0; }
    QString currentFile(quint64 channelId) const;
    int recordingCount() const { return int(m_recs.size()); }

signals:
    void recordResult(quint64 entryId, const QString &path, bool ok);
    // A channel's file ended (its row is complete).
    void recordEnded(quint64 channelId, const QString &path);

private:
    struct Rec
    {
        quint64 channelId = 0;
        quint64 deviceId = 0;
        devBase *dev = nullptr;
        void *stream = nullptr;
        int vendor = 0;
        QString file;
        QString table;
        quint64 rowId = 0;
        QDateTime start;
        std::unique_ptr<QTimer> timer;
    };
    void finish(Rec &r);

    std::function<devBase *(quint64)> m_devices;
    std::function<QDateTime()> m_clock;
    std::function<QString(const bvChannelData *, const QDateTime &)> m_fileName;
    int m_recordMs = kRecordMs;
    std::map<quint64, Rec> m_recs;
};
