#pragma once
// The alarm centre's side of the local recorder's alarm jobs. An alarm entry linked to recording
// asks for its channel's recording here; the recorder (BvLocalRecordOperator) records it for
// 30005 ms from the first start, and starts while that runs join its file. Each entry gets its
// answer as recordResult once the file has begun (or could not). An HTTP-API device's clock is
// asked when a file begins and when it ends (never for a join) and written into the file's
// alarm-index row, read in the device's "date_format"; the other devices stamp the file's frames
// with theirs. GUI thread; nothing here waits for the recorder, the device or the database.
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <map>

class BvLocalRecordOperator;
class DeviceIteminfo;
class bvChannelData;

class BvAlarmRecordRequests : public QObject
{
    Q_OBJECT
public:
    // recorder: the application's local recorder (null: every request fails).
    explicit BvAlarmRecordRequests(BvLocalRecordOperator *recorder, QObject *parent = nullptr);

    // Record length (tests shorten it).
    void setRecordMs(int ms) { m_recordMs = ms; }
    // Asks a device's clock without waiting; the answer (invalid: none) may come later or never.
    using TimeAnswer = std::function<void(const QDateTime &deviceTime)>;
    void setDeviceTime(std::function<void(quint64 deviceId, TimeAnswer answer)> ask) { m_deviceTime = std::move(ask); }
    // The "data" of a device's date-and-time answer: "date" in its "date_format" ("YYYY-MM-DD",
    // "MM/DD/YYYY", "DD/MM/YYYY"; any other is read month first) and "time" "hh:mm:ss".
    static QDateTime parseDeviceTime(const QJsonObject &data);
    // An HTTP-API device's clock ("/API/SystemConfig/DateTime/Get"); other devices are not
    // asked. An answer that does not come in 25 s is given up.
    static void askHttpDeviceTime(DeviceIteminfo *dev, TimeAnswer answer);

    // Begins the channel's alarm recording, or joins the one running.
    void record(const bvChannelData *ch, int kind, quint64 entryId);
    // Ends the recording of a channel or of every channel of a device (deleted, logged out);
    // the rows are completed by the recorder.
    void stopChannel(quint64 channelId);
    void stopDevice(quint64 deviceId);

    bool isRecording(quint64 channelId) const;
    // The file being written for the channel (empty before it has begun).
    QString currentFile(quint64 channelId) const;
    // Files begun and not yet ended.
    int recordingCount() const;

signals:
    // ok false: no recording was made for the entry (the channel had no stream).
    void recordResult(quint64 entryId, const QString &path, bool ok);
    // A file an entry was told about came out empty (no picture ever arrived, as when the
    // device refused the stream) and was removed with its index row.
    // Also the answer of an entry whose recording could not begin its file: the list says the
    // recording failed (and the operator is told once), not that none was linked. noRoom: it was
    // refused because recording is stopped for want of room; the list says the disks are full.
    void recordLost(quint64 entryId, bool noRoom);
    // A channel's file ended (its row is complete, the device's end time may follow).
    void recordEnded(quint64 channelId, const QString &path);

private:
    struct Rec
    {
        quint64 deviceId = 0;
        bool begun = false;
        QString file;
        quint64 rowId = 0;
        QList<quint64> waiting;  // entries answered when the file begins
        QList<quint64> given;    // entries told the file's name
        bool refused = false;    // the recorder could not begin the file
        bool noRoom = false;     // refused: recording is stopped for want of room
    };
    void onBegun(quint64 channelId, const QString &file, quint64 rowId);
    void onEnded(quint64 channelId, const QString &file, quint64 rowId);
    void onRefused(quint64 channelId, bool diskFull);
    void askDeviceTime(quint64 deviceId, const QString &file, quint64 rowId, bool atStart);

    QPointer<BvLocalRecordOperator> m_recorder;
    std::function<void(quint64, TimeAnswer)> m_deviceTime;
    int m_recordMs;
    // Per channel in the recorder's order: the oldest ends first, the newest is the one joined.
    std::map<quint64, std::deque<Rec>> m_recs;
    QMap<QString, QDateTime> m_deviceStarts;  // running files whose start the device's clock gave
};
