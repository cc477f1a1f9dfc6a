#pragma once
// What remote playback asks of its surroundings: the message toast and the current user's
// rights on a channel (playback, snapshot, clip recording). Empty entries take the defaults; tests replace them.
#include <QString>

#include <functional>

class bvChannelData;

namespace PlaybackEnv {

struct Seams
{
    std::function<void(int textId)> toast;
    std::function<void(const QString &text)> toastText;
    std::function<bool(bvChannelData *)> playbackRight;
    std::function<bool(bvChannelData *)> captureRight;
    std::function<bool(bvChannelData *)> recordRight;
    std::function<bool(bvChannelData *)> downloadRight;
    // The operation log's rows for a channel's remote playback start (true) and stop (false);
    // nothing is written until a log writer is installed here.
    std::function<void(bvChannelData *, bool start)> playbackOperation;
};
Seams &seams();
void toast(int textId);
void toastText(const QString &text);
// A toast without a title (a limit reached, not an error).
void toastWithoutTitle(int textId);
bool mayPlay(bvChannelData *channel);
bool mayCapture(bvChannelData *channel);
bool mayRecord(bvChannelData *channel);
bool mayDownload(bvChannelData *channel);
void logPlaybackOperation(bvChannelData *channel, bool start);
bool edition(int flag);
// "isVintor" of play-mode and seek requests, read afresh for each request.
bool isVintor();

}  // namespace PlaybackEnv
