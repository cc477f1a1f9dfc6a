/*
 * Checks two ways in which missing files are made at startup: twin copies of the settings and main
 * database files, and live databases copied from templates. Both follow the rule that a file
 * already present is left alone. The tests show this by giving the files different contents and
 * reading them back. Everything happens in temporary folders, through two small helpers that write
 * and read whole files.
 */
#include "shell/Startup.h"
#include "shell/StartupDatabases.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Returns void because ASSERT_TRUE leaves the function without a value. A failed open therefore
// ends this helper but not the test that called it.
void write(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A file that cannot be opened reads as empty, so a missing copy shows up as a failed comparison
// of contents.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TwinFiles, OnlyTheMissingTwinIsMade)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    // The settings file is the lower-case name, and it is the twin of the Ex file: a run folder
    // that brings only the Ex file starts with its settings.
    const QString settings = Startup::settingsFilePath(d, QStringLiteral("BrevantoVMS"));
    EXPECT_EQ(settings, d + QStringLiteral("/brevantovms.ini"));
    write(d + QStringLiteral("/BrevantoVMSEx.ini"), "ex");
    Startup::syncSettingsTwin(d, QStringLiteral("BrevantoVMS"));
    EXPECT_EQ(read(settings), QByteArray("ex"));

    write(d + QStringLiteral("/BrevantoVMS.db"), "main");
    Startup::syncTwinFiles(d, QStringLiteral("BrevantoVMS"), QStringLiteral(".db"));
    EXPECT_EQ(read(d + QStringLiteral("/BrevantoVMSEx.db")), QByteArray("main"));
    // A copy is its owner's alone, however open the file it copies.
    for (const char *name : {"/BrevantoVMSEx.ini", "/BrevantoVMS.db"})
        QFile::setPermissions(d + QLatin1String(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Each copy is removed and made again from a source that group and others may read, so rights
    // merely carried over from the source would show.
    for (const char *name : {"/brevantovms.ini", "/BrevantoVMSEx.db"}) {
        QFile::remove(d + QLatin1String(name));
        Startup::syncSettingsTwin(d, QStringLiteral("BrevantoVMS"));
        Startup::syncTwinFiles(d, QStringLiteral("BrevantoVMS"), QStringLiteral(".db"));
        // The mask keeps the user, group and other bits and drops the owner bits, which Qt reports
        // separately.
        EXPECT_EQ(QFile::permissions(d + QLatin1String(name)) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser)
            << name;
    }
    EXPECT_EQ(read(settings), QByteArray("ex"));

    write(settings, "changed");
    Startup::syncSettingsTwin(d, QStringLiteral("BrevantoVMS"));
    EXPECT_EQ(read(d + QStringLiteral("/BrevantoVMSEx.ini")), QByteArray("ex")) << "both present: untouched";

    // Copying works in both directions: with the Ex file gone, the settings file becomes the
    // source.
    QFile::remove(d + QStringLiteral("/BrevantoVMSEx.ini"));
    Startup::syncSettingsTwin(d, QStringLiteral("BrevantoVMS"));
    EXPECT_EQ(read(d + QStringLiteral("/BrevantoVMSEx.ini")), QByteArray("changed")) << "the settings file is copied";

    // Neither twin exists for this name, so there is nothing to copy and no empty file may appear.
    Startup::syncTwinFiles(d, QStringLiteral("Other"), QStringLiteral(".ini"));
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("/Other.ini")));
}

TEST(DatabaseTemplates, CopiedOnlyWhenMissingWithOwnerReadWrite)
{
    QTemporaryDir dir;
    const QString templ = dir.path() + QStringLiteral("/Alarm.db");
    write(templ, "template");
    // The template is made read-only, so a copy that kept its rights would fail the WriteOwner
    // check below.
    QFile::setPermissions(templ, QFileDevice::ReadOwner);
    // The live path is derived from the folder of the settings file, with sqldatabase added below
    // it.
    const QString live = StartupDatabases::livePath(dir.path() + QStringLiteral("/brevantovms.ini"),
                                                    QStringLiteral("Alarm.db"));
    EXPECT_EQ(live, dir.path() + QStringLiteral("/sqldatabase/Alarm.db"));
    QDir().mkpath(QFileInfo(live).path());
    ASSERT_TRUE(StartupDatabases::ensureFromTemplate(live, templ));
    EXPECT_EQ(read(live), QByteArray("template"));
    EXPECT_TRUE(QFileInfo(live).permissions() & QFileDevice::WriteOwner);

    write(live, "live data");
    ASSERT_TRUE(StartupDatabases::ensureFromTemplate(live, templ));
    EXPECT_EQ(read(live), QByteArray("live data")) << "an existing database is never replaced";

    // With neither a live file nor a template the call must report failure.
    EXPECT_FALSE(StartupDatabases::ensureFromTemplate(dir.path() + QStringLiteral("/sqldatabase/Local.db"),
                                                      dir.path() + QStringLiteral("/missing.db")));
}

}  // namespace
