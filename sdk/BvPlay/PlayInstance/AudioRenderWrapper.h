#pragma once
// The sound holder of a stream or talk instance: owns the sound output (made on the first
// audio frame) and, for talk, the microphone object; keeps volume and mute while no output
// exists, follows the audio format of the frames, and hands each frame to the output.
#include "BvPlay/Audio/AppleAudioPlay.h"
#include "BvPlay/Audio/AppleAudioRecord.h"

#include <memory>
#include <mutex>

class AudioRenderWrapper
{
public:
    AudioRenderWrapper() = default;
    ~AudioRenderWrapper();

    int OpenSound();
    int CloseSound();
    bool soundOpen() const { return m_open; }
    int SetPlayVolume(int v);
    int GetPlayVolume();
    int SetMute(bool mute);
    signed char GetMute();
    void SetCallbacks(const ManyCallbacksParam& block);

    // Plays one audio frame: a new format (re)starts the output first. -1 for a refused frame.
    int Update(const __BV_FRAME_S__* frame, size_t size);

    // Talk: the microphone object, made on demand.
    AppleAudioRecord* microphone(bool create);
    void SetLevelCallback(BvAudioLevelCallback cb, void* user);
    // Stops every sound object and forgets the format; volume 50, mute off.
    void StopAll();

    // For tests and tools: the output, or null before the first audio frame.
    AppleAudioPlay* output() { return m_play.get(); }

private:
    std::mutex m_mutex;  // guards the objects' existence and the format
    std::unique_ptr<AppleAudioPlay> m_play;
    std::unique_ptr<AppleAudioRecord> m_record;
    bool m_open = false;
    int m_channels = 0, m_bits = 0, m_rate = 0;
    int m_volume = 50;
    bool m_mute = false;
    ManyCallbacksParam m_callbacks {};
    BvAudioLevelCallback m_level = nullptr;
    void* m_levelUser = nullptr;
};
