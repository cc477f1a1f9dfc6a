// A device's date-and-time answer read in its own date format.
#include "localrecord/BvAlarmRecordRequests.h"

#include <gtest/gtest.h>

namespace {

TEST(AlarmRecorderTimeTest, TheDateIsReadInTheDevicesFormat)
{
    // The fourth row answers month first although its format puts the year first, and it is still
    // read as March 8. The last row names February 31, which must give no valid date, so its time
    // is left unchecked.
    const struct
    {
        const char *format;
        const char *date;
        QDate want;
    } cases[] = {{"YYYY-MM-DD", "2026-03-08", {2026, 3, 8}}, {"MM/DD/YYYY", "03/08/2026", {2026, 3, 8}},
                 {"DD/MM/YYYY", "08/03/2026", {2026, 3, 8}}, {"YYYY/MM/DD", "03/08/2026", {2026, 3, 8}},
                 {"DD/MM/YYYY", "31/02/2026", QDate()}};
    for (const auto &c : cases) {
        const QJsonObject data{{"date_format", c.format}, {"date", c.date}, {"time", "23:59:58"}};
        const QDateTime t = BvAlarmRecordRequests::parseDeviceTime(data);
        EXPECT_EQ(t.date(), c.want) << c.format << " " << c.date;
        if (c.want.isValid()) {
            EXPECT_EQ(t.time(), QTime(23, 59, 58));
        }
    }
    // Without a time the whole answer is invalid, even though its date is good.
    EXPECT_FALSE(BvAlarmRecordRequests::parseDeviceTime({{"date", "2026-03-08"}, {"date_format", "YYYY-MM-DD"}}).isValid());
}

}  // namespace
