// Runs the real client from a copy of the run folder with an empty HOME: first start (up to its
// login step, which waits for a person) with both device libraries ready, a second start while it runs, an orderly end on
// SIGTERM, an early exit, a socket file left by a killed run, and a full start (an automatic
// login) after which every hook is filled but the deliberate empties.
#include "BuildPaths.h"
#include "common/TestSupport.h"
#include "net/DevSim.h"
#include "database/BvUser.h"
#include "database/BvUserTable.h"
#include "database/bvDatabaseSetup.h"
#include "database/bvRelaySecret.h"
#include "users/BvRememberToken.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMap>
#include <QSettings>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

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

    // One device of the simulator on that port, and a super user who logs in automatically.
    void seedAutoLogin(int port)
    {
        QProcess seed;
        seed.start(QStringLiteral(BV_TOOLS_DIR "/bv-devseed"),
                   {"--run-folder", run.path(), "--data-folder", home.path() + QStringLiteral("/BrevantoVMS"), "--name",
                    "gate", "--port", QString::number(port), "--auto-login-user", "admin", "--auto-login-password",
                    "Secret123"});
        ASSERT_TRUE(seed.waitForFinished(30000));
        ASSERT_EQ(seed.exitCode(), 0) << seed.readAllStandardError().toStdString();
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
    EXPECT_FALSE(out.contains("deprecated")) << out.toStdString();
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
    // The version is printed as numbers, not as the name of a macro nobody defined.
    EXPECT_TRUE(out.contains("device libraries: play library ready 1.0.2.48")) << client.text();
    ASSERT_TRUE(client.endBySignal(30000)) << client.text();
    EXPECT_EQ(client.process().exitCode(), 0);
    EXPECT_EQ(occurrences(client.output(), "network SDK and play library released"), 1) << client.text();
}

// A start that cannot open its databases says why on screen and ends with -1 once the box is
// closed (here by the termination signal, as a person would close it).
TEST_F(ClientProcess, DatabaseFailuresAreShownAndEndWithMinusOneReleasingOnce)
{
    const struct { const char *name; std::function<bool(const QString &)> spoil; const char *why; } cases[] = {
        {"no Alarm template", [](const QString &dir) { return QFile::remove(dir + QStringLiteral("/Alarm.db")); },
         "Alarm.db cannot be copied"},
        {"an encrypted base without its key file",
         [](const QString &dir) {
             QDir().mkpath(dir + QStringLiteral("/sqldatabase"));
             QFile f(dir + QStringLiteral("/sqldatabase/base.db"));
             return f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, '\x5a')) == 4096;
         },
         "dbkey is missing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bvtest::RunDirCopy folder;
        QTemporaryDir ownHome;  // the first case leaves a key file in its data folder
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(c.spoil(folder.path()));
        Client client(folder.path(), bvtest::clientEnvironment(ownHome.path(), tmp.path()));
        ASSERT_TRUE(client.waitForOutput("start-up failure shown", 30000)) << client.text();
        EXPECT_TRUE(client.output().contains(c.why)) << client.text();
        ASSERT_TRUE(client.endBySignal(30000));
        EXPECT_EQ(client.process().exitCode(), 255);
        EXPECT_FALSE(client.output().contains("login step"));
        EXPECT_EQ(occurrences(client.output(), "network SDK and play library released"), 1) << client.text();
        EXPECT_EQ(occurrences(client.output(), "ONVIF library released"), 1);
    }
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

// The hooks no code fills yet, each with the page or work that will fill it. The list shrinks as
// pages land; a hook that is empty and not named here fails, and so does a name here whose hook
// is filled now.
const QMap<QString, QString> &deliberateEmpties()
{
    static const QMap<QString, QString> empties = {
        // Test seams: empty means the built-in answer.
        {"VideoControlBarManager::WindowHooks.isStreamOpen", "a test seam (the window's playing flag)"},
        {"VideoControlBarManager::WindowHooks.right", "a test seam (the current user's rights)"},
        {"VideoControlBarManager::WindowHooks.toast", "a test seam (the message toast)"},
        {"VideoControlBarManager::WindowHooks.cursor", "a test seam (the mouse position)"},
    };
    return empties;
}

TEST_F(ClientProcess, EveryHookIsFilledAfterStartUpExceptTheNamedEmpties)
{
    // Local accounts on and a super user who logs in automatically: the start runs through to the
    // main window without a person.
    {
        QSettings ini(run.path() + QStringLiteral("/brevantovms.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("function-customize/complete_version"), true);
        ini.sync();
    }
    {
        Client first(run.path(), env);
        ASSERT_TRUE(first.waitForOutput("super-user registration shown", 60000)) << first.text();
        ASSERT_TRUE(first.endBySignal(30000)) << first.text();
    }
    bvDatabasePaths paths;
    paths.runFolder = run.path();
    paths.dataFolder = home.path() + QStringLiteral("/BrevantoVMS");
    paths.dbFolder = run.path() + QStringLiteral("/sqldatabase");
    QCoreApplication::addLibraryPath(run.path() + QStringLiteral("/plugins"));
    QString error;
    ASSERT_TRUE(bvDatabaseSetup::openMain(paths, &error)) << error.toStdString();
    {
        BvUser admin;
        admin.Name = QStringLiteral("admin");
        admin.Type = 0;
        ASSERT_TRUE(admin.setPlainPassword(QStringLiteral("Secret123")));
        admin.AutoLogin = true;
        admin.LastLoginPwd = BvRememberToken::make(admin);
        admin.LastLoginTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        BvUserTable table;
        ASSERT_TRUE(table.addUser(&admin));
        admin.RememberPwd = true;  // not part of a new row
        ASSERT_TRUE(table.modifyUser(admin));
    }
    bvDatabaseSetup::releaseAll();

    Client client(run.path(), env);
    const QByteArray marker = "start-up hooks empty:";
    ASSERT_TRUE(client.waitForOutput(marker, 120000)) << client.text();
    EXPECT_TRUE(client.output().contains("automatic login")) << client.text();
    QByteArray line = client.output().mid(client.output().indexOf(marker) + marker.size());
    line = line.left(line.indexOf('\n'));
    const QStringList empty = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &hook : empty)
        EXPECT_TRUE(deliberateEmpties().contains(hook)) << hook.toStdString() << " is filled by no code";
    for (auto it = deliberateEmpties().begin(); it != deliberateEmpties().end(); ++it)
        EXPECT_TRUE(empty.contains(it.key())) << it.key().toStdString() << " is filled now (by "
                                              << it.value().toStdString() << "?): take it from the list";
    ASSERT_TRUE(client.endBySignal(30000)) << client.text();
    EXPECT_EQ(client.process().exitCode(), 0);
}

// The log-out script of the run folder starts the client again only once the old process has
// ended, and refuses a name that is not a plain file name of that folder.
TEST(ClientLogOutScript, StartsTheClientAgainAfterItEnded)
{
    bvtest::RunDirCopy run;
    ASSERT_TRUE(run.ok());
    const QString script = run.path() + QStringLiteral("/v.sh");
    ASSERT_TRUE(QFileInfo(script).isExecutable());
    // A stand-in client that only leaves a mark.
    QTemporaryDir dir;
    const QString mark = dir.filePath(QStringLiteral("started"));
    QFile app(dir.filePath(QStringLiteral("client")));
    ASSERT_TRUE(app.open(QIODevice::WriteOnly));
    app.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(mark).toUtf8());
    app.close();
    app.setPermissions(app.permissions() | QFileDevice::ExeOwner);

    QProcess old;
    old.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(old.waitForStarted());
    QProcess restart;
    restart.start(script, {QString::number(old.processId()), QStringLiteral("client"), dir.path()});
    ASSERT_TRUE(restart.waitForStarted());
    EXPECT_FALSE(restart.waitForFinished(300)) << "it waits while the old client runs";
    EXPECT_FALSE(QFileInfo::exists(mark));
    old.kill();
    ASSERT_TRUE(old.waitForFinished());
    ASSERT_TRUE(restart.waitForFinished(bvtest::scaledMs(10000)));
    EXPECT_EQ(restart.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(mark));

    for (const QString &name : {QStringLiteral("../client"), QStringLiteral(""), QStringLiteral("missing")}) {
        QProcess bad;
        bad.start(script, {QStringLiteral("1"), name, dir.path()});
        ASSERT_TRUE(bad.waitForFinished(bvtest::scaledMs(10000)));
        EXPECT_EQ(bad.exitCode(), 2) << name.toStdString();
    }
}

// Devices seeded into the database are logged in by the client's own start-up (no person at the
// login: a seeded automatic login), and logged out by its close path, while the client still
// runs, not merely cut off when the process ends.
TEST_F(ClientProcess, SeededDevicesLogInAtStartUpAndOutWhenTheClientCloses)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    seedAutoLogin(sim.port());
    ASSERT_FALSE(HasFatalFailure());

    Client client(run.path(), env);
    ASSERT_TRUE(sim.waitFor(QStringLiteral("login"), 1, 120000, QStringLiteral("result=0")))
        << client.text();
    // Earlier connections (the login's probes) may have ended already: count from here.
    const int before = sim.count(QStringLiteral("disconnect"));
    const qint64 pid = client.process().processId();
    ASSERT_GT(pid, 0);
    client.process().terminate();
    ASSERT_TRUE(sim.waitFor(QStringLiteral("disconnect"), before + 1, 30000)) << client.text();
    // Alive and not yet a zombie: the close path hung up, not the end of the process.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly)) << "the client ended before it logged out";
    const QByteArray fields = stat.readAll();
    EXPECT_NE(fields.mid(fields.lastIndexOf(')') + 2, 1), QByteArray("Z")) << "logged out by the close path, before the end";
    ASSERT_TRUE(client.finish(30000)) << client.text();
    EXPECT_EQ(client.process().exitCode(), 0);
    EXPECT_EQ(sim.count(QStringLiteral("login"), QStringLiteral("result=0")), 1) << "no second login on the way out";
}

// A relay password written into the settings file by hand (mode 0644, as an editor leaves it),
// or found only in the twin an earlier run copied: after a start no file of the run folder holds
// it, every settings file and twin is its owner's alone, the sealed password is the one written,
// and a run folder that brings only the twin starts with the twin's settings.
TEST_F(ClientProcess, AHandWrittenRelayPasswordLeavesEveryFileOfTheRunFolder)
{
    const QByteArray secret = "Relay-Clear-9f3k";
    const QString settings = run.path() + QStringLiteral("/brevantovms.ini");
    const QString twin = run.path() + QStringLiteral("/BrevantoVMSEx.ini");
    const QByteArray written = "[smtp-relay]\nhost=relay.example\nuser=ops\npassword=" + secret + "\n";
    const struct { const char *name; QString file; } cases[] = {
        {"settings file written by hand", settings},
        {"only the twin, with the password", twin},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &f : {settings, twin})
            QFile::remove(f);
        // A new user each time: the databases go with the data folder that holds their key.
        QDir(run.path() + QStringLiteral("/sqldatabase")).removeRecursively();
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.path());
        {
            QFile f(c.file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(written);
        }
        ASSERT_TRUE(QFile::setPermissions(c.file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                      | QFileDevice::ReadOther));
        Client client(run.path(), env);
        ASSERT_TRUE(client.waitForOutput("login step", 60000)) << client.text();
        ASSERT_TRUE(client.endBySignal(30000)) << client.text();
        EXPECT_FALSE(client.output().contains("could not be moved")) << client.text();

        QDirIterator it(run.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            EXPECT_FALSE(f.readAll().contains(secret)) << f.fileName().toStdString();
        }
        for (const QString &f : {settings, twin}) {
            ASSERT_TRUE(QFileInfo::exists(f)) << f.toStdString();
            EXPECT_EQ(QFile::permissions(f) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser) << f.toStdString();
            QSettings s(f, QSettings::IniFormat);
            EXPECT_EQ(s.value(QStringLiteral("smtp-relay/host")).toString(), QStringLiteral("relay.example"))
                << f.toStdString();
        }
        const QString sealed = home.path() + QStringLiteral("/BrevantoVMS/config/smtp-relay");
        ASSERT_TRUE(QFileInfo::exists(sealed));
        QFile f(sealed);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(secret));
        EXPECT_EQ(QFile::permissions(sealed) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
        EXPECT_EQ(bvRelaySecret::load(home.path() + QStringLiteral("/BrevantoVMS")), QString::fromLatin1(secret));
    }
}

// A logged-in client writes warnings and its start-up milestones, no debug lines, unless the
// logging rules ask for them.
TEST_F(ClientProcess, DebugLinesAreOffUnlessTheLoggingRulesTurnThemOn)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    seedAutoLogin(sim.port());
    ASSERT_FALSE(HasFatalFailure());
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type}: %{message}"));

    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "rules ask for debug lines" : "default rules");
        QProcessEnvironment e = env;
        e.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (asked)
            e.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=true\nbv.sdk.debug=true"));
        const int logins = sim.count(QStringLiteral("login"), QStringLiteral("result=0"));
        Client client(run.path(), e);
        ASSERT_TRUE(client.waitForOutput("main window shown", 120000)) << client.text();
        ASSERT_TRUE(sim.waitFor(QStringLiteral("login"), logins + 1, 60000, QStringLiteral("result=0"))) << client.text();
        // Heartbeats and the device's state reports come meanwhile.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 4000)
            client.waitForOutput("\x01", 200);
        client.process().terminate();
        ASSERT_TRUE(client.finish(30000)) << client.text();
        EXPECT_EQ(client.process().exitCode(), 0);
        const QByteArray out = client.output();
        EXPECT_TRUE(out.contains("info: login step")) << out.toStdString();
        if (asked)
            EXPECT_TRUE(out.contains("debug: ")) << out.toStdString();
        else
            EXPECT_FALSE(out.contains("debug: ")) << out.toStdString();
    }
}

}  // namespace
