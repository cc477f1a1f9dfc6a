// The delivery road: events from worker threads reach a receiver that still exists, in the
// order posted, with the values applied first; for a receiver that is gone they are dropped,
// even when a new object took its address.
#include "EventSink.h"

#include "base/BvDelivery.h"
#include "sdkwrapper/QDevDataEvent.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using sdkwtest::EventSink;
using sdkwtest::waitUntil;

namespace deliveryroad_test {

void roadDrain() { QCoreApplication::sendPostedEvents(); }

QByteArray textOf(int n) { return QByteArray::number(n); }

}  // namespace deliveryroad_test

using deliveryroad_test::roadDrain;
using deliveryroad_test::textOf;

TEST(DeliveryRoad, WorkerEventsArriveInOrderAndAfterTheirValuesWereApplied)
{
    EventSink sink;
    const BvDelivery::ReceiverId id = BvDelivery::idOf(&sink);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(BvDelivery::idOf(&sink), id) << "one id for the object's life";
    EXPECT_TRUE(BvDelivery::isAlive(id));

    std::vector<int> applied;  // touched on the GUI thread only
    std::vector<size_t> seenWhenApplied;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            const QByteArray t = textOf(i);
            BvDelivery::post(id, new QDevDataEvent(1000, t.constData(), nullptr), [&, i](QObject* r) {
                EXPECT_EQ(r, &sink);
                EXPECT_EQ(QThread::currentThread(), qApp->thread());
                applied.push_back(i);
                seenWhenApplied.push_back(sink.events.size());
            });
        }
        BvDelivery::run([&] { applied.push_back(-1); });
    });
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return applied.size() == 51; }));
    ASSERT_EQ(sink.events.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(sink.events[size_t(i)].data, textOf(i));
        EXPECT_EQ(applied[size_t(i)], i);
        EXPECT_EQ(seenWhenApplied[size_t(i)], size_t(i)) << "applied before its own event, after the previous";
    }
    EXPECT_EQ(applied.back(), -1);
}

TEST(DeliveryRoad, EventsForAReceiverGoneBeforeDeliveryAreDroppedEvenAtAReusedAddress)
{
    int applies = 0;
    auto first = std::make_unique<EventSink>();
    const BvDelivery::ReceiverId oldId = BvDelivery::idOf(first.get());
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i)
            BvDelivery::post(oldId, new QDevDataEvent(1003, "{}", nullptr), [&](QObject*) { ++applies; });
    });
    worker.join();
    first.reset();
    EXPECT_FALSE(BvDelivery::isAlive(oldId));

    // Try to get a new receiver at the freed address (the allocator usually hands it back).
    std::vector<std::unique_ptr<EventSink>> others;
    for (int i = 0; i < 8; ++i)
        others.push_back(std::make_unique<EventSink>());
    for (auto& o : others)
        EXPECT_NE(BvDelivery::idOf(o.get()), oldId) << "a new object never inherits an old id";
    roadDrain();
    EXPECT_EQ(applies, 0);
    for (auto& o : others)
        EXPECT_TRUE(o->events.empty());

    // Posts for nobody (id 0 or never registered) are dropped too.
    BvDelivery::post(0, new QDevDataEvent(1000, "{}", nullptr));
    BvDelivery::post(oldId + 1000000, new QDevDataEvent(1000, "{}", nullptr));
    roadDrain();
    EXPECT_EQ(BvDelivery::idOf(nullptr), 0u);
}

namespace deliveryroad_test {

// An event that counts itself while it exists: the road deletes each one it delivered or dropped.
struct CountedEvent final : QDevDataEvent
{
    explicit CountedEvent(std::atomic<int> &alive) : QDevDataEvent(1003, "{\"status\": \"x\"}", nullptr), m_alive(alive)
    {
        ++m_alive;
    }
    ~CountedEvent() override { --m_alive; }
    std::atomic<int> &m_alive;
};

}  // namespace deliveryroad_test

TEST(DeliveryRoad, ReceiversComeAndGoWhileAWorkerPostsWithoutPause)
{
    std::atomic<BvDelivery::ReceiverId> target{0};
    std::atomic<bool> stop{false};
    std::atomic<int> underWay{0};
    std::thread worker([&] {
        while (!stop) {
            // A worker that never pauses can outrun the GUI thread in a slow build (ThreadSanitizer):
            // each receiver's first event then waits behind all that were queued before it, and the
            // rounds take ever longer. It keeps a few thousand of its events on the road at most.
            if (const BvDelivery::ReceiverId id = target.load(); id && underWay.load() < 2000)
                BvDelivery::post(id, new deliveryroad_test::CountedEvent(underWay));
            std::this_thread::yield();
        }
    });
    size_t delivered = 0;
    for (int round = 0; round < 200; ++round) {
        auto sink = std::make_unique<EventSink>();
        target = BvDelivery::idOf(sink.get());
        // Every other receiver waits for its first event; the rest go at once.
        if (round % 2 == 0) {
            EXPECT_TRUE(waitUntil([&] { return !sink->events.empty(); }, 5000));
        }
        delivered += sink->events.size();
        sink.reset();  // events still queued for it now have nobody to go to
    }
    stop = true;
    worker.join();
    EXPECT_GE(delivered, 100u);
    // The road takes what is queued in slices: every event is delivered or dropped, and deleted.
    EXPECT_TRUE(waitUntil([&] { return underWay.load() == 0; })) << underWay.load();
}

TEST(DeliveryRoad, RegistrationOffTheGuiThreadIsRefused)
{
    EventSink sink;
    BvDelivery::ReceiverId fromWorker = 1;
    std::thread worker([&] { fromWorker = BvDelivery::idOf(&sink); });
    worker.join();
    EXPECT_EQ(fromWorker, 0u);

    // An object living on another thread is no receiver: the road delivers on the GUI thread only.
    QObject elsewhere;
    QThread other;
    elsewhere.moveToThread(&other);
    EXPECT_EQ(BvDelivery::idOf(&elsewhere), 0u);
}

// A burst on the road is taken in slices: what else was posted to the GUI thread meanwhile runs
// before the burst is through, and the burst still runs whole and in order.
TEST(DeliveryRoad, ABurstIsTakenInSlicesWithOtherEventsBetween)
{
    // What earlier posts left on the road goes first, so that the burst starts a slice.
    bool earlierDone = false;
    BvDelivery::run([&earlierDone] { earlierDone = true; });
    for (int pass = 0; pass < 100000 && !earlierDone; ++pass)
        roadDrain();
    ASSERT_TRUE(earlierDone);

    constexpr int kBurst = 40;
    std::vector<int> ran;
    int ranBeforeOther = -1;
    for (int i = 0; i < kBurst; ++i)
        BvDelivery::run([&ran, i] {
            // About a millisecond of work each: the burst is far longer than one slice.
            QElapsedTimer t;
            t.start();
            while (t.nsecsElapsed() < 1000000) {
            }
            ran.push_back(i);
        });
    QObject other;
    QMetaObject::invokeMethod(&other, [&] { ranBeforeOther = int(ran.size()); }, Qt::QueuedConnection);
    for (int pass = 0; pass < 10 * kBurst && int(ran.size()) < kBurst; ++pass)
        roadDrain();
    ASSERT_EQ(int(ran.size()), kBurst);
    for (int i = 0; i < kBurst; ++i)
        EXPECT_EQ(ran[i], i);
    EXPECT_GT(ranBeforeOther, 0);
    EXPECT_LT(ranBeforeOther, kBurst) << "the burst held the event loop until it was through";
}

TEST(DeliveryRoad, AReceiverInANestedEventLoopGetsWhatIsPostedMeanwhile)
{
    // A delivered event that opens a modal dialog: the answers that dialog waits for come on
    // the same road while the first delivery has not returned.
    EventSink sink;
    const BvDelivery::ReceiverId id = BvDelivery::idOf(&sink);
    bool nestedSaw = false;
    bool timedOut = false;
    BvDelivery::run([&] {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        limit.start(10000);
        std::thread worker([id] { BvDelivery::post(id, new QDevDataEvent(1000, "late", nullptr)); });
        worker.join();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!sink.events.empty()) {
                nestedSaw = true;
                loop.quit();
            }
        });
        poll.start(1);
        loop.exec();
    });
    ASSERT_TRUE(waitUntil([&] { return nestedSaw || timedOut; }, 15000));
    EXPECT_TRUE(nestedSaw);
    EXPECT_FALSE(timedOut);
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].data, QByteArray("late"));
}
