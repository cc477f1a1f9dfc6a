#pragma once
// The scheduled recorder's files at run time: the row of each file a channel begins (inserted
// before the file is), its open file per channel, and the closed files whose times wait to be
// written in one transaction with a batch of stops. Used by the recorder under its own lock; the
// disk check's calls pass straight to the index and touch neither container.
#include "localrecord/BvLocalRecordFileInfoTable.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <map>

struct LocalRecChannel;

class BvLocalRecordFileInfosMng
{
public:
    explicit BvLocalRecordFileInfosMng(std::function<QDateTime()> clock = {});
    void setClock(std::function<QDateTime()> clock);

    // The row of a file the channel begins now, inserted; it becomes the channel's open file.
    // Its ID is 0 when it was not stored (nothing is remembered then).
    BvLocalRecordFileInfo addRecordFile(const LocalRecChannel &ch, const QString &path);
    bool addRecordFile(BvLocalRecordFileInfo &row);
    // The channel's open file gets its times and the save time, written at once; the entry goes
    // whether the write succeeded or not. Microseconds are frame times (wall clock as UTC).
    void updateVideoTimes(quint64 channelId, quint64 startUs, quint64 endUs);
    void updateVideoTimes(quint64 channelId, const QDateTime &start, const QDateTime &end);
    // The same for a file that is no longer the channel's open one (a slice switched away from).
    void updateVideoTimes(RecFileInfo info, const QDateTime &start, const QDateTime &end);
    // As updateVideoTimes, but queued for saveStopFile.
    void addStopFiles(quint64 channelId, quint64 startUs, quint64 endUs);
    void addStopFiles(quint64 channelId, const QDateTime &start, const QDateTime &end);
    void addStopFiles(RecFileInfo info, const QDateTime &start, const QDateTime &end);
    // Writes the queued times in one transaction, in the order of the stops, and empties the queue.
    void saveStopFile();
    // The same, with the rows of files about to begin inserted in that transaction (their IDs
    // set, 0 for any not stored); they do not become open files until setOpenFile.
    void saveStopFile(QList<BvLocalRecordFileInfo> &begun);
    // The channel's open file becomes the given row; the one it replaces is returned (ID 0: none).
    RecFileInfo setOpenFile(const BvLocalRecordFileInfo &row);
    RecFileInfo openFile(quint64 channelId) const;
    int stoppedCount() const { return m_stopFiles.size(); }

    QString getOldestRecordFile(QList<BvLocalRecordFileInfo> &out, int days, const QStringList &volumes,
                                const QDate &today);
    bool delTableByName(const QString &table);
    bool delRecordFileByID(const QString &table, const QList<quint64> &ids);
    // Deletes the row; the channel's open file is forgotten when it is that row.
    bool delRecordFile(const BvLocalRecordFileInfo &row);
    // Drops the day table of the path when it holds no row.
    bool delTableByPath(const QString &filePath);

private:
    RecFileInfo take(quint64 channelId, bool &found);
    RecFileInfo finished(RecFileInfo info, const QDateTime &start, const QDateTime &end) const;

    std::function<QDateTime()> m_clock;
    std::map<quint64, RecFileInfo> m_openFiles;
    QList<RecFileInfo> m_stopFiles;
};
