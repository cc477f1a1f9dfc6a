#include "base/BvDelivery.h"

#include "Common/TsanAnnotations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace BvDelivery {
namespace {

QEvent::Type envelopeType()
{
    static const QEvent::Type t = QEvent::Type(QEvent::registerEventType());
    return t;
}

QEvent::Type wakeType()
{
    static const QEvent::Type t = QEvent::Type(QEvent::registerEventType());
    return t;
}

// What a worker hands to the road: the receiver's id and the event, or a function to run.
class Envelope : public QEvent
{
public:
    Envelope(ReceiverId id, QEvent *ev, std::function<void(QObject *)> apply, std::function<void()> fn)
        : QEvent(envelopeType()), receiver(id), event(ev), apply(std::move(apply)), run(std::move(fn))
    {
    }
    ~Envelope() override
    {
        bvcommon::handOverAcquire(this);
        delete event;
    }
    Envelope(const Envelope &) = delete;
    Envelope &operator=(const Envelope &) = delete;

    ReceiverId receiver;
    QEvent *event;
    std::function<void(QObject *)> apply;
    std::function<void()> run;
};

// Lives on the GUI thread for the whole process: workers may post to it at any time, so it is
// never deleted. Its tables are touched on the GUI thread only.
class Hub : public QObject
{
public:
    QHash<ReceiverId, QPointer<QObject>> byId;
    QHash<QObject *, ReceiverId> byAddress;
    ReceiverId next = 1;

    QObject *lookup(ReceiverId id) const
    {
        const auto it = byId.constFind(id);
        return it == byId.cend() ? nullptr : it.value().data();
    }

    // Envelopes wait here in the order they were sent, so that a burst of them (a thousand
    // devices logging in at once) is taken in slices: after kSliceMs of deliveries the rest waits
    // for the next turn of the event loop, and timers, input and painting go first.
    std::mutex queueMutex;
    std::deque<Envelope *> queue;  // under queueMutex
    // Under queueMutex: a wake-up event waits in Qt's queue, not yet taken. It is cleared as the
    // event is taken, so that while a delivery runs (perhaps a receiver's modal dialog with an
    // event loop of its own) the next envelope posts one wake-up, and no more than one waits.
    bool wakePosted = false;
    static constexpr qint64 kSliceMs = 4;

    void enqueue(Envelope *env)
    {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            queue.push_back(env);
            wake = !wakePosted;
            wakePosted = true;
        }
        if (wake)
            postWake();
    }

    void postWake()
    {
        auto *wake = new QEvent(wakeType());
        // Qt's queue is not instrumented: the wake-up event is handed over explicitly.
        bvcommon::handOverRelease(wake);
        QCoreApplication::postEvent(this, wake, Qt::NormalEventPriority);
    }

    void deliver(Envelope *env)
    {
        if (env->run) {
            env->run();
            return;
        }
        QObject *r = lookup(env->receiver);
        if (!r)
            return;  // the receiver is gone: the envelope's destructor drops the event
        QPointer<QObject> guard(r);
        if (env->apply)
            env->apply(r);
        if (env->event && guard)
            QCoreApplication::sendEvent(r, env->event);
    }

    void drain()
    {
        QElapsedTimer slice;
        slice.start();
        for (;;) {
            Envelope *env = nullptr;
            {
                std::lock_guard<std::mutex> lock(queueMutex);
                if (queue.empty())
                    return;
                if (slice.elapsed() >= kSliceMs) {
                    // Handled in the loop's next pass, not in this one.
                    if (!wakePosted) {
                        wakePosted = true;
                        postWake();
                    }
                    return;
                }
                env = queue.front();
                queue.pop_front();
            }
            // The sender's writes (the envelope, its event and values) become visible to TSan here.
            bvcommon::handOverAcquire(env);
            // One at a time off the queue: a receiver that runs a nested event loop drains the
            // rest from there, still in order.
            std::unique_ptr<Envelope> owned(env);
            deliver(env);
        }
    }

    bool event(QEvent *e) override
    {
        bvcommon::handOverAcquire(e);
        if (e->type() != wakeType())
            return QObject::event(e);
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            wakePosted = false;
        }
        drain();
        return true;
    }
};

std::atomic<Hub *> s_hub{nullptr};
std::mutex s_hubMutex;

Hub *hub()
{
    Hub *h = s_hub.load(std::memory_order_acquire);
    if (h)
        return h;
    std::lock_guard<std::mutex> lock(s_hubMutex);
    h = s_hub.load(std::memory_order_relaxed);
    if (!h) {
        h = new Hub;
        // Made on the GUI thread in practice; a post that comes first still lands there.
        if (QCoreApplication *app = QCoreApplication::instance())
            if (h->thread() != app->thread())
                h->moveToThread(app->thread());
        s_hub.store(h, std::memory_order_release);
    }
    return h;
}

bool onHubThread(Hub *h, const char *what)
{
    if (QThread::currentThread() == h->thread())
        return true;
    qWarning() << "BvDelivery:" << what << "called off the GUI thread; refused";
    return false;
}

void send(Envelope *env)
{
    bvcommon::handOverRelease(env);
    hub()->enqueue(env);
}

}  // namespace

void install() { hub(); }

ReceiverId idOf(QObject *receiver)
{
    if (!receiver)
        return 0;
    Hub *h = hub();
    if (!onHubThread(h, "idOf"))
        return 0;
    if (receiver->thread() != h->thread()) {
        qWarning() << "BvDelivery: receiver" << receiver->metaObject()->className()
                   << "does not live on the GUI thread; its events are dropped";
        return 0;
    }
    const auto known = h->byAddress.constFind(receiver);
    // The QPointer tells a live registration from one left by a freed object at this address.
    if (known != h->byAddress.cend() && h->lookup(known.value()) == receiver)
        return known.value();
    const ReceiverId id = h->next++;
    h->byId.insert(id, QPointer<QObject>(receiver));
    h->byAddress.insert(receiver, id);
    QObject::connect(receiver, &QObject::destroyed, h, [h, id, receiver]() {
        h->byId.remove(id);
        const auto it = h->byAddress.find(receiver);
        if (it != h->byAddress.end() && it.value() == id)
            h->byAddress.erase(it);
    });
    return id;
}

bool isAlive(ReceiverId receiver)
{
    Hub *h = hub();
    return onHubThread(h, "isAlive") && h->lookup(receiver) != nullptr;
}

void post(ReceiverId receiver, QEvent *event)
{
    post(receiver, event, {});
}

void post(ReceiverId receiver, QEvent *event, std::function<void(QObject *)> apply)
{
    if (receiver == 0) {
        delete event;
        return;
    }
    send(new Envelope(receiver, event, std::move(apply), {}));
}

void run(std::function<void()> fn)
{
    if (fn)
        send(new Envelope(0, nullptr, {}, std::move(fn)));
}

}  // namespace BvDelivery
