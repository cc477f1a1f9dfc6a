/*
 * Builds the paths under which snapshots, recordings and downloads are stored, and finds such
 * files again by kind, time and channel. For a new file, generateFilePath picks and creates the
 * folder, fileBaseName makes the stem, generateFileName joins them, and the capture, record and
 * download functions append the extension. A search runs the other way: searchUnder picks a kind
 * folder, lists its day folders, drops those outside the time span and hands the rest to
 * readDayFolder, which filters and sorts the names. Both directions rest on the same folder and
 * name pattern, so a change to one side must be matched on the other. The chosen download folder
 * is the only state kept here between calls.
 */
#include "localrecord/FileSearch.h"

#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "users/BvSession.h"

#include "localrecord/LocalFileName.h"
#include "base/XmlLanguage.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString &chosenDownloadFolder()
{
    // Built on first use and shared by the whole process. setDownloadFolder writes through the
    // returned reference; until then the text is empty, which generateFilePath takes as no choice.
    static QString folder;
    return folder;
}
}  // namespace

void FileSearch::setDownloadFolder(const QString &folder) { chosenDownloadFolder() = folder; }

QString FileSearch::downloadFolder() { return chosenDownloadFolder(); }

QStringList FileSearch::captureSuffixs()
{
    return {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("tiff")};
}

QString FileSearch::createFileName(const QDateTime &time)
{
    // Always fifteen characters for a valid four-digit year: "_" and fourteen digits on a 24-hour
    // clock. quickParse relies on exactly this tail, so 2024-01-02 03:04:05 must give
    // "_20240102030405".
    return QLatin1Char('_') + time.toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString FileSearch::fileBaseName(quint64 channelId, int kindIndex, const QString &channelName, const QDateTime &time)
{
    QString stem = QString::number(channelId) + QLatin1Char('_');
    // A negative index leaves the piece out altogether: channel 12 named Gate starts "12_Gate"
    // instead of "12_1_Gate".
    if (kindIndex >= 0)
        stem += QString::number(kindIndex) + QLatin1Char('_');
    stem += channelName;
    // The device names the channel: the name is cleaned and cut as one path component, the time
    // kept whole at its end, with room for the longest ending the callers add ("_hik.mp4").
    const QString ending(kNameEndingRoom, QLatin1Char('.'));
    // The time and sixteen placeholder dots go in together as the protected tail, so the cut falls
    // on the channel name. Chopping the dots afterwards leaves that room free for the real
    // extension.
    QString name = LocalFileName::sanitizeComponent(stem, createFileName(time) + ending);
    name.chop(ending.size());
    return name;
}

QString FileSearch::generateFilePath(const QDateTime &time, FileType kind, int *kindIndex)
{
    const BvAppSettings *s = BvAppSettings::instance();
    if (!s)
        return QString();
    const int login = BvSession::loginType;
    // Every recording value in FileType is odd and every capture value even, so the lowest bit
    // picks the root: 257 (DownloadRecord) goes to the record path, 512 (VideoCapture) to the
    // capture path. A new FileType value must keep to this.
    const bool isRecord = (int(kind) & 1) != 0;
    QString folder = isRecord ? s->getRecordPath(login) : s->getCapturePath(login);
    QString kindFolder;
    // The number handed out here becomes the second piece of the file name. It is a separate
    // numbering from the FileType values, and files already on disk carry it, so existing numbers
    // must stay as they are. Callers that need only the folder pass a null kindIndex.
    switch (kind) {
    case MainViewCapture: kindFolder = QStringLiteral("Manual Capture"); if (kindIndex) *kindIndex = 0; break;
    case MainViewRecord: kindFolder = QStringLiteral("Manual Record"); if (kindIndex) *kindIndex = 1; break;
    case PlaybackCapture: kindFolder = QStringLiteral("Manual Capture"); if (kindIndex) *kindIndex = 2; break;
    case PlaybackRecord: kindFolder = QStringLiteral("Manual Record"); if (kindIndex) *kindIndex = 3; break;
    case TimeCapture: kindFolder = QStringLiteral("Manual Capture"); if (kindIndex) *kindIndex = 4; break;
    case TimeRecord: kindFolder = QStringLiteral("Manual Record"); if (kindIndex) *kindIndex = 5; break;
    case VideoCapture: kindFolder = QStringLiteral("Manual Capture"); if (kindIndex) *kindIndex = 9; break;
    case VideoRecord: kindFolder = QStringLiteral("Manual Record"); if (kindIndex) *kindIndex = 10; break;
    case LocalPlaybackCapture: kindFolder = QStringLiteral("Manual Capture"); if (kindIndex) *kindIndex = 11; break;
    case AlarmRecord: kindFolder = QStringLiteral("Alarm Record"); if (kindIndex) *kindIndex = 6; break;
    case AlarmCapture: kindFolder = QStringLiteral("Alarm Capture"); if (kindIndex) *kindIndex = 7; break;
    case DownloadRecord: {
        kindFolder = QStringLiteral("Download Record");
        if (kindIndex)
            *kindIndex = 8;
        // An empty choice names no folder: the file goes to the record folder's own layout
        // rather than the download failing with a message and no path, so nothing the device
        // sends is lost for want of a folder the user cleared.
        const QString chosen = chosenDownloadFolder();
        // cleanPath makes spellings such as "/rec" and "/rec/" equal, so choosing the record
        // folder itself still gives the usual kind and day levels. Any other choice is returned as
        // it stands, with no sub-folders added. If it cannot be made the result is empty; there is
        // no falling back to the record folder.
        if (!chosen.isEmpty() && QDir::cleanPath(chosen) != QDir::cleanPath(folder))
            return QDir(chosen).exists() || QDir().mkpath(chosen) ? chosen : QString();
        break;
    }
    }
    folder += QLatin1Char('/') + kindFolder;
    // A kind without a case above would leave kindFolder empty and the path already ending in "/",
    // so the test avoids a doubled separator.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    folder += time.toString(QStringLiteral("yyyyMMdd"));
    // mkpath creates every missing level at once: root, kind folder and day. Asking for a name
    // therefore already changes the disk.
    if (QDir(folder).exists() || QDir().mkpath(folder))
        return folder;
    return QString();
}

QString FileSearch::generateFileName(const QDateTime &time, const bvChannelData *channel, FileType kind, bool)
{
    int kindIndex = 0;
    QString folder = generateFilePath(time, kind, &kindIndex);
    // An empty result covers both a missing folder and a null channel; the callers test only for
    // that and then use the channel freely.
    if (folder.isEmpty() || !channel)
        return QString();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString name = fileBaseName(channel->m_id, kindIndex, channel->itemName(), time);
    return folder + name;
}

QString FileSearch::getCaptureFileName(const QDateTime &time, const bvChannelData *channel, FileType kind, bool, bool)
{
    const QString base = generateFileName(time, channel, kind);
    if (base.isEmpty())
        return base;
    // A non-empty base proves that channel is not null, because generateFileName returns an empty
    // text for a null one.
    const DeviceIteminfo *dev = channel->getDevice();
    const BvAppSettings *s = BvAppSettings::instance();
    const int type = s ? s->captureType.value() : 2;
    // The device takes alarm snapshots itself, and it sends JPEG.
    if ((dev && dev->FactoryType == 1) || type == 0 || kind == AlarmCapture)
        return base + QStringLiteral(".jpg");
    // Type 1 gives ".bmp" and every value other than 0 and 1 gives ".png". getLocalCaptureFileType
    // follows the same mapping, so the two must change together.
    return base + (type == 1 ? QStringLiteral(".bmp") : QStringLiteral(".png"));
}

QString FileSearch::getRecordFileName(const QDateTime &time, const bvChannelData *channel, FileType kind, bool)
{
    QString base = generateFileName(time, channel, kind);
    if (base.isEmpty())
        return base;
    // The folder was put together with "/", so on a platform whose separator is a backslash the
    // whole path is converted before the extension is added.
    if (QDir::separator() == QLatin1Char('\\'))
        base.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const BvAppSettings *s = BvAppSettings::instance();
    switch (s ? s->recordType.value() : 2) {
    case 1: return base + QStringLiteral(".avi");
    case 2: return base + QStringLiteral(".mp4");
    case 0: return base + (s && s->isEdition(EditionFlag::kTarvo) ? QStringLiteral(".tf") : QStringLiteral(".bf"));
    default: return base + QStringLiteral(".bf");
    }
}

QString FileSearch::getDownloadFileName(const QDateTime &time, const bvChannelData *channel)
{
    // Each try moves the time in the name on by one second. If the names for 10:00:00 and 10:00:01
    // are taken, the file is named for 10:00:02. The folder is worked out anew for each try, so a
    // start at 23:59:59 can move into the next day's folder.
    for (int second = 0; second < 60; ++second) {
        const QString name = getRecordFileName(time.addSecs(second), channel, DownloadRecord, false);
        // An empty name means there is no folder or no channel, which a later second would not
        // cure, so the loop ends at once.
        if (name.isEmpty())
            return name;
        if (!QFileInfo::exists(name) && !QFileInfo::exists(partFileName(name)))
            return name;
    }
    return QString();
}

QString FileSearch::partFileName(const QString &file)
{
    const QFileInfo fi(file);
    const QString suffix = fi.suffix();
    // The extra 1 takes off the dot: "a.mp4" becomes stem "a" and then "a.part.mp4". A name
    // without a suffix simply gets ".part" at its end.
    const QString stem = suffix.isEmpty() ? file : file.left(file.size() - suffix.size() - 1);
    return stem + QStringLiteral(".part") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QStringList FileSearch::recordSuffixs()
{
    return {QStringLiteral("bf"), QStringLiteral("mp4"), QStringLiteral("avi"), QStringLiteral("tf")};
}

QStringList FileSearch::fileSuffixs()
{
    return {QStringLiteral("txt"), QStringLiteral("xml"), QStringLiteral("xlsx"), QStringLiteral("xls")};
}

namespace {
QString filterOf(const QStringList &suffixes)
{
    QString filter;
    for (const QString &s : suffixes)
        filter += QStringLiteral("*.") + s + QLatin1Char(' ');
    return filter;
}
}  // namespace

QString FileSearch::captureFilter() { return filterOf(captureSuffixs()); }

QString FileSearch::recordFilter() { return filterOf(recordSuffixs()); }

bool FileSearch::IsPictureFile(const QString &name) { return captureSuffixs().contains(LocalFileName::suffix(name)); }

bool FileSearch::IsRecordFile(const QString &name) { return recordSuffixs().contains(LocalFileName::suffix(name)); }

QString FileSearch::getFileInfo(const QString &path)
{
    const QFileInfo info(path);
    // The file must exist on disk; its name alone is not enough. The kind and time lines below are
    // read from the name, not from the file's contents or dates.
    if (!info.exists())
        return QString();
    const LocalFileNameParts parts = LocalFileName::parse(info.fileName());
    // A name without a second piece names no kind.
    const QString kind = parts.hasKind ? LocalFileName::kindText(parts.kindIndex) : QStringLiteral("UNKNOWN_TYPE");
    const QString time = parts.time.isValid() ? parts.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
    return QStringList{QStringLiteral("Type:") + kind, QStringLiteral("Time:") + time,
                       QStringLiteral("Path:") + info.absolutePath(), LoadStringFromID(794) + info.fileName(),
                       QStringLiteral("Sharding:false")}
        .join(QLatin1Char('\n'));
}

QString FileSearch::getRecordSnapName(const QString &recordPath, bool)
{
    const int dot = recordPath.lastIndexOf(QLatin1Char('.'));
    // The dot is kept by the + 1, so "/rec/a.mp4" gives "/rec/a.png", beside the recording.
    return recordPath.left(dot + 1) + QStringLiteral("png");
}

QString FileSearch::getLocalCaptureFileType()
{
    const BvAppSettings *s = BvAppSettings::instance();
    switch (s ? s->captureType.value() : 2) {
    case 0: return QStringLiteral(".jpg");
    case 1: return QStringLiteral(".bmp");
    default: return QStringLiteral(".png");
    }
}

QString FileSearch::getLocalCaptureFileName(const QString &playedPath, const QString &playTime)
{
    const QFileInfo played(playedPath);
    if (!played.exists())
        return QString();
    const QString name = played.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    QStringList pieces = (dot >= 0 ? name.left(dot) : name).split(QLatin1Char('_'));
    // A last piece holding "-" is dropped, since the play time appended below takes its place. A
    // name made of a single piece is kept whole.
    if (pieces.size() > 1 && pieces.last().contains(QLatin1Char('-')))
        pieces.removeLast();
    QString stem;
    // The second piece, where the kind index stands, is replaced by 0. Playing
    // "7_1_Gate_20240102030405.mp4" at 03:05:00 that day gives
    // "7_0_Gate_20240102030405_20240102030500.png": the recording's own start time stays in the
    // name, followed by the moment of the snapshot.
    for (int i = 0; i < pieces.size(); ++i)
        stem += (i == 1 ? QStringLiteral("0") : pieces.at(i)) + QLatin1Char('_');
    const QDateTime time = QDateTime::fromString(playTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    stem += time.toString(QStringLiteral("yyyyMMddhhmmss"));
    // An unreadable play time adds nothing to the stem, and the picture is filed under today's
    // folder instead.
    QString folder = generateFilePath(time.isValid() ? time : QDateTime::currentDateTime(), LocalCapture, nullptr);
    if (folder.isEmpty())
        return QString();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + LocalFileName::sanitizeComponent(stem, QStringLiteral(".png"));
}

QDateTime FileSearch::toQDateTime(const DateTime &t)
{
    // Going through text lets Qt check the fields: month 13 or 30 February fails to parse and
    // gives an invalid QDateTime, which searchUnder tests for.
    const QString text = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", int(t.year), int(t.month), int(t.day),
                                           int(t.hour), int(t.minute), int(t.second));
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool FileSearch::dayOverlaps(const QString &dayName, const QDateTime &start, const QDateTime &end)
{
    // Cheap first test that also turns away the kind folders, such as "Manual Record", which a
    // two-level listing mixes in with the day folders.
    if (dayName.size() != 8)
        return false;
    const QDate day = QDate::fromString(dayName, QStringLiteral("yyyyMMdd"));
    if (!day.isValid())
        return false;
    const QDateTime dayStart(day, QTime(0, 0, 0));
    const QDateTime dayEnd(day, QTime(23, 59, 59));
    // Both ends count, to the second. A span from 2 January 18:00 to 3 January 00:00:00 takes in
    // the folders 20240102 and 20240103, but not 20240104.
    return !(dayEnd < start) && !(end < dayStart);
}

QFileInfoList FileSearch::getSearchDirInfoList(const QString &folder, bool twoLevels)
{
    QDir dir(folder);
    if (!QFileInfo(folder).isDir()) {
        // mkdir makes just this one level, so it fails when the parent is missing. A new folder
        // has nothing to list either way.
        QDir().mkdir(folder);
        return {};
    }
    // Real folders only: a link named like a day folder may point anywhere.
    const QDir::Filters dirs = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    const QFileInfoList first = dir.entryInfoList(dirs, order);
    if (!twoLevels)
        return first;
    QFileInfoList all;
    for (const QFileInfo &sub : first) {
        // The folder itself first, so a day folder right under the root is searched too.
        all << sub;
        all << QDir(sub.absoluteFilePath()).entryInfoList(dirs, order);
    }
    return all;
}

namespace {
// The names a day folder keeps, for their order (name ignoring case): each name's bytes and, for
// an ASCII name, its lower-case bytes in one buffer; the first eight lower-case bytes as a number
// decide most comparisons. A name beyond ASCII keeps its case-folded text.
struct KeptNames
{
    // Positions are kept as offsets, not pointers, because bytes may move in memory whenever add
    // makes it grow. Sorting then moves only these small records and leaves the names in place.
    struct Entry
    {
        quint64 head = 0;    // first eight lower-case bytes, big-endian (ASCII names)
        quint32 raw = 0;     // offset of the name in bytes
        quint32 lower = 0;   // offset of its lower-case bytes (ASCII names)
        quint32 size = 0;
        int wide = -1;       // index into folded/texts for a name beyond ASCII
    };
    std::vector<char> bytes;
    std::vector<Entry> entries;
    std::vector<QString> folded, texts;

    void add(const char *name, size_t n, const QString &decoded)
    {
        Entry e;
        e.raw = quint32(bytes.size());
        e.size = quint32(n);
        bytes.insert(bytes.end(), name, name + n);
        bool ascii = true;
        for (size_t i = 0; i < n && ascii; ++i)
            ascii = static_cast<unsigned char>(name[i]) < 0x80;
        if (ascii) {
            e.lower = quint32(bytes.size());
            for (size_t i = 0; i < n; ++i) {
                const char c = name[i];
                // The range test is needed: setting bit 0x20 on every byte would also change "_"
                // (0x5F to 0x7F) and spoil the order.
                bytes.push_back(c >= 'A' && c <= 'Z' ? char(c | 0x20) : c);
            }
            // The first byte goes to the highest place, so comparing numbers is the same as
            // comparing bytes from the left. Shorter names are filled with zeros: "7_1" becomes
            // 0x375F310000000000 and sorts before "7_1a".
            for (size_t i = 0; i < 8; ++i)
                e.head = (e.head << 8) | (i < n ? static_cast<unsigned char>(bytes[e.lower + i]) : 0u);
        } else {
            e.wide = int(texts.size());
            // decoded is null when quickParse could read the name, so the text is decoded here;
            // otherwise the caller's text is used again.
            texts.push_back(decoded.isNull() ? QFile::decodeName(QByteArray(name, int(n))) : decoded);
            folded.push_back(texts.back().toCaseFolded());
        }
        entries.push_back(e);
    }
    QString foldedOf(const Entry &e) const
    {
        return e.wide >= 0 ? folded[size_t(e.wide)] : QString::fromLatin1(&bytes[e.lower], int(e.size));
    }
    QString textOf(const Entry &e) const
    {
        return e.wide >= 0 ? texts[size_t(e.wide)] : QString::fromLatin1(&bytes[e.raw], int(e.size));
    }
    static int compareBytes(const char *a, quint32 na, const char *b, quint32 nb)
    {
        const int c = std::memcmp(a, b, std::min(na, nb));
        // When one name is the beginning of the other, the shorter comes first.
        return c != 0 ? c : (na < nb ? -1 : na > nb ? 1 : 0);
    }
    bool less(const Entry &a, const Entry &b) const
    {
        if (a.wide < 0 && b.wide < 0) {
            // A NUL cannot be in a name, so equal heads mean equal first eight bytes.
            if (a.head != b.head)
                return a.head < b.head;
            const int c = compareBytes(&bytes[a.lower], a.size, &bytes[b.lower], b.size);
            if (c != 0)
                return c < 0;
            // Names that differ only in case are ordered by their real bytes, "A.jpg" before
            // "a.jpg", so the result does not depend on the order in which the folder was read.
            return compareBytes(&bytes[a.raw], a.size, &bytes[b.raw], b.size) < 0;
        }
        // Case-folded UTF-16 order, as for every name (for ASCII the same as the byte order above).
        const int c = foldedOf(a).compare(foldedOf(b));
        return c != 0 ? c < 0 : textOf(a) < textOf(b);
    }
};

bool suffixIs(const char *s, size_t n, const char *const *list)
{
    for (; *list; ++list) {
        const size_t m = std::strlen(*list);
        // Lengths are compared first, so "mp" does not match "mp4". Case is folded for ASCII
        // letters only, and the list must end with a null pointer.
        if (n != m)
            continue;
        size_t k = 0;
        while (k < n && (s[k] >= 'A' && s[k] <= 'Z' ? char(s[k] | 0x20) : s[k]) == (*list)[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

bool allDigits(const char *s, size_t n)
{
    for (size_t k = 0; k < n; ++k)
        if (s[k] < '0' || s[k] > '9')
            return false;
    // An empty range is not a number, so a name beginning with "_" does not pass as having a
    // channel.
    return n > 0;
}

// The channel and time of a plain name ("<digits>_..._<14 digits>.<ext>") read from its bytes;
// false for any other name, which the text parser then reads.
bool quickParse(const char *name, size_t dot, quint64 *channel, qint64 *key)
{
    const char *under = static_cast<const char *>(std::memchr(name, '_', dot));
    const size_t first = under ? size_t(under - name) : dot;
    // Up to nineteen digits fit the channel number; longer ones are left to the text parser.
    if (first > 19 || !allDigits(name, first))
        return false;
    size_t last = dot;
    // Steps back to just behind the last "_", so a channel name may itself contain "_". In
    // "12_3_Gate_20240102030405.mp4" last is 10 and dot is 24, leaving exactly fourteen digits. A
    // download's "….part.mp4" has nineteen characters there and goes to the text parser.
    while (last > 0 && name[last - 1] != '_')
        --last;
    if (last == 0 || dot - last != 14 || !allDigits(name + last, 14))
        return false;
    quint64 c = 0;
    for (size_t k = 0; k < first; ++k)
        c = c * 10 + quint64(name[k] - '0');
    *channel = c;
    int v[6] = {};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    const char *at = name + last;
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < widths[f]; ++k)
            v[f] = v[f] * 10 + (*at++ - '0');
    // Fourteen digits that are no real date still count as read: the key -1 makes readDayFolder
    // drop the file without trying the text parser.
    if (!QDate::isValid(v[0], v[1], v[2]) || !QTime::isValid(v[3], v[4], v[5])) {
        *key = -1;
        return true;
    }
    // Puts the fields back together as one number, 2024 then 202401 and so on up to
    // 20240102030405, which is the form from and to have.
    qint64 t = v[0];
    for (int f = 1; f < 6; ++f)
        t = t * 100 + v[f];
    *key = t;
    return true;
}
}  // namespace

// The matching regular files of one real day folder, appended to found in name order. The folder
// is read once (getdents through readdir); a name's type comes from its directory entry, and
// only when the file system leaves it open, or for a recording's size, from fstatat relative to
// the folder, never following a link.
void FileSearch::readDayFolder(const QString &canonicalDay, bool videos, qint64 from, qint64 to,
                               const QSet<quint64> &channels, bool keepOthers, QStringList &found)
{
    // These lists repeat captureSuffixs and recordSuffixs as plain bytes, so that no QString is
    // made for each entry. A new suffix has to be added in both places.
    static const char *const pictures[] = {"jpg", "png", "bmp", "tiff", nullptr};
    static const char *const records[] = {"bf", "mp4", "avi", "tf", nullptr};
    const int fd = ::open(QFile::encodeName(canonicalDay).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // On success the stream owns fd and closedir closes it too; only when fdopendir fails must fd
    // be closed by hand.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    KeptNames kept;
    while (const dirent *e = ::readdir(dir)) {
        const char *name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN)
            continue;
        const size_t n = std::strlen(name);
        const char *dotAt = static_cast<const char *>(::memrchr(name, '.', n));
        const size_t dot = dotAt ? size_t(dotAt - name) : n;
        // A name without a dot is tested as a whole, as if it were all suffix.
        const char *ext = dotAt ? dotAt + 1 : name;
        if (!suffixIs(ext, n - size_t(ext - name), videos ? records : pictures))
            continue;
        quint64 channel = 0;
        qint64 key = -1;
        QString text;
        if (!quickParse(name, dot, &channel, &key)) {
            text = QFile::decodeName(QByteArray(name, int(n)));
            const LocalFileNameParts parts = LocalFileName::parse(text, false);
            channel = parts.channel;
            key = parts.timeKey;
        }
        if (key < 0 || key < from || key > to)
            continue;
        // With keepOthers the listed channels are skipped, so an empty list keeps everything.
        // Without it the unlisted ones are skipped, so an empty list finds nothing.
        if (channels.contains(channel) == keepOthers)
            continue;
        // The name tests come first because this one costs a system call per file. Pictures of
        // known type skip it; recordings always need it for their size, and those under 20480
        // bytes are left out.
        if (e->d_type == DT_UNKNOWN || videos) {
            struct stat st;
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
                continue;
            if (videos && st.st_size < 20480)
                continue;
        }
        // The name must be copied now, since the next readdir may overwrite the entry it points
        // into.
        kept.add(name, n, text);
    }
    ::closedir(dir);
    std::sort(kept.entries.begin(), kept.entries.end(),
              [&kept](const KeptNames::Entry &a, const KeptNames::Entry &b) { return kept.less(a, b); });
    // Paths are built on the canonical day folder, so they can differ from the root as the caller
    // wrote it when that root contains a link.
    const QString prefix = canonicalDay + QLatin1Char('/');
    found.reserve(found.size() + int(kept.entries.size()));
    for (const KeptNames::Entry &e : kept.entries) {
        QString path;
        path.reserve(prefix.size() + int(e.size));
        path += prefix;
        if (e.wide >= 0)
            path += kept.texts[size_t(e.wide)];
        else
            path += QLatin1String(&kept.bytes[e.raw], int(e.size));
        found << path;
    }
}

QStringList FileSearch::fileManagementSearchRespone(const BvFileSearch &request, const std::atomic_bool *cancel)
{
    const BvAppSettings *s = BvAppSettings::instance();
    if (!s || (request.fileWidget != 0 && request.fileWidget != 1))
        return {};
    const int login = BvSession::loginType;
    return searchUnder(request.fileWidget == 1 ? s->getRecordPath(login) : s->getCapturePath(login), request, cancel);
}

QStringList FileSearch::searchUnder(const QString &root, const BvFileSearch &request, const std::atomic_bool *cancel)
{
    const bool videos = request.fileWidget == 1;
    // Repeats the fileWidget test of fileManagementSearchRespone because callers can also come
    // here directly with their own root.
    if ((request.fileWidget != 0 && !videos) || root.isEmpty() || !QFileInfo(root).isDir())
        return {};
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return {};
    QString folder;
    switch (request.searchType) {
    case 0: folder = root; break;
    case 1: folder = root + (videos ? QStringLiteral("/Manual Record") : QStringLiteral("/Manual Capture")); break;
    case 3: folder = root + (videos ? QStringLiteral("/Alarm Record") : QStringLiteral("/Alarm Capture")); break;
    case 2:
        if (videos) {
            folder = root + QStringLiteral("/Download Record");
            break;
        }
        Q_FALLTHROUGH();
    // Picture searches of type 2 and unknown types land here. Only one level is listed for them,
    // so they reach day folders directly under the root and none inside the kind folders.
    default: folder = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'); break;
    }
    const QFileInfoList candidates = getSearchDirInfoList(folder, request.searchType == 0);
    if (candidates.isEmpty())
        return {};
    const QDateTime start = toQDateTime(request.startTime);
    const QDateTime end = toQDateTime(request.endTime);
    // An impossible date ends the search here, as neither the day test nor the time keys would
    // mean anything with it.
    if (!start.isValid() || !end.isValid())
        return {};
    const QSet<quint64> channels(request.channelIDs.cbegin(), request.channelIDs.cend());
    const bool keepOthers = request.selectType == 1;
    // The closing "/" makes the prefix test work on whole folder names: without it "/data/rec2"
    // would count as lying under "/data/rec".
    const QString under = canonicalRoot.endsWith(QLatin1Char('/')) ? canonicalRoot : canonicalRoot + QLatin1Char('/');
    // Times compared as yyyyMMddhhmmss numbers: both ends and the names are local wall-clock times.
    const qint64 from = LocalFileName::timeKey(start), to = LocalFileName::timeKey(end);
    QStringList found;
    for (const QFileInfo &day : candidates) {
        // The flag is looked at between day folders only, so a folder already begun is finished,
        // and the files found so far are still returned.
        if (cancel && cancel->load())
            break;
        if (!dayOverlaps(day.fileName(), start, end))
            continue;
        // The day folder is a real folder; its canonical form (once per folder) must lie under
        // the root, so no linked kind folder leads elsewhere.
        const QString canonicalDay = day.canonicalFilePath();
        if (canonicalDay.isEmpty() || !(canonicalDay + QLatin1Char('/')).startsWith(under))
            continue;
        readDayFolder(canonicalDay, videos, from, to, channels, keepOthers, found);
    }
    return found;
}

QDateTime FileSearch::changeQuint64ToTime(quint64 us)
{
    // Adding half a second before dividing rounds to the nearest second: 1500000 gives 2 and
    // 1499999 gives 1. The seconds are then cut to 32 bits.
    return QDateTime::fromSecsSinceEpoch(qint64(quint32((us + 500000) / 1000000)), Qt::UTC);
}

quint64 FileSearch::changeQDateTimeToQuint64(QDateTime dt)
{
    // Changes only the label and keeps the clock reading, so 12:00 local becomes 12:00 UTC with no
    // shift. dt is the function's own copy, so the caller's value stays as it was.
    dt.setTimeSpec(Qt::UTC);
    // Takes off the half second that changeQuint64ToTime adds, so whole seconds survive the round
    // trip: second 1 gives 500000, which turns back into 1. For second 0 the unsigned subtraction
    // wraps round, and the later addition wraps it back to 0.
    return quint64(quint32(dt.toSecsSinceEpoch())) * 1000000 - 500000;
}
