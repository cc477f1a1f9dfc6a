// The callback bridge: reports become events for live devices and sessions only, and JSON
// reports of the family's devices wait for a login that reported its "info".
#include "EventSink.h"

#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/bvDev.h"

#include <gtest/gtest.h>

using sdkwtest::EventSink;
using sdkwtest::waitUntil;

namespace {

// A device object whose owner is the sink, without a network login ("x" does not parse).
devBase* ownedDevice(VendorType vendor, EventSink* sink, void* user)
{
    devBase* d = devBase::createDev(vendor);
    _Connect_Params_ p;
    p.owner = sink;
    p.user = user;
    p.json = "x";
    EXPECT_EQ(d->startConnect(p), 0);
    return d;
}

void drain() { QCoreApplication::sendPostedEvents(); }

}  // namespace

TEST(Bridge, FamilyReportsWaitForALoginWithInfo)
{
    EventSink sink;
    int user = 0;
    devBase* d = ownedDevice(VendorBrevanto, &sink, &user);
    // A status without "info" drops what waited before it.
    bvDev::alarmJsonRptCallback("BvSDKChannelStatus", "[]", d);
    bvDev::connectcallback(R"({"status": "success", "info": null})", d);
    drain();
    EXPECT_EQ(sink.count(DevEvent::JsonReport), 0);
    ASSERT_EQ(sink.count(DevEvent::Connect), 1);
    EXPECT_EQ(sink.events[0].user, &user);

    // The reports just before the status with "info" (an HTTP-API login's own) arrive ahead of it.
    bvDev::alarmJsonRptCallback("BvSDKChannelStatusEx", "[{\"online\": 0}]", d);
    bvDev::connectcallback(R"({"status": "success", "info": {}})", d);
    bvDev::alarmJsonRptCallback("BvSDKChannelStatusEx", "[{\"online\": 1}]", d);
    drain();
    ASSERT_EQ(sink.events.size(), 4u);
    EXPECT_EQ(sink.events[1].type, int(DevEvent::JsonReport));
    EXPECT_EQ(sink.events[1].data, QByteArray("[{\"online\": 0}]"));
    EXPECT_EQ(sink.events[1].user, d);
    EXPECT_EQ(sink.events[2].type, int(DevEvent::Connect));
    const auto& r = sink.events.back();
    EXPECT_EQ(r.text, QString("BvSDKChannelStatusEx"));
    EXPECT_EQ(r.data, QByteArray("[{\"online\": 1}]"));
    EXPECT_EQ(r.user, d);

    // A new login start forgets the info.
    _Connect_Params_ again;
    again.owner = &sink;
    again.json = "x";
    d->startConnect(again);
    bvDev::alarmJsonRptCallback("BvSDKChannelStatus", "[]", d);
    drain();
    EXPECT_EQ(sink.count(DevEvent::JsonReport), 2);
    devBase::destroyDev(&d);
    EXPECT_EQ(d, nullptr);
}

TEST(Bridge, OtherVendorsReportAtOnceAndBinaryBlocksCarryTheDevice)
{
    EventSink sink;
    devBase* d = ownedDevice(VendorOnvif, &sink, nullptr);
    bvDev::alarmJsonRptCallback("MsgMotionAlarm", "{}", d);
    const char block[] = {1, 2, 3};
    bvDev::alarmRptCallback(187, block, 3, d);
    drain();
    ASSERT_EQ(sink.count(DevEvent::JsonReportOther), 1);
    ASSERT_EQ(sink.count(DevEvent::BinaryAlarm), 1);
    EXPECT_EQ(sink.events.back().data, QByteArray(block, 3));
    EXPECT_EQ(sink.events.back().user, d);
    devBase::destroyDev(&d);
}

TEST(Bridge, ReportsForGoneDevicesAndSessionsAreDropped)
{
    EventSink sink;
    devBase* d = ownedDevice(VendorBrevanto, &sink, nullptr);
    devBase* gone = d;
    devBase::destroyDev(&d);
    // The address is only looked up, never read.
    bvDev::connectcallback(R"({"status": "close"})", gone);
    bvDev::alarmRptCallback(187, "x", 1, gone);
    bvDev::alarmJsonRptCallback("t", "{}", gone);
    _Session_Context_ unregistered;
    unregistered.owner = &sink;
    unregistered.type = DevEvent::Preview;
    bvDev::sessionCallback(R"({"status": "normal frame"})", &unregistered);
    bvDev::sessionCallback("{}", nullptr);
    bvDev::connectcallback("{}", nullptr);
    drain();
    EXPECT_TRUE(sink.events.empty());
    EXPECT_FALSE(devBase::isDevExist(gone));
}

TEST(Bridge, DeviceObjectWithoutSessionsAnswersGuardedCallsWithDefaults)
{
    devBase* d = devBase::createDev(VendorBrevanto);
    int dummy = 0;
    d->stopPreview(&dummy);  // never returned: nothing happens
    EXPECT_EQ(d->setVolume(&dummy, 5), 0);
    EXPECT_EQ(d->getVolume(&dummy), 0);
    EXPECT_EQ(d->soundControl(&dummy, 1), 0);
    EXPECT_EQ(d->switchStreamType(&dummy, "{}"), 0);
    // Nothing was recording: the recording calls say so, and the caller's span stays untouched.
    EXPECT_EQ(d->startRecord(&dummy, "{}"), -1);
    EXPECT_EQ(d->stopRecord(&dummy), -1);
    EXPECT_EQ(d->switchRecord(&dummy, "{}"), -1);
    BvRecordParam span;
    span.startTime = 11;
    span.endTime = 22;
    EXPECT_EQ(d->stopRecordEx(&dummy, span), -1);
    EXPECT_EQ(span.startTime, 11u);
    EXPECT_EQ(span.endTime, 22u);
    int channels = 9, analog = 9;
    EXPECT_TRUE(d->getchNums(channels, analog));
    EXPECT_EQ(channels, 0);
    EXPECT_EQ(analog, 0);
    QJsonObject reply;
    EXPECT_TRUE(d->getDevRsp(reply)) << "a logged-out device still has a reply of zeros";
    EXPECT_EQ(reply.value("ChannelNum").toInt(), 0);
    bool busy = false;
    d->delChannel(busy);
    EXPECT_FALSE(busy);
    devBase::destroyDev(&d);

    devBase* none = devBase::createDev(VendorHikvision);
    EXPECT_FALSE(none->getchNums(channels, analog));
    EXPECT_EQ(channels, -1);
    EXPECT_FALSE(none->getDevRsp(reply));
    devBase::destroyDev(&none);
    devBase* nullDev = nullptr;
    devBase::destroyDev(&nullDev);
    devBase::destroyDev(nullptr);
}

TEST(Bridge, P2PNetStatusTextsReachTheRegisteredReceiverUntilItIsCleared)
{
    EventSink sink;
    devBase::registP2PNetStatus(&sink);
    devBase::P2PNetStatusCallback("p2p connecting", nullptr);
    devBase::P2PNetStatusCallback(nullptr, nullptr);
    drain();
    ASSERT_EQ(sink.count(DevEvent::P2PNetStatus), 2);
    EXPECT_EQ(sink.events[0].text, QStringLiteral("p2p connecting"));
    EXPECT_EQ(sink.events[0].user, nullptr);
    EXPECT_TRUE(sink.events[0].data.isEmpty());
    EXPECT_TRUE(sink.events[1].text.isEmpty());

    devBase::registP2PNetStatus(nullptr);
    devBase::P2PNetStatusCallback("p2p success", nullptr);
    drain();
    EXPECT_EQ(sink.count(DevEvent::P2PNetStatus), 2);
}

TEST(Bridge, P2PTunnelThatTheLibraryRefusesLeavesNoSessionAndItsStopAnswersZero)
{
    EventSink sink;
    devBase* d = ownedDevice(VendorBrevanto, &sink, nullptr);
    for (const char* json : {R"({"ip or id": "127.0.0.1", "media port": 9000, "p2p type": "bv"})", "not json"}) {
        _Tunnel_Params_ p;
        p.owner = &sink;
        p.type = 1050;
        p.json = json;
        void* tunnel = d->startp2pTunnel(p);
        EXPECT_EQ(tunnel, nullptr) << json;
        EXPECT_EQ(d->stopp2pTunnel(tunnel), 0) << json;
    }
    // A report for a context that was never kept is dropped.
    _Session_Context_ gone;
    gone.owner = &sink;
    gone.type = 1050;
    bvDev::linkp2pcallback(R"({"status": "success", "port": 1})", &gone);
    drain();
    EXPECT_EQ(sink.count(1050), 0);
    devBase::destroyDev(&d);
}
