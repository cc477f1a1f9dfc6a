#pragma once
// The rights a device granted to the account the client logged in with, from its login
// answer: per right kind an enabled flag, a mask of channels 0..31 and up to eight further
// 32-bit words for channels 32..287.
#include <QJsonObject>
#include <QVector>

struct BvDevRemoteRights
{
    enum Kind { kPreview = 0, kPlayback = 1, kPtzControl = 2, kBackup = 3, kKindCount = 4 };
    static constexpr int kMaxExtWords = 8;

    bool enabled[kKindCount] = {};
    quint32 mask[kKindCount] = {};
    QVector<quint32> ext[kKindCount];

    // A missing member reads as 0 or false; extended arrays are cut to eight words.
    static BvDevRemoteRights fromLoginAnswer(const QJsonObject &answer);
    // The device mask test of one kind for a channel number (from 0).
    bool allows(int kind, quint64 channelNo) const;
};
