// The readers of the device's counting replies and pushes: records, limits and the hourly
// statistics, as tables.
#include "SceneTestSupport.h"

#include "aiscene/SceneCounts.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using scene_test::json;

namespace scene_counts_test {

// One row of the table for channelRecord: the reply text, whether it should be accepted, and the
// record it should then give.
struct RecordCase
{
    const char *name;
    const char *channel;
    bool ok;
    // Filled by position, with the channel id last: the "plain" row's ChnId 2 is the sixth number,
    // after available, enter, exit, stay and object type.
    displayNumbar expected;
};

TEST(SceneCountsTest, ChannelRecordsAreReadBoundedAndRefusedOutsideTheDevicesRange)
{
    const RecordCase cases[] = {
        {"plain", R"({"ChnId":2,"AvailableCnt":5,"EnterCnt":7,"ExitCnt":3,"StayCnt":4,"ObjType":1})", true, {5, 7, 3, 4, 1, 2}},
        {"missing numbers read 0", R"({"ChnId":1})", true, {0, 0, 0, 0, 0, 1}},
        {"missing id reads 0", R"({"EnterCnt":1})", true, {0, 1, 0, 0, 0, 0}},
        {"negative counts kept", R"({"ChnId":0,"AvailableCnt":-3})", true, {-3, 0, 0, 0, 0, 0}},
        {"huge count held", R"({"ChnId":0,"EnterCnt":1e30})", true, {0, 99999999, 0, 0, 0, 0}},
        {"text is no number", R"({"ChnId":0,"EnterCnt":"12"})", true, {0, 0, 0, 0, 0, 0}},
        {"negative id", R"({"ChnId":-1,"EnterCnt":1})", false, {}},
        {"id beyond the device", R"({"ChnId":5000,"EnterCnt":1})", false, {}},
    };
    for (const RecordCase &c : cases) {
        // A fresh record for each row, so no count can carry over from the row before.
        displayNumbar r;
        EXPECT_EQ(SceneCounts::channelRecord(json(c.channel), r), c.ok) << c.name;
        // A refused row has no expected record; its {} only fills the column and is not compared.
        if (c.ok) {
            EXPECT_EQ(r, c.expected) << c.name;
        }
    }
}

TEST(SceneCountsTest, ScenariosKeepTheirOrderAndLaterGroupsOfAnIdReplaceEarlierOnes)
{
    // Four entries give two scenarios, since the empty object and the string are dropped. The {}
    // between the channels is dropped too, although channelRecord reads a missing id as 0.
    const QJsonObject data = json(R"({"CCScenarioRTInfo":[
        {"Channels":[{"ChnId":0,"EnterCnt":1},{},{"ChnId":1,"EnterCnt":2}],
         "Groups":[{"GroupId":0,"EnterCnt":1},{"GroupId":0,"EnterCnt":9,"ChnDetail":[{"ChnId":0}]}]},
        {},
        "not an object",
        {"Channels":[{"ChnId":3}]}]})");
    const QList<SceneCounts::Scenario> all = SceneCounts::scenarios(data);
    ASSERT_EQ(all.size(), 2);
    // ASSERT stops the test here on a wrong size, before the indexing below could run past the end
    // of the list.
    ASSERT_EQ(all[0].channels.size(), 2);
    EXPECT_EQ(all[0].channels[1].id, 1);
    ASSERT_EQ(all[0].groups.size(), 1);
    // Groups are looked up by GroupId and keep their JSON fields, so the second entry's 9 replaces
    // the first entry's 1.
    EXPECT_EQ(all[0].groups.value(0).value("EnterCnt").toInt(), 9);
    EXPECT_EQ(all[1].channels.value(0).id, 3);
}

TEST(SceneCountsTest, OversizedArraysAreCutBeforeAnythingIsBuiltFromThem)
{
    QJsonArray scenarios, channels;
    // Ids repeat from 0 to 99, so they stay small while the array itself is far too long.
    for (int i = 0; i < 1000; ++i)
        channels.append(QJsonObject{{"ChnId", i % 100}});
    for (int i = 0; i < 100; ++i)
        scenarios.append(QJsonObject{{"Channels", channels}});
    const QList<SceneCounts::Scenario> all = SceneCounts::scenarios(QJsonObject{{"CCScenarioRTInfo", scenarios}});
    EXPECT_EQ(all.size(), SceneCounts::kMaxScenarios);
    EXPECT_EQ(all[0].channels.size(), SceneCounts::kMaxEntries);
}

TEST(SceneCountsTest, FailedOrDatalessRepliesGiveNoDataAndHourlyArraysAreCutAt24)
{
    // The data object here is not empty, so it is the "failed" result that must empty the answer.
    EXPECT_TRUE(SceneCounts::replyData(json(R"({"result":"failed","data":{"CCScenarioRTInfo":[]}})")).isEmpty());
    EXPECT_TRUE(SceneCounts::replyData(json(R"({"result":"success","data":null})")).isEmpty());
    SceneCounts::Hourly h;
    EXPECT_FALSE(SceneCounts::hourly(json(R"({"result":"failed","data":{}})"), h));
    EXPECT_FALSE(SceneCounts::hourly(json(R"({"result":"success"})"), h));
    QJsonArray num;
    // Thirty hours, six more than the 24 that may be kept.
    for (int i = 0; i < 30; ++i)
        num.append(QJsonObject{{"EnterCnt", i}});
    // Channel 1 comes twice, first with 30 hours and then with none, while group 4 comes once and
    // shows the cut.
    const QJsonObject reply{{"result", "success"},
                            {"data", QJsonObject{{"Channels", QJsonArray{QJsonObject{{"ChnId", 1}, {"Num", num}},
                                                                         QJsonObject{{"ChnId", 1}, {"Num", QJsonArray()}}}},
                                                 {"Groups", QJsonArray{QJsonObject{{"GroupId", 4}, {"Num", num}}}}}}};
    ASSERT_TRUE(SceneCounts::hourly(reply, h));
    EXPECT_TRUE(h.channels.value(1).isEmpty()) << "the later entry of the same channel wins";
    EXPECT_EQ(h.groups.value(4).size(), 24);
}

}  // namespace scene_counts_test
