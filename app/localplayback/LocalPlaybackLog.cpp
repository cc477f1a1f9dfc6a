/*
 * Passes start and stop events of local playback to one process-wide hook, and drops them while no
 * hook is set or the channel ID is 0.
 */
#include "localplayback/LocalPlaybackLog.h"

namespace LocalPlaybackLog {
namespace {
Hook &hook()
{
    static Hook h;
    return h;
}
void write(int operation, quint64 channelId)
{
    if (hook() && channelId != 0)
        hook()(kOperationKind, operation, channelId);
}
}  // namespace

void setHook(Hook h) { hook() = std::move(h); }
bool installed() { return bool(hook()); }
void startLocalPlaybackOperation(quint64 channelId) { write(Started, channelId); }
void stopLocalPlaybackOperation(quint64 channelId) { write(Stopped, channelId); }

}  // namespace LocalPlaybackLog
