#include "AppleAudioRecord.h"
#include "Common/DebugLog.h"

#include "AudioDevice.h"
#include "AudioThread.h"

#include <QAudioInput>
#include <QIODevice>

#include <spandsp.h>

#include <chrono>
#include <cstdio>
#include <cstring>

// Qt writes the captured bytes here, on the audio thread.
class PcmPushSink : public QIODevice
{
public:
    explicit PcmPushSink(AppleAudioRecord* owner) : m_owner(owner) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        if (len > 0)
            m_owner->ProcessPcm(reinterpret_cast<const uint8_t*>(data), size_t(len));
        return len;
    }

private:
    AppleAudioRecord* m_owner;
};

AppleAudioRecord::AppleAudioRecord() : BaseAudio(KindMicrophone) {}

AppleAudioRecord::~AppleAudioRecord()
{
    CloseDevice();
}

void AppleAudioRecord::Configure(int codec, int bits, int rate, bool external)
{
    std::lock_guard<std::mutex> lock(m_processMutex);
    SetFormat(1, bits, rate);
    m_external = external;
    int g726Rate = 0;
    switch (codec) {
    case BV_ACODEC_G726_16: g726Rate = 16000; break;
    case BV_ACODEC_G726_24: g726Rate = 24000; break;
    case BV_ACODEC_G726_32: g726Rate = 32000; break;
    case BV_ACODEC_G726_40: g726Rate = 40000; break;
    default: break;
    }
    if (g726Rate) {
        m_talkCodec = codec;
        if (m_g726)
            g726_free(m_g726);
        m_g726 = g726_init(nullptr, g726Rate, G726_ENCODING_LINEAR, G726_PACKING_LEFT);
        m_aacMarker = false;
    } else if (codec == BV_ACODEC_AAC) {
        m_talkCodec = BV_ACODEC_AAC;
        m_aacMarker = true;
    } else {
        m_talkCodec = BV_ACODEC_G711A;
        m_aacMarker = false;
    }
}

void AppleAudioRecord::SetSendCallback(BvDualTalkSendCallback cb, void* user)
{
    std::lock_guard<std::mutex> lock(m_processMutex);
    if (m_channels == 0 && m_bits == 0 && m_rate == 0) {
        SetFormat(1, 16, 8000);
        m_talkCodec = BV_ACODEC_G711A;
    }
    m_send = cb;
    m_sendUser = user;
}

int AppleAudioRecord::OpenDevice()
{
    if (m_input)
        return 0;
    const int channels = m_channels > 0 ? m_channels : 1;
    const int bits = m_bits > 0 ? m_bits : 16;
    const int rate = m_rate > 0 ? m_rate : 8000;
    QAudioInput* input = nullptr;
    PcmPushSink* sink = nullptr;
    const bool ran = bvplay::runOnAudioThread([&] {
        const QAudioDeviceInfo device = bvplay::chooseDevice(QAudio::AudioInput);
        const QAudioFormat format = bvplay::pcmFormat(channels, bits, rate);
        if (device.isNull() || !device.isFormatSupported(format))
            return;
        input = new QAudioInput(device, format);
        // Captured sound arrives in pieces of about one talk block.
        input->setBufferSize(int(kPieceBytes) * 4);
        sink = new PcmPushSink(this);
        input->start(sink);
        if (input->error() != QAudio::NoError || input->state() == QAudio::StoppedState) {
            delete input;
            delete sink;
            input = nullptr;
            sink = nullptr;
        }
    });
    if (!ran || !input)
        return -1;
    m_input = input;
    m_sink = sink;
    return 0;
}

int AppleAudioRecord::CloseDevice()
{
    if (!m_input)
        return 0;
    QAudioInput* input = m_input;
    PcmPushSink* sink = m_sink;
    // Stopped and deleted on the audio thread: no capture callback runs after this returns.
    bvplay::runOnAudioThread([input, sink] {
        input->stop();
        delete input;
        delete sink;
    });
    m_input = nullptr;
    m_sink = nullptr;
    return 0;
}

void AppleAudioRecord::ProcessPcm(const uint8_t* pcm, size_t length)
{
    if (!m_started)
        return;
    std::lock_guard<std::mutex> lock(m_processMutex);
    m_pcm.append(pcm, length);
    while (m_pcm.readable() >= 2 * kPieceBytes) {
        reportLevel(m_pcm.readPtr(), 2 * kPieceBytes);
        if (encodeAndSend(m_pcm.readPtr())) {
            m_pcm.consume(2 * kPieceBytes);
        } else {
            m_pcm.clear();  // an encoding failure discards what was buffered
            break;
        }
    }
}

bool AppleAudioRecord::encodeAndSend(const uint8_t* twoBlocks)
{
    constexpr int kSamples = int(kPieceBytes / 2);
    int16_t samples[2][kSamples];
    std::memcpy(samples, twoBlocks, sizeof samples);
    // Room for the head and two blocks of the widest coding (G.711: a byte per sample).
    m_frame.assign(BV_FRAME_HEAD_SIZE + 2 * (4 + kSamples), 0);
    uint8_t* p = m_frame.data() + BV_FRAME_HEAD_SIZE;
    int lengths[2] = {0, 0};
    for (int b = 0; b < 2; ++b) {
        uint8_t* codes = p + 4;
        int n = 0;
        if (m_talkCodec >= BV_ACODEC_G726_16 && m_talkCodec <= BV_ACODEC_G726_40 && m_g726)
            n = g726_encode(m_g726, codes, samples[b], kSamples);
        else if (m_talkCodec == BV_ACODEC_G711A)
            n = g711_encode(m_alawEncoder, codes, samples[b], kSamples);
        else
            return false;  // AAC or anything else: nothing to send
        if (n <= 0)
            return false;
        p[0] = 0x00;
        p[1] = 0x01;
        const uint16_t words = uint16_t(n / 2);
        std::memcpy(p + 2, &words, 2);
        lengths[b] = n;
        p += 4 + n;
    }
    ++m_frameNo;
    const uint32_t payload = uint32_t(8 + lengths[0] + lengths[1]);
    if (m_send) {
        __BV_FRAME_S__ head {};
        head.magic = BV_FRAME_MAGIC;
        head.type = BV_FRAME_TYPE_A;
        head.codec = uint8_t(m_talkCodec);
        head.frameNo = m_frameNo;
        head.length = payload;
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        head.time = uint64_t(now) * 1000;
        head.timestamp = head.time;
        head.sampleRate = uint32_t(m_rate);
        head.frameRate = 1;
        head.reserved = uint8_t(m_bits);
        head.extra = uint16_t(lengths[1] + 4);
        std::memcpy(m_frame.data(), &head, sizeof head);
        m_send(int(BV_FRAME_HEAD_SIZE + payload), reinterpret_cast<const char*>(m_frame.data()), m_sendUser);
    }
    if (!m_printed) {
        m_printed = true;
        BV_DEBUGF("===kolvy [audio record]:channel:%d, bit_per_sample:%d, sample_rate:%d, encode:%d\n", m_channels,
                    m_bits, m_rate, m_talkCodec);
    }
    return true;
}
