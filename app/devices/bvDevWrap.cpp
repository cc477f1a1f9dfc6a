#include "devices/bvDevWrap.h"

#include "base/TsanHandOver.h"

#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QMutexLocker>
#include <QThread>

#include <openssl/crypto.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

QMutex g_createMutex;
// A request on its way to the worker thread, and the worker's object that runs it.
class RequestEvent : public QEvent
{
public:
    explicit RequestEvent(std::function<void()> run) : QEvent(QEvent::User), run(std::move(run)) {}
    std::function<void()> run;
};

class RequestRunner : public QObject
{
public:
    bool event(QEvent *e) override
    {
        // Before anything of the event is read, its type included.
        BvHandOver::acquire(e);
        if (e->type() != QEvent::User)
            return QObject::event(e);
        static_cast<RequestEvent *>(e)->run();
        return true;
    }
};

bvDevWrap *g_wrap = nullptr;
// The hand-over mark of the worker's end.
const char g_workerEnded = 0;
bool g_shutDown = false;

constexpr int kReplyBuffer = 0x400000;  // 4 MiB

}  // namespace

bvDevWrap *bvDevWrap::getDevWrap()
{
    QMutexLocker lock(&g_createMutex);
    if (!g_wrap && !g_shutDown) {
        g_wrap = new bvDevWrap;
        std::atexit([] { shutdown(5000); });
    }
    return g_wrap;
}

bool bvDevWrap::shutdown(int waitMs)
{
    bvDevWrap *w = nullptr;
    {
        QMutexLocker lock(&g_createMutex);
        w = g_wrap;
        g_wrap = nullptr;
        g_shutDown = true;
    }
    if (!w)
        return true;
    w->m_thread->quit();
    // A device that never answers must not hold the process at exit: the wait is bounded, and a
    // thread still inside the SDK is left to the process end.
    const bool ended = w->m_thread->wait(waitMs);
    if (!ended) {
        qWarning() << "bvDevWrap: the parameter worker is still inside an SDK call at exit";
        return false;
    }
    BvHandOver::acquire(&g_workerEnded);
    delete w;
    return true;
}

bvDevWrap::bvDevWrap()
{
    m_calls = sdkCalls();
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("bvDevWrap"));
    m_msgWrap = new RequestRunner;
    m_msgWrap->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_msgWrap, &QObject::deleteLater);
    // The thread's last acts (direct, on the worker). The SDK calls leave OpenSSL state on this
    // thread, which OpenSSL frees when the thread ends; but wait() in shutdown() returns before
    // that end, and shutdown() runs at exit just before OpenSSL's own cleanup, so the two would
    // free the same state at once. It is freed here, before the wait can return. What the thread
    // did is ordered before the wait for ThreadSanitizer too.
    connect(m_thread, &QThread::finished, [] {
        OPENSSL_thread_stop();
        BvHandOver::release(&g_workerEnded);
    });
    m_thread->start();
}

bvDevWrap::Calls bvDevWrap::sdkCalls()
{
    Calls c;
    c.query = [](int vendor, void *dev, const char *json, char *buf, int len) {
        return qt_query_param(vendor, dev, json, buf, len);
    };
    c.set = [](int vendor, void *dev, const char *json, const char *data) {
        return qt_set_param(vendor, dev, json, data);
    };
    c.simple = [](int vendor, void *dev, unsigned mainType, unsigned subType, const void *body, int len) {
        simple_command_param p;
        std::memset(&p, 0, sizeof p);
        p.main_type = mainType;
        p.sub_type = subType;
        p.body = body;
        p.length = len;
        return qt_send_simple_command(vendor, dev, &p);
    };
    c.ptz = [](int vendor, void *dev, const char *json) { return qt_ptz_control(vendor, dev, json); };
    return c;
}

bvDevWrap::~bvDevWrap() = default;

void bvDevWrap::setCalls(const Calls &calls)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (calls.query)
        m_calls.query = calls.query;
    if (calls.set)
        m_calls.set = calls.set;
    if (calls.simple)
        m_calls.simple = calls.simple;
    if (calls.ptz)
        m_calls.ptz = calls.ptz;
}

void bvDevWrap::post(Request r)
{
    r.to = r.requester ? BvDelivery::idOf(r.requester) : 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (r.requester)
            m_webRemoteMap.insert(r.requester, 1);
        m_devIdMap.insert(r.device, false);
    }
    // Handed over as an event marked for ThreadSanitizer (Qt's own locks are invisible to it).
    auto *e = new RequestEvent([this, r] { execute(r); });
    BvHandOver::release(e);
    QCoreApplication::postEvent(m_msgWrap, e);
}

void bvDevWrap::postQueryMsgToDev(int vendor, void *device, int msgId, const QString &json, QObject *requester)
{
    Request r;
    r.kind = Kind::Query;
    r.vendor = vendor;
    r.device = device;
    r.msgId = msgId;
    r.json = json.toUtf8();
    r.requester = requester;
    post(r);
}

void bvDevWrap::postSetMsgToDev(int vendor, void *device, int msgId, const QString &json, const QString &data,
                                QObject *requester)
{
    Request r;
    r.kind = Kind::Set;
    r.vendor = vendor;
    r.device = device;
    r.msgId = msgId;
    r.json = json.toUtf8();
    r.data = data.toUtf8();
    r.requester = requester;
    post(r);
}

void bvDevWrap::postSimpleMsgToDev(int vendor, void *device, int mainType, int subType, QObject *requester)
{
    Request r;
    r.kind = Kind::Simple;
    r.vendor = vendor;
    r.device = device;
    r.mainType = mainType;
    r.msgId = subType;
    r.requester = requester;
    post(r);
}

void bvDevWrap::postSetSimpleMsgToDev(int vendor, void *device, int mainType, int subType, const void *data,
                                      int length, QObject *requester)
{
    Request r;
    r.kind = Kind::SimpleWithData;
    r.vendor = vendor;
    r.device = device;
    r.mainType = mainType;
    r.msgId = subType;
    // Copied now: the caller's block may be gone before the worker gets to it.
    if (data && length > 0)
        r.data = QByteArray(static_cast<const char *>(data), length);
    r.requester = requester;
    post(r);
}

void bvDevWrap::postPtzToDev(int vendor, void *device, const QString &json, QObject *requester)
{
    Request r;
    r.kind = Kind::Ptz;
    r.vendor = vendor;
    r.device = device;
    r.msgId = kPtzMessage;
    r.json = json.toUtf8();
    r.requester = requester;
    post(r);
}

void bvDevWrap::RemoveWebRemoteMap(QObject *requester)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_webRemoteMap.remove(requester);
}

void bvDevWrap::RemoveDevIdMap(void *device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devIdMap.remove(device);
}

bool bvDevWrap::releaseDevice(void *device, std::function<void()> destroy)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool running = m_devIdMap.values(device).contains(true);
    m_devIdMap.remove(device);
    if (running)
        m_released.insert(device, std::move(destroy));
    return running;
}

void bvDevWrap::releaseConnection(devBase **conn)
{
    if (!conn || !*conn)
        return;
    // Queued parameter requests of the handle are skipped from now on; one that the worker runs
    // right now keeps the SDK device until it returns, so it never reads a freed device.
    const VendorType vendor = (*conn)->vendor();
    void *handle = (*conn)->devHandle();
    void *sdkDevice = devBase::destroyDevKeepHandle(conn);
    auto destroy = [vendor, sdkDevice] { devBase::destroyDevHandle(vendor, sdkDevice); };
    bvDevWrap *w = getDevWrap();
    if (!w || !w->releaseDevice(handle, destroy))
        destroy();
}

bool bvDevWrap::isIntab(QObject *requester)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_webRemoteMap.contains(requester);
}

bool bvDevWrap::existDevId(void *device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devIdMap.contains(device);
}

bool bvDevWrap::isExecutingTask(void *device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devIdMap.values(device).contains(true);
}

bool bvDevWrap::beginTask(void *device)
{
    // One lock section tests and marks, so that a RemoveDevIdMap cannot fall between them.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_devIdMap.find(device); it != m_devIdMap.end() && it.key() == device; ++it) {
        if (!it.value()) {
            it.value() = true;
            return true;
        }
    }
    return false;
}

void bvDevWrap::endTask(void *device)
{
    std::function<void()> destroy;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_devIdMap.find(device); it != m_devIdMap.end() && it.key() == device; ++it) {
            if (it.value()) {
                m_devIdMap.erase(it);
                break;
            }
        }
        destroy = m_released.take(device);
    }
    // The device was released while this request ran on it: nothing uses it any more.
    if (destroy)
        destroy();
    emit CompleteQueryDevInfo();
}

void bvDevWrap::deliver(const Request &r, int result, const QByteArray &text)
{
    if (!r.requester)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_webRemoteMap.contains(r.requester))
        return;
    const int type = r.kind == Kind::Query ? 1027 : (r.kind == Kind::Set ? 1028 : 1029);
    auto *ev = new QDevDataEvent(type, r.msgId, result, text.isEmpty() ? nullptr : text.constData(), nullptr);
    // The road drops it when the requester is gone by the time it arrives.
    BvDelivery::post(r.to, ev);
}

void bvDevWrap::execute(const Request &r)
{
    if (!beginTask(r.device))
        return;
    Calls calls;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        calls = m_calls;
    }
    int result = -1;
    QByteArray text;
    switch (r.kind) {
    case Kind::Query: {
        // Cleared first, so that a query that fails without writing leaves no stale text.
        std::vector<char> buffer(kReplyBuffer, '\0');
        result = calls.query(r.vendor, r.device, r.json.constData(), buffer.data(), kReplyBuffer);
        buffer.back() = '\0';
        text = QByteArray(buffer.data());
        break;
    }
    case Kind::Set:
        result = calls.set(r.vendor, r.device, r.json.constData(), r.data.constData());
        break;
    case Kind::Simple:
        result = calls.simple(r.vendor, r.device, r.mainType == 0 ? 890u : unsigned(r.mainType), unsigned(r.msgId),
                              nullptr, 0);
        break;
    case Kind::SimpleWithData: {
        result = calls.simple(r.vendor, r.device, unsigned(r.mainType), unsigned(r.msgId),
                              r.data.isEmpty() ? nullptr : r.data.constData(), r.data.size());
        const int end = r.data.indexOf('\0');
        text = end >= 0 ? r.data.left(end) : r.data;
        break;
    }
    case Kind::Ptz:
        result = calls.ptz(r.vendor, r.device, r.json.constData());
        text = r.json;  // the requester learns which command ended
        break;
    }
    deliver(r, result, text);
    endTask(r.device);
}
