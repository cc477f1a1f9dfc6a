// The SDK's text log: switches from the ini file, the file opened only when a
// switch is on, and the line forms.
#include "BvNet/NetLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace bvnet;

TEST(NetLog, IniSwitchesOpenTheFileOnlyWhenOneIsOn)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("BvNet.ini");
    const QString logA = dir.filePath("off.log"), logB = dir.filePath("on.log");
    {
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
        f.write(("[BvNetLogConig]\nlog_path=" + logB + "\ngEnablePreviewStatus=Yes\n").toUtf8());
    }
    log::InitFromIni(ini.toStdString());
    EXPECT_TRUE(log::Enabled(log::PreviewStatus));
    log::Line("plain %s", "text");
    log::ModuleLine(2, 3, "stream %d", 7);
    log::ModuleLine(3, 1, "switched off");  // record play is off: no line
    log::Close();
    QFile f(logB);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("] plain text"));
    EXPECT_TRUE(lines[1].endsWith("] [err ] [live    ] stream 7")) << lines[1].toStdString();
    EXPECT_EQ(log::Directory(), (dir.path() + "\\").toStdString());
}

TEST(NetLog, PlainLinesAreCutAt1023Bytes)
{
    const std::string stamp = "[2026-01-01 00:00:00] ";
    EXPECT_EQ(log::FormatPlain(stamp, "x"), stamp + "x\n");
    EXPECT_EQ(log::FormatPlain(stamp, "y\n"), stamp + "y\n");
    const std::string longText(2000, 'z');
    const std::string cut = log::FormatPlain(stamp, longText);
    EXPECT_EQ(cut.size(), 1023u);
    EXPECT_EQ(cut.back(), '\n');
}
