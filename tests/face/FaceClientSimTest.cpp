// The face client on both roads against the simulator's AI backend, over real sockets: a device
// without HTTP API over its face-parameter channel, one over the HTTP API; the same seed gives
// the same captures on both; refusals, unreadable answers and HTTP errors show the failure text
// and release the caller.
#include "FaceSimFixture.h"

namespace face_client_sim_test {

TEST_F(FaceClientSimTest, BothRoadsFindTheSameCapturesOfTheLastHourWithTheirPictures)
{
    bvtest::DevSim viaChannel, viaHttp;
    const QStringList ai{"--ai-faces", "60/h", "--ai-seed", "5"};
    DeviceIteminfo *a = channelDevice(viaChannel, ai);
    ASSERT_NE(a, nullptr);
    DeviceIteminfo *b = webDevice(viaHttp, ai);
    ASSERT_NE(b, nullptr);

    const Found overChannel = searchLastHour(a);
    const Found overHttp = searchLastHour(b);
    EXPECT_GE(overChannel.count, 100) << "60 an hour on two channels";
    EXPECT_EQ(overChannel.ids.size(), overChannel.count);
    EXPECT_EQ(overChannel.pageIds, overChannel.ids.mid(overChannel.count - 30));
    EXPECT_EQ(overChannel.pictures, 30);
    // Captures are made per channel and hour from the seed: a search a second later may take
    // in one more or lose one at the hour's edge, so both roads agree on what they share.
    EXPECT_LE(std::abs(overHttp.count - overChannel.count), 2);
    EXPECT_EQ(overHttp.pictures, 30);
    QSet<qint64> shared(overHttp.ids.begin(), overHttp.ids.end());
    shared.intersect(QSet<qint64>(overChannel.ids.begin(), overChannel.ids.end()));
    EXPECT_GE(shared.size(), qMin(overHttp.count, overChannel.count) - 2);
    EXPECT_GE(viaChannel.count("ai-request", "road=channel"), 3);
    EXPECT_GE(viaHttp.count("ai-request", "road=http"), 3);
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(FaceClientSimTest, RefusalsUnreadableAnswersAndHttpErrorsShowTheFailureAndRelease)
{
    bvtest::DevSim viaChannel, viaHttp;
    DeviceIteminfo *a = channelDevice(viaChannel, {"--ai-faces", "10"});
    ASSERT_NE(a, nullptr);
    DeviceIteminfo *b = webDevice(viaHttp, {"--ai-faces", "10"});
    ASSERT_NE(b, nullptr);
    const QJsonObject groups = envelope("AI_searchSnapedFaces", {{"MsgId", "FaceID_searchSnapedFaces_VMS"},
                                                                 {"StartTime", hourAgo(-3600)},
                                                                 {"EndTime", hourAgo(0)},
                                                                 {"Chn", QJsonArray{0}}});
    const struct
    {
        const char *fault;
        bool http;
    } cases[] = {{"result=1", false}, {"nonjson", false}, {"result=1", true}, {"nonjson", true}, {"http500", true}};
    for (const auto &c : cases) {
        bvtest::DevSim &sim = c.http ? viaHttp : viaChannel;
        ASSERT_TRUE(sim.control(QStringLiteral("ai-fault %1").arg(c.fault)));
        toasts.clear();
        bool failed = false;
        const QJsonObject answer = ask(c.http ? b : a, "/API/AI/SnapedFaces/Search", groups, &failed);
        EXPECT_TRUE(failed) << c.fault << (c.http ? " http" : " channel");
        EXPECT_TRUE(answer.isEmpty()) << "a failure routes nothing";
        EXPECT_EQ(toasts, QList<int>{1312}) << c.fault;
    }
    // Cured, the same client answers again.
    ASSERT_TRUE(viaHttp.control("ai-fault none"));
    bool failed = true;
    EXPECT_GE(ask(b, "/API/AI/SnapedFaces/Search", groups, &failed).value("Count").toInt(-1), 0);
    EXPECT_FALSE(failed);
}

TEST_F(FaceClientSimTest, TheInitialGroupQueryFillsTheCacheOnBothRoads)
{
    bvtest::DevSim viaChannel, viaHttp;
    DeviceIteminfo *a = channelDevice(viaChannel, {});
    ASSERT_NE(a, nullptr);
    DeviceIteminfo *b = webDevice(viaHttp, {});
    ASSERT_NE(b, nullptr);
    QSignalSpy refills(shared.get(), &FaceOperateObj::updateAlarmGrpReq);
    shared->getGroupInfo(a, "FDGroup_getInitGroupConfig_VMS", FaceOperateObj::kInitGroupIndex);
    shared->getGroupInfo(b, "FDGroup_getInitGroupConfig_VMS", FaceOperateObj::kInitGroupIndex);
    // The channel's answer carries no "Alarm": it comes back through the device's own client,
    // whose group answer refills the same cache.
    ASSERT_TRUE(waitFor([&] { return a->m_faceGroupsLoaded && b->m_faceGroupsLoaded; }));
    for (DeviceIteminfo *d : {a, b}) {
        EXPECT_EQ(d->m_faceGroupMap.keys(), (QList<qint64>{1, 2, 3, 4}));
        EXPECT_EQ(d->m_faceGroupMap.value(4).value("Name").toString(), "Stranger");
    }
    EXPECT_GE(refills.count(), 1);
}

// A page asks its device's own client for the groups and watches that client: the answer comes
// back there on both roads, with a group renamed on the device meanwhile.
TEST_F(FaceClientSimTest, AGroupRefreshIsHeardOnTheDevicesOwnClientOnBothRoads)
{
    bvtest::DevSim viaChannel, viaHttp;
    DeviceIteminfo *a = channelDevice(viaChannel, {});
    ASSERT_NE(a, nullptr);
    DeviceIteminfo *b = webDevice(viaHttp, {});
    ASSERT_NE(b, nullptr);
    for (DeviceIteminfo *d : {a, b}) {
        const char *road = d == a ? "channel" : "http";
        bool failed = true;
        ask(d, "/API/AI/FDGroup/Modify",
            envelope("AI_modifyGroup", {{"MsgId", "FaceID_renameGroup_VMS"},
                                        {"Group", QJsonArray{QJsonObject{{"Id", 2}, {"Name", "Visitors"}}}}}),
            &failed);
        ASSERT_FALSE(failed) << road;
        FaceOperateObj *own = FaceOperateObj::ofDevice(d);
        QSignalSpy refills(own, &FaceOperateObj::updateAlarmGrpReq);
        own->getGroupInfo(d, "FDGroup_getGroupConfig_VMS", FaceOperateObj::kGroupRefreshIndex);
        ASSERT_TRUE(waitFor([&] {
            return !refills.isEmpty() && d->m_faceGroupMap.value(2).value("Name").toString() == "Visitors";
        })) << road;
        EXPECT_EQ(refills.last().at(0).toULongLong(), quint64(d->ID)) << road;
        EXPECT_EQ(d->m_faceGroupMap.keys(), (QList<qint64>{1, 2, 3, 4})) << road;
    }
    EXPECT_TRUE(toasts.isEmpty());
}

}  // namespace face_client_sim_test
