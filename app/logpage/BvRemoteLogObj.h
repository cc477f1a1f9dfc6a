#pragma once
// The log a device keeps, fetched for the log page. One road per search, chosen from the device:
//   web mode 0 or 1             POST "/API/Maintenance/Log/Search" through its HTTP client;
//   web mode 2, JSON log bit    the message "LOG_getlogInfo" of its session, answered in texts
//                               until one carries "SendOver" 1;
//   web mode 2 otherwise        the device log parameter page (160608) on the parameter worker.
// The device is held by its ID and looked up at each step. Every search has a serial: answers of
// a search that was stopped or replaced carry an old serial and are dropped. The session's
// callback only copies the text and hands it to the GUI thread, where it is read.
//
// A search ends in one of two ways: a QlogEvent (1040) sent to the receiver with the rows in the
// device's order, or searchFailed(text id) when nothing could be asked, the device failed or
// timed out, the device went away, or the wait ended before the last text.
#include "log/BvLogSearch.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <functional>

class DeviceIteminfo;
class QTimer;

class BvRemoteLogObj : public QObject
{
    Q_OBJECT
public:
    using DeviceLookup = std::function<DeviceIteminfo *(quint64 id)>;
    // Rows one search keeps at most; the query stops there and searchCapped follows the answer.
    static constexpr int kMaxRecords = 100000;
    // The largest answer text taken from a device.
    static constexpr int kMaxText = 32 * 1024 * 1024;

    // The receiver (the page) gets the answers; lookup finds a device by ID (null: gone).
    BvRemoteLogObj(QObject *receiver, DeviceLookup lookup);
    ~BvRemoteLogObj() override;

    // Starts a search of the device between two local times: mainType is the SDK main type (255
    // all), mainTypeIndex the page's index (0 all … 7 intelligent). False: nothing was sent.
    bool OnSearchLog(const QDateTime &start, const QDateTime &end, int mainType, DeviceIteminfo *device,
                     int mainTypeIndex);
    // Ends the running search without an answer; its late answers are dropped.
    void stop();
    bool isRunning() const { return m_running; }
    quint64 deviceId() const { return m_devId; }

    // Seconds the HTTP road waits (20; tests shorten it).
    static int &httpTimeoutSec();

    // The device operation texts by code; filled once at start-up.
    static void initOpert();
    static QString getOpert(int index);

    // The request bodies of the three roads.
    static QJsonObject httpBody(const QDateTime &start, const QDateTime &end, int mainTypeIndex);
    static QByteArray asyncRequest(const QDateTime &start, const QDateTime &end, int mainType);
    static QByteArray blockRequest(const QDateTime &start, const QDateTime &end, int mainType);

    // The readers of the three answers (values only). A log whose type gives no text is dropped
    // on the session and parameter roads and kept on the HTTP road.
    static QVector<BvLogRow> parseHttpAnswer(const QJsonObject &reply, const QString &deviceName);
    static bool ParseLogJsonObj(const QJsonObject &log, const QString &deviceName, BvLogRow &row);
    static bool ParseLogJsonObjEx(const QJsonObject &log, const QString &deviceName, BvLogRow &row);
    static void ParseLogJsonObj4Intelligent(const QJsonObject &subInfo, QString &time, QString &content);
    static QString getLogTypeStr(const QJsonObject &log, QString &channel, bool fromSubInfo);
    static QString getLogTypeStr4Intelligent(const QJsonObject &subInfo, QString &channel);
    static QString getAPILogType(const QString &key);
    static QString apiKey(int mainTypeIndex);

signals:
    void searchFailed(int textId);
    // The answer just sent was cut at kMaxRecords.
    void searchCapped(int kept);

protected:
    void customEvent(QEvent *event) override;

private:
    static void LogDataCallBack(const char *data, int length, void *user);
    void takeAsyncText(quint64 serial, const QByteArray &text);
    void takeHttpAnswer(const QJsonObject &reply, int result);
    void takeBlockAnswer(const QByteArray &text, int result);
    void append(const BvLogRow &row);
    void stopQuery();
    void finish();
    void fail(int textId);
    DeviceIteminfo *device() const;

    QObject *m_receiver = nullptr;
    DeviceLookup m_lookup;
    quint64 m_devId = 0;
    QString m_devName;
    unsigned m_query = 0;  // the session's query of the running search; 0: none
    quint64 m_serial = 0;
    bool m_running = false;
    bool m_capped = false;
    QVector<BvLogRow> m_rows;
    QMetaObject::Connection m_http;
    QTimer *m_httpTimer = nullptr;
};
