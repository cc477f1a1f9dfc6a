#pragma once
// Operation-log rows of local playback (operation 9: 3 a playback started, 4 it stopped) for a
// channel, by its ID. The process's log writer takes them through this hook; while none is set
// nothing is written. GUI thread.
#include <QtGlobal>

#include <functional>

namespace LocalPlaybackLog {

enum Operation : int { Started = 3, Stopped = 4 };
constexpr int kOperationKind = 9;

using Hook = std::function<void(int kind, int operation, quint64 channelId)>;
void setHook(Hook hook);
// Whether the process's log writer took the hook (start-up's check of its hooks).
bool installed();
void startLocalPlaybackOperation(quint64 channelId);
void stopLocalPlaybackOperation(quint64 channelId);

}  // namespace LocalPlaybackLog
