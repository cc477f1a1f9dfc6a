/*
 * Keeps one audio output and one microphone recorder, each made on first need, behind a single
 * mutex. Volume, mute and callbacks are stored here as well as forwarded, so values set before the
 * output exists reach it when Update() makes it. The stored channels, bits and rate are those the
 * output was last started for; stopping zeroes them, so the next frame with a nonzero format
 * starts it again. Stopping destroys neither object, so pointers to them stay usable.
 */
#include "AudioRenderWrapper.h"

AudioRenderWrapper::~AudioRenderWrapper()
{
    StopAll();
}

int AudioRenderWrapper::OpenSound()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    return 0;
}

int AudioRenderWrapper::CloseSound()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A repeated close returns here and leaves a volume or mute set since then untouched.
    if (!m_open)
        return 0;
    m_open = false;
    if (m_play)
        m_play->Stop();
    // The next audio frame after an open starts the output again.
    m_channels = m_bits = m_rate = 0;
    m_volume = 50;
    m_mute = false;
    return 0;
}

void AudioRenderWrapper::StopAll()
{
    // Unlike CloseSound(), this ignores m_open, leaves it unchanged and stops the recorder too.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_play)
        m_play->Stop();
    if (m_record)
        m_record->Stop();
    m_channels = m_bits = m_rate = 0;
    m_volume = 50;
    m_mute = false;
}

int AudioRenderWrapper::SetPlayVolume(int v)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_volume = v;
    return m_play ? m_play->SetVolume(v) : 0;
}

int AudioRenderWrapper::GetPlayVolume()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_play ? m_play->GetVolume() : m_volume;
}

int AudioRenderWrapper::SetMute(bool mute)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mute = mute;
    return m_play ? m_play->SetMute(mute) : 0;
}

signed char AudioRenderWrapper::GetMute()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<signed char>(m_play ? m_play->GetMute() : (m_mute ? 1 : 0));
}

void AudioRenderWrapper::SetCallbacks(const ManyCallbacksParam& block)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callbacks = block;
    if (m_play)
        m_play->SetCallbacks(block);
}

int AudioRenderWrapper::Update(const __BV_FRAME_S__* frame, size_t size)
{
    AppleAudioPlay* play;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // For audio, frameRate holds the channel count and reserved the bits: going from 1/16/8000
        // to 1/16/16000 restarts the output, while an equal format goes straight to Feed().
        if (frame->frameRate != m_channels || frame->reserved != m_bits || int(frame->sampleRate) != m_rate) {
            m_channels = frame->frameRate;
            m_bits = frame->reserved;
            m_rate = int(frame->sampleRate);
            if (!m_play)
                m_play = std::make_unique<AppleAudioPlay>();
            m_play->Stop();
            m_play->Start();
            m_play->SetVolume(m_volume);
            m_play->SetMute(m_mute);
            m_play->SetCallbacks(m_callbacks);
        }
        // Feed() runs after the lock is released, so it does not hold up volume or mute calls.
        play = m_play.get();
    }
    // The output lives until the holder goes; only this instance's decode step feeds it.
    return play->Feed(frame, size);
}

AppleAudioRecord* AudioRenderWrapper::microphone(bool create)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without create this is only a lookup, null until a recorder has been made.
    if (!m_record && create) {
        m_record = std::make_unique<AppleAudioRecord>();
        if (m_level)
            m_record->SetLevelCallback(m_level, m_levelUser);
    }
    return m_record.get();
}

void AudioRenderWrapper::SetLevelCallback(BvAudioLevelCallback cb, void* user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_level = cb;
    m_levelUser = user;
    if (m_record)
        m_record->SetLevelCallback(cb, user);
    if (m_play)
        m_play->SetLevelCallback(cb, user);
}
