// The devlive program against the simulator's HTTP API: login through devBase over HTTP
// and HTTPS, the "info" keys of the success (secrets only as lengths), and two live channels
// carried as MPTg streams, plain ("v1") and sealed ("v0").
#include "common/TestSupport.h"
#include "net/DevSim.h"
#include "net/SimPorts.h"

#include <gtest/gtest.h>

#include <QProcess>

TEST(DevLiveHttpApi, LogsInThroughTheHttpApiAndPlaysTwoChannels)
{
    const struct
    {
        const char* protocol;
        const char* portOption;
        const char* label;
        const char* version;
    } cases[] = {{"http", "--http-port", "http", "v1"}, {"https", "--https-port", "https", "v0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--channels", "2", c.portOption, "0", "--http-api", "on", "--stream-version", c.version}));
        const int port = bvtest::simSidePort(sim, c.label);
        ASSERT_GT(port, 0);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(bvtest::toolsDir() + "/bv-devlive", {"--port", QString::number(port), "--protocol", c.protocol});
        ASSERT_TRUE(p.waitForStarted(10000));
        ASSERT_TRUE(p.waitForFinished(120000));
        const QByteArray out = p.readAll();
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("login: success")) << out.toStdString();
        EXPECT_TRUE(out.contains("token=(32 characters)")) << out.toStdString();
        EXPECT_TRUE(out.contains("cookie=(40 characters)")) << out.toStdString();
        EXPECT_TRUE(out.contains(QByteArray("is_https=") + (c.protocol[4] == 's' ? "1" : "0"))) << out.toStdString();
        EXPECT_FALSE(out.contains("session=")) << "the cookie itself was printed";
        EXPECT_TRUE(out.contains("channels: 2")) << out.toStdString();
        EXPECT_TRUE(out.contains("devlive: ok")) << out.toStdString();
        EXPECT_EQ(2, sim.count("mptg-first", "by=key known=1"));
    }
}
