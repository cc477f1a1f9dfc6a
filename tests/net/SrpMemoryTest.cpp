// The SRP fallback end to end against the device simulator: a device once seen
// with SRP-6a is not sent the password without it, the memory survives a restart
// in its file, an operator's deleted line makes the address new again, and a
// device that asks for SRP after a plain login gets the handshake next time.
#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "DevSim.h"
#include "NetRecorder.h"
#include "SimConnection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>

using bvtest::SimConnection;

class SrpMemory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bvnet::testing::SetRetryPauseMs(300);
        bvnet::testing::ForgetSrpDevicesInMemory();
        BvNetSetEncription(1);
    }
    void TearDown() override
    {
        BvNetSetSrpMemoryFile(nullptr);
        bvnet::testing::ForgetSrpDevicesInMemory();
        bvnet::testing::SetRetryPauseMs(5000);
    }
};

TEST_F(SrpMemory, ImpostorAtTheAddressOfAnSrpDeviceGetsNoPassword)
{
    for (const char* becomes : {"impostor11", "impostor12"}) {
        SCOPED_TRACE(becomes);
        bvnet::testing::ForgetSrpDevicesInMemory();
        SimConnection dev;
        ASSERT_TRUE(dev.start({"--mode", "4", "--drop-after", "0.5", "--after-drop", becomes}));
        ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
        ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSrpDowngrade, 2, 15000));
        EXPECT_GE(dev.sim.count("impostor-probe"), 2);
        EXPECT_EQ(dev.sim.count("impostor-read"), 0) << dev.sim.lines().join("\n").toStdString();
        EXPECT_EQ(dev.st.count(BvNetMsgLoginSuccess), 1);
    }
}

TEST_F(SrpMemory, MemoryLastsInItsFileUntilTheOperatorDeletesTheLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("srp_devices");
    BvNetSetSrpMemoryFile(QFile::encodeName(path).constData());
    uint16_t port = 0;
    {
        SimConnection dev;
        ASSERT_TRUE(dev.start({"--mode", "4"}));
        ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
        port = dev.sim.port();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString line = QString("127.0.0.1:%1 02:00:00:00:00:01").arg(port);
    const QString content = QString::fromUtf8(f.readAll());
    f.close();
    EXPECT_TRUE(content.contains(line + "\n")) << content.toStdString();
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    // A new process: only the file remembers the device.
    bvnet::testing::ForgetSrpDevicesInMemory();
    {
        SimConnection dev;
        ASSERT_TRUE(dev.start({"--impostor", "11", "--port", QString::number(port)}));
        ASSERT_EQ(dev.sim.port(), port);
        ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSrpDowngrade));
        EXPECT_EQ(dev.sim.count("impostor-read"), 0);
    }

    // The device was really replaced: the operator deletes its line, and the address is new.
    QString edited = content;
    edited.remove(line + "\n");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(edited.toUtf8());
    f.close();
    {
        SimConnection dev;
        ASSERT_TRUE(dev.start({"--no-srp", "--port", QString::number(port)}));
        ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
        EXPECT_EQ(dev.st.count(BvNetMsgLoginSrpDowngrade), 0);
    }
}

TEST_F(SrpMemory, DeviceThatAsksForSrpAfterAPlainLoginIsProbedAgain)
{
    SimConnection dev;
    ASSERT_TRUE(dev.start({"--no-srp", "--drop-after", "0.5", "--after-drop", "srp"}));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    // The plain login meets the device's SRP demand: a status, then the handshake next time.
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginFail, 1, 15000));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess, 2, 15000));
    EXPECT_GE(dev.sim.count("srp", "step=2 result=0"), 1) << dev.sim.lines().join("\n").toStdString();
}
