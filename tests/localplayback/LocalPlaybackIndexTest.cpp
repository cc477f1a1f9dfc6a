// The local playback vocabulary without a window: the searches a record-type choice issues, the
// speed series, the play and mode requests, the time-bar look of rows and the repeated seek.
#include "common/TestSupport.h"

#include "localplayback/LocalPlaybackIndex.h"

#include <gtest/gtest.h>

namespace lpi = LocalPlaybackIndex;

// The Alarm search comes first whatever is chosen, even for an empty list. Code 100 then adds
// Scheduled and 200 adds Manual, in the order the codes appear.
TEST(LocalPlaybackIndexTest, RecordTypeCodesToSearches)
{
    using K = lpi::Kind;
    struct Case
    {
        QList<int> codes;
        QList<K> searches;
        // Codes other than 100 and 200 narrow the alarm search, in order of first appearance.
        // Repeats collapse here (8, 8 gives one 8), while a repeated 100 issues its search twice.
        QList<int> alarms;
    } cases[] = {
        {{}, {K::Alarm}, {}},
        {{100}, {K::Alarm, K::Scheduled}, {}},
        {{100, 100}, {K::Alarm, K::Scheduled, K::Scheduled}, {}},
        {{200, 0, 100}, {K::Alarm, K::Manual, K::Scheduled}, {0}},
        {{400, 100, 0, 1, 200, 8, 8}, {K::Alarm, K::Scheduled, K::Manual}, {400, 0, 1, 8}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lpi::searchesFor(c.codes), c.searches);
        EXPECT_EQ(lpi::alarmCodes(c.codes), c.alarms);
    }
}

TEST(LocalPlaybackIndexTest, SpeedSeriesAndTexts)
{
    // Five faster steps from normal wrap after 16x; five slower ones after 1/16.
    QStringList faster, slower;
    // Each result feeds the next step, starting from 5, the code of normal speed.
    for (int i = 0, a = 5; i < 5; ++i) {
        a = lpi::nextFaster(a, false);
        faster << QString::fromLatin1(lpi::speed(a).stepLabel);
    }
    for (int i = 0, a = 5; i < 5; ++i) {
        a = lpi::nextSlower(a, false);
        slower << QString::fromLatin1(lpi::speed(a).stepLabel);
    }
    // The wrap lands on the first step and skips normal: the codes run 5, 6, 7, 8, 9, 6 here and
    // 5, 4, 3, 2, 1, 4 below.
    EXPECT_EQ(faster, QStringList({">>2x", ">>4x", ">>8x", ">>16x", ">>2x"}));
    EXPECT_EQ(slower, QStringList({">>1/2", ">>1/4", ">>1/8", ">>1/16", ">>1/2"}));
    // A restart begins the series again wherever it stood.
    EXPECT_EQ(lpi::nextFaster(8, true), 6);
    EXPECT_EQ(lpi::nextSlower(2, true), 4);
    EXPECT_STREQ(lpi::speed(1).mode, "16 times slower");
    EXPECT_STREQ(lpi::speed(9).label, "16x");
    // Codes outside 1 to 9, here 0 and 12, fall back to normal speed instead of failing.
    EXPECT_STREQ(lpi::speed(0).mode, "normal");
    EXPECT_STREQ(lpi::speed(12).label, "1x");
    EXPECT_EQ(lpi::modeRequest("2 times faster"), QByteArray("{\"operation type\":\"2 times faster\"}"));
}

TEST(LocalPlaybackIndexTest, PlayRequestOverRowsWithTimesInWallClock)
{
    // The machine's zone must not move the times.
    bvtest::ScopedZone zone("Asia/Kolkata");
    BvLocalRecordFileInfo a, b, none;
    a.filePath = QStringLiteral("/rec/20240503/31_a.mp4");
    a.StartTime = QDateTime(QDate(2024, 5, 3), QTime(8, 0, 0));
    a.EndTime = QDateTime(QDate(2024, 5, 3), QTime(8, 5, 0));
    a.TimeValid = true;
    b = a;
    b.filePath = QStringLiteral("/rec/20240503/31_b.mp4");
    b.StartTime = a.EndTime;
    b.EndTime = QDateTime(QDate(2024, 5, 3), QTime(8, 10, 0));
    none.filePath = QStringLiteral("/rec/x.mp4");
    // 2024-05-03 08:00:00 read as UTC is 1714723200 s.
    EXPECT_EQ(lpi::playTimeValue(a.StartTime), 1714723200ull * 1000000 - 500000);
    // The row without times is left out, while the others keep their order. Times are in
    // microseconds and lie half a second early, so the first file's end, 300 s after its begin,
    // equals the second file's begin.
    const QByteArray r = lpi::playRequest({a, none, b}, true);
    EXPECT_EQ(r, QByteArray("{\"file list\":[{\"begin time\":1714723199500000,\"end time\":1714723499500000,"
                            "\"path\":\"/rec/20240503/31_a.mp4\"},{\"begin time\":1714723499500000,"
                            "\"end time\":1714723799500000,\"path\":\"/rec/20240503/31_b.mp4\"}],"
                            "\"sync play\":true}\n"));
    // With no playable row the result is empty bytes, not a request with an empty file list.
    EXPECT_TRUE(lpi::playRequest({none}, false).isEmpty());
    EXPECT_TRUE(lpi::playRequest({}, false).isEmpty());
}

// Types -2 and -1 share one green, so only the bits tell them apart.
TEST(LocalPlaybackIndexTest, RowLooksAndRepeatedSeek)
{
    struct Case
    {
        int alarmType;
        quint32 bits;
        QColor colour;
    } cases[] = {
        {-2, 0x40000, QColor(0, 255, 0)}, {-1, 0x1, QColor(0, 255, 0)},    {0, 0x4, QColor(255, 255, 0)},
        {1, 0x8, QColor(0, 102, 178)},    {8, 0x10000, QColor(158, 51, 255)}, {23, 0x80, QColor(50, 160, 225)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lpi::rowLook(c.alarmType).bits, c.bits) << c.alarmType;
        EXPECT_EQ(lpi::rowLook(c.alarmType).colour, c.colour) << c.alarmType;
    }
    // An empty last seek makes any time new. Otherwise only the time of day counts, to the second:
    // the QTime passed in carries no date.
    EXPECT_TRUE(lpi::isNewSeek(QString(), QTime(9, 47, 0)));
    EXPECT_FALSE(lpi::isNewSeek(QStringLiteral("2024-05-03 09:47:00"), QTime(9, 47, 0)));
    EXPECT_TRUE(lpi::isNewSeek(QStringLiteral("2024-05-03 09:47:00"), QTime(9, 47, 1)));
}
