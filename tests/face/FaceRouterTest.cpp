// The face and AI message client's checks and routing: the first keyword a MsgId holds picks
// the signal, failures show the failure text and raise Req_Failed, face-group answers refill the
// device's cache, the HTTP indexes pick the client, and answers of other devices or of a device
// that is gone reach no one else.
#include "face/FaceOperateObj.h"

#include "common/TestSupport.h"
#include "devices/DeviceIteminfo.h"
#include "sdkwrapper/QDevDataEvent.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QMetaMethod>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace face_router_test {

// Every routing signal of a client, counted by name.
class SignalLog
{
public:
    // Walks the client's meta-object and hangs one spy on each signal it finds. A spy counts from
    // the moment it is made, so a log must be built before the traffic it should see, and a new
    // log starts from zero.
    explicit SignalLog(FaceOperateObj *client)
    {
        const QMetaObject *mo = client->metaObject();
        // Starting at methodOffset() leaves out inherited methods, so QObject's own signals such
        // as destroyed do not appear in the log.
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            const QByteArray name = m.name();
            // The two names skipped here never turn up in raised(), so a test that compares that
            // map says nothing about them.
            if (m.methodType() != QMetaMethod::Signal || name == "previewFaceAlarm" || name == "sendDiskReadPic")
                continue;
            // The string form of QSignalSpy expects what the SIGNAL() macro yields: the digit 2
            // followed by the signature.
            spies[name.toStdString()] = std::make_unique<QSignalSpy>(client, ("2" + m.methodSignature()).constData());
        }
    }
    // The names of the signals raised, each with its count.
    std::map<std::string, int> raised() const
    {
        // Silent signals are left out instead of being listed with 0, so an expected map names
        // just what must fire and an empty map demands silence.
        std::map<std::string, int> out;
        for (const auto &s : spies)
            if (s.second->count())
                out[s.first] = s.second->count();
        return out;
    }
    // Use it after raised() has shown the name: at() throws for a name without a spy, and a spy
    // that caught nothing has no element 0.
    QJsonObject firstArg(const std::string &name) const { return spies.at(name)->at(0).at(0).toJsonObject(); }

private:
    // Held by pointer because a QSignalSpy is a QObject and can be neither copied nor moved. The
    // connections end with the log.
    std::map<std::string, std::unique_ptr<QSignalSpy>> spies;
};

// Builds an answer in the shape the router reads: reply("A", {{"Result", 3}}) gives msgType "AI_x"
// and a data object holding Result 3 and MsgId "A".
QJsonObject reply(const QString &msgId, const QJsonObject &extra = {})
{
    QJsonObject data = extra;
    // Inserted after the extras, so the msgId argument wins over a MsgId among them.
    data.insert("MsgId", msgId);
    return QJsonObject{{"msgType", "AI_x"}, {"data", data}};
}

class FaceRouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook is static and captures this fixture. TearDown has to clear it, or a later toast
        // would write into a list that no longer exists.
        FaceOperateObj::toastHook() = [this](int id) { toasts.append(id); };
        device.ID = 41;
        client = new FaceOperateObj(&device);
    }
    void TearDown() override { FaceOperateObj::toastHook() = nullptr; }

    DeviceIteminfo device;
    FaceOperateObj *client = nullptr;  // a child of the device
    QList<int> toasts;
};

// Each row sends one answer that passes the failure check and demands exactly one signal, or none.
// Comparing the whole map also catches a second signal raised by a later keyword in the same
// MsgId.
TEST_F(FaceRouterTest, TheFirstKeywordOfTheMsgIdInTheTablesOrderPicksTheOneSignal)
{
    const struct
    {
        const char *msgId;
        const char *signal;  // empty: none
    } cases[] = {
        {"FaceID_searchSnapedFaces_VMS", "FaceID_Req"},
        {"FaceID_Repeat_VMS", "FaceID_Req"},  // "FaceID" comes before "Repeat"
        {"SelDevPicDialog_get_VMS", "SelDevPicDialog_Req"},
        {"RepeatDialog_SearchSnapedFaces_VMS", "RepeatVisitor_rsp"},
        {"RepeatDetail_AddFaces_VMS", "RepeatVisitor_rsp"},
        {"AttendanceDialog_GetAddedFacesById_VMS", "Attendance_Req"},
        {"FaceConfigAddFaceDialog_add_VMS", "FaceConfigAddFaceDialog"},
        {"DataBase_backup_VMS", "DBOperatRespondProcess"},
        {"FaceConfigDeviceDialog_get_VMS", "FaceConfigFaceReq"},
        {"Recognition_QConfig_VMS", "QueryFacePicRes"},
        {"FaceConfigImage_addGroup_VMS", "FaceConfigImage"},
        {"FaceItemInfo_get_VMS", "FaceItemInfo_Req"},
        {"PersonnelManagement_get_VMS", "OnPersonnelManagementReq"},
        {"Clock_search_VMS", "SendRecordObj"},
        {"Calculat_search_VMS", "SendCalculatObj"},
        {"getCurModel_1_VMS", "SendUpdataModel"},
        {"Add_GroupPic_VMS", "GroupPic_Req"},  // no keyword: routed by the whole MsgId
        {"Add_GroupPic_VMS_2", ""},
        {"faceid_searchSnapedFaces_VMS", ""},  // case matters
        {"", ""},
    };
    for (const auto &c : cases) {
        // A new log for each row keeps the counts of earlier rows out of the comparison.
        SignalLog log(client);
        const QJsonObject r = reply(c.msgId, {{"Result", 0}});
        client->analyseMsgid(r, &device, 0, true);
        std::map<std::string, int> expected;
        // An empty signal text leaves the expected map empty, so such a row passes only if nothing
        // at all is raised.
        if (*c.signal)
            expected[c.signal] = 1;
        EXPECT_EQ(log.raised(), expected) << c.msgId;
        if (*c.signal) {
            EXPECT_EQ(log.firstArg(c.signal), r) << "the whole answer goes out: " << c.msgId;
        }
        EXPECT_EQ(client->currentDevice(), &device);
    }
    // The rows that match no keyword are dropped quietly: they neither raise a signal nor show the
    // failure text.
    EXPECT_TRUE(toasts.isEmpty());
}

// Two things count as failure when the check is on: a transport code other than 0, or a Result
// that is a JSON number other than 0. The rows vary one of them at a time, then switch the check
// off.
TEST_F(FaceRouterTest, AFailedTransportOrANumericNonZeroResultShowsTheFailureAndRoutesNothing)
{
    const struct
    {
        int transport;
        // Undefined can mark the missing key because null is a value under test in its own right.
        QJsonValue result;  // undefined: absent
        bool check;
        const char *msgId;
        bool failed;
    } cases[] = {
        {0, QJsonValue::Undefined, true, "FaceID_a_VMS", false},
        {0, 0, true, "FaceID_a_VMS", false},
        {2, 0, true, "FaceID_a_VMS", true},  // time-out
        {1, QJsonValue::Undefined, true, "FaceID_a_VMS", true},
        {0, 3, true, "FaceID_a_VMS", true},
        {0, -1, true, "FaceID_a_VMS", true},
        {0, "3", true, "FaceID_a_VMS", false},  // a text is no failure
        {0, true, true, "FaceID_a_VMS", false},
        {0, QJsonArray{1, 2}, true, "FaceID_a_VMS", false},
        {0, QJsonValue::Null, true, "FaceID_a_VMS", false},
        {2, 3, false, "FaceID_a_VMS", false},                    // no check asked for
        {0, 1, true, "FDGroup_getInitGroupConfig_VMS", false},  // never checked
        {0, 1, true, "FDGroup_getGroupConfig_VMS", true},
    };
    for (const auto &c : cases) {
        // The fixture keeps one toast list for the whole test, so it is emptied before each row.
        toasts.clear();
        SignalLog log(client);
        QJsonObject extra;
        if (!c.result.isUndefined())
            extra.insert("Result", c.result);
        client->analyseMsgid(reply(c.msgId, extra), &device, c.transport, c.check);
        const std::map<std::string, int> raised = log.raised();
        // count() on the map tells whether the name is there, not how often it fired. The toast
        // comparison below it is what limits a failure to one text.
        EXPECT_EQ(raised.count("Req_Failed") == 1, c.failed) << c.msgId << " " << c.transport;
        EXPECT_EQ(toasts, c.failed ? QList<int>{1312} : QList<int>{}) << c.msgId << " " << c.transport;
        if (c.failed) {
            EXPECT_EQ(raised.size(), 1u) << "a failure routes nothing";
        }
    }
}

TEST_F(FaceRouterTest, FaceGroupAnswersReplaceTheCacheWholeAndAFailedOneLeavesIt)
{
    // Id 5 comes twice, so three entries must end as two cached groups, with the name "Staff 2"
    // under 5.
    const QJsonArray groups{QJsonObject{{"Id", 5}, {"Name", "Staff"}}, QJsonObject{{"Id", 7}, {"Name", "Stranger"}},
                            QJsonObject{{"Id", 5}, {"Name", "Staff 2"}}};
    SignalLog log(client);
    // Count says 9 while the array holds three entries; the keys expected below follow the array.
    client->analyseMsgid(reply("FDGroup_getGroupConfig_VMS", {{"Result", 0}, {"Group", groups}, {"Count", 9}}),
                         &device, 0, true);
    EXPECT_EQ(log.raised(), (std::map<std::string, int>{{"updateAlarmGrpReq", 1}}));
    EXPECT_TRUE(device.m_faceGroupsLoaded);
    EXPECT_EQ(device.m_faceGroupMap.keys(), (QList<qint64>{5, 7}));
    EXPECT_EQ(device.m_faceGroupMap.value(5).value("Name").toString(), "Staff 2") << "a later Id replaces";

    // The Group array is empty on purpose: had this failed answer been applied, the cache would
    // hold 0 groups instead of 2.
    client->analyseMsgid(reply("FDGroup_getGroupConfig_VMS", {{"Result", 3}, {"Group", QJsonArray{}}}), &device, 0,
                         true);
    EXPECT_EQ(device.m_faceGroupMap.size(), 2) << "a failed answer leaves the cache";

    // The initial query is never checked: its failing answer still refills from "Group".
    client->analyseMsgid(
        reply("FDGroup_getInitGroupConfig_VMS", {{"Result", 1}, {"Group", QJsonArray{QJsonObject{{"Id", 4}}}}}),
        &device, 0, true);
    // Only 4 is left, so 5 and 7 were replaced and not merged with the new list.
    EXPECT_EQ(device.m_faceGroupMap.keys(), QList<qint64>{4});
    // The one text comes from the answer with Result 3. The initial query's Result 1 added none.
    EXPECT_EQ(toasts, QList<int>{1312});
}

TEST_F(FaceRouterTest, HttpIndexesPickTheClientAndAnotherDevicesListenerHearsNothing)
{
    DeviceIteminfo other;
    other.ID = 42;
    auto *otherClient = new FaceOperateObj(&other);
    // A client without a device. It lives on the stack, so setShared(nullptr) must run before the
    // test ends or the static pointer would outlast it.
    FaceOperateObj shared(QString(), nullptr);
    FaceOperateObj::setShared(&shared);
    // One log each for the device's own client, another device's client and the shared one, so
    // that a misdirected answer shows up wherever it lands.
    SignalLog own(client), theirs(otherClient), common(&shared);

    FaceOperateObj::routeHttpAnswer(&device, 99, reply("FaceID_getSnapedFaces_VMS"), 0);
    FaceOperateObj::routeHttpAnswer(&device, 98, reply("FDGroup_getGroupConfig_VMS", {{"Result", 2}}), 0);
    // Fails both ways, with transport 2 and Result 2, and is still announced as a group update,
    // because this MsgId is exempt from the check.
    FaceOperateObj::routeHttpAnswer(&device, 122, reply("FDGroup_getInitGroupConfig_VMS", {{"Result", 2}}), 2);
    // The refresh fails back to the client the page asked through; the initial list refills the
    // cache through the shared one and is announced on the device's own as well.
    EXPECT_EQ(own.raised(),
              (std::map<std::string, int>{{"FaceID_Req", 1}, {"Req_Failed", 1}, {"updateAlarmGrpReq", 1}}));
    EXPECT_EQ(theirs.raised(), (std::map<std::string, int>{}));
    EXPECT_EQ(common.raised(), (std::map<std::string, int>{{"updateAlarmGrpReq", 1}}));
    // The shared client took on the device of the initial list it handled.
    EXPECT_EQ(shared.currentDevice(), &device);
    FaceOperateObj::setShared(nullptr);
}

TEST_F(FaceRouterTest, ADeviceThatIsGoneTakesItsClientAlongAndItsLateAnswersReachNoOne)
{
    FaceOperateObj shared(QString(), nullptr);
    FaceOperateObj::setShared(&shared);
    // On the heap, so that the test decides when the device goes.
    auto *gone = new DeviceIteminfo;
    auto *goneClient = new FaceOperateObj(gone);
    QSignalSpy destroyed(goneClient, &QObject::destroyed);
    // Gives the shared client a current device, which it has to let go of when that device is
    // deleted.
    shared.analyseMsgid(reply("FDGroup_getInitGroupConfig_VMS"), gone, 0, false);
    ASSERT_EQ(shared.currentDevice(), gone);
    EXPECT_EQ(FaceOperateObj::ofDevice(gone), goneClient);
    delete gone;
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_EQ(shared.currentDevice(), nullptr) << "the shared client forgets a device that went";
    EXPECT_EQ(FaceOperateObj::ofDevice(gone), nullptr);
    // Made after the deletion, so it counts the late answer alone. With the device's own client
    // gone, the shared client is the one that could still pick it up.
    SignalLog log(&shared);
    // Only the address is looked up: nothing of the gone device is read.
    FaceOperateObj::routeHttpAnswer(gone, 99, reply("FaceID_getSnapedFaces_VMS"), 0);
    EXPECT_EQ(log.raised(), (std::map<std::string, int>{}));
    FaceOperateObj::setShared(nullptr);
}

TEST_F(FaceRouterTest, ChannelTextsAreParsedAndRoutedAndOtherEventsAreIgnored)
{
    SignalLog log(client);
    const QByteArray good = R"({"msgType":"AI_getSnapedFaces","data":{"MsgId":"FaceID_getSnapedFaces_VMS"}})";
    QDevDataEvent ok(1034, good.constData(), nullptr);
    QCoreApplication::sendEvent(client, &ok);
    // The same valid text under another event number, so the number alone decides that it is
    // ignored.
    QDevDataEvent other(1033, good.constData(), nullptr);
    QCoreApplication::sendEvent(client, &other);
    // Cut off after the colon, so it cannot be parsed. It ends like a refused answer, with
    // Req_Failed and one failure text.
    QDevDataEvent broken(1034, "{\"msgType\":", nullptr);
    QCoreApplication::sendEvent(client, &broken);
    EXPECT_EQ(log.raised(), (std::map<std::string, int>{{"FaceID_Req", 1}, {"Req_Failed", 1}}));
    EXPECT_EQ(toasts, QList<int>{1312});
    EXPECT_EQ(client->currentDevice(), &device) << "a device's own client answers for its device";

    // The text ends at its zero, whatever the length says.
    const char withTail[] = "{\"data\":{\"MsgId\":\"Clock_x_VMS\"}}\0garbage";
    // sizeof gives 41: 32 characters of JSON, the inner zero, 7 of "garbage" and the closing zero.
    // Parsing all 41 would fail, so the signal below proves the stop at 32.
    client->ParseJsonData(withTail, int(sizeof withTail), &device);
    // The log still holds the counts of the events above, so one name is looked up instead of
    // comparing the whole map.
    EXPECT_EQ(log.raised().count("SendRecordObj"), 1u);
}

TEST_F(FaceRouterTest, SendingWithoutTheChannelSendsNothingButMovesTheCurrentDevice)
{
    DeviceIteminfo other;
    // There is no channel to carry the request, yet the current device moves to the one passed in.
    client->OnOperateRsp(QJsonObject{{"msgType", "AI_x"}}, &other);
    EXPECT_EQ(client->currentDevice(), &other);
    device.m_IsHttps = 2;
    EXPECT_FALSE(FaceOperateObj::sendRequest(&device, "/API/AI/SnapedFaces/Search", QJsonObject{}, 99))
        << "web mode 2 without a face-parameter channel cannot send";
    // A null device is refused with false, so callers may pass on a device they failed to find.
    EXPECT_FALSE(FaceOperateObj::sendRequest(nullptr, "/API/AI/SnapedFaces/Search", QJsonObject{}, 99));
}

}  // namespace face_router_test

namespace face_router_test {

// The answer fixtures (the fuzzer's seeds) as a device sends them over its channel.
TEST_F(FaceRouterTest, AnswerFixturesReachTheirSignals)
{
    // Each file goes through parsing, the failure check and routing in one call, and the whole map
    // of raised signals is compared.
    const struct
    {
        const char *file;
        std::map<std::string, int> raised;
    } cases[] = {
        {"search-count.json", {{"FaceID_Req", 1}}},
        {"count-too-large.json", {{"FaceID_Req", 1}}},  // the page refuses the count
        {"list-summaries.json", {{"FaceID_Req", 1}}},
        {"page-with-pictures.json", {{"FaceID_Req", 1}}},
        {"objects-page.json", {{"FaceID_Req", 1}}},
        {"compare-added.json", {{"FaceID_Req", 1}}},  // "Result" is an array there
        {"groups.json", {{"updateAlarmGrpReq", 1}}},
        {"library-faces.json", {{"GroupPic_Req", 1}}},
        {"refused.json", {{"Req_Failed", 1}}},
    };
    for (const auto &c : cases) {
        SignalLog log(client);
        const QByteArray text = bvtest::readFixture(QStringLiteral("face/answers/%1").arg(c.file));
        // Stops with the file's name if a fixture is missing or empty, which would otherwise look
        // like a routing error.
        ASSERT_FALSE(text.isEmpty()) << c.file;
        client->ParseJsonData(text.constData(), text.size(), &device);
        EXPECT_EQ(log.raised(), c.raised) << c.file;
    }
}

}  // namespace face_router_test
