// The parameter worker: requests run one at a time in the order posted, a request of a device
// whose handle went away is skipped, and a requester that goes away while its call runs gets
// nothing (run under ASan as well).
#include "common/TestSupport.h"

#include "devices/bvDevWrap.h"
#include "sdkwrapper/QDevDataEvent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// Named, not anonymous: in the unity build this file is included, and gcc refuses test classes
// whose fixture has internal linkage there.
namespace param_worker_test {

// Collects the worker's answers; unregisters itself as every requester must.
class Requester : public QObject
{
public:
    ~Requester() override
    {
        if (bvDevWrap *w = bvDevWrap::getDevWrap())
            w->RemoveWebRemoteMap(this);
    }
    void customEvent(QEvent *e) override
    {
        auto *ev = static_cast<QDevDataEvent *>(e);
        answers.append({int(e->type()), ev->m_msgId, ev->m_result,
                        ev->m_data ? QByteArray(ev->m_data, ev->m_len) : QByteArray()});
    }
    struct Answer
    {
        int type, msgId, result;
        QByteArray text;
    };
    QList<Answer> answers;
};

// A gate the fake SDK call waits at, so that a test can act while a call runs.
struct Gate
{
    QMutex m;
    QWaitCondition cv;
    bool open = true;
    std::atomic<int> waiting{0};
    void close()
    {
        QMutexLocker l(&m);
        open = false;
    }
    void release()
    {
        QMutexLocker l(&m);
        open = true;
        cv.wakeAll();
    }
    void pass()
    {
        QMutexLocker l(&m);
        ++waiting;
        while (!open)
            cv.wait(&m);
        --waiting;
    }
};

class ParamWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w = bvDevWrap::getDevWrap();
        ASSERT_NE(w, nullptr);
        bvDevWrap::Calls c;
        c.query = [this](int, void *dev, const char *json, char *buf, int len) {
            {
                QMutexLocker l(&logMutex);
                calls << QStringLiteral("query %1 %2").arg(quintptr(dev)).arg(QString::fromUtf8(json));
            }
            gate.pass();
            qstrncpy(buf, "reply", size_t(len));
            return 0;
        };
        c.set = [this](int, void *dev, const char *json, const char *) {
            QMutexLocker l(&logMutex);
            calls << QStringLiteral("set %1 %2").arg(quintptr(dev)).arg(QString::fromUtf8(json));
            return 0;
        };
        c.simple = [this](int, void *dev, unsigned mainType, unsigned subType, const void *, int len) {
            QMutexLocker l(&logMutex);
            calls << QStringLiteral("simple %1 %2 %3 %4").arg(quintptr(dev)).arg(mainType).arg(subType).arg(len);
            return 0;
        };
        w->setCalls(c);
    }
    void TearDown() override
    {
        gate.release();
        // The fake calls capture this fixture; later tests must reach the SDK again.
        if (w)
            w->setCalls(bvDevWrap::sdkCalls());
    }
    QStringList log()
    {
        QMutexLocker l(&logMutex);
        return calls;
    }

    bvDevWrap *w = nullptr;
    Gate gate;
    QMutex logMutex;
    QStringList calls;
    void *devA = reinterpret_cast<void *>(quintptr(0xA0));
    void *devB = reinterpret_cast<void *>(quintptr(0xB0));
};

}  // namespace param_worker_test

using namespace param_worker_test;

TEST_F(ParamWorkerTest, RequestsRunOneAtATimeInTheOrderPosted)
{
    Requester r;
    w->postQueryMsgToDev(0, devA, 502, "q1", &r);
    w->postSimpleMsgToDev(0, devB, 0, 611, &r);
    const char block[] = "ab\0cd";
    w->postSetSimpleMsgToDev(0, devA, 320, 0, block, int(sizeof block), &r);
    w->postSetMsgToDev(0, devB, 573, "s1", "data", &r);
    ASSERT_TRUE(bvtest::waitUntil([&] { return r.answers.size() == 4; }));
    EXPECT_EQ(log(), (QStringList{"query 160 q1", "simple 176 890 611 0", "simple 160 320 0 6", "set 176 s1"}));
    // Query 1027 with its text, commands 1029 by sub type (the block's text up to its zero), set 1028.
    EXPECT_EQ(r.answers[0].type, 1027);
    EXPECT_EQ(r.answers[0].msgId, 502);
    EXPECT_EQ(r.answers[0].text, QByteArray("reply"));
    EXPECT_EQ(r.answers[1].type, 1029);
    EXPECT_EQ(r.answers[1].msgId, 611);
    EXPECT_EQ(r.answers[2].msgId, 0);
    EXPECT_EQ(r.answers[2].text, QByteArray("ab"));
    EXPECT_EQ(r.answers[3].type, 1028);
    EXPECT_FALSE(w->existDevId(devA));
    EXPECT_FALSE(w->existDevId(devB));
}

TEST_F(ParamWorkerTest, ARequestOfARemovedDeviceIsSkipped)
{
    Requester r;
    gate.close();
    w->postQueryMsgToDev(0, devA, 1, "held", &r);
    ASSERT_TRUE(bvtest::waitUntil([&] { return gate.waiting == 1; }));
    EXPECT_TRUE(w->isExecutingTask(devA));
    w->postQueryMsgToDev(0, devB, 2, "dropped", &r);
    EXPECT_FALSE(w->isExecutingTask(devB)) << "queued, not running";
    w->RemoveDevIdMap(devB);
    gate.release();
    ASSERT_TRUE(bvtest::waitUntil([&] { return r.answers.size() == 1; }));
    bvtest::waitUntil([] { return false; }, 200);
    EXPECT_EQ(log(), QStringList{"query 160 held"});
    EXPECT_EQ(r.answers.size(), 1);
    EXPECT_FALSE(w->isExecutingTask(devA));
}

TEST_F(ParamWorkerTest, ARequesterGoneWhileItsCallRunsGetsNothing)
{
    Requester stays;
    auto *gone = new Requester;
    gate.close();
    w->postQueryMsgToDev(0, devA, 5, "slow", gone);
    ASSERT_TRUE(bvtest::waitUntil([&] { return gate.waiting == 1; }));
    delete gone;  // unregisters while the SDK call runs
    w->postQueryMsgToDev(0, devA, 6, "next", &stays);
    gate.release();
    ASSERT_TRUE(bvtest::waitUntil([&] { return stays.answers.size() == 1; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(stays.answers.first().msgId, 6);
    EXPECT_EQ(log(), (QStringList{"query 160 slow", "query 160 next"}));
}

// A device logged out while the worker runs a request on its handle: the handle's destruction
// waits for that request to return and then runs on the worker; a handle without a running
// request is the caller's to destroy at once, and its queued requests are skipped.
TEST_F(ParamWorkerTest, AHandleReleasedWhileItsRequestRunsGoesWhenTheRequestReturns)
{
    Requester r;
    gate.close();
    w->postQueryMsgToDev(0, devA, 7, "running", &r);
    ASSERT_TRUE(bvtest::waitUntil([&] { return gate.waiting == 1; }));
    w->postQueryMsgToDev(0, devA, 8, "queued", &r);
    std::atomic<bool> destroyed{false};
    std::atomic<bool> onWorker{false};
    QThread *gui = QThread::currentThread();
    EXPECT_TRUE(w->releaseDevice(devA, [&] {
        onWorker = QThread::currentThread() != gui;
        destroyed = true;
    }));
    bvtest::waitUntil([] { return false; }, 50);
    EXPECT_FALSE(destroyed) << "the running request still uses the device";
    gate.release();
    ASSERT_TRUE(bvtest::waitUntil([&] { return destroyed.load(); }));
    EXPECT_TRUE(onWorker);
    ASSERT_TRUE(bvtest::waitUntil([&] { return r.answers.size() == 1; }));
    EXPECT_EQ(log(), QStringList{"query 160 running"}) << "the queued request is skipped";

    bool now = false;
    EXPECT_FALSE(w->releaseDevice(devB, [&] { now = true; })) << "nothing runs on it";
    EXPECT_FALSE(now) << "the caller destroys it";
}
