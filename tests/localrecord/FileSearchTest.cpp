// Local file names read back and searched: kinds and settings, sanitising, the tool-tip text,
// suffixes, day overlap, inclusive ends, the recording size floor, channel modes, order, and
// the file-system guards (links, names from disk). Local time is Asia/Kolkata throughout.
#include "localrecord/FileSearch.h"
#include "localrecord/LocalFileName.h"
#include "model/bvChannelData.h"
#include "settings/BvAppSettings.h"
#include "widgets/messages/Widget_Popup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>

namespace {

// Gives each test its own empty folder tree and points the application's video and picture
// settings at it, so the static FileSearch calls build names and search there. The settings object
// is one shared instance, so the old values are put back afterwards, or later tests in the same
// process would see this test's folders and file types.
class FileSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // tzset() makes the C library take up the changed TZ. India is 5:30 ahead of UTC and has
        // no daylight saving, so local times never repeat or skip, and local and UTC readings are
        // easy to tell apart.
        m_oldTz = qgetenv("TZ");
        qputenv("TZ", "Asia/Kolkata");
        tzset();
        BvAppSettings *s = BvAppSettings::instance();
        ASSERT_NE(s, nullptr);
        m_oldVideo = s->video.value();
        m_oldPicture = s->picture.value();
        m_oldCapture = s->captureType.value();
        m_oldRecord = s->recordType.value();
        s->video.setValue(video());
        s->picture.setValue(picture());
    }
    void TearDown() override
    {
        BvAppSettings *s = BvAppSettings::instance();
        s->video.setValue(m_oldVideo);
        s->picture.setValue(m_oldPicture);
        s->captureType.setValue(m_oldCapture);
        s->recordType.setValue(m_oldRecord);
        qputenv("TZ", m_oldTz);
        tzset();
    }
    // Neither folder exists yet when a test starts: put() or the code under test makes it on first
    // use.
    QString video() const { return m_dir.path() + QStringLiteral("/video"); }
    QString picture() const { return m_dir.path() + QStringLiteral("/picture"); }
    // A file of the given size below root/sub; its canonical path.
    QString put(const QString &root, const QString &sub, const QString &name, int size = 0)
    {
        // mkpath() makes every missing parent and also succeeds when the folder exists, so several
        // files can go into one day folder.
        QDir().mkpath(root + QLatin1Char('/') + sub);
        const QString path = root + QLatin1Char('/') + sub + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
        f.write(QByteArray(size, 'x'));
        // QFile buffers its writes, so the file is closed before its path is handed out; otherwise
        // a search that measures sizes could see fewer bytes than were asked for.
        f.close();
        // The search results are compared as whole strings with this path, so links above the
        // temporary folder have to be resolved. An absent file would give an empty string here.
        return QFileInfo(path).canonicalFilePath();
    }
    // Builds a search request: widget 0 searches the picture folder and 1 the video folder, kind
    // picks the folder below it, and select says how the channel list is applied. Both times must
    // have the exact form "yyyy-MM-dd hh:mm:ss".
    static BvFileSearch request(int widget, int kind, const char *start, const char *end, quint32 select,
                                QVector<quint64> channels)
    {
        BvFileSearch r;
        r.fileWidget = widget;
        r.searchType = kind;
        r.selectType = select;
        r.channelIDs = channels;
        // The request carries its times as separate calendar fields without a zone, so the clock
        // reading is copied as written and nothing is converted.
        auto rec = [](const char *text) {
            const QDateTime t = QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            DateTime d;
            d.year = uint16_t(t.date().year());
            d.month = uint8_t(t.date().month());
            d.day = uint8_t(t.date().day());
            d.hour = uint8_t(t.time().hour());
            d.minute = uint8_t(t.time().minute());
            d.second = uint8_t(t.time().second());
            return d;
        };
        r.startTime = rec(start);
        r.endTime = rec(end);
        return r;
    }

    // Deleted with all its content when the fixture is destroyed, which comes after TearDown().
    QTemporaryDir m_dir;
    QByteArray m_oldTz;
    QString m_oldVideo, m_oldPicture;
    int m_oldCapture = 2, m_oldRecord = 2;
};

// A new download never takes the name of an earlier one, finished or still downloading (its
// part name): it takes the first free second, within a minute. The part name keeps the
// extension last.
TEST_F(FileSearchTest, DownloadsTakeTheFirstFreeSecond)
{
    bvChannelData gate;
    gate.m_id = 12;
    gate.setTreeItemName(QStringLiteral("Gate"));
    FileSearch::setDownloadFolder(QString());
    // Record type 2 gives the .mp4 ending that the names below expect.
    BvAppSettings::instance()->recordType.setValue(2);
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString day = QStringLiteral("Download Record/20240305");
    const QString first = FileSearch::getDownloadFileName(t, &gate);
    EXPECT_EQ(first, video() + "/" + day + "/12_8_Gate_20240305140709.mp4");
    EXPECT_EQ(FileSearch::partFileName(first), video() + "/" + day + "/12_8_Gate_20240305140709.part.mp4");
    // Only a dot in the file name counts as the start of an extension. The one in the folder b.c
    // is passed over, so noext simply gets .part at its end.
    EXPECT_EQ(FileSearch::partFileName(QStringLiteral("/a/b.c/x_20240503.mp4")), "/a/b.c/x_20240503.part.mp4");
    EXPECT_EQ(FileSearch::partFileName(QStringLiteral("/a/b.c/noext")), "/a/b.c/noext.part");
    // Asking again without a file there gives the same name.
    EXPECT_EQ(FileSearch::getDownloadFileName(t, &gate), first);

    // Second 09 is taken by a finished file and second 10 by a part file, so 14:07:11 is the first
    // free one.
    put(video(), day, QStringLiteral("12_8_Gate_20240305140709.mp4"));
    put(video(), day, QStringLiteral("12_8_Gate_20240305140710.part.mp4"));
    EXPECT_EQ(FileSearch::getDownloadFileName(t, &gate), video() + "/" + day + "/12_8_Gate_20240305140711.mp4");
    // s counts seconds from 14:07:00, so s - 9 is the distance from t: s = 11 gives 14:07:11 and s
    // = 68 gives 14:08:08. With 09 and 10 already there, all 60 names from t on are taken, and the
    // answer is an empty name instead of one that would overwrite a file.
    for (int s = 11; s < 69; ++s)
        put(video(), day, QStringLiteral("12_8_Gate_%1.mp4").arg(t.addSecs(s - 9).toString("yyyyMMddhhmmss")));
    EXPECT_EQ(FileSearch::getDownloadFileName(t, &gate), QString());
}

TEST_F(FileSearchTest, NamesByKindAndSettingAndTheirPiecesReadBack)
{
    bvChannelData gate;
    gate.m_id = 12;
    gate.setTreeItemName(QStringLiteral("Gate"));
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    BvAppSettings *s = BvAppSettings::instance();
    // Capture types 0, 1 and 2 give jpg, bmp and png, and the unlisted 7 gives png; record types
    // 0, 1 and 2 give bf, avi and mp4, and 5 gives bf. The alarm capture stays jpg although its
    // row sets 2. The number in the name does not tell a picture from a recording by being odd or
    // even: 7 is in a picture's name and 10 in a recording's.
    const struct
    {
        FileSearch::FileType kind;
        int captureType, recordType;
        const char *expected;
    } cases[] = {
        {FileSearch::MainViewCapture, 2, 2, "/picture/Manual Capture/20240305/12_0_Gate_20240305140709.png"},
        {FileSearch::MainViewRecord, 2, 2, "/video/Manual Record/20240305/12_1_Gate_20240305140709.mp4"},
        {FileSearch::AlarmCapture, 2, 2, "/picture/Alarm Capture/20240305/12_7_Gate_20240305140709.jpg"},
        {FileSearch::MainViewCapture, 7, 2, "/picture/Manual Capture/20240305/12_0_Gate_20240305140709.png"},
        {FileSearch::TimeCapture, 1, 2, "/picture/Manual Capture/20240305/12_4_Gate_20240305140709.bmp"},
        {FileSearch::VideoRecord, 2, 0, "/video/Manual Record/20240305/12_10_Gate_20240305140709.bf"},
        {FileSearch::TimeRecord, 2, 5, "/video/Manual Record/20240305/12_5_Gate_20240305140709.bf"},
        {FileSearch::AlarmRecord, 2, 1, "/video/Alarm Record/20240305/12_6_Gate_20240305140709.avi"},
        {FileSearch::LocalCapture, 0, 2, "/picture/Manual Capture/20240305/12_11_Gate_20240305140709.jpg"},
    };
    for (const auto &c : cases) {
        s->captureType.setValue(c.captureType);
        s->recordType.setValue(c.recordType);
        // The lowest bit of the enum value chooses the call: odd kinds go through the record
        // function, even ones through the capture function.
        const QString path = (int(c.kind) & 1) ? FileSearch::getRecordFileName(t, &gate, c.kind)
                                                : FileSearch::getCaptureFileName(t, &gate, c.kind);
        EXPECT_EQ(path, m_dir.path() + QLatin1String(c.expected));
    }
    // A channel name with separators is one component; the folder keeps its "/".
    gate.setTreeItemName(QStringLiteral("A/B:C\n"));
    // The last row of the table left the capture type at 0; 2 gives the .png expected here.
    s->captureType.setValue(2);
    // The slash, the colon and the line feed each become one "_". The last of them meets the
    // separator before the time, hence the two in "C__2024".
    EXPECT_EQ(FileSearch::getCaptureFileName(t, &gate, FileSearch::MainViewCapture),
              picture() + QStringLiteral("/Manual Capture/20240305/12_0_A_B_C__20240305140709.png"));
    // A 300-byte channel name with control characters still makes a name that can be written,
    // and reads back to its channel, kind and time.
    gate.setTreeItemName(QStringLiteral("\x01Tor\t") + QString(148, QChar(0x00e9)));  // 301 bytes in UTF-8
    s->recordType.setValue(2);
    for (const FileSearch::FileType kind : {FileSearch::MainViewCapture, FileSearch::AlarmRecord}) {
        const QString path = (int(kind) & 1) ? FileSearch::getRecordFileName(t, &gate, kind)
                                             : FileSearch::getCaptureFileName(t, &gate, kind);
        const QString name = QFileInfo(path).fileName();
        // The 4 takes off the extension already counted in the name (.png or .mp4). What remains
        // must leave room for an ending of kNameEndingRoom bytes within the 255 bytes that common
        // file systems allow for one name.
        EXPECT_LE(name.toUtf8().size() + FileSearch::kNameEndingRoom - 4, 255) << name.toStdString();
        EXPECT_TRUE(name.startsWith(QStringLiteral("12_")) && name.contains(QStringLiteral("_Tor_"))) << name.toStdString();
        // Shortening may only take from the channel name in the middle: the channel number at the
        // front and the time at the end have to survive, or the file could not be found again by
        // channel and time.
        const LocalFileNameParts parts = LocalFileName::parse(name);
        EXPECT_EQ(parts.channel, 12u);
        EXPECT_EQ(parts.time, t);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << f.errorString().toStdString();
    }
    // What follows the last dot of the path is replaced by png. With no dot at all the whole text
    // is replaced, so noext becomes just png.
    EXPECT_EQ(FileSearch::getRecordSnapName(QStringLiteral("/a/b.c/x.mp4")), QStringLiteral("/a/b.c/x.png"));
    EXPECT_EQ(FileSearch::getRecordSnapName(QStringLiteral("noext")), QStringLiteral("png"));

    // Pieces read back: kind text by index, time without "-", fewer than two pieces.
    const struct
    {
        // A channel that is no number reads as 0 (x), and so does a kind that is no number, which
        // is why 5_kind_a_b shows the text of kind 0. Kind 12 is past the known texts. February 30
        // and the piece b are no times and leave the time line blank.
        const char *name;
        quint64 channel;
        const char *kind;
        const char *time;
    } names[] = {
        {"12_0_Gate_20240305140709.png", 12, "MainView Capture", "2024-03-05 14:07:09"},
        {"3_8_Lobby_2024-03-05-140709.mp4", 3, "Download Record", "2024-03-05 14:07:09"},
        {"x_11_y_20240305140709.png", 0, "Local Captrue", "2024-03-05 14:07:09"},
        {"1_12_a_20240230140709.png", 1, "UNKNOWN_TYPE", ""},
        {"5_kind_a_b.png", 5, "MainView Capture", ""},
        {"lonely.png", 0, "UNKNOWN_TYPE", ""},
    };
    for (const auto &n : names) {
        // The file has to exist, since a missing one gives no text at all. The recording in this
        // list lies in the picture tree too, so its kind text must come from the number in its
        // name, not from its folder.
        const QString path = put(picture(), QStringLiteral("t"), QLatin1String(n.name));
        EXPECT_EQ(LocalFileName::parse(QLatin1String(n.name)).channel, n.channel) << n.name;
        const QStringList lines = FileSearch::getFileInfo(path).split(QLatin1Char('\n'));
        // A fatal check, because the lines are indexed right after it.
        ASSERT_EQ(lines.size(), 5) << n.name;
        EXPECT_EQ(lines[0], QStringLiteral("Type:") + QLatin1String(n.kind)) << n.name;
        EXPECT_EQ(lines[1], QStringLiteral("Time:") + QLatin1String(n.time)) << n.name;
        EXPECT_EQ(lines[2], QStringLiteral("Path:") + QFileInfo(path).absolutePath());
        EXPECT_TRUE(lines[3].endsWith(QLatin1String(n.name)));
        EXPECT_EQ(lines[4], QStringLiteral("Sharding:false"));
    }
    EXPECT_TRUE(FileSearch::getFileInfo(picture() + QStringLiteral("/none.png")).isEmpty());
}

TEST_F(FileSearchTest, SuffixesSanitisingAndTimeConversions)
{
    // Suffixes are compared without regard to case and only from the last dot on, so a.b.tf counts
    // as tf.
    EXPECT_TRUE(FileSearch::IsRecordFile(QStringLiteral("X.MP4")));
    EXPECT_TRUE(FileSearch::IsRecordFile(QStringLiteral("a.b.tf")));
    EXPECT_FALSE(FileSearch::IsPictureFile(QStringLiteral("x.jpeg")));
    // A suffix must match in full: tiff is listed, tif is not.
    EXPECT_FALSE(FileSearch::IsPictureFile(QStringLiteral("photo.tif")));
    EXPECT_TRUE(FileSearch::IsPictureFile(QStringLiteral("photo.JPG")));
    // A name without a dot is its own suffix.
    EXPECT_TRUE(FileSearch::IsRecordFile(QStringLiteral("mp4")));
    // Each pattern is followed by a space, the last one too.
    EXPECT_EQ(FileSearch::captureFilter(), QStringLiteral("*.jpg *.png *.bmp *.tiff "));
    EXPECT_EQ(FileSearch::recordFilter(), QStringLiteral("*.bf *.mp4 *.avi *.tf "));
    // The toasts' file links accept the same suffixes, kept by the kit below this module.
    EXPECT_EQ(Widget_Popup::suffixesForKind(1), FileSearch::captureSuffixs());
    EXPECT_EQ(Widget_Popup::suffixesForKind(4), FileSearch::captureSuffixs());
    EXPECT_EQ(Widget_Popup::suffixesForKind(2), FileSearch::recordSuffixs());
    EXPECT_EQ(Widget_Popup::suffixesForKind(3), FileSearch::fileSuffixs());

    // One component of at most 255 bytes, extension kept; nothing that climbs.
    const QString longName(300, QChar(0x00e9));
    // The limit is in bytes, not characters: é takes two bytes in UTF-8, so the name has 600. With
    // 4 bytes kept for .png, 251 are left, which hold at most 125 whole characters.
    const QString cut = LocalFileName::sanitizeComponent(longName, QStringLiteral(".png"));
    EXPECT_LE(cut.toUtf8().size(), 255);
    EXPECT_TRUE(cut.endsWith(QLatin1String(".png")));
    // Once the slash is gone the two dots are harmless as part of a longer name and stay. A name
    // that is nothing but ".." would still mean the parent folder, so it is replaced.
    EXPECT_EQ(LocalFileName::sanitizeComponent(QStringLiteral("../a\nb")), QStringLiteral(".._a_b"));
    EXPECT_EQ(LocalFileName::sanitizeComponent(QStringLiteral("..")), QStringLiteral("_"));

    // The value is in microseconds and lies half a second early: 10 s is 10000000, less 500000
    // gives 9500000. The clock reading counts as it stands, so the local and the UTC time give the
    // same number.
    EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(QDateTime(QDate(1970, 1, 1), QTime(0, 0, 10))), 9500000u);
    EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(QDateTime(QDate(1970, 1, 1), QTime(0, 0, 10), Qt::UTC)), 9500000u);
    // The way back adds the half second and drops the fraction: 9500000 gives exactly 10 s, while
    // 9499999 gives 9.999999 s and so shows 9.
    EXPECT_EQ(FileSearch::changeQuint64ToTime(9500000).time(), QTime(0, 0, 10));
    EXPECT_EQ(FileSearch::changeQuint64ToTime(9499999).time(), QTime(0, 0, 9));
    EXPECT_EQ(FileSearch::changeQuint64ToTime(9500000).timeSpec(), Qt::UTC);

    // The player's snapshot: the played name's pieces, kind 0, the play time.
    const QString played = put(video(), QStringLiteral("Manual Record/20240305"), QStringLiteral("12_1_Gate_20240305140709.mp4"));
    EXPECT_EQ(FileSearch::getLocalCaptureFileName(played, QStringLiteral("2024-03-05 14:10:00")),
              picture() + QStringLiteral("/Manual Capture/20240305/12_0_Gate_20240305140709_20240305141000.png"));
    // Here the last piece is a dashed date instead of 14 digits. It is replaced by the play time,
    // whereas the name above keeps its own time and gets the play time added behind it.
    const QString dashed = put(video(), QStringLiteral("x"), QStringLiteral("7_3_Hall_2024-03-05.bf"));
    EXPECT_EQ(QFileInfo(FileSearch::getLocalCaptureFileName(dashed, QStringLiteral("2024-03-05 14:10:00"))).fileName(),
              QStringLiteral("7_0_Hall_20240305141000.png"));
    EXPECT_TRUE(FileSearch::getLocalCaptureFileName(video() + QStringLiteral("/gone.mp4"), QString()).isEmpty());
}

TEST_F(FileSearchTest, SearchByDayKindChannelSizeAndOrder)
{
    const QString day5 = QStringLiteral("Manual Record/20240305"), day6 = QStringLiteral("Manual Record/20240306");
    // 20480 bytes is exactly the smallest size a listed recording may have; one byte less is
    // dropped. Names sort as text, and "0" comes before "_", so this file of channel 10 precedes
    // the one of channel 1.
    const QString a = put(video(), day5, QStringLiteral("10_1_G_20240305235959.mp4"), 20480);
    const QString b = put(video(), day5, QStringLiteral("1_1_G_20240305120000.bf"), 20480);
    put(video(), day5, QStringLiteral("2_1_G_20240305120000.mp4"), 20479);      // below the floor
    const QString c = put(video(), day6, QStringLiteral("1_1_G_20240306000000.MP4"), 30000);
    put(video(), day6, QStringLiteral("1_1_G_20240306000001.mp4"), 30000);      // after the end
    // Large enough, but February 30 is no date, so it appears in none of the expected lists.
    put(video(), QStringLiteral("Manual Record/20240230"), QStringLiteral("1_1_G_20240230000000.mp4"), 30000);
    const QString d = put(video(), QStringLiteral("Download Record/20240305"), QStringLiteral("1_8_G_20240305100000.avi"), 20480);
    // This day folder lies right under the root, outside the kind folders, so only a search of
    // kind 0 reaches it.
    const QString e = put(video(), QStringLiteral("20240305"), QStringLiteral("4_1_G_20240305100000.mp4"), 20480);
    // The two ends are one second apart and fall exactly on the times of a and c, so a search
    // between them finds both only if each end is included.
    const char *s = "2024-03-05 23:59:59", *t = "2024-03-06 00:00:00";

    // Kind 0 lists two levels (the day right under the root first, by name); ends are inclusive;
    // channel 10 sorts before channel 1.
    EXPECT_EQ(FileSearch::fileManagementSearchRespone(request(1, 0, "2024-03-05 10:00:00", t, 1, {})),
              (QStringList{e, d, a, b, c}));
    EXPECT_EQ(FileSearch::fileManagementSearchRespone(request(1, 1, s, t, 1, {})), (QStringList{a, c}));
    EXPECT_EQ(FileSearch::fileManagementSearchRespone(request(1, 2, "2024-03-05 00:00:00", s, 1, {})), QStringList{d});
    // Select 0 keeps just the listed channels, so an empty list finds nothing. Select 1 leaves the
    // listed channels out, so an empty list finds everything. The order of the list has no effect:
    // {10, 1} still gives a, b, c.
    const struct
    {
        quint32 select;
        QVector<quint64> channels;
        QStringList expected;
    } modes[] = {
        {0, {}, {}},
        {0, {1}, {b, c}},
        {0, {10, 1}, {a, b, c}},
        {1, {1}, {a}},
        {1, {}, {a, b, c}},
    };
    for (const auto &m : modes)
        EXPECT_EQ(FileSearch::fileManagementSearchRespone(request(1, 1, "2024-03-05 00:00:00", t, m.select, m.channels)),
                  m.expected)
            << m.select << " " << m.channels.size();

    // Pictures: kind 2 lists the root's own day folders; a widget value outside 0, 1 finds nothing.
    const QString p = put(picture(), QStringLiteral("20240305"), QStringLiteral("1_0_G_20240305100000.png"));
    put(picture(), QStringLiteral("20240305"), QStringLiteral("1_0_G_20240305100000.jpeg"));
    // The picture found is an empty file, so the size floor applies to recordings only. The .jpeg
    // beside it is left out because that suffix is not listed.
    EXPECT_EQ(FileSearch::fileManagementSearchRespone(request(0, 2, "2024-03-05 00:00:00", t, 1, {})), QStringList{p});
    EXPECT_TRUE(FileSearch::fileManagementSearchRespone(request(2, 0, "2024-03-05 00:00:00", t, 1, {})).isEmpty());
    // A missing kind folder is made and gives nothing.
    EXPECT_TRUE(FileSearch::fileManagementSearchRespone(request(0, 3, "2024-03-05 00:00:00", t, 1, {})).isEmpty());
    EXPECT_TRUE(QFileInfo(picture() + QStringLiteral("/Alarm Capture")).isDir());
}

TEST_F(FileSearchTest, SearchFollowsNoLinkAndKeepsOnlyPathsUnderTheRoot)
{
    QTemporaryDir outside;
    // Its name, day and time all fit the search below, so nothing but the link keeps it out of the
    // result.
    const QString secret = put(outside.path(), QStringLiteral("20240305"), QStringLiteral("1_0_G_20240305100000.png"));
    QDir().mkpath(picture() + QStringLiteral("/Manual Capture"));
    // A link named like a day folder, and a linked file inside a real day folder.
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/20240305"), picture() + QStringLiteral("/Manual Capture/20240305")));
    // The name 20240305 is already taken by the link, so the real folder is the next day, still
    // within the searched range.
    QDir().mkpath(picture() + QStringLiteral("/Manual Capture/20240306"));
    ASSERT_TRUE(QFile::link(secret, picture() + QStringLiteral("/Manual Capture/20240306/1_0_G_20240306100000.png")));
    // Odd names are data: a line feed, "..", 300 bytes.
    const QString feed = put(picture(), QStringLiteral("Manual Capture/20240306"), QStringLiteral("1_0_a\nb_20240306100000.png"));
    const QString dots = put(picture(), QStringLiteral("Manual Capture/20240306"), QStringLiteral("1_0_.._20240306110000.png"));
    // The whole name has 4 + 220 + 19 = 243 bytes, which stays under the usual limit of 255, so
    // the file can be created.
    const QString longOne = put(picture(), QStringLiteral("Manual Capture/20240306"),
                                QStringLiteral("1_0_") + QString(220, QLatin1Char('n')) + QStringLiteral("_20240306120000.png"));
    // A folder named like a picture is no file; a time with dashes, an upper-case suffix and a
    // name beyond ASCII are read as the others and sorted among them ignoring case.
    QDir().mkpath(picture() + QStringLiteral("/Manual Capture/20240306/1_0_G_20240306130000.png"));
    const QString dashes = put(picture(), QStringLiteral("Manual Capture/20240306"), QStringLiteral("1_0_Gate_20240306-150000.PNG"));
    const QString wide = put(picture(), QStringLiteral("Manual Capture/20240306"),
                             QStringLiteral("1_0_\u00c4rger_20240306160000.png"));
    const QStringList found =
        FileSearch::fileManagementSearchRespone(request(0, 1, "2024-03-05 00:00:00", "2024-03-06 23:59:59", 1, {}));
    // After the common "1_0_" the order is decided by ".", "a", "g" (Gate, case-folded), "n" and
    // "ä". The two links and the folder with a picture's name are absent.
    EXPECT_EQ(found, (QStringList{dots, feed, dashes, longOne, wide}));
    for (const QString &f : found)
        EXPECT_TRUE(f.startsWith(QFileInfo(picture()).canonicalFilePath() + QLatin1Char('/')));
    // Names that differ in case and length come in case-folded order, an exact tie by the name.
    const char *const mixed[] = {"1_0_ab_", "1_0_AB_", "1_0_Ab_", "1_0_a_", "1_0_abc_", "1_0_aB_", "1_0_b_",
                                 "1_0_B_", "11_0_x_", "1_0_", "1_0_\u00e4_", "1_0_\u00c4_"};
    // All these files share one day and time, so the text before it alone decides their order.
    // They need a file system that tells case apart, or ab and AB would be one file.
    QStringList mixedFound;
    for (const char *m : mixed)
        mixedFound << put(picture(), QStringLiteral("Manual Capture/20240307"),
                          QString::fromUtf8(m) + QStringLiteral("20240307100000.png"));
    // std::sort may swap elements that compare equal, so the second comparison is needed for a
    // fixed order. AB, Ab, aB and ab fold to the same text and then come in just that order,
    // capitals having the lower codes.
    std::sort(mixedFound.begin(), mixedFound.end(), [](const QString &a, const QString &b) {
        const int c = a.toCaseFolded().compare(b.toCaseFolded());
        return c != 0 ? c < 0 : a < b;
    });
    EXPECT_EQ(FileSearch::fileManagementSearchRespone(request(0, 1, "2024-03-07 00:00:00", "2024-03-07 23:59:59", 1, {})),
              mixedFound);
    // A set cancel flag ends the search before its first folder.
    std::atomic_bool cancel{true};
    // The same request found five files above, so the empty result comes from the flag alone.
    EXPECT_TRUE(FileSearch::fileManagementSearchRespone(request(0, 1, "2024-03-05 00:00:00", "2024-03-06 23:59:59", 1, {}),
                                                        &cancel)
                    .isEmpty());
}

}  // namespace
