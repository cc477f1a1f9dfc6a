#include "StreamRecording.h"

void StreamRecording::writeLocked(const __BV_FRAME_S__* frame, int size)
{
    if (m_recorder.recording() && frame && frame->time > m_lastWritten)
        m_lastWritten = frame->time;
    m_recorder.WriteFrame(frame, size);
}

void StreamRecording::takenLocked(const __BV_FRAME_S__* frame, int size, bool filePlayer)
{
    if (filePlayer)
        m_played.add(frame, size_t(size));
    if (m_fromDecode != 0)
        writeLocked(frame, size);  // the file still gets every frame
}

int StreamRecording::startLocked(const char* path, const char* picture, int splitMiB, const void* privateData,
                                 int32_t fromDecode, bool fromPlayed, uint64_t shownTime,
                                 const StreamInputQueue& input)
{
    const bool already = m_recorder.recording();
    const int rc = m_recorder.Start(path, picture, splitMiB, privateData);
    if (rc != 0 || already)
        return rc;
    if (fromPlayed) {
        // A file player's queue runs minutes ahead of the screen: the clip starts at the key
        // frame of the picture shown, from the frames already taken, and goes on with each
        // frame as it leaves the queue, so it ends at the picture shown at the stop.
        m_fromDecode = 1;
        m_played.replay(shownTime, [this](const __BV_FRAME_S__* f, int size) { writeLocked(f, size); });
        return 0;
    }
    m_fromDecode = fromDecode;
    if (fromDecode == 0) {
        // Frames an earlier recording of this stream already took (the queue still holds them
        // for the decoder) are not written twice: the new file would begin before the last ended.
        for (const StreamInputQueue::Frame& q : input) {
            if (!q.data)
                break;
            if (q.head()->time > m_lastWritten)
                writeLocked(q.head(), StreamInputQueue::bytesOf(q.head()));
        }
    }
    return 0;
}
