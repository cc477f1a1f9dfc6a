#pragma once
// Downloads of the device's own recording of an ended alarm (the edition in which the device
// records the channel itself): one request per channel, a later window that overlaps or touches
// a queued one widens it; one download by time runs at a time. A request whose device is not
// logged in waits without holding the others back and goes with its device or channel. Each
// download searches the window's records first (the device layer downloads what it found). A
// download silent for 60 s fails. A whole file is renamed from "<name>.part.<ext>" and indexed
// as an alarm recording with the file's own first and last time; a failed one leaves no file.
// GUI thread.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

class bvChannelData;
class devBase;

class alarmDownloadRec : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 200;
    static constexpr int kSilenceMs = 60000;

    // devices: the logged-in device's handle by device ID, null when it is not logged in.
    explicit alarmDownloadRec(std::function<devBase *(quint64 deviceId)> devices, QObject *parent = nullptr);
    ~alarmDownloadRec() override;

    // The path of a new download of the channel named by its window's start (FileSearch 257 in
    // the application; empty: none can be made).
    void setFileName(std::function<QString(const bvChannelData *, const QDateTime &)> name);
    void setSilenceMs(int ms) { m_silenceMs = ms; }

    void startDownload(const bvChannelData *channel, const QDateTime &begin, const QDateTime &end, quint64 entryId,
                       int alarmKind);
    void StopAlarmRecordForDelDev(quint64 deviceId);
    void StopAlarmRecordForDelChannel(quint64 channelId);
    void StopAlarmRecordForLogout(quint64 deviceId);
    void stopDownload();

    int queuedCount() const { return int(m_queue.size()); }
    bool isRunning() const { return m_run != nullptr; }
    // The windows queued for a channel (tests).
    QList<QPair<QDateTime, QDateTime>> windowsOf(quint64 channelId) const;

    // The device reports that it records the channel (its record state above 0; -1 is no status).
    static bool deviceRecords(const bvChannelData *channel);

signals:
    // Each entry of a finished download: its file (empty when it failed) and the result.
    void downloadResult(quint64 entryId, const QString &path, bool ok);

protected:
    void customEvent(QEvent *event) override;

private:
    struct Request
    {
        quint64 channelId = 0;
        quint64 deviceId = 0;
        int channelNo = 0;
        int factory = 0;
        int kind = 0;
        QDateTime begin, end;
        QString file;
        QList<quint64> entries;
    };
    struct Running
    {
        Request request;
        devBase *dev = nullptr;
        void *search = nullptr;  // the record search of the window, which the download needs
        bool found = false;
        double index = 0;  // the first record found
        void *handle = nullptr;
        quintptr token = 0;
    };
    void next();
    void beginDownload();
    void finish(bool ok);
    void forget(const std::function<bool(const Request &)> &match, bool stopSession);

    std::function<devBase *(quint64)> m_devices;
    std::function<QString(const bvChannelData *, const QDateTime &)> m_fileName;
    std::deque<Request> m_queue;
    std::unique_ptr<Running> m_run;
    quintptr m_nextToken = 0;
    QTimer m_poll;
    QTimer m_silence;
    int m_silenceMs = kSilenceMs;
};
