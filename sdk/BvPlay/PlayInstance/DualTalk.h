#pragma once
// Kind 3: the local side of a two-way talk. Captures the microphone (or takes PCM from the
// application), encodes it in the device's talk codec and hands each frame to the send
// callback; the device's talk audio given back through InputNetFrame is played.
#include "AudioRenderWrapper.h"
#include "PlayInstance.h"

class CDualTalk : public CPlayInstance
{
public:
    CDualTalk() { m_kind = 3; }
    ~CDualTalk() override;

    int InputNetFrame(const __BV_FRAME_S__* frame, int size) override;
    int SetPlayVolume(int v) override { return m_sound.SetPlayVolume(v); }
    int GetPlayVolume() override { return m_sound.GetPlayVolume(); }
    int SetMute(bool mute) override { return m_sound.SetMute(mute); }
    signed char GetMute() override { return m_sound.GetMute(); }
    int StartDualTalk(AudioTalkConfig_Ex* cfg) override;
    int StopDualTalk() override;
    int RegisterSetDualCallback(BvDualTalkSendCallback send, void* user) override;
    int SendDualTalkData(const char* pcm, int length) override;
    int RegisterSetAudioDbCallback(BvAudioLevelCallback cb, void* user) override;

    AudioRenderWrapper& sound() { return m_sound; }

private:
    AudioRenderWrapper m_sound;
    int m_talkMode = 0;
};
