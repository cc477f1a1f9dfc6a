#pragma once
// The talk microphone: captures 16-bit PCM (a QAudioInput on the library's audio thread, the
// stand-in for an input audio queue), or takes PCM the application supplies, and turns every
// two 480-sample blocks into one encoded audio frame record for the send callback.
#include "BaseAudio.h"

class QAudioInput;
class PcmPushSink;

class AppleAudioRecord : public BaseAudio
{
public:
    static constexpr size_t kFrameHeadBytes = BV_FRAME_HEAD_SIZE;

    AppleAudioRecord();
    ~AppleAudioRecord() override;

    int OpenDevice() override;
    int CloseDevice() override;

    // Codec 36..39 keeps it (a new G.726 encoder), 10 is AAC (nothing is sent), anything else
    // becomes 1, G.711 A-law.
    void Configure(int codec, int bits, int rate, bool external);
    int codec() const { return m_talkCodec; }
    bool external() const { return m_external; }
    void SetSendCallback(BvDualTalkSendCallback cb, void* user);
    // PCM from the application, processed on the worker.
    int Supply(const char* pcm, int length) { return QueueForWorker(pcm, length); }
    // Captured or supplied PCM: buffered, and every 1920 bytes are encoded and sent.
    void ProcessPcm(const uint8_t* pcm, size_t length) override;

private:
    bool encodeAndSend(const uint8_t* twoBlocks);

    int m_talkCodec = BV_ACODEC_G711A;
    bool m_external = false;
    BvDualTalkSendCallback m_send = nullptr;
    void* m_sendUser = nullptr;
    uint32_t m_frameNo = 0;
    std::vector<uint8_t> m_frame;
    bool m_printed = false;
    std::mutex m_processMutex;
    QAudioInput* m_input = nullptr;  // lives on the audio thread
    PcmPushSink* m_sink = nullptr;   // likewise
};
