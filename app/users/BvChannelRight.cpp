/*
 * Reads and writes a channel's eight rights by number, so that callers can loop over the kinds
 * instead of naming each field.
 */
#include "users/BvChannelRight.h"

// Overwrites the whole entry: both IDs are set and every right is granted.
void BvChannelRight::initDefaultRight(qint64 userId, qint64 channelId)
{
    UserID = userId;
    GroupChannelID = channelId;
    for (int k = 0; k < kKindCount; ++k)
        setFlag(k, true);
}

// A number outside the eight kinds, kKindCount included, reads as not granted.
bool BvChannelRight::flag(int kind) const
{
    switch (kind) {
    case kLiveView: return LiveView;
    case kPTZControl: return PTZControl;
    case kCapture: return Capture;
    case kRecord: return Record;
    case kPlayback: return Playback;
    case kDownloadRecord: return DownloadRecord;
    case kRemoteRecord: return RemoteRecord;
    case kLocalPlayBack: return LocalPlayBack;
    default: return false;
    }
}

// A new kind needs a case here and in flag, otherwise it is silently dropped on writing and denied
// on reading.
void BvChannelRight::setFlag(int kind, bool on)
{
    switch (kind) {
    case kLiveView: LiveView = on; break;
    case kPTZControl: PTZControl = on; break;
    case kCapture: Capture = on; break;
    case kRecord: Record = on; break;
    case kPlayback: Playback = on; break;
    case kDownloadRecord: DownloadRecord = on; break;
    case kRemoteRecord: RemoteRecord = on; break;
    case kLocalPlayBack: LocalPlayBack = on; break;
    default: break;
    }
}
