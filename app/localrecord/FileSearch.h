#pragma once
// Where a new local capture or recording goes and what it is called: root (capture or record
// folder of the settings) / kind folder / day "yyyyMMdd" / "<channel ID>_<kind index>_<channel
// name>_<yyyyMMddhhmmss>" and the extension the settings choose. Only the naming of new files.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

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
        LocalPlaybackCapture = 8192,
        DownloadRecord = 257,
        AlarmCapture = 0x40000,
    };

    // Suffixes of the local pictures: "jpg", "png", "bmp", "tiff".
    static QStringList captureSuffixs();

    // The folder a download dialog chose for its files; empty (the default) or the record
    // folder itself: downloads go to "Download Record/yyyyMMdd" under the record folder.
    static void setDownloadFolder(const QString &folder);
    static QString downloadFolder();

    // Full path of a new snapshot or recording, or an empty text when its folder cannot be made.
    static QString getCaptureFileName(const QDateTime &time, const bvChannelData *channel, FileType kind, bool = false,
                                      bool = false);
    static QString getRecordFileName(const QDateTime &time, const bvChannelData *channel, FileType kind, bool = false);
    // Folder of a new file, created when missing; empty when it cannot be made.
    static QString generateFilePath(const QDateTime &time, FileType kind, int *kindIndex);
    static QString generateFileName(const QDateTime &time, const bvChannelData *channel, FileType kind, bool = false);
    static QString createFileName(const QDateTime &time);
    // The one naming rule of local files: "<channel ID>_<kind index>_<channel name>_<yyyyMMddhhmmss>"
    // (without the kind index when it is negative), characters no file name may hold made "_".
    static QString fileBaseName(quint64 channelId, int kindIndex, const QString &channelName, const QDateTime &time);
};
