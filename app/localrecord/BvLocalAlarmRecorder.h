#pragma once
// The local recorder's alarm job: an alarm linked to recording records its channel for 30005 ms
// from the first start into an "Alarm Record" file; starts while it runs join that file. The
// file's row in the alarm index (TLocalAlarmRecordFileInfo_yyyyMMdd) is queued before the file
// begins and completed when it ends, so a killed client leaves a row the start-up repair can
// complete. GUI thread; the index's jobs run on the "Local" thread.
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class DeviceIteminfo;
class bvChannelData;
class devBase;
struct BvLocalRecordFileInfo;

// The alarm index: one table per day, named after the day folder of the file.
namespace AlarmRecordRows {
QString baseName();
// "TLocalAlarmRecordFileInfo_<day folder>", empty when the folder is not an 8-digit day.
QString getTableName(const QString &filePath);
// Queued jobs on "Local" (the GUI thread never waits for them), in order, each carrying its
// values; a row is named by its file. The insert makes sure of the day table; false when the
// file lies in no day folder.
bool postRecordFile(const BvLocalRecordFileInfo &row);
// Sets the row's end time (and its start time when given).
void postCompleteRecordFile(const QString &filePath, const QDateTime &start, const QDateTime &end);
// Sets the row's start or end time.
void postRowTime(const QString &filePath, bool start, const QDateTime &time);
void postDeleteRecordFile(const QString &filePath);
}  // namespace AlarmRecordRows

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
    // Asks a device's clock without waiting; the answer (invalid: none) may come later or never.
    // A file's row takes the device's time at its start and at its end when they come; until
    // then (and without the hook) it holds the file's own frame times, else the local clock.
    using TimeAnswer = std::function<void(const QDateTime &deviceTime)>;
    void setDeviceTime(std::function<void(quint64 deviceId, TimeAnswer answer)> ask) { m_deviceTime = std::move(ask); }
    // The "data" of a device's date-and-time answer: "date" in its "date_format" ("YYYY-MM-DD",
    // "MM/DD/YYYY", "DD/MM/YYYY"; any other is read month first) and "time" "hh:mm:ss".
    static QDateTime parseDeviceTime(const QJsonObject &data);
    // An HTTP-API device's clock ("/API/SystemConfig/DateTime/Get"); the others stamp the file's
    // frames with theirs and are not asked. An answer that does not come in 25 s is given up.
    static void askHttpDeviceTime(DeviceIteminfo *dev, TimeAnswer answer);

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
        QDateTime start;
        std::unique_ptr<QTimer> timer;
    };
    void finish(Rec &r);
    void askDeviceTime(const Rec &r, bool atStart);

    std::function<devBase *(quint64)> m_devices;
    std::function<QDateTime()> m_clock;
    std::function<void(quint64, TimeAnswer)> m_deviceTime;
    std::function<QString(const bvChannelData *, const QDateTime &)> m_fileName;
    int m_recordMs = kRecordMs;
    std::map<quint64, Rec> m_recs;
    QSet<QString> m_deviceStarts;  // files whose start the device's clock gave
};
