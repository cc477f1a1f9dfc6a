// Local recording of the stream instance: the frames it takes go to the recorder's queue,
// either as they arrive or as the decode step takes them off the queue (a file player always,
// from the key frame of the picture shown); the recorder's writer thread puts them into the file.
#include "NetStreamPlay.h"

void CNetStreamPlay::recordLocked(const __BV_FRAME_S__* frame, int size)
{
    m_recorder.WriteFrame(frame, size, m_lastKey ? reinterpret_cast<const __BV_FRAME_S__*>(m_lastKey.get()) : nullptr);
}

int CNetStreamPlay::startRecording(const char* path, const char* picture, int splitMiB, const void* privateData,
                                   int32_t fromDecode)
{
    // Taken first: the picture's lock is not taken under the main mutex.
    const uint64_t shown = referenceTime();
    // Held throughout: a frame arriving meanwhile must not reach the file before the
    // frames that were already waiting.
    std::lock_guard<InstanceMutex> lock(m_mutex);
    const bool already = m_recorder.recording();
    const int rc = m_recorder.Start(path, picture, splitMiB, privateData);
    if (rc != 0 || already)
        return rc;
    if (m_kind == 0 && m_render.hasWindow()) {
        // A file player's queue runs minutes ahead of the screen: the clip starts at the key
        // frame of the picture shown, from the frames already taken, and goes on with each
        // frame as it leaves the queue, so it ends at the picture shown at the stop.
        m_recordFromDecode = 1;
        m_played.replay(shown, [this](const __BV_FRAME_S__* f, int size) { recordLocked(f, size); });
        return 0;
    }
    m_recordFromDecode = fromDecode;
    if (fromDecode == 0) {
        for (const QueuedFrame& q : m_input) {
            if (!q.data)
                break;
            recordLocked(q.head(), StreamInputQueue::bytesOf(q.head()));
        }
    }
    return 0;
}

int CNetStreamPlay::StartlocalrecordFile(BVFILE_INFO* info)
{
    if (!info)
        return -1;
    return startRecording(info->recordPath, info->picturePath, 0, nullptr, info->recordFromDecode);
}

int CNetStreamPlay::StartlocalrecordFileEx(BVFILE_INFO_EX* info)
{
    if (!info)
        return -1;
    return startRecording(info->recordPath, info->picturePath, info->maxFileSizeMiB, info->privateData, 0);
}

int CNetStreamPlay::SwitchRecordFile(const char* path, int argument)
{
    if (m_recorder.Switch(path) != 0)
        return -1;
    std::lock_guard<InstanceMutex> lock(m_mutex);
    m_switchArgument = argument;
    return 0;
}

int CNetStreamPlay::StopLocalRecord(unsigned long long& first, unsigned long long& last)
{
    bool wasRecording;
    {
        std::lock_guard<InstanceMutex> lock(m_mutex);
        if (m_recorder.recording() && !m_started) {
            // A recording-only instance never decodes: what it queued would stay forever.
            m_input.clear();
        }
        wasRecording = m_recorder.recording();
        m_recorder.EndInput();  // no frame after this one reaches the file
    }
    // The writer finishes the queued frames and closes the file without the instance's mutex,
    // so the stream goes on meanwhile.
    unsigned long long f = 0, l = 0;
    m_recorder.Stop(f, l);  // always: the paths and sizes are cleared
    if (wasRecording) {
        first = f;
        last = l;
    }
    return 0;
}

int CNetStreamPlay::GetPlayFileTimeRange(unsigned long long& first, unsigned long long& last)
{
    m_recorder.TimeRange(first, last);
    return -1;  // a stream instance is no file player
}
