#pragma once
// The local recording of a stream instance: the recorder, where the instance's frames reach it
// (as they arrive, or as the decode step takes them off the queue), and the frames a file player
// already took. The
// instance's main mutex guards all of it (the *Locked calls); the recorder's own Switch, Stop
// and TimeRange take no instance state and are called without it.
#include "PlayedKeyGroups.h"
#include "StreamInputQueue.h"
#include "StreamRecorder.h"

#include "Common/BvFrame.h"

#include <cstdint>

class StreamRecording
{
public:
    using FramePtr = StreamInputQueue::FramePtr;

    CStreamRecorder& recorder() { return m_recorder; }
    bool recording() const { return m_recorder.recording(); }

    // Frames go to the file as they arrive (not from the decode step).
    bool atInputLocked() const { return m_fromDecode == 0 && m_recorder.recording(); }
    void writeLocked(const __BV_FRAME_S__* frame, int size);
    // A frame the decode step took off the queue, `size` bytes: a file player (filePlayer) keeps
    // it for a clip started later; a recording from decode writes it.
    void takenLocked(const __BV_FRAME_S__* frame, int size, bool filePlayer);
    void clearPlayedLocked() { m_played.clear(); }
    // Starts the recorder; a new recording gets the frames that wait: those of the picture shown
    // on (shownTime) for a file player with a window (fromPlayed), else the queued ones unless it
    // records from decode.
    int startLocked(const char* path, const char* picture, int splitMiB, const void* privateData, int32_t fromDecode,
                    bool fromPlayed, uint64_t shownTime, const StreamInputQueue& input);
    void setSwitchArgumentLocked(int32_t argument) { m_switchArgument = argument; }

private:
    CStreamRecorder m_recorder;
    int32_t m_fromDecode = 0;
    int32_t m_switchArgument = 0;  // kept, without effect
    uint64_t m_lastWritten = 0;    // the latest frame time handed to a recording of this stream
    // A file player (kind 0) reads far ahead of the screen: a clip starts from the frames it
    // already took, at the key frame of the picture shown, and goes on as frames leave the queue.
    PlayedKeyGroups m_played;
};
