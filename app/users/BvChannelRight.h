#pragma once
// One user's eight rights on one channel (a TChannelRight row). A plain value: maps of rights
// are copied freely between the editor, the store jobs and the current user's rights.
#include <QMap>
#include <QtGlobal>

class BvChannelRight
{
public:
    // The right kinds in the order of the editor's list and of the row's columns.
    enum Kind { kLiveView = 0, kPTZControl, kCapture, kRecord, kPlayback, kDownloadRecord, kRemoteRecord,
                kLocalPlayBack, kKindCount };

    BvChannelRight() = default;

    void initSuperRight(qint64 userId, qint64 channelId) { initDefaultRight(userId, channelId); }
    void initDefaultRight(qint64 userId, qint64 channelId);

    bool flag(int kind) const;
    void setFlag(int kind, bool on);

    qint64 UserID = -1;
    qint64 GroupChannelID = -1;
    bool LiveView = true;
    bool PTZControl = true;
    bool Capture = true;
    bool Record = true;
    bool Playback = true;
    bool DownloadRecord = true;
    bool RemoteRecord = true;  // the channel's local recording schedule
    bool LocalPlayBack = true;
};

// Channel ID -> that channel's rights, ordered by key.
using BvChannelRightMap = QMap<quint64, BvChannelRight>;
