#pragma once
// Where a new local capture or recording goes and what it is called: root (capture or record
// folder of the settings) / kind folder / day "yyyyMMdd" / "<channel ID>_<kind index>_<channel
// name>_<yyyyMMddhhmmss>" and the extension the settings choose; reading such names back, and the
// file manager's search of the capture and record folders.
#include "base/DateTime.h"

#include <QDateTime>
#include <QFileInfoList>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>

// The file manager's search request. It travels by value to the worker thread and carries its
// own channel list (of any length), so no search reads another's state.
struct BvFileSearch
{
    // 1: files whose channel is not in channelIDs (an empty list: every channel); any other
    // value: only files whose channel is in channelIDs.
    quint32 selectType = 0;
    // 0 all kinds, 1 manual, 2 download (recordings only), 3 alarm.
    qint32 searchType = 0;
    // 0 pictures, 1 recordings; any other value finds nothing.
    qint32 fileWidget = 0;
    DateTime endTime;
    DateTime startTime;
    QVector<quint64> channelIDs;
};
Q_DECLARE_METATYPE(BvFileSearch)

class bvChannelData;

class FileSearch : public QObject
{
    Q_OBJECT
public:
    enum FileType {
        MainViewCapture = 2,
        MainViewRecord = 5,
        PlaybackCapture = 8,
        PlaybackRecord = 17,
        AlarmRecord = 129,
        TimeCapture = 32,
        TimeRecord = 65,
        LocalPlaybackCapture = 8192,
        LocalCapture = LocalPlaybackCapture,
        DownloadRecord = 257,
        VideoCapture = 512,
        VideoRecord = 1025,
        AlarmCapture = 0x40000,
    };

    // Suffixes of the local pictures: "jpg", "png", "bmp", "tiff".
    static QStringList captureSuffixs();
    // Suffixes of recordings: the private format's "bf", "mp4", "avi", the edition's "tf".
    static QStringList recordSuffixs();
    static QStringList fileSuffixs();
    // File-dialog filters: "*.<suffix> " for each suffix of the list (ending in a blank).
    static QString captureFilter();
    static QString recordFilter();
    // Whether the name's suffix (in lower case) is a picture or recording suffix.
    static bool IsPictureFile(const QString &name);
    static bool IsRecordFile(const QString &name);

    // The tool tip of a local file: five plain-text lines (kind, time, folder, name, sharding);
    // empty when the file does not exist.
    static QString getFileInfo(const QString &path);
    // The cover picture of a recording: the path with the text after its last "." made "png".
    static QString getRecordSnapName(const QString &recordPath, bool = false);
    // ".jpg", ".bmp" or ".png" by "file/CaptureType".
    static QString getLocalCaptureFileType();
    // A snapshot of the local video player: named from the played file and the play time
    // ("yyyy-MM-dd hh:mm:ss") as one component under capture folder / "Manual Capture" / day;
    // empty when the played file does not exist or the folder cannot be made.
    static QString getLocalCaptureFileName(const QString &playedPath, const QString &playTime);
    // The file manager's search (on its worker thread): absolute paths of the matching regular
    // files, in folder then name order. Follows no symbolic link and keeps only paths whose
    // canonical form lies under the searched root. A set cancel flag ends it early.
    static QStringList fileManagementSearchRespone(const BvFileSearch &request,
                                                   const std::atomic_bool *cancel = nullptr);
    // The same below a given root, for a caller that already read the settings.
    static QStringList searchUnder(const QString &root, const BvFileSearch &request,
                                   const std::atomic_bool *cancel = nullptr);
    // Candidate day folders of a folder: its sub-folders by name (ignoring case), and with
    // twoLevels each one followed by its own sub-folders. A missing folder is made (one level)
    // and gives none.
    static QFileInfoList getSearchDirInfoList(const QString &folder, bool twoLevels);
    // Whether the day a day folder is named after ("yyyyMMdd") overlaps [start, end].
    static bool dayOverlaps(const QString &dayName, const QDateTime &start, const QDateTime &end);
    // A DateTime record as local time; invalid for an impossible date or time.
    static QDateTime toQDateTime(const DateTime &t);

    // Microseconds of wall-clock time from 1970 (no time-zone conversion) to and from QDateTime.
    static QDateTime changeQuint64ToTime(quint64 us);
    static quint64 changeQDateTimeToQuint64(QDateTime dt);

    // The folder a download dialog chose for its files; empty (the default) or the record
    // folder itself: downloads go to "Download Record/yyyyMMdd" under the record folder.
    static void setDownloadFolder(const QString &folder);
    static QString downloadFolder();

    // Full path of a new snapshot or recording, or an empty text when its folder cannot be made.
    static QString getCaptureFileName(const QDateTime &time, const bvChannelData *channel, FileType kind, bool = false,
                                      bool = false);
    static QString getRecordFileName(const QDateTime &time, const bvChannelData *channel, FileType kind, bool = false);
    // A new download's file name: the first second from time on whose name no file holds,
    // finished or still downloading (its partFileName), so that a download never replaces an
    // earlier one of the same channel and start second. Empty without a folder, or when the
    // next minute's names are all taken.
    static QString getDownloadFileName(const QDateTime &time, const bvChannelData *channel);
    // The name a download is written under until it ends whole: "<stem>.part.<extension>" (the
    // extension stays last, since the device layer picks the container from it).
    static QString partFileName(const QString &file);
    // Folder of a new file, created when missing; empty when it cannot be made.
    static QString generateFilePath(const QDateTime &time, FileType kind, int *kindIndex);
    static QString generateFileName(const QDateTime &time, const bvChannelData *channel, FileType kind, bool = false);
    static QString createFileName(const QDateTime &time);
    // The one naming rule of local files: "<channel ID>_<kind index>_<channel name>_<yyyyMMddhhmmss>"
    // (without the kind index when it is negative), characters no file name may hold and control
    // characters made "_", the channel name cut so that the name with an ending of up to
    // kNameEndingRoom bytes stays within 255 bytes.
    static constexpr int kNameEndingRoom = 16;
    static QString fileBaseName(quint64 channelId, int kindIndex, const QString &channelName, const QDateTime &time);

private:
    static void readDayFolder(const QString &canonicalDay, bool videos, qint64 from, qint64 to,
                              const QSet<quint64> &channels, bool keepOthers, QStringList &found);
};
