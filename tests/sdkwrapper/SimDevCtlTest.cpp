// bv-devctl watch end to end (the simulator's account is its administrator, holding every right):
// each report the simulator raises shows as its binary block, and a
// device status report (channel 1 now state 4: code 0) also as its "===channel_status" log line; the channels' answers follow
// the login.
#include "common/TestSupport.h"
#include "net/DevSim.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// Reads the tool's output into `out` until it holds `part` (20 s at most).
bool readUntil(QProcess &p, QByteArray &out, const char *part)
{
    return bvtest::waitUntil([&] {
        p.waitForReadyRead(20);
        out += p.readAll();
        return out.contains(part);
    }, 20000);
}

// Ends the tool as a user's interrupt does: it must finish with code 0.
void endCleanly(QProcess &p, QByteArray &out)
{
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(20000));
    out += p.readAll();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
}

}  // namespace

TEST(DevCtl, WatchShowsEachRaisedReportAndItsChannelStatusLine)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--control", "--channels", "4", "--device-kind", "3"}));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(bvtest::toolsDir() + "/bv-devctl", {"watch", "--port", QString::number(sim.port())});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray out;
    const auto seen = [&](const char* part) { return readUntil(p, out, part); };
    ASSERT_TRUE(seen("channel 3 ability")) << out.toStdString();
    EXPECT_TRUE(out.contains("login: { \"status\" : \"success\" }") || out.contains("\"success\"")) << out.toStdString();
    EXPECT_TRUE(out.contains("authority preview=1;")) << out.toStdString();
    ASSERT_TRUE(sim.control("report 190 mask=0x1 state=0x4"));
    EXPECT_TRUE(seen("report 190 36")) << out.toStdString();
    EXPECT_TRUE(seen("===channel_status:{1011}")) << out.toStdString();
    ASSERT_TRUE(sim.control("report 191 mask=0x2 state=0x2"));
    EXPECT_TRUE(seen("report 191 36")) << out.toStdString();
    ASSERT_NO_FATAL_FAILURE(endCleanly(p, out));
    EXPECT_TRUE(out.contains("call <connection logout> result:success")) << out.toStdString();
}

// bv-devctl face-param: the channel comes up, the text goes out, and the answer and a text the
// device pushes come back as the device sent them.
TEST(DevCtl, FaceParamPrintsTheChannelsStatusesAndAnswers)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--control", "--mode", "0", "--face-ops"}));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(bvtest::toolsDir() + "/bv-devctl",
            {"face-param", "--port", QString::number(sim.port()), R"({"MsgId":"FD_getGroup_VMS"})"});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray out;
    const auto seen = [&](const char* part) { return readUntil(p, out, part); };
    ASSERT_TRUE(seen("status: success")) << out.toStdString();
    EXPECT_TRUE(seen(R"(answer: {"MsgId":"FD_getGroup_VMS","result":"success"})")) << out.toStdString();
    ASSERT_TRUE(sim.waitFor("alarm-param-json", 1, 10000, "FD_getGroup_VMS"));
    ASSERT_TRUE(sim.control(R"(alarm-param {"msgType":"pushed"})"));
    EXPECT_TRUE(seen(R"(answer: {"msgType":"pushed"})")) << out.toStdString();
    ASSERT_NO_FATAL_FAILURE(endCleanly(p, out));
    ASSERT_TRUE(sim.waitFor("alarm-param-closed", 1, 10000));
}

// Both tools remember, in the client's SRP memory file, a device that logged in with SRP: a new
// run meeting an impostor on the same address that answers the probe without SRP refuses it and
// never sends the password.
TEST(DevTools, ShareTheClientsSrpMemoryAndRefuseADowngradeImpostor)
{
    const struct
    {
        const char *tool;
        QStringList args;
        const char *loggedIn;  // what the tool prints once logged in
    } cases[] = {
        {"bv-devctl", {"watch"}, "channel 0 ability"},
        {"bv-devlive", {}, "channels:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        const auto run = [&](quint16 port, const char *until) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(bvtest::toolsDir() + "/" + c.tool, c.args + QStringList{"--port", QString::number(port), "--timeout", "5000"});
            EXPECT_TRUE(p.waitForStarted(10000));
            QByteArray out;
            bvtest::waitUntil([&] {
                p.waitForReadyRead(20);
                out += p.readAll();
                return out.contains(until) || p.state() == QProcess::NotRunning;
            }, 30000);
            p.terminate();
            p.waitForFinished(20000);
            return out + p.readAll();
        };
        quint16 port = 0;
        {
            bvtest::DevSim sim;
            ASSERT_TRUE(sim.start({"--mode", "4"}));
            port = sim.port();
            const QByteArray out = run(port, c.loggedIn);
            EXPECT_GE(sim.count("srp", "step=2 result=0"), 1) << out.toStdString();
        }
        QFile memory(home.path() + "/BrevantoVMS/srp_devices.txt");
        ASSERT_TRUE(memory.open(QIODevice::ReadOnly)) << "the client's memory file in the client's data folder";
        EXPECT_TRUE(memory.readAll().contains(QString("127.0.0.1:%1 ").arg(port).toUtf8()));
        bvtest::DevSim impostor;
        ASSERT_TRUE(impostor.start({"--impostor", "11", "--port", QString::number(port)}));
        ASSERT_EQ(impostor.port(), port);
        const QByteArray out = run(port, "never printed");
        EXPECT_GE(impostor.count("impostor-probe"), 1) << out.toStdString();
        EXPECT_EQ(impostor.count("impostor-read"), 0) << out.toStdString();
    }
}
