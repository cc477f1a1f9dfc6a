// bv-devctl watch end to end: each report the simulator raises shows as its binary block, and a
// device status report (channel 1 now state 4: code 0) also as its "===channel_status" log line; the channels' answers follow
// the login.
#include "common/TestSupport.h"
#include "net/DevSim.h"

#include <gtest/gtest.h>

#include <QProcess>

TEST(DevCtl, WatchShowsEachRaisedReportAndItsChannelStatusLine)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--control", "--channels", "4", "--device-kind", "3", "--rights"}));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(bvtest::toolsDir() + "/bv-devctl", {"watch", "--port", QString::number(sim.port())});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray out;
    const auto seen = [&](const char* part) {
        return bvtest::waitUntil([&] {
            p.waitForReadyRead(20);
            out += p.readAll();
            return out.contains(part);
        }, 20000);
    };
    ASSERT_TRUE(seen("channel 3 ability")) << out.toStdString();
    EXPECT_TRUE(out.contains("login: { \"status\" : \"success\" }") || out.contains("\"success\"")) << out.toStdString();
    EXPECT_TRUE(out.contains("authority preview=1;")) << out.toStdString();
    ASSERT_TRUE(sim.control("report 190 mask=0x1 state=0x4"));
    EXPECT_TRUE(seen("report 190 36")) << out.toStdString();
    EXPECT_TRUE(seen("===channel_status:{1011}")) << out.toStdString();
    ASSERT_TRUE(sim.control("report 191 mask=0x2 state=0x2"));
    EXPECT_TRUE(seen("report 191 36")) << out.toStdString();
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(20000));
    out += p.readAll();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("call <connection logout> result:success")) << out.toStdString();
}
