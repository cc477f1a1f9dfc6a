// The AI alarm records as tables: channel names, time texts, the linkage maps from the Range and
// Get replies and back into the Set body, face groups in and out, channel bitmaps, the weekly
// half-hour masks, and the attendance record.
#include "aialarm/AiAlarmRecords.h"
#include "AiAlarmFixture.h"
#include "common/TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace aialarm_records_test {

using aialarm_test::fixture;

using namespace aialarm;

const QString kWord = QStringLiteral("Ch ");
const QString kMin = QStringLiteral("min"), kSec = QStringLiteral("s"), kNone = QStringLiteral("off");

TEST(AiAlarmRecordsTest, ChannelNamesAndTheirNumbers)
{
    EXPECT_EQ(displayChannel("CH12", kWord), "Ch 12");
    EXPECT_EQ(deviceChannel("Ch 12", kWord), "CH12");
    EXPECT_EQ(deviceChannel("CH3", QString()), "CH3");  // an empty word replaces nothing
    const struct
    {
        const char *name;
        int n;
    } cases[] = {{"CH7", 7}, {"IP CH12->3", 12}, {"Local", 0}, {"", 0}, {"CH99999999999", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(firstNumber(QLatin1String(c.name)), c.n) << c.name;
}

TEST(AiAlarmRecordsTest, TimeTextsAndBack)
{
    const struct
    {
        const char *seconds;
        const char *shown;
        const char *back;
    } cases[] = {
        {"0", "off", "0"},   {"45", "45s", "45"}, {"60", "1min", "60"},      {"90", "1min30s", "90"},
        {"abc", "off", "0"}, {"-5", "off", "0"},  {"3600", "60min", "3600"},
    };
    for (const auto &c : cases) {
        const QString shown = timeText(QLatin1String(c.seconds), kNone, kMin, kSec);
        EXPECT_EQ(shown, QLatin1String(c.shown)) << c.seconds;
        EXPECT_EQ(secondsFromText(shown, kMin, kSec), QLatin1String(c.back)) << c.seconds;
    }
    EXPECT_EQ(secondsFromText("xmin5s", kMin, kSec), "5");  // a part that is no number counts 0
}

TEST(AiAlarmRecordsTest, GetReplyKeepsEveryKeyOfServedChannelsAndDropsTheOthers)
{
    RangeMap range;
    readRange(range, fixture("linkage-range.json"), kWord);
    // Plain text order: channel 10 before channel 2.
    EXPECT_EQ(range.keys(), (QStringList{"Ch 1", "Ch 10", "Ch 2"}));
    EXPECT_EQ(rangeChoices(range["Ch 1"]["record_channel"]).size(), 9);

    ValueMap values;
    readValues(values, fixture("linkage-get.json"), kWord);
    EXPECT_EQ(values.keys(), (QStringList{"Ch 1", "Ch 2"}));  // Ch 10 carries a reason
    const QMap<QString, QVariant> ch1 = values["Ch 1"];
    // Keys after "reason" in name order are read too.
    for (const char *k : {"record_channel", "record_enable", "send_email", "video_to_cloud"})
        EXPECT_TRUE(ch1.contains(QLatin1String(k))) << k;
    EXPECT_FALSE(ch1.contains("unknown_key"));
    EXPECT_FALSE(ch1.contains("reason"));
    EXPECT_EQ(ch1["post_recording"].toString(), "77");

    // An empty reply changes nothing.
    readValues(values, QJsonObject(), kWord);
    EXPECT_EQ(values.size(), 2);
}

TEST(AiAlarmRecordsTest, SetBodyCarriesEveryChannelWithTheIndexOnTheFirst)
{
    ValueMap values;
    values["Ch 1"] = {{"buzzer", "45"}, {"send_email", true}, {"record_channel", QJsonArray{"CH2"}}, {"junk", 3}};
    values["Ch 10"] = {{"show_message", false}};
    values["Ch 2"] = {};
    const QJsonObject body = linkageSetBody(values, kWord);
    EXPECT_EQ(body["version"].toString(), "1.0");
    const QJsonObject data = body["data"].toObject();
    EXPECT_EQ(data["page_type"].toString(), "AlarmConfig");
    const QJsonObject info = data["channel_info"].toObject();
    EXPECT_EQ(info.keys(), (QStringList{"CH1", "CH10", "CH2"}));
    EXPECT_EQ(info["CH1"].toObject()["chn_index"].toString(), "CH1");
    EXPECT_FALSE(info["CH10"].toObject().contains("chn_index"));
    EXPECT_TRUE(info["CH1"].toObject()["send_email"].isBool());
    EXPECT_TRUE(info["CH1"].toObject()["buzzer"].isString());
    EXPECT_FALSE(info["CH1"].toObject().contains("junk"));
    EXPECT_TRUE(info["CH2"].toObject().isEmpty());  // no stored key: an empty object
}

TEST(AiAlarmRecordsTest, FaceGroupsGoBackInOrderWithTheirOwnKeysOnly)
{
    GroupRows groups;
    readGroups(groups, fixture("groups-get.json"));
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups[3]["Similarity"].toInt(), 0);  // "high" is no integer
    const QJsonArray out = groupModifyBody(groups)["data"].toObject()["Group"].toArray();
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out[0].toObject()["Name"].toString(), "Staff");
    EXPECT_EQ(out[3].toObject()["Name"].toString(), "Visitors");
    EXPECT_FALSE(out[0].toObject().contains("Type"));  // not a key of the record
    EXPECT_TRUE(out[0].toObject().contains("AlarmOut"));
    EXPECT_FALSE(out[1].toObject().contains("AlarmOut"));  // absent in, absent out
    EXPECT_EQ(out[0].toObject()["PolicyConfigs"],
              fixture("groups-get.json")["data"].toObject()["Group"].toArray()[0].toObject()["PolicyConfigs"]);

    const struct
    {
        const char *reply;
        bool ok;
    } results[] = {{R"({"data":{"Result":[]}})", true},
                   {R"({"data":{"Result":[0,0]}})", true},
                   {R"({"data":{"Result":[0,3]}})", false},
                   {R"({"data":{"Result":["0"]}})", false}};
    for (const auto &r : results)
        EXPECT_EQ(modifySucceeded(QJsonDocument::fromJson(r.reply).object()), r.ok) << r.reply;
    EXPECT_TRUE(setSucceeded(QJsonObject{{"result", "success"}}));
    EXPECT_FALSE(setSucceeded(QJsonObject{{"result", "Success"}}));
    EXPECT_FALSE(setSucceeded(QJsonObject{}));
}

TEST(AiAlarmRecordsTest, ChannelBitmaps)
{
    QStringList names;
    for (int i = 1; i <= 16; ++i)
        names << kWord + QString::number(i);
    EXPECT_EQ(checkedChannels(names, QJsonArray{5}), (QStringList{"Ch 1", "Ch 3"}));
    EXPECT_EQ(checkedChannels(names << "none", QJsonArray{0, 1}), (QStringList{"Ch 9"}));  // missing elements are 0
    // Channels 1 and 9 chosen of 16: bit 0 of both elements, everything else of 1..16 cleared.
    EXPECT_EQ(withChannelBits(QJsonArray{255, 255}, {1, 9}, 16), (QJsonArray{1, 1}));
    // Too short for the channels: it grows rather than writing past its end.
    EXPECT_EQ(withChannelBits(QJsonArray{}, {10}, 10), (QJsonArray{0, 2}));
    // Bits beyond the chooser's channels stay.
    EXPECT_EQ(withChannelBits(QJsonArray{0x81}, {}, 4), (QJsonArray{0x80}));
    EXPECT_FALSE(channelBit(QJsonArray{1}, 0));

    const QJsonObject out =
        fixture("groups-get.json")["data"].toObject()["Group"].toArray()[0].toObject()["AlarmOut"].toObject();
    EXPECT_EQ(triggerList(out, kWord), (QStringList{"Local->1", "IPCh 1->2"}));
}

TEST(AiAlarmRecordsTest, ScheduleMasksAsHalfHours)
{
    // One day array -> the half hours it makes active.
    const struct
    {
        QJsonArray day;
        QList<int> halfHours;
    } cases[] = {
        {{0, 0, 255, 0, 0, 0}, {16, 17, 18, 19, 20, 21, 22, 23}},  // 08:00 to 12:00
        {{1, 0, 0, 0, 0, 0}, {0}},                                 // 00:00 to 00:30
        {{0, 0, 0, 0, 0, 128}, {47}},                              // the last half hour
        {{0, 0, 0, 0, 0, 0}, {}},                                  // none
        {{5, "x", 0, 0, 0, 0}, {0, 2}},                            // a value that is no number is 0
    };
    for (const auto &c : cases) {
        const Schedule cells = scheduleFromJson(QJsonArray{QJsonArray(), c.day});  // day 1
        QList<int> on;
        for (int h = 0; h < 48; ++h) {
            EXPECT_EQ(cells[size_t(h)], 0);  // day 0 was empty
            if (cells[size_t(48 + h)])
                on << h;
        }
        EXPECT_EQ(on, c.halfHours);
    }
    // All day every day; and a round trip keeps several bits of one value.
    QJsonArray all;
    for (int d = 0; d < 7; ++d)
        all.append(QJsonArray{255, 255, 255, 255, 255, 255});
    const Schedule full = scheduleFromJson(all);
    EXPECT_TRUE(std::all_of(full.begin(), full.end(), [](quint8 b) { return b == 1; }));
    EXPECT_EQ(scheduleToJson(full), all);
    const QJsonArray week = fixture("groups-get.json")["data"]
                                .toObject()["Group"]
                                .toArray()[0]
                                .toObject()["PolicyConfigs"]
                                .toArray()[0]
                                .toObject()["AlarmSchedule"]
                                .toArray()[1]
                                .toArray();
    EXPECT_EQ(scheduleToJson(scheduleFromJson(week)), week);
    // More days or values than a week holds are not read; fewer read as 0.
    QJsonArray big = all;
    big.append(QJsonArray{255});
    big[0] = QJsonArray{1, 0, 0, 0, 0, 0, 255, 255};
    const Schedule cut = scheduleFromJson(big);
    EXPECT_EQ(std::count(cut.begin(), cut.begin() + 48, 1), 1);
    const Schedule none = scheduleFromJson(QJsonArray{QJsonArray{255}});
    EXPECT_EQ(std::count(none.begin(), none.end(), 1), 8);
}

TEST(AiAlarmRecordsTest, AttendanceRecordReadAndSentWhereItCame)
{
    QMap<QString, QJsonObject> range;
    readAttendanceRange(range, fixture("attendance-range.json"));
    EXPECT_EQ(rangeChoices(range["mode_month_day"]), (QStringList{"1", "2", "15"}));
    EXPECT_EQ(rangeChoices(range["channel"]).size(), 10);
    // A device listing more channels than a recorder has is cut at the limit.
    QJsonArray many;
    for (int i = 0; i < kMaxChannels + 50; ++i)
        many.append(QStringLiteral("CH%1").arg(i + 1));
    EXPECT_EQ(rangeChoices(QJsonObject{{"items", QJsonObject{{"items", many}}}}).size(), kMaxChannels);
    QMap<QString, QVariant> record;
    readAttendance(record, fixture("attendance-get.json"));
    EXPECT_FALSE(record.contains("extra"));
    EXPECT_EQ(record["enable"].toBool(), true);
    const QJsonObject info = attendanceSetBody(record)["data"].toObject()["fd_atd_info"].toObject();
    EXPECT_EQ(info["working_days"].toArray().size(), 5);
    EXPECT_TRUE(info["enable"].isBool());
    EXPECT_EQ(info["on_duty_time"].toString(), "08:30:00");
}

}  // namespace aialarm_records_test
