#pragma once
// What a playback hands over when its stream is opened again after a break: the device starts
// again at a key frame at or before the break, so the frames up to the last one handed over
// come twice. The gate drops them, and gives the new connection's video frames the numbers
// that go on from the last one handed over, so that a player sees neither a repeat nor a gap.
// It reads only the 40-byte head of each frame record.
#include <cstdint>

namespace bvnet {

class PlaybackResumeGate
{
public:
    // A new open of the stream: after a break, what was handed over already is dropped.
    void Reopen();
    // A new position (reposition, new span): nothing before it counts any more.
    void Forget();
    // False for a record to drop. For one to hand over, its video frame number may be changed.
    bool Admit(uint8_t* record, uint32_t length);
    // The record was handed over.
    void Delivered(const uint8_t* record, uint32_t length);
    // The time of the last key frame handed over (µs), 0 for none: where a reopen starts.
    uint64_t ResumeTime() const { return m_resume_us; }

private:
    uint64_t m_resume_us = 0;
    uint64_t m_last_video_us = 0;
    uint64_t m_last_audio_us = 0;
    uint32_t m_last_video_no = 0;
    uint32_t m_renumber = 0;
    bool m_dropping = false;
};

}  // namespace bvnet
