// The SDK's text log: switches from the ini file, the file opened only when a
// switch is on, and the line forms.
#include "BvNet/NetLog.h"
#include "BvNet/SyncSocket.h"
#include "NetLogFile.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace bvnet;

// The log's switches outlast a call, so one test can read two ini files in turn: with the switch
// off the log file must not even be created, with a switch on it must hold just the lines that
// pass.
TEST(NetLog, IniSwitchesOpenTheFileOnlyWhenOneIsOn)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("BvNet.ini");
    const QString logA = dir.filePath("off.log"), logB = dir.filePath("on.log");
    {
        // The block's end closes the file, so its text is on disk before InitFromIni reads it.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[BvNetLogConig]\nlog_path=" + logA + "\ngEnableNetErr=false\n").toUtf8());
    }
    log::InitFromIni(ini.toStdString());
    log::Line("nothing %d", 1);
    EXPECT_FALSE(QFile::exists(logA));
    EXPECT_FALSE(log::Enabled(log::NetErr));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // "Yes" has to count as on, just as "true" does elsewhere.
        f.write(("[BvNetLogConig]\nlog_path=" + logB + "\ngEnablePreviewStatus=Yes\n").toUtf8());
    }
    log::InitFromIni(ini.toStdString());
    EXPECT_TRUE(log::Enabled(log::PreviewStatus));
    log::Line("plain %s", "text");
    // The first number picks the module and the second the level: 2 and 3 come out as "[live    ]"
    // and "[err ]" below.
    log::ModuleLine(2, 3, "stream %d", 7);
    log::ModuleLine(3, 1, "switched off");  // record play is off: no line
    log::Close();
    QFile f(logB);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The text ends in a newline, so a plain split would give an empty third part and spoil the
    // count.
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("] plain text"));
    EXPECT_TRUE(lines[1].endsWith("] [err ] [live    ] stream 7")) << lines[1].toStdString();
    // The directory is log_path without its file name, closed by a backslash even where paths use
    // slashes.
    EXPECT_EQ(log::Directory(), (dir.path() + "\\").toStdString());
}

TEST(NetLog, PlainLinesAreCutAt1023Bytes)
{
    const std::string stamp = "[2026-01-01 00:00:00] ";
    // A newline is added only where the text has none.
    EXPECT_EQ(log::FormatPlain(stamp, "x"), stamp + "x\n");
    EXPECT_EQ(log::FormatPlain(stamp, "y\n"), stamp + "y\n");
    const std::string longText(2000, 'z');
    const std::string cut = log::FormatPlain(stamp, longText);
    // The limit includes stamp and newline: 22 bytes of stamp and 1 of newline leave room for 1000
    // of the 2000 letters.
    EXPECT_EQ(cut.size(), 1023u);
    EXPECT_EQ(cut.back(), '\n');
}

// With the network-error switch on, a refused connect writes the socket's failure line with its
// peer text, and a datagram socket's failed receive its own.
TEST(NetLog, SocketFailuresWriteTheirLines)
{
    // Has to come before the sockets, since its constructor turns the switch on; its destructor
    // turns it off again even when an ASSERT leaves the test early.
    bvtest::NetLogFile netLog(QStringLiteral("gEnableNetErr=true"), QStringLiteral("err.log"));
    ASSERT_TRUE(netLog.ok());
    // A port nobody listens on: bound and closed again at once.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port is still zero here, so the system picks a free one and getsockname reads it back.
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len), 0);
    ::close(probe);
    const uint16_t port = ntohs(a.sin_port);
    {
        bvnet::SyncSocket s;
        ASSERT_TRUE(s.Socket("127.0.0.1", port, "[127.0.0.1:" + std::to_string(port) + "]", true));
        EXPECT_FALSE(s.Connect(2000));
    }
    {
        bvnet::SyncSocket u;
        ASSERT_TRUE(u.Socket("127.0.0.1", port, "[udp]", false));
        // Nothing sends to this socket, so the timeout is what makes RecvFrom return.
        ASSERT_TRUE(u.SetTimeouts(100, 100));
        char b[16];
        EXPECT_EQ(u.RecvFrom(b, sizeof b), -1);
    }
    const QString text = netLog.text();
    EXPECT_TRUE(text.contains(QString("[127.0.0.1:%1] [empty] sock:").arg(port))) << text.toStdString();
    // A refusal may show up at once in the connect call or only later as the socket's pending
    // error, so either line will do.
    EXPECT_TRUE(text.contains(", err:111, fun:GetSockopt, line:7\n") || text.contains("fun:Connect_"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("fun:RecvFrom, line:10, recv_from_ret:-1")) << text.toStdString();
}
