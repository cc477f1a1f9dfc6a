// Damaged "@Variant" values in the settings files: QSettings would end the process decoding
// them, so they are dropped before it reads the file and their keys read as the defaults.
#include "settings/IniVariantGuard.h"
#include "settings/merge/CMergerCfgAndDatabase.h"

#include "common/TestSupport.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// the same to the caller.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QFile::copy does not overwrite, so an earlier copy under the same name is removed first; the
// loops below reuse one name per fixture. The copy also takes over the fixture's mode, which may
// be read-only, and is set to 0600 so that repairs can write to it. EXPECT is used because ASSERT
// cannot stand in a function that returns a value.
QString copyFixture(const QTemporaryDir &dir, const QString &name, const QString &as)
{
    const QString to = dir.filePath(as);
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(bvtest::fixturePath(QStringLiteral("settings/") + name), to));
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return to;
}

// One damaged fixture with a single bad key: the test expects the list of dropped keys to hold
// `badKey` and nothing else, so a fixture with two damaged values does not fit here.
struct DamagedCase
{
    const char *fixture;
    const char *badKey;   // as QSettings names it
    const char *keptKey;  // a neighbour that must survive
    const char *keptValue;
};

const DamagedCase kDamaged[] = {
    {"variant-64-bytes-garbage.ini", "function-customize/LanguageCurrent", "function-customize/company_name", "brevanto"},
    {"variant-string-list-count-2147483647.ini", "gen/recent", "gen/autoswitch", "true"},
    {"variant-hex-escaped-list-count.ini", "gen/recent", "gen/autoswitch", "true"},
    {"variant-in-list-element.ini", "gen/recent", "gen/autoswitch", "true"},
    {"variant-nested-40-deep.ini", "gen/recent", "gen/autoswitch", "true"},
    {"datetime-form-list-count.ini", "gen/last", "gen/autoswitch", "true"},
};

TEST(IniVariantGuard, DamagedValueIsDroppedAndReadsAsTheDefault)
{
    QTemporaryDir dir;
    for (const DamagedCase &c : kDamaged) {
        SCOPED_TRACE(c.fixture);
        const QString path = copyFixture(dir, QString::fromLatin1(c.fixture), QStringLiteral("brevantovms.ini"));
        QStringList dropped;
        // Works on bytes and leaves the file as it is. Only the list of dropped keys matters here;
        // the repair of the file itself follows.
        IniVariantGuard::withoutUnsafeValues(readAll(path), &dropped);
        EXPECT_EQ(dropped, QStringList{QString::fromLatin1(c.badKey)});

        ASSERT_TRUE(IniVariantGuard::repairFile(path));
        QSettings s(path, QSettings::IniFormat);
        // 42 comes back only when the key is gone. A text left behind that does not convert would
        // give 0.
        EXPECT_EQ(s.value(QString::fromLatin1(c.badKey), 42).toInt(), 42);
        EXPECT_EQ(s.value(QString::fromLatin1(c.keptKey)).toString(), QString::fromLatin1(c.keptValue));
        // Counts one "=" per entry in the repaired file, so a kept value in these fixtures must
        // not contain that sign itself.
        EXPECT_EQ(s.allKeys().size(), readAll(path).count('=')) << "every other entry stays";
        // The mask 0x7077 keeps the bits for owner, group and others and drops the ones for the
        // current user, which depend on who runs the test. A file of mode 0600 leaves just the two
        // owner bits.
        EXPECT_EQ(QFile(path).permissions() & QFileDevice::Permissions(0x7077), QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << "the mode stays";
        // A second pass finds nothing more to do.
        const QByteArray once = readAll(path);
        ASSERT_TRUE(IniVariantGuard::repairFile(path));
        EXPECT_EQ(readAll(path), once);
    }
}

// Everything QSettings itself writes as "@Variant" or "@DateTime" for the types we store (and
// a few more) is left exactly as it is.
TEST(IniVariantGuard, ValuesQSettingsWroteAreKeptByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.ini"));
    {
        // The inner block matters: the destructor of QSettings writes the file, so the bytes read
        // after the block are complete.
        QSettings s(path, QSettings::IniFormat);
        QVariantMap map{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringList{QStringLiteral("x"), QString()}}};
        // The byte array is given its length, 4, because it starts with a null byte and would
        // otherwise be taken as empty. The comma and the quote are there because both have a
        // meaning in an INI value.
        map.insert(QStringLiteral("c"), QVariantList{QRect(1, 2, 3, 4), QByteArray("\0\1,\"", 4), 2.5});
        s.setValue(QStringLiteral("v/map"), map);
        s.setValue(QStringLiteral("v/hash"), QVariantHash{{QStringLiteral("k"), QDate(2024, 2, 29)}});
        s.setValue(QStringLiteral("v/list"), QVariantList{1, QStringLiteral("two, \"three\""), QVariant()});
        // Local time, a fixed offset (3600 seconds, one hour east of UTC) and a named zone are
        // serialized differently, the last two with extra data at the end. The guard has to accept
        // each form.
        s.setValue(QStringLiteral("v/local"), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
        s.setValue(QStringLiteral("v/offset"), QDateTime(QDate(2024, 1, 2), QTime(3, 4), Qt::OffsetFromUTC, 3600));
        s.setValue(QStringLiteral("v/zone"), QDateTime(QDate(2024, 1, 2), QTime(3, 4), QTimeZone("Europe/Paris")));
        s.setValue(QStringLiteral("v/color"), QColor(10, 20, 30, 40));
        s.setValue(QStringLiteral("v/time"), QTime(23, 59, 58));
        s.setValue(QStringLiteral("v/url"), QUrl(QStringLiteral("http://10.0.0.5:80/x")));
        s.setValue(QStringLiteral("v/float"), QVariant::fromValue(1.5f));
        // QSettings doubles a leading "@" when it writes a text, so this value has to be
        // recognised as plain text although it looks like the start of a tag.
        s.setValue(QStringLiteral("v/plain"), QStringLiteral("@Variant(not decoded without the closing"));
    }
    const QByteArray raw = readAll(path);
    // Had QSettings written no tag at all, the comparison below would hold without testing
    // anything.
    ASSERT_TRUE(raw.contains("@Variant(")) << raw.constData();
    QStringList dropped;
    // Compares the whole file, so even a harmless rewrite of blanks, quotes or line ends would
    // show up.
    EXPECT_EQ(IniVariantGuard::withoutUnsafeValues(raw, &dropped), raw);
    EXPECT_TRUE(dropped.isEmpty()) << dropped.join(QLatin1Char(' ')).toStdString();
}

TEST(IniVariantGuard, PayloadCountsMustFitTheBytes)
{
    struct Case
    {
        QByteArray payload;
        bool safe;
    };
    // The hex is split into groups for reading only; the compiler joins adjacent literals. A count
    // or length that promises more than the following bytes can hold makes a payload unsafe, and
    // so does a type the guard does not know or a payload with nothing in it. The null byte array
    // is the case where a huge length is a marker and not a size.
    const Case cases[] = {
        {QByteArray::fromHex("00000002" "0000002a"), true},                  // int 42
        {QByteArray::fromHex("00000009" "00000000"), true},                  // empty list
        {QByteArray::fromHex("00000009" "00000001" "00000002" "00000001"), true},
        {QByteArray::fromHex("00000009" "00000002" "00000002" "00000001"), false},  // one short
        {QByteArray::fromHex("0000000a" "00000003" "0041"), false},          // odd string length
        {QByteArray::fromHex("0000000c" "ffffffff"), true},                  // null byte array
        {QByteArray::fromHex("0000000c" "7fffffff" "00"), false},
        {QByteArray::fromHex("00000008" "7fffffff"), false},                 // map count
        {QByteArray::fromHex("0000007f" "00000005" "51466f6e74"), false},    // a user type
        {QByteArray::fromHex("00000040"), false},                            // QFont: not ours
        {QByteArray(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IniVariantGuard::isSafeVariantPayload(c.payload), c.safe) << c.payload.toHex().constData();
}

TEST(IniVariantGuard, MissingFileNeedsNoRepairAndAnUnreadableOneIsRefused)
{
    QTemporaryDir dir;
    // A missing file counts as success, since there is nothing in it to repair, and the call must
    // not create one as a side effect.
    EXPECT_TRUE(IniVariantGuard::repairFile(dir.filePath(QStringLiteral("none.ini"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.ini"))));
    // Root reads a file whatever its mode says, so the refusal can be provoked only as an ordinary
    // user.
    if (::geteuid() != 0) {
        const QString path = copyFixture(dir, QStringLiteral("variant-64-bytes-garbage.ini"), QStringLiteral("locked.ini"));
        // Leaves the write bit alone. The guard cannot look at the contents and has to report
        // failure instead of treating the file as empty.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        EXPECT_FALSE(IniVariantGuard::repairFile(path));
    }
}

// A form feed or vertical tab before "[" is no blank to QSettings: the line is an entry there,
// and its value must be checked like any other (these were fuzzer crashes at every start).
TEST(IniVariantGuard, OnlyQtsBlanksLeadASectionLine)
{
    QTemporaryDir dir;
    for (const char *fixture : {"formfeed-before-bracket-is-no-section.ini", "vertical-tab-before-bracket-is-no-section.ini"}) {
        SCOPED_TRACE(fixture);
        const QString path = copyFixture(dir, QString::fromLatin1(fixture), QStringLiteral("brevantovms.ini"));
        QStringList dropped;
        const QByteArray clean = IniVariantGuard::withoutUnsafeValues(readAll(path), &dropped);
        // Taken for a section header, the line would have passed unchecked and this list would be
        // empty.
        EXPECT_EQ(dropped.size(), 1);
        EXPECT_FALSE(clean.contains("@Variant"));
        ASSERT_TRUE(IniVariantGuard::repairFile(path));
        QSettings s(path, QSettings::IniFormat);
        EXPECT_EQ(s.value(QStringLiteral("gen/autoswitch")).toString(), QStringLiteral("true"));
        // An exact match of the key list: neither the damaged entry nor a leftover of its line may
        // show up as a key.
        EXPECT_EQ(s.allKeys(), QStringList{QStringLiteral("gen/autoswitch")});
    }
}

// A folder nothing can be written into while it lives: read-only for a user, immutable
// for root (who ignores modes). Not `ok()` where neither can be had.
class LockedFolder
{
public:
    // Both ways stop entries of the folder from being created, renamed or removed, but not writing
    // in place to a file already there. The test that expects a failed repair thus relies on
    // repairFile needing a new entry in the folder.
    explicit LockedFolder(const QString &path) : m_path(QFile::encodeName(path))
    {
        if (::geteuid() != 0) {
            m_ok = ::chmod(m_path.constData(), 0500) == 0;
            return;
        }
        // The descriptor stays open as a member because the destructor needs it to take the flag
        // off again.
        m_fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        // The present flags are read first and the immutable bit is added to them, so other
        // attributes of the folder survive. File systems without these flags fail the first ioctl,
        // and a root without the needed capability fails the second; in both cases ok() is false.
        m_ok = m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0 &&
               ::ioctl(m_fd, FS_IOC_SETFLAGS, &(flags |= FS_IMMUTABLE_FL)) == 0;
    }
    // Undoes the lock, without which the temporary folder could not be deleted. The same user
    // check picks the matching way back.
    ~LockedFolder()
    {
        if (::geteuid() != 0) {
            ::chmod(m_path.constData(), 0700);
        } else if (m_fd >= 0) {
            // Reads the flags afresh and clears one bit. If the lock never took hold, this changes
            // nothing.
            int flags = 0;
            if (::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
            }
            ::close(m_fd);
        }
    }
    bool ok() const { return m_ok; }

private:
    QByteArray m_path;
    // -1 means no descriptor is held, as is the case for an ordinary user, and the destructor then
    // closes nothing.
    int m_fd = -1;
    bool m_ok = false;
};

// A damaged file that cannot be rewritten is never handed to QSettings: a cleaned copy is.
TEST(IniVariantGuard, UnrepairableFileIsReadThroughACleanedCopy)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, QStringLiteral("formfeed-before-bracket-is-no-section.ini"), QStringLiteral("ro.ini"));
    const QByteArray before = readAll(path);
    // Comes after the fixture is copied in, since that needs a writable folder. Declared after
    // `dir`, it is destroyed before it, so the folder is unlocked by the time QTemporaryDir
    // removes it.
    LockedFolder locked(dir.path());
    if (!locked.ok())
        GTEST_SKIP() << "the folder cannot be locked here";
    ASSERT_FALSE(IniVariantGuard::repairFile(path));
    // A QTemporaryFile deletes its file when destroyed. It is declared before the QSettings that
    // reads through it and so outlives it.
    QTemporaryFile copy;
    const QString readable = IniVariantGuard::openablePath(path, copy);
    ASSERT_FALSE(readable.isEmpty());
    EXPECT_NE(readable, path);
    QSettings s(readable, QSettings::IniFormat);
    EXPECT_EQ(s.allKeys(), QStringList{QStringLiteral("gen/autoswitch")});
    EXPECT_EQ(readAll(path), before) << "a read never changes the file";
    QTemporaryFile none;
    // With no file there is nothing to clean, and the path comes back as it went in.
    EXPECT_EQ(IniVariantGuard::openablePath(dir.filePath(QStringLiteral("missing.ini")), none),
              dir.filePath(QStringLiteral("missing.ini")));
}

// The backup merged at start-up: its damaged value is not taken over, the rest is, and the
// backup is deleted only after the merge.
TEST(IniVariantGuard, BackupMergeSkipsTheDamagedValue)
{
    QTemporaryDir dir;
    const QString backup = copyFixture(dir, QStringLiteral("variant-64-bytes-garbage.ini"), QStringLiteral("backup.ini"));
    const QString current = dir.filePath(QStringLiteral("brevantovms.ini"));
    {
        // Closed by the block before the merge, so the value is on disk when MergerConfig opens
        // the file.
        QSettings s(current, QSettings::IniFormat);
        s.setValue(QStringLiteral("function-customize/LanguageMask"), 7);
    }
    QString error;
    // The third argument decides about the backup: true here, and it is gone afterwards; false in
    // the second merge, and it stays.
    ASSERT_TRUE(CMergerCfgAndDatabase::MergerConfig(current, backup, true, &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(backup));
    QSettings s(current, QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("function-customize/company_name")).toString(), QStringLiteral("brevanto"));
    EXPECT_EQ(s.value(QStringLiteral("function-customize/LanguageMask")).toInt(), 7);
    // This is the damaged key of the backup fixture. It has to be absent altogether, not present
    // with an empty value.
    EXPECT_FALSE(s.contains(QStringLiteral("function-customize/LanguageCurrent")));

    // A damaged live file is repaired before the merge writes into it.
    const QString damagedLive = copyFixture(dir, QStringLiteral("variant-string-list-count-2147483647.ini"), QStringLiteral("live.ini"));
    // Both files are damaged at the same key, gen/recent, so it may arrive from neither side,
    // while the intact neighbour is still readable after the merge.
    const QString backup2 = copyFixture(dir, QStringLiteral("variant-in-list-element.ini"), QStringLiteral("backup2.ini"));
    ASSERT_TRUE(CMergerCfgAndDatabase::MergerConfig(damagedLive, backup2, false, &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(backup2));
    QSettings live(damagedLive, QSettings::IniFormat);
    EXPECT_FALSE(live.contains(QStringLiteral("gen/recent")));
    EXPECT_EQ(live.value(QStringLiteral("gen/autoswitch")).toString(), QStringLiteral("true"));
}

}  // namespace
