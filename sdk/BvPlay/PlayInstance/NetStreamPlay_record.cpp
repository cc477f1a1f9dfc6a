// Local recording of the stream instance: the frames it takes go to the recorder's queue,
// either as they arrive or as the decode step takes them off the queue (a file player always,
// from the key frame of the picture shown); the recorder's writer thread puts them into the file.
#include "NetStreamPlay.h"

#include "Common/DebugLog.h"

int CNetStreamPlay::startRecording(const char* path, const char* picture, int splitMiB, const void* privateData,
                                   int32_t fromDecode)
{
    // Taken first: the picture's lock is not taken under the main mutex.
    const uint64_t shown = referenceTime();
    // Held throughout: a frame arriving meanwhile must not reach the file before the
    // frames that were already waiting.
    std::lock_guard<InstanceMutex> lock(m_mutex);
    const size_t waiting = m_input.size();
    const int rc = m_recording.startLocked(path, picture, splitMiB, privateData, fromDecode,
                                           m_kind == 0 && m_render.hasWindow(), shown, m_input);
    // Without a view nothing else takes the queued frames off: the recording has them now, and
    // left in the queue they would fill half the cache that the next stop of the recording has.
    if (rc == 0 && !m_render.hasWindow() && m_kind != 6 && m_recording.atInputLocked()) {
        // A developer's trace: the frames were kept for the file, nothing is wrong.
        if (waiting > 0 || m_droppedUnrecorded > 0)
            BV_DEBUGF("[%s ch:%d this:%p] recording begins with %d waiting frames, %lld dropped while none was "
                      "recorded\n",
                      "null", m_channel, static_cast<void*>(this), static_cast<int>(waiting),
                      static_cast<long long>(m_droppedUnrecorded));
        m_input.clear();
        m_droppedUnrecorded = 0;
    }
    return rc;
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
    if (m_recording.recorder().Switch(path) != 0)
        return -1;
    std::lock_guard<InstanceMutex> lock(m_mutex);
    m_recording.setSwitchArgumentLocked(argument);
    return 0;
}

int CNetStreamPlay::StopLocalRecord(unsigned long long& first, unsigned long long& last)
{
    bool wasRecording;
    {
        std::lock_guard<InstanceMutex> lock(m_mutex);
        if (m_recording.recording() && !m_started) {
            // A recording-only instance never decodes: what it queued would stay forever.
            m_input.clear();
        }
        wasRecording = m_recording.recording();
        m_recording.recorder().EndInput();  // no frame after this one reaches the file
    }
    // The writer finishes the queued frames and closes the file without the instance's mutex,
    // so the stream goes on meanwhile.
    unsigned long long f = 0, l = 0;
    m_recording.recorder().Stop(f, l);  // always: the paths and sizes are cleared
    if (wasRecording) {
        first = f;
        last = l;
    }
    return 0;
}

int CNetStreamPlay::GetPlayFileTimeRange(unsigned long long& first, unsigned long long& last)
{
    m_recording.recorder().TimeRange(first, last);
    return -1;  // a stream instance is no file player
}
