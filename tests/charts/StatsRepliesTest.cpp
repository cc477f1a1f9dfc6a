// The readers of the statistics replies: what they take, and the sizes, counts and slots they
// refuse or hold before anything is allocated.
#include "charts/BvReportPeriod.h"
#include "charts/BvStatsReplies.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

using namespace BvStatsReplies;

QJsonObject json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(StatsReplies, CrossSupportAndCounts)
{
    const QJsonObject support = json(R"({"result":"success","data":{"channel_info":{
        "CH1":{"ai_cross_count":true},"CH2":{"ai_cross_count":false},"CH3":{"ai_cross_count":"yes"}}}})");
    EXPECT_TRUE(crossSupported(support, "CH1"));
    for (const char *name : {"CH2", "CH3", "CH4", "IP_CH1"})
        EXPECT_FALSE(crossSupported(support, name)) << name;
    EXPECT_FALSE(crossSupported(json(R"({"result":"failed","data":{"channel_info":{"CH1":{"ai_cross_count":true}}}})"),
                                "CH1"));

    const QJsonObject report =
        json(R"({"result":"success","data":{"channel_info":{"CH2":{"report":[3,"4"," 5 ","x",-2,2.9,null,1e20]}}}})");
    EXPECT_EQ(crossCounts(report, 1), QList<int>({3, 4, 5, 0, 0, 2, 0, 2147483647}));
    EXPECT_TRUE(crossCounts(report, 0).isEmpty());
    EXPECT_TRUE(crossCounts(json(R"({"data":{"channel_info":{"CH1":{"report":5}}}})"), 0).isEmpty());
    // A report far longer than any period is cut at the points a chart can show.
    QJsonArray many;
    for (int i = 0; i < 100000; ++i)
        many.append(i);
    QJsonObject huge{{"data", QJsonObject{{"channel_info", QJsonObject{{"CH1", QJsonObject{{"report", many}}}}}}}};
    EXPECT_EQ(crossCounts(huge, 0).size(), kMaxPoints);
    EXPECT_TRUE(crossSearchFailed(json(R"({"result":"failed","reason":"Search failed!"})")));
    EXPECT_FALSE(crossSearchFailed(json(R"({"result":"failed","reason":"busy"})")));
}

TEST(StatsReplies, HeatMapGridIsBoundedAndExact)
{
    struct Case
    {
        int width, height, values;
        bool taken;
    } cases[] = {
        {4, 3, 12, true},  {4, 3, 11, false}, {4, 3, 13, false}, {0, 3, 0, false}, {-4, -3, 12, false},
        {1024, 1024, 0, false}, {1025, 1, 1025, false}, {65536, 65536, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        QJsonArray a;
        for (int i = 0; i < c.values; ++i)
            a.append(i == 0 ? 256 + 13 : 7);
        const QByteArray cells = heatCells(a, c.width, c.height);
        EXPECT_EQ(!cells.isEmpty(), c.taken);
        if (c.taken) {
            EXPECT_EQ(uchar(cells.at(0)), 13);  // the low 8 bits
        }
    }
    const QJsonObject space = json(R"({"data":{"channel_info":{"CH1":{"heat_map_type":1,"heat_map_width":2,
        "heat_map_height":2,"space_heat_map":[0,12,13,255],"background":"aGVsbG8="}}}})");
    const HeatMap m = heatMap(space, 0);
    EXPECT_EQ(m.type, 1);
    EXPECT_EQ(m.cells, QByteArray("\x00\x0c\x0d\xff", 4));
    EXPECT_EQ(m.background, "hello");
    const HeatMap t = heatMap(json(R"({"data":{"channel_info":{"CH1":{"heat_map_type":0,"time_heat_map":[1,"2",3]}}}})"), 0);
    EXPECT_EQ(t.type, 0);
    EXPECT_EQ(t.timeMap, QList<int>({1, 2, 3}));
    const HeatMap claimed = heatMap(json(R"({"data":{"channel_info":{"CH1":{"heat_map_type":1,
        "heat_map_width":2000000000,"heat_map_height":2000000000,"space_heat_map":[1]}}}})"), 0);
    EXPECT_TRUE(claimed.cells.isEmpty());
    EXPECT_TRUE(heatMapSupported(json(R"({"data":{"channel_info":{"CH1":{"heat_map_type":0}}}})"), "CH1"));
    EXPECT_FALSE(heatMapSupported(json(R"({"data":{"channel_info":{"CH1":{"heat_map_type":null}}}})"), "CH1"));
    EXPECT_FALSE(heatMapSupported(json(R"({"data":{"channel_info":{"CH1":{}}}})"), "CH1"));
}

TEST(StatsReplies, FaceRecordsFallIntoSlots)
{
    // Slots from the UTC calendar fields: Wednesday 15 May 2024, 23:30 UTC.
    const quint32 t = quint32(QDateTime(QDate(2024, 5, 15), QTime(23, 30), Qt::UTC).toSecsSinceEpoch());
    const struct
    {
        int period, slot;
    } slotCases[] = {{BvReportPeriod::Day, 23}, {BvReportPeriod::Week, 2}, {BvReportPeriod::Month, 14},
                 {BvReportPeriod::Quarter, 1}, {BvReportPeriod::Year, 4}, {7, -1}};
    for (const auto &s : slotCases)
        EXPECT_EQ(faceSlot(s.period, t), s.slot) << s.period;
    EXPECT_EQ(faceSlot(BvReportPeriod::Week, 0), 3);  // 1 January 1970, a Thursday

    const QJsonObject reply = QJsonObject{
        {"data", QJsonObject{{"Result", 0},
                             {"Count", 4},
                             {"Statistics", QJsonArray{QJsonObject{{"Time", double(t)}, {"Group", 2}},
                                                       QJsonObject{{"Time", double(t)}, {"Group", 2}},
                                                       QJsonObject{{"Time", double(t - 3600)}, {"Group", 9}},
                                                       QJsonObject{{"Time", -5}, {"Group", 2}},
                                                       QJsonObject{{"Group", 2}}}}}}};
    const FaceStatistics f = faceStatistics(reply, BvReportPeriod::Day, 24, {1, 2});
    EXPECT_EQ(f.slotCounts.at(23), 2);
    EXPECT_EQ(f.slotCounts.at(22), 1);
    EXPECT_EQ(f.groupCounts, (QMap<int, int>{{1, 0}, {2, 2}, {9, 1}}));
    EXPECT_EQ(f.slotGroups.at(23).value(2), 2);
    // Fewer slots than the record's: skipped; a failed result reads nothing.
    EXPECT_EQ(faceStatistics(reply, BvReportPeriod::Day, 12, {}).groupCounts.size(), 0);
    EXPECT_EQ(faceStatistics(json(R"({"data":{"Result":3}})"), 0, 24, {1}).slotCounts, QVector<int>(24, 0));
    EXPECT_EQ(faceStatistics(reply, BvReportPeriod::Day, 1000000, {}).slotCounts.size(), kMaxPoints);

    const FaceSearch s = faceSearch(json(R"({"data":{"Result":0,"Count":99999999}})"));
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.count, kMaxFaceRecords);
    EXPECT_EQ(faceSearch(json(R"({"data":{"Count":-4}})")).count, 0);
    EXPECT_EQ(faceSearch(json(R"({})")).result, -1);
}

TEST(StatsReplies, ObjectCounts)
{
    const ObjectCounts o = objectCounts(json(R"({"data":{"Result":0,"ObjectCount":[1,2,"3",null]}})"));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.counts, QList<int>({1, 2, 3, 0}));
    EXPECT_EQ(objectCounts(json(R"({"data":{"Result":"x"}})")).result, -1);
}

}  // namespace
