/*
 * Builds BvAppSettings objects on an emptied settings store and a temporary home, then checks the
 * folders they create, the defaults they report and the way stored texts override those defaults.
 * The objects share one QSettings store per process, so a value written through the store or
 * through one item is what the next read returns. The last test follows the relay password out of
 * the settings file into a sealed file bound to the database key, and there the order counts:
 * settings on disk first, then the key, then the move.
 */
#include "SettingsTestSupport.h"

#include "common/TestSupport.h"
#include "database/bvDatabaseKey.h"
#include "database/bvRelaySecret.h"
#include "settings/BvAppSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// `home` is a member and so exists before SetUp runs and before a test constructs BvAppSettings,
// whose folders are laid out below it. The store outlives each test, which is why it is emptied
// every time.
class SettingsObject : public ::testing::Test
{
protected:
    void SetUp() override { settingstest::freshSettings(); }

    bvtest::TempHome home;
};

TEST_F(SettingsObject, FirstStartLaysOutTheDataFolder)
{
    BvAppSettings s;
    const QString d = home.path() + QStringLiteral("/BrevantoVMS");
    EXPECT_EQ(s.dataFolder(), d);
    // The list uses the names as they are on disk, "facePicChche" included. facePicCacheFolder
    // below expects the same spelling, and changing it in one place would break the match.
    for (const char *rel : {"picture/Manual Capture", "picture/Alarm Capture", "picture/Download Capture",
                            "video/Manual Record", "video/Alarm Record", "video/Download Record", "config",
                            "log", "alarmConfig", "facePicChche", "device/picture/Manual Capture",
                            "device/video/Download Record"})
        EXPECT_TRUE(QFileInfo(d + QLatin1Char('/') + QLatin1String(rel)).isDir()) << rel;
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("/report"))) << "only its path is stored";
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("/backup")));
    EXPECT_EQ(s.report.value(), d + QStringLiteral("/report"));
    EXPECT_EQ(s.facePicCacheFolder, d + QStringLiteral("/facePicChche"));
}

TEST_F(SettingsObject, MissingSubFolderIsNotRecreatedWhileItsParentExists)
{
    { BvAppSettings first; }
    // Only one sub-folder goes here and its parent "picture" stays. The second object finds the
    // parent and leaves the gap alone.
    const QString alarm = home.path() + QStringLiteral("/BrevantoVMS/picture/Alarm Capture");
    ASSERT_TRUE(QDir(alarm).removeRecursively());
    BvAppSettings second;
    EXPECT_FALSE(QFileInfo::exists(alarm));

    const QString video = home.path() + QStringLiteral("/BrevantoVMS/video");
    // Now the parent itself is gone, so the third object has to create "video" again together with
    // its sub-folders.
    ASSERT_TRUE(QDir(video).removeRecursively());
    BvAppSettings third;
    EXPECT_TRUE(QFileInfo(video + QStringLiteral("/Alarm Record")).isDir()) << "a missing parent comes back whole";
}

TEST_F(SettingsObject, DefaultsOfTheKeyTable)
{
    // The store was just emptied, so each value() below falls back to the default given in the key
    // table.
    BvAppSettings s;
    EXPECT_EQ(s.diskFree.value(), 600);
    EXPECT_EQ(s.recordType.value(), 2);
    EXPECT_EQ(s.captureType.value(), 2);
    EXPECT_EQ(s.liveDefaultStream.value(), 1);
    EXPECT_EQ(s.hotkeyLockScreen.value(), 32);
    EXPECT_EQ(s.hotkeyRecordType.value(), 12);
    EXPECT_EQ(s.languageCurrent.value(), 1u);
    EXPECT_TRUE(s.liveViewStatus.value());
    EXPECT_TRUE(s.autoSwitch.value());
    EXPECT_FALSE(s.autoLogin.value());
    EXPECT_EQ(s.versionItem.value(), QStringLiteral("v1.0.0"));
    EXPECT_EQ(s.mainWindowSize.value(), QSize(1024, 768));
    // All 64 bits set, 18446744073709551615. The item has to be unsigned and 64 bits wide to hold
    // it.
    EXPECT_EQ(s.sceneAttendanceDevice.value(), ~qulonglong(0));
    EXPECT_TRUE(s.faceAndAi);
    EXPECT_EQ(s.credentialKey.value().size(), 32) << "the key setting defaults to 32 hex digits";
}

TEST_F(SettingsObject, TwentySoundKeysShareTheAlarmSoundBesideTheExecutable)
{
    BvAppSettings s;
    const QString expected = QCoreApplication::applicationDirPath() + QStringLiteral("/Alarm.WAV");
    const auto sounds = s.soundItems();
    ASSERT_EQ(sounds.size(), 20);
    QStringList keys;
    for (auto *item : sounds) {
        EXPECT_EQ(item->value(), expected) << item->key.toStdString();
        keys << item->key;
    }
    // removeDuplicates returns how many entries it took out, so 0 proves that the 20 keys differ
    // even though their values are equal.
    EXPECT_EQ(keys.removeDuplicates(), 0);
    EXPECT_TRUE(keys.contains(QStringLiteral("sound/deviceexception")));
}

TEST_F(SettingsObject, DamagedStoredValuesReadAsZeroOrFalse)
{
    BvAppSettings s;
    // The default 600 stands in for a missing entry, not for a bad one: "lots" is present, fails
    // to convert and reads as 0.
    BvAppSettingItemBase::settings()->setValue(QStringLiteral("file/DiskFree"), QStringLiteral("lots"));
    BvAppSettingItemBase::settings()->setValue(QStringLiteral("gen/autoswitch"), QStringLiteral("false"));
    EXPECT_EQ(s.diskFree.value(), 0);
    EXPECT_FALSE(s.autoSwitch.value());
    // QVariant turns a text into false only when it is empty, "0" or "false" in any case. "off" is
    // none of these and reads as true.
    BvAppSettingItemBase::settings()->setValue(QStringLiteral("gen/autoswitch"), QStringLiteral("off"));
    EXPECT_TRUE(s.autoSwitch.value()) << "any other non-empty word is true";
}

TEST_F(SettingsObject, SingleDeviceLoginUsesTheDeviceFolders)
{
    BvAppSettings s;
    // A changed picture path shows that argument 0 reads the stored setting at each call, while
    // argument 1 goes to the device folders and ignores the change.
    s.picture.setValue(QStringLiteral("/data/pictures"));
    EXPECT_EQ(s.getCapturePath(0), QStringLiteral("/data/pictures"));
    EXPECT_EQ(s.getRecordPath(0), s.video.value());
    EXPECT_EQ(s.getCapturePath(1), s.devicePicture.value());
    EXPECT_EQ(s.getRecordPath(1), home.path() + QStringLiteral("/BrevantoVMS/device/video"));
    EXPECT_EQ(s.picture.value(), QStringLiteral("/data/pictures")) << "stored paths untouched";
}

TEST_F(SettingsObject, RelayPasswordLeavesTheSettingsFileWhichStaysOwnerOnly)
{
    BvAppSettings app;
    const QString file = settingstest::settingsFile();
    QSettings *s = BvAppSettingItemBase::settings();
    // As an operator writes it by hand: the password in the file, the file readable by all.
    s->setValue(QStringLiteral("smtp-relay/host"), QStringLiteral("relay.example"));
    s->setValue(QStringLiteral("smtp-relay/password"), QStringLiteral("Relay-Secret-0123456789"));
    // Writes the file out before its mode is changed, since setPermissions needs it to exist on
    // disk.
    s->sync();
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
    bvDatabaseKey key;
    // The key has to exist before the move: the password is sealed under it, as the two open()
    // calls further down show.
    ASSERT_TRUE(bvDatabaseKey::create(app.dataFolder() + QStringLiteral("/config/dbkey"), &key, nullptr));

    ASSERT_TRUE(bvRelaySecret::moveFromSettings(s, app.dataFolder()));
    // The checks below look at the bytes on disk, so pending changes are written first.
    BvAppSettings::sync();
    auto contents = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_FALSE(contents(file).contains("Relay-Secret")) << contents(file).toStdString();
    EXPECT_TRUE(contents(file).contains("relay.example"));
    // On Unix Qt reports the owner's rights and those of the current user as separate bits. A file
    // of mode 0600 that we own therefore shows four flags, not two.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    EXPECT_EQ(QFileInfo(file).permissions(), ownerOnly);
    const QString sealed = bvRelaySecret::path(app.dataFolder());
    EXPECT_EQ(QFileInfo(sealed).permissions(), ownerOnly);
    EXPECT_FALSE(contents(sealed).contains("Relay-Secret"));
    EXPECT_EQ(bvRelaySecret::load(app.dataFolder()), QStringLiteral("Relay-Secret-0123456789"));

    // Sealed under one key, it opens under no other; a damaged seal opens not at all.
    QString out;
    // The key text has the same layout as the real one, user, newline, password, so the refusal
    // comes from the wrong key and not from a malformed one.
    EXPECT_FALSE(bvRelaySecret::open(QStringLiteral("other\nkey"), contents(sealed), &out));
    QByteArray damaged = QByteArray::fromBase64(contents(sealed));
    // The sealed file is base64 text. It is decoded, the lowest bit of its last byte is flipped
    // and it is encoded again; the right key is used, so the damage alone makes open() fail.
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 1);
    EXPECT_FALSE(bvRelaySecret::open(key.user + QLatin1Char('\n') + key.password, damaged.toBase64(), &out));
    // A second move finds no password and still reports success, so the call can be repeated.
    EXPECT_TRUE(bvRelaySecret::moveFromSettings(s, app.dataFolder())) << "nothing left to move";
}

}  // namespace
