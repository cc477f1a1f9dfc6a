// The devlive program end to end: login, channel count, two live channels with pictures,
// stop and logout with nothing after, against the device simulator.
#include "common/TestSupport.h"
#include "net/DevSim.h"

#include <gtest/gtest.h>

#include <QProcess>

TEST(DevLive, LogsInPlaysTwoChannelsAndStopsCleanly)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(bvtest::toolsDir() + "/bv-devlive", {"--port", QString::number(sim.port())});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(120000));
    const QByteArray out = p.readAll();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("channels: 2")) << out.toStdString();
    EXPECT_TRUE(out.contains("devlive: ok")) << out.toStdString();
}
