// The real client on a new installation (a copy of the run folder, an empty HOME, offscreen):
// its login step opens the super-user registration, not the login dialog; leaving the
// registration ends the program in order and stores nobody, so the next start asks again. Once
// the database it made holds a super user, the next start opens the login dialog instead.
#include "common/TestSupport.h"
#include "database/BvUser.h"
#include "database/BvUserTable.h"
#include "database/bvDatabaseSetup.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace usersprocesstest_fixtures {

using bvtest::ClientRun;

class UsersProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(run.ok());
        ASSERT_TRUE(QFileInfo(run.path() + QStringLiteral("/BrevantoVMS")).isExecutable());
        env = bvtest::clientEnvironment(home.path(), tmp.path());  // one single-instance socket per test
        // Registration and the account login belong to local accounts, which the settings switch on.
        QSettings ini(run.path() + QStringLiteral("/brevantovms.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("function-customize/complete_version"), true);
        ini.sync();
    }

    bvtest::RunDirCopy run;
    QTemporaryDir home;
    QTemporaryDir tmp;
    QProcessEnvironment env;
};

}  // namespace usersprocesstest_fixtures

using namespace usersprocesstest_fixtures;

TEST_F(UsersProcess, FirstStartAsksForTheSuperUserAndLeavingItStoresNobody)
{
    for (int start = 1; start <= 2; ++start) {
        ClientRun client(run.path(), env);
        ASSERT_TRUE(client.waitForOutput("super-user registration shown", 60000)) << "start " << start << ":\n"
                                                                             << client.text();
        EXPECT_FALSE(client.output().contains("login dialog shown")) << client.text();
        EXPECT_FALSE(client.output().contains("automatic login")) << client.text();
        EXPECT_EQ(client.process().state(), QProcess::Running);

        // A termination while the registration is open counts as leaving it: the program ends.
        ASSERT_TRUE(client.endBySignal(30000)) << client.text();
        EXPECT_EQ(client.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(client.process().exitCode(), 0);
        EXPECT_TRUE(client.output().contains("super-user registration left")) << client.text();
        EXPECT_EQ(client.output().count("databases released"), 1) << client.text();
        EXPECT_FALSE(client.output().contains("main window shown"));
    }
}

TEST_F(UsersProcess, AStartAfterRegistrationOpensTheLoginDialog)
{
    {
        ClientRun first(run.path(), env);
        ASSERT_TRUE(first.waitForOutput("super-user registration shown", 60000)) << first.text();
        ASSERT_TRUE(first.endBySignal(30000)) << first.text();
    }
    // What a finished registration leaves: the super user in the database the client made (with
    // the key it keeps in the data folder under HOME).
    bvDatabasePaths paths;
    paths.runFolder = run.path();
    paths.dataFolder = home.path() + QStringLiteral("/BrevantoVMS");
    paths.dbFolder = run.path() + QStringLiteral("/sqldatabase");
    ASSERT_TRUE(QFileInfo::exists(paths.keyFile())) << paths.keyFile().toStdString();
    QCoreApplication::addLibraryPath(run.path() + QStringLiteral("/plugins"));
    QString error;
    ASSERT_TRUE(bvDatabaseSetup::openMain(paths, &error)) << error.toStdString();
    {
        BvUser admin;
        admin.Name = QStringLiteral("admin");
        admin.Type = 0;
        ASSERT_TRUE(admin.setPlainPassword(QStringLiteral("Secret123")));
        BvUserTable table;
        EXPECT_TRUE(table.addUser(&admin));
    }
    bvDatabaseSetup::releaseAll();

    ClientRun second(run.path(), env);
    ASSERT_TRUE(second.waitForOutput("login dialog shown", 60000)) << second.text();
    EXPECT_FALSE(second.output().contains("super-user registration shown")) << second.text();
    ASSERT_TRUE(second.endBySignal(30000)) << second.text();
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_FALSE(second.output().contains("main window shown"));
}
