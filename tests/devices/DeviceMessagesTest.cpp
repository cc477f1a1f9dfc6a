// The device object's own JSON message answers, the ONVIF ability answer, and the default channel
// names and type texts that pages show for a device.
#include "base/BvDelivery.h"
#include "comm/BvDevParamWrap.h"
#include "common/DeviceTestServices.h"
#include "common/TestSupport.h"
#include "database/DatabaseFixture.h"
#include "devices/DeviceIteminfo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <thread>

namespace device_messages_test {

// Device objects that never log in: the answers are handed to them as the SDK would.
class DeviceMessagesTest : public DatabaseTest
{
protected:
    // The database comes up first and goes down last, so it is there for as long as the services
    // and devices are.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        bvtest::resetDeviceServices().useAll();
    }
    // Devices are deleted while the services and the database still exist, since their destructors
    // may run code that uses them.
    void TearDown() override
    {
        qDeleteAll(devices);
        bvtest::resetDeviceServices();
        DatabaseTest::TearDown();
    }
    // The list owns the device and TearDown deletes it. A test that deletes one itself must take
    // it out of the list first, or it would be deleted twice.
    DeviceIteminfo *device(qint64 id)
    {
        auto *d = new DeviceIteminfo(true, nullptr);
        d->ID = id;
        devices.append(d);
        return d;
    }
    // The user pointer of an SDK callback is a delivery number cast to a pointer, not the object's
    // address. It must never be dereferenced, and an answer that comes after the device is gone
    // finds no object under its number.
    static void *userOf(DeviceIteminfo *d) { return reinterpret_cast<void *>(quintptr(BvDelivery::idOf(d))); }
    static bool waitFor(const std::function<bool()> &cond, int ms = 5000) { return bvtest::waitUntil(cond, ms); }
    QList<DeviceIteminfo *> devices;
};

}  // namespace device_messages_test

using namespace device_messages_test;

// Answers of the device's session messages as the SDK hands them over: exactly `length` bytes,
// no terminating zero, on a thread of its own; they reach the object only by their type.
TEST_F(DeviceMessagesTest, SessionMessageAnswersActOnlyAsTheirTypeAndDataSay)
{
    DeviceIteminfo *d = device(7);
    void *user = userOf(d);
    QSignalSpy read(d, &DeviceIteminfo::ParseUsbJsonData);
    QSignalSpy set(d, &DeviceIteminfo::SetUsbJsonData);
    // The comparisons are exact. MobileDevEnable is true only as the string "1", so the number 1
    // reads as false; "Success" with a capital is a failure; a message type in other case is
    // ignored. A missing key gives no signal at all, which is different from false.
    const struct
    {
        bool isSet;
        const char *text;
        int readAnswer;  // -1: no ParseUsbJsonData
        int setAnswer;   // -1: no SetUsbJsonData
    } cases[] = {
        {false, R"({"msgType":"getMobileDevInfo","data":{"MobileDevEnable":"1"}})", 1, -1},
        {false, R"({"msgType":"getMobileDevInfo","data":{"MobileDevEnable":"0"}})", 0, -1},
        {false, R"({"msgType":"getMobileDevInfo","data":{"MobileDevEnable":1}})", 0, -1},
        {false, R"({"msgType":"getMobileDevInfo","data":{}})", -1, -1},
        {false, R"({"msgType":"GetMobileDevInfo","data":{"MobileDevEnable":"1"}})", -1, -1},
        {false, R"({"msgType":"getMobileDevInfo","data":{"MobileDevEnable":"1"})", -1, -1},  // cut short
        {true, R"({"msgType":"setMobileDevInfo","data":{"result":"success"}})", -1, 1},
        {true, R"({"msgType":"setMobileDevInfo","data":{"result":"Success"}})", -1, 0},
        {true, R"({"msgType":"setMobileDevInfo","data":{}})", -1, -1},
        {true, R"({"msgType":"setPushSubscribe","data":{"result":"success"}})", -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        read.clear();
        set.clear();
        // The answer sits in a larger buffer with no zero after it.
        QByteArray buffer = QByteArray(c.text) + "}}}}";
        // The length leaves out the four braces added above. A reader that went past it would meet
        // them as stray text, and the good answers would no longer parse.
        const int length = int(qstrlen(c.text));
        // The buffer lives only for this pass of the loop while the signal is awaited after the
        // thread has ended, so the object has to be reached through the event loop and not by a
        // direct call from the SDK's thread.
        std::thread sdk([&] {
            if (c.isSet)
                DeviceIteminfo::UsbSetCallBack(false, buffer.constData(), length, user);
            else
                DeviceIteminfo::UsbQueryCallBack(buffer.constData(), length, user);
        });
        sdk.join();
        // At most one of the two columns is set. With both at -1 wanted is -1 too, and the spy
        // chosen below is not used.
        const int wanted = c.readAnswer >= 0 ? c.readAnswer : c.setAnswer;
        QSignalSpy &spy = c.readAnswer >= 0 ? read : set;
        if (wanted >= 0) {
            ASSERT_TRUE(waitFor([&] { return !spy.isEmpty(); }));
            EXPECT_EQ(spy.first().first().toBool(), wanted == 1);
        } else {
            // With no signal to wait for, whatever the SDK thread queued is delivered here, so
            // that the count of zero below means something.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        }
        // Adding both spies also catches an answer that raised the right signal and the other one
        // as well.
        EXPECT_EQ(read.size() + set.size(), wanted >= 0 ? 1 : 0);
    }

    // The push subscription is stored whole, an empty one too; other types leave it alone.
    const auto push = [&](const QByteArray &text) {
        // The thread is joined before text goes out of scope, so the callback can read it for as
        // long as it runs.
        std::thread sdk([&] { DeviceIteminfo::UsbQueryCallBack(text.constData(), text.size(), user); });
        sdk.join();
    };
    push(R"({"msgType":"getPushSubscribe","data":{"FaceAlarm":{"ChnFlags":[1]}}})");
    ASSERT_TRUE(waitFor([&] { return !d->m_pushSubscribe.isEmpty(); }));
    EXPECT_EQ(d->m_pushSubscribe, (QJsonObject{{"FaceAlarm", QJsonObject{{"ChnFlags", QJsonArray{1}}}}}));
    push(R"({"msgType":"getMobileDevInfo","data":{"FaceAlarm":2}})");
    push(R"({"msgType":"getPushSubscribe","data":{}})");
    // An empty data object replaces the stored one; it is not taken as a missing answer.
    EXPECT_TRUE(waitFor([&] { return d->m_pushSubscribe.isEmpty(); }));

    // A device gone before its answer: nothing reaches anybody.
    DeviceIteminfo *gone = device(8);
    // The number has to be fetched while the device still exists, because it is looked up from the
    // object.
    void *goneUser = userOf(gone);
    devices.removeAll(gone);
    delete gone;
    const QByteArray late = R"({"msgType":"getPushSubscribe","data":{"FaceAlarm":{}}})";
    DeviceIteminfo::UsbQueryCallBack(late.constData(), late.size(), goneUser);
    QCoreApplication::sendPostedEvents();
    // The late answer holds a FaceAlarm key, so the other device's subscription would no longer be
    // empty had it been delivered there.
    EXPECT_TRUE(d->m_pushSubscribe.isEmpty());
}

TEST_F(DeviceMessagesTest, OnvifAbilitiesTakeTheFirstChannelsListOfASuccessfulAnswer)
{
    DeviceIteminfo *d = device(7);
    ASSERT_NE(d->paramWrap(), nullptr);
    void *user = userOf(d);
    // This callback gets no length, so the text must end with a zero, which QByteArray's
    // constData() provides. http_body is a string that itself holds JSON and is parsed separately
    // from the answer around it.
    const auto answer = [&](const QJsonObject &result) {
        const QByteArray text = QJsonDocument(result).toJson(QJsonDocument::Compact);
        std::thread sdk([&] { DeviceIteminfo::HttpCallBackOnvifAbilities(text.constData(), user); });
        sdk.join();
    };
    const QString twoChannels = QStringLiteral(
        R"({"channel_info":[{"ability":["FloodLight","Speaker"]},{"ability":["RedBlueLight"]}]})");
    answer(QJsonObject{{"status", "success"}, {"http_body", twoChannels}});
    ASSERT_TRUE(waitFor([&] { return !d->paramWrap()->m_onvifAbilities.isEmpty(); }));
    // RedBlueLight belongs to the second channel and is left out: the lists are not merged.
    EXPECT_EQ(d->paramWrap()->m_onvifAbilities, (QJsonArray{"FloodLight", "Speaker"}));

    // A failed request or a body that is not JSON keeps the list; one without channels empties it.
    answer(QJsonObject{{"status", "fail"}, {"http_body", QStringLiteral(R"({"channel_info":[]})")}});
    // Calls the receiving method directly, past the callback, to give it a body that does not
    // parse.
    d->recvStopHttpClientOnvifParam(QJsonObject{{"http_body", "not json"}});
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(d->paramWrap()->m_onvifAbilities, (QJsonArray{"FloodLight", "Speaker"}));
    // The same body as in the failed answer above, so the status alone decides whether the list is
    // emptied.
    answer(QJsonObject{{"status", "success"}, {"http_body", QStringLiteral(R"({"channel_info":[]})")}});
    EXPECT_TRUE(waitFor([&] { return d->paramWrap()->m_onvifAbilities.isEmpty(); }));
}

TEST_F(DeviceMessagesTest, DefaultChannelNamesAndTypeTextsFollowTheDeviceKind)
{
    // For type 1 with 4 analog channels, index 3 gives CH4 and index 4 gives IP_CH1, as 4 - 4 + 1
    // = 1. Type 0 ignores the analog count, so index 5 is CH6. With tarvo set the names are plain:
    // index 6 gives CH7. An index beyond the channel count is still named, as IP_CH12 for index 11
    // of 4 shows.
    const struct
    {
        int devType;
        int channels, analog;
        bool tarvo;
        int ch;
        const char *name;
    } names[] = {
        {3, 16, 0, false, 0, "CH1"},    {0, 8, 4, false, 5, "CH6"},     {1, 8, 4, false, 4, "IP_CH1"},
        {1, 8, 4, false, 3, "CH4"},     {4, 1, 0, false, 0, "CH1"},     {2, 8, 0, false, 0, "IP_CH1"},
        {4, 4, 0, false, 11, "IP_CH12"}, {1, 8, 4, true, 6, "CH7"},     {4, 4, 0, true, 1, "CH2"},
    };
    bvtest::DeviceTestServices &s = bvtest::deviceServices();
    DeviceIteminfo *d = device(7);
    for (const auto &c : names) {
        SCOPED_TRACE(c.name);
        const bool tarvo = c.tarvo;
        // The flag is captured by value because the function stays in the services after this pass
        // of the loop has ended.
        s.editionFlagFn = [tarvo](int flag) { return tarvo && flag == 2; };
        // One device serves all rows, so the name has to be worked out from the current fields at
        // each call and not remembered.
        d->DevType = c.devType;
        d->ChannelNum = quint32(c.channels);
        d->AnalogNum = quint32(c.analog);
        EXPECT_EQ(d->getBoardChName(c.ch), QLatin1String(c.name));
    }
    // Numbers without a type of their own, here 5 and 10, give "Unknown" and not an empty text.
    const std::pair<int, const char *> types[] = {{0, "DVR"}, {1, "DVR"},  {2, "DVR"},     {6, "DVR"},    {3, "NVR"},
                                                  {4, "IPC"}, {7, "SWITCH"}, {5, "Unknown"}, {10, "Unknown"}};
    for (const auto &t : types) {
        d->DevType = t.first;
        EXPECT_EQ(d->getDeviceType(), QLatin1String(t.second)) << t.first;
    }
}
