#include "DualTalk.h"

#include "Common/BvFrame.h"

CDualTalk::~CDualTalk()
{
    m_sound.StopAll();
}

int CDualTalk::StartDualTalk(AudioTalkConfig_Ex* cfg)
{
    AppleAudioRecord* mic = m_sound.microphone(true);
    if (cfg) {
        m_talkMode = cfg->talkMode;
        mic->Configure(cfg->codec, cfg->bitsPerSample, cfg->sampleRate, cfg->externalSource != 0);
    }
    if (mic->codec() == BV_ACODEC_AAC)
        return -4;
    mic->Start();
    // A talk without a microphone would send nothing: the caller learns it at once.
    if (!mic->external() && mic->OpenDevice() != 0) {
        m_sound.StopAll();
        return -1;
    }
    return 0;
}

int CDualTalk::StopDualTalk()
{
    m_sound.StopAll();
    return 0;
}

int CDualTalk::RegisterSetDualCallback(BvDualTalkSendCallback send, void* user)
{
    m_sound.microphone(true)->SetSendCallback(send, user);
    return 0;
}

int CDualTalk::RegisterSetAudioDbCallback(BvAudioLevelCallback cb, void* user)
{
    if (!cb || !user)
        return -1;
    m_sound.SetLevelCallback(cb, user);
    return 0;
}

int CDualTalk::SendDualTalkData(const char* pcm, int length)
{
    AppleAudioRecord* mic = m_sound.microphone(false);
    if (!pcm || length <= 0 || !mic || !mic->external())
        return -1;
    return mic->Supply(pcm, length);
}

int CDualTalk::InputNetFrame(const __BV_FRAME_S__* frame, int size)
{
    if (!frame || size <= 0 || bv_frame_check(frame, size_t(size)) != BV_FRAME_OK)
        return -1;
    if (frame->type != BV_FRAME_TYPE_A || frame->length == 0)
        return -1;
    m_sound.Update(frame, size_t(size));
    return 0;
}
