#pragma once
// The worker of the SDK's blocking parameter calls (query, set, simple command): one thread for
// every device, requests run one at a time in the order posted, each result is posted to its
// requester as a QDevDataEvent (1027 query, 1028 set, 1029 command). A requester that
// unregistered gets nothing; a request of a device whose handle was destroyed is skipped.
#include "base/BvDelivery.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <mutex>

class QThread;
class devBase;

class bvDevWrap : public QObject
{
    Q_OBJECT
public:
    // The singleton; null once the process has shut the worker down.
    static bvDevWrap *getDevWrap();
    // Stops the worker: waits at most waitMs for the call that runs (queued requests are not
    // run) and answers whether the thread ended. Called once at process exit.
    static bool shutdown(int waitMs = 5000);

    void postQueryMsgToDev(int vendor, void *device, int msgId, const QString &json, QObject *requester);
    void postSetMsgToDev(int vendor, void *device, int msgId, const QString &json, const QString &data,
                         QObject *requester);
    void postSimpleMsgToDev(int vendor, void *device, int mainType, int subType, QObject *requester);
    // The block is copied when posted.
    void postSetSimpleMsgToDev(int vendor, void *device, int mainType, int subType, const void *data, int length,
                               QObject *requester);

    // A PTZ command (JSON of the device's PTZ operation); its result comes back as event 1029
    // with message id kPtzMessage and the request's JSON as text.
    static constexpr int kPtzMessage = 101;
    void postPtzToDev(int vendor, void *device, const QString &json, QObject *requester);

    void RemoveWebRemoteMap(QObject *requester);
    void RemoveDevIdMap(void *device);
    // The device's handle goes: its queued requests are skipped; when one of them is running
    // right now, destroy runs on the worker as soon as it returns (true), else the caller
    // destroys the handle itself at once (false). destroy must hold values only.
    bool releaseDevice(void *device, std::function<void()> destroy);
    // A device object's connection goes (logout, deletion): the connection stops and the object
    // is deleted here; its SDK device goes now, or after the request running on it returns.
    static void releaseConnection(devBase **conn);
    bool isIntab(QObject *requester);
    bool existDevId(void *device);
    bool isExecutingTask(void *device);

    // The SDK calls the worker makes; tests replace them to watch the order and to hold a call.
    struct Calls
    {
        std::function<int(int vendor, void *dev, const char *json, char *buf, int len)> query;
        std::function<int(int vendor, void *dev, const char *json, const char *data)> set;
        std::function<int(int vendor, void *dev, unsigned mainType, unsigned subType, const void *body, int len)> simple;
        std::function<int(int vendor, void *dev, const char *json)> ptz;
    };
    void setCalls(const Calls &calls);
    // The real SDK calls (what a test puts back when it ends).
    static Calls sdkCalls();

signals:
    // A request of a device ended (the device table refreshes its row).
    void CompleteQueryDevInfo();

private:
    bvDevWrap();
    ~bvDevWrap() override;

    enum class Kind { Query, Set, Simple, SimpleWithData, Ptz };
    struct Request
    {
        Kind kind = Kind::Query;
        int vendor = 0;
        void *device = nullptr;
        int msgId = 0;      // message id, or the sub type of a command
        int mainType = 0;
        QByteArray json;
        QByteArray data;
        QObject *requester = nullptr;  // compared only, never dereferenced off the GUI thread
        BvDelivery::ReceiverId to = 0;
    };
    void post(Request r);
    void execute(const Request &r);
    // Marks one waiting entry of the device as running; false: the device is gone (skip).
    bool beginTask(void *device);
    void endTask(void *device);
    // Posts the result when the requester is still registered; the test and the post share one
    // lock section, so an unregistering requester never gets it.
    void deliver(const Request &r, int result, const QByteArray &text);

    QThread *m_thread = nullptr;
    QObject *m_msgWrap = nullptr;
    // A std::mutex, so ThreadSanitizer sees what it orders (Qt 5's own locks are not instrumented).
    std::mutex m_mutex;
    QHash<QObject *, int> m_webRemoteMap;
    QMultiMap<void *, bool> m_devIdMap;
    // Handles released while a request ran on them, with what destroys each (endTask runs it).
    QHash<void *, std::function<void()>> m_released;
    Calls m_calls;
};
