#pragma once
// The play library's one audio thread: every sound device object (Qt Multimedia's output and
// input) lives there, in its event loop. Started on first use, ended by BvPlayDeinitPlayLib.
#include <functional>

namespace bvplay {

// Runs fn on the audio thread and waits for it (at once when called there). False when there
// is no audio thread: no QCoreApplication exists, or the library is being released.
bool runOnAudioThread(const std::function<void()>& fn);
// Queues fn to the audio thread without waiting; false without an audio thread.
bool postToAudioThread(std::function<void()> fn);
// Ends the audio thread's loop and joins it (objects still on it are deleted by their owners
// before this: every sound object closes its device when stopped).
void stopAudioThread();

}  // namespace bvplay
