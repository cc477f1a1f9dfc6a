// Runs the real client from a copy of the run folder with an empty HOME: first start (up to its
// login step, which waits for a person) with both device libraries ready, a second start while it runs, an orderly end on
// SIGTERM, an early exit, and a socket file left by a killed run.
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Client = bvtest::ClientRun;

class ClientProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(run.ok());
        // The single-instance socket lives in the temporary folder: one per test.
        env = bvtest::clientEnvironment(home.path(), tmp.path());
    }

    QString socketPath() const { return tmp.path() + QStringLiteral("/BrevantoVMS-") + QString::number(::getuid()); }

    bvtest::RunDirCopy run;
    QTemporaryDir home;
    QTemporaryDir tmp;
    QProcessEnvironment env;
};

int occurrences(const QByteArray &text, const QByteArray &what) { return text.count(what); }

TEST_F(ClientProcess, FirstStartSecondStartAndOrderlyEnd)
{
    Client first(run.path(), env);
    ASSERT_TRUE(first.waitForOutput("login step", 60000)) << first.output().toStdString();

    EXPECT_TRUE(QFileInfo::exists(run.path() + QStringLiteral("/brevantovms.ini")));
    for (const char *rel : {"picture/Manual Capture", "video/Alarm Record", "device/video", "facePicChche"})
        EXPECT_TRUE(QFileInfo(home.path() + QStringLiteral("/BrevantoVMS/") + QLatin1String(rel)).isDir()) << rel;
    for (const char *db : {"base.db", "Alarm.db"})
        EXPECT_TRUE(QFileInfo::exists(run.path() + QStringLiteral("/sqldatabase/") + QLatin1String(db))) << db;
    // The data folder and everything the client made in it are its user's alone.
    const QString data = home.path() + QStringLiteral("/BrevantoVMS");
    EXPECT_EQ(QFile::permissions(data) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    int made = 0;
    QDirIterator it(data, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st{};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        EXPECT_EQ(st.st_mode & 077, 0u) << path.toStdString();
        ++made;
    }
    EXPECT_GT(made, 5);

    Client second(run.path(), env);
    ASSERT_TRUE(second.finish(20000));
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_TRUE(second.output().contains("vms is run")) << second.output().toStdString();
    EXPECT_FALSE(second.output().contains("released")) << "nothing was started by the second start";
    EXPECT_EQ(first.process().state(), QProcess::Running);

    first.process().terminate();
    ASSERT_TRUE(first.finish(30000));
    EXPECT_EQ(first.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.process().exitCode(), 0);
    const QByteArray out = first.output();
    EXPECT_EQ(occurrences(out, "network SDK and play library released"), 1) << out.toStdString();
    EXPECT_EQ(occurrences(out, "ONVIF library released"), 1);
    EXPECT_EQ(occurrences(out, "databases released"), 1);
    EXPECT_FALSE(out.contains("main window shown"));
}

TEST_F(ClientProcess, BothDeviceLibrariesAreReadyBeforeTheLoginStep)
{
    Client client(run.path(), env);
    ASSERT_TRUE(client.waitForOutput("login step", 60000)) << client.text();
    const QByteArray out = client.output();
    const int net = out.indexOf("device libraries: network SDK ready");
    const int play = out.indexOf("device libraries: play library ready");
    const int login = out.indexOf("login step");
    ASSERT_GE(net, 0) << client.text();
    ASSERT_GE(play, 0) << client.text();
    EXPECT_LT(net, login);
    EXPECT_LT(play, login);
    EXPECT_FALSE(out.contains("failed to start")) << client.text();
    ASSERT_TRUE(client.endBySignal(30000)) << client.text();
    EXPECT_EQ(client.process().exitCode(), 0);
    EXPECT_EQ(occurrences(client.output(), "network SDK and play library released"), 1) << client.text();
}

TEST_F(ClientProcess, MissingAlarmTemplateEndsWithMinusOneAndReleasesOnce)
{
    ASSERT_TRUE(QFile::remove(run.path() + QStringLiteral("/Alarm.db")));
    Client client(run.path(), env);
    ASSERT_TRUE(client.finish(30000));
    EXPECT_EQ(client.process().exitCode(), 255);
    EXPECT_FALSE(client.output().contains("login step"));
    EXPECT_EQ(occurrences(client.output(), "network SDK and play library released"), 1)
        << client.output().toStdString();
    EXPECT_EQ(occurrences(client.output(), "ONVIF library released"), 1);
}

TEST_F(ClientProcess, SocketFileOfAKilledRunIsCleared)
{
    // A bound socket with nobody listening: what a killed instance leaves behind.
    const QByteArray path = QFile::encodeName(socketPath());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof(addr.sun_path));
    memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(socketPath()));

    Client client(run.path(), env);
    ASSERT_TRUE(client.waitForOutput("login step", 60000)) << client.output().toStdString();
    Client second(run.path(), env);
    ASSERT_TRUE(second.finish(20000));
    EXPECT_EQ(second.process().exitCode(), 0) << "the cleared socket serves the new instance";
    client.process().terminate();
    ASSERT_TRUE(client.finish(30000));
    EXPECT_EQ(client.process().exitCode(), 0);
}

}  // namespace
