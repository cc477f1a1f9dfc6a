// Every test process runs in a home of its own: nothing a test or a program it starts writes
// reaches the account's own home.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPair>
#include <QStandardPaths>
#include <QVector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                  "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "BV_TEST_PROCESS_HOME"};

// The variables above as they are now; put back when the object goes.
class SavedEnvironment
{
public:
    SavedEnvironment()
    {
        for (const char *name : kVariables)
            m_values.append({qEnvironmentVariableIsSet(name), qgetenv(name)});
    }
    ~SavedEnvironment()
    {
        for (int i = 0; i < m_values.size(); ++i) {
            if (m_values[i].first)
                qputenv(kVariables[i], m_values[i].second);
            else
                qunsetenv(kVariables[i]);
        }
    }

private:
    QVector<QPair<bool, QByteArray>> m_values;
};

bool inside(const QString &path, const QString &folder)
{
    return QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + QLatin1Char('/'));
}

}  // namespace

TEST(ProcessHome, TheTestsRunInAHomeOfTheirOwn)
{
    const QString home = qEnvironmentVariable("HOME");
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(home, qEnvironmentVariable("BV_TEST_PROCESS_HOME"));
    EXPECT_TRUE(inside(home, QDir::tempPath())) << home.toStdString();
    EXPECT_TRUE(QFileInfo(home).isDir());
    if (const passwd *pw = getpwuid(getuid())) {
        EXPECT_NE(QDir::cleanPath(home), QDir::cleanPath(QString::fromLocal8Bit(pw->pw_dir)));
    }
    EXPECT_EQ(QDir::homePath(), QDir::cleanPath(home));
    // The runtime folder too (the sound library's and Qt's, which are made under /tmp otherwise).
    for (auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
                          QStandardPaths::GenericCacheLocation, QStandardPaths::RuntimeLocation}) {
        const QString where = QStandardPaths::writableLocation(location);
        EXPECT_TRUE(inside(where, home)) << where.toStdString();
    }
    // A program the test starts inherits it.
    QProcess child;
    child.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf %s \"$HOME\"")});
    ASSERT_TRUE(child.waitForFinished(bvtest::scaledMs(10000)));
    EXPECT_EQ(QString::fromLocal8Bit(child.readAllStandardOutput()), home);
}

TEST(ProcessHome, MakesAFreshHomeAndRemovesItAtTheEnd)
{
    const SavedEnvironment saved;
    qunsetenv("BV_TEST_PROCESS_HOME");
    QString made;
    {
        const bvtest::ProcessHome home;
        made = home.path();
        ASSERT_FALSE(made.isEmpty());
        EXPECT_TRUE(QDir(made).isEmpty());
        EXPECT_EQ(qEnvironmentVariable("HOME"), made);
        EXPECT_EQ(qEnvironmentVariable("BV_TEST_PROCESS_HOME"), made);
        for (const char *name :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            EXPECT_TRUE(inside(qEnvironmentVariable(name), made)) << name;
        // Made, and the owner's alone, as a runtime folder must be.
        const QFileInfo runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
        EXPECT_TRUE(runtime.isDir());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(runtime.filePath()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    EXPECT_FALSE(QFileInfo::exists(made));
}

// A test executable that a test starts (a child run of itself, say) keeps the home it was given:
// the parent may have prepared it.
TEST(ProcessHome, AProcessStartedByATestKeepsItsHome)
{
    const SavedEnvironment saved;
    const QByteArray given = qgetenv("HOME");
    const bvtest::ProcessHome home;
    EXPECT_TRUE(home.path().isEmpty());
    EXPECT_EQ(qgetenv("HOME"), given);
}
