/*
 * Turns encoded audio frames into 16-bit PCM and hands it to the derived class's PlayPcm in
 * 960-byte pieces. Feed leads into UpdateInside, which decodes block by block into m_pcm, through
 * the application's callback or the built-in G.711 and G.726 decoders, waits for a first stock of
 * sound and then plays. Microphone objects have a second path: QueueForWorker copies PCM into a
 * list, and the worker swaps that list out and passes it to ProcessPcm. m_outputLock covers the
 * first path, m_listMutex the list and the worker's flags.
 */
#include "BaseAudio.h"
#include "Common/DebugLog.h"

#include "Common/TaskPool.h"

#include <spandsp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

int g726BitRate(int codec)
{
    switch (codec) {
    case BV_ACODEC_G726_16: return 16000;
    case BV_ACODEC_G726_24: return 24000;
    case BV_ACODEC_G726_32: return 32000;
    case BV_ACODEC_G726_40: return 40000;
    default: return 0;
    }
}

}  // namespace

// Kind 2 gives (2 & 6) != 4, so Feed locks; kind 4 alone gives 4 != 4, so it does not; kind 6
// locks again because the output bit is set.
BaseAudio::BaseAudio(int kind)
    : m_kind(kind), m_usesLock((kind & 6) != 4)
{
    m_alawDecoder = g711_init(nullptr, G711_ALAW);
    m_ulawDecoder = g711_init(nullptr, G711_ULAW);
    m_alawEncoder = g711_init(nullptr, G711_ALAW);
}

BaseAudio::~BaseAudio()
{
    // First, since the worker may still be in ProcessPcm. The derived part is already gone here,
    // so an object whose ProcessPcm uses its own members has to be stopped before it is destroyed.
    stopWorker();
    g711_free(m_alawDecoder);
    g711_free(m_ulawDecoder);
    g711_free(m_alawEncoder);
    if (m_g726)
        g726_free(m_g726);
}

void BaseAudio::SetFormat(int channels, int bits, int rate)
{
    m_channels = channels;
    m_bits = bits;
    m_rate = rate;
}

void BaseAudio::SetCallbacks(const ManyCallbacksParam& block)
{
    std::lock_guard<std::mutex> lock(m_outputLock);
    m_callbacks = block;
}

void BaseAudio::SetLevelCallback(BvAudioLevelCallback cb, void* user)
{
    m_level = cb;
    m_levelUser = user;
}

void BaseAudio::Start()
{
    {
        std::lock_guard<std::mutex> lock(m_outputLock);
        m_started = true;
        m_firstWait = true;
    }
    if (!(m_kind & KindMicrophone))
        return;
    std::lock_guard<std::mutex> lock(m_listMutex);
    if (!m_workerDone)
        return;
    // Both flags are set before the task exists, because workerLoop leaves at once when
    // m_workerRun is false. If the task is refused they go back, or stopWorker would wait for a
    // worker that never ran.
    m_workerRun = true;
    m_workerDone = false;
    if (sl_task_add(&BaseAudio::workerTask, this) != 0) {
        m_workerRun = false;
        m_workerDone = true;
    }
}

int BaseAudio::Stop()
{
    stopWorker();
    // Under the output lock, so no frame being fed opens the device again behind the close.
    std::lock_guard<std::mutex> lock(m_outputLock);
    m_started = false;
    const int rc = CloseDevice();
    m_pcm.clear();
    m_codec = -1;
    // An all-zero format means unset: the next frame after a restart supplies it again.
    m_channels = m_bits = m_rate = 0;
    m_firstWait = true;
    return rc;
}

int BaseAudio::Feed(const __BV_FRAME_S__* frame, size_t size)
{
    if (!m_usesLock)
        return UpdateInside(frame, size);
    std::lock_guard<std::mutex> lock(m_outputLock);
    return UpdateInside(frame, size);
}

int BaseAudio::UpdateInside(const __BV_FRAME_S__* frame, size_t size)
{
    // The head size is tested before it is subtracted, so the unsigned difference cannot wrap. A
    // malformed frame answers -1, but a null frame or a stopped object answers 0.
    if (!m_started || !frame || size < BV_FRAME_HEAD_SIZE || frame->length > size - BV_FRAME_HEAD_SIZE)
        return frame && m_started ? -1 : 0;
    const auto decodeCb = reinterpret_cast<BvAudioDecodeCallback>(m_callbacks.audioDecode);
    if (frame->codec != m_codec) {
        m_codec = frame->codec;
        m_pcm.clear();
        m_firstWait = true;
        if (!decodeCb) {
            m_aacMarker = m_codec == BV_ACODEC_AAC;
            if (const int rate = g726BitRate(m_codec)) {
                if (m_g726)
                    g726_free(m_g726);
                m_g726 = g726_init(nullptr, rate, G726_ENCODING_LINEAR, G726_PACKING_LEFT);
            }
            BV_DEBUGF("===kolvy [audio play]:channel:%d, bit_per_sample:%d, sample_rate:%d, encode:%d\n",
                        frame->frameRate, frame->reserved, static_cast<int>(frame->sampleRate), m_codec);
        }
    }
    if (m_channels == 0 && m_bits == 0 && m_rate == 0) {
        // In audio frames frameRate carries the channel count and reserved the bits per sample, as
        // the log line above shows.
        SetFormat(frame->frameRate, frame->reserved, static_cast<int>(frame->sampleRate));
        m_firstWait = true;
    }

    const uint32_t length = frame->length;
    const uint16_t blockSize = frame->extra;
    if (blockSize == 0 || length % blockSize != 0)
        return -1;
    const uint8_t* payload = bv_frame_payload(frame);
    const size_t count = length / blockSize;
    // Eight bytes of PCM per payload byte cover the densest case, G.726 at 16 kbit/s: four samples
    // of two bytes each. A 640-byte payload reserves 5120 bytes, a 320-byte one the minimum of
    // 4096.
    const size_t room = std::max<size_t>(size_t(length) * 8, 4096);
    m_pcm.reserve(room);
    const bool headers = bv_audio_blocks_have_header(payload, length, blockSize);
    const size_t skip = headers ? 4 : 0;
    const size_t dataLen = blockSize - skip;

    for (size_t b = 0; b < count; ++b) {
        const uint8_t* data = payload + b * blockSize + skip;
        // The callback gets the frame head followed by one block without its 4 header bytes. It
        // answers with the PCM length at offset 44 and the PCM from offset 48; a length under 1 or
        // not below room refuses the frame.
        if (decodeCb) {
            m_decodeIn.resize(BV_FRAME_HEAD_SIZE + dataLen);
            std::memcpy(m_decodeIn.data(), frame, BV_FRAME_HEAD_SIZE);
            std::memcpy(m_decodeIn.data() + BV_FRAME_HEAD_SIZE, data, dataLen);
            m_decodeOut.assign(48 + room, 0);
            std::memcpy(m_decodeOut.data(), frame, BV_FRAME_HEAD_SIZE);
            if (decodeCb(m_decodeIn.data(), m_decodeOut.data(), m_callbacks.user) != 0)
                return -1;
            int32_t outLen = 0;
            std::memcpy(&outLen, m_decodeOut.data() + 44, 4);
            if (outLen < 1 || size_t(outLen) >= room)
                return -1;
            m_pcm.append(m_decodeOut.data() + 48, size_t(outLen));
            continue;
        }
        int samples = 0;
        const size_t free = m_pcm.writable() / 2;
        auto* out = reinterpret_cast<int16_t*>(m_pcm.writePtr());
        switch (m_codec) {
        case BV_ACODEC_G711A:
        case BV_ACODEC_G711U:
            if (free < dataLen)
                return -1;
            samples = g711_decode(m_codec == BV_ACODEC_G711A ? m_alawDecoder : m_ulawDecoder, out, data, int(dataLen));
            if (samples <= 0)
                return -1;
            break;
        case BV_ACODEC_AAC:
            if (m_aacMarker)
                return -1;
            break;
        case BV_ACODEC_G726_16:
        case BV_ACODEC_G726_24:
        case BV_ACODEC_G726_32:
        case BV_ACODEC_G726_40:
            if (!m_g726)
                break;
            if (free < dataLen * 4)  // 16 kbit/s: four samples per byte, the most there is
                return -1;
            samples = g726_decode(m_g726, out, data, int(dataLen));
            if (samples <= 0)
                return -1;
            break;
        default:
            break;
        }
        if (samples > 0)
            m_pcm.wrote(size_t(samples) * 2);
    }

    // G.711 frames with 320 data bytes give 640 bytes of PCM each, so the third one reaches 1920
    // and starts the sound.
    if (m_firstWait && m_pcm.readable() < kFirstBufferBytes)
        return 0;
    m_firstWait = false;

    const auto pcmCb = reinterpret_cast<BvAudioPcmCallback>(m_callbacks.audioPcm);
    if (pcmCb && (m_kind & 2)) {
        const size_t n = m_pcm.readable();
        m_pcmRecord.assign(48 + n, 0);
        std::memcpy(m_pcmRecord.data(), frame, BV_FRAME_HEAD_SIZE);
        const int32_t len32 = static_cast<int32_t>(n);
        std::memcpy(m_pcmRecord.data() + 44, &len32, 4);
        std::memcpy(m_pcmRecord.data() + 48, m_pcm.readPtr(), n);
        const int r = pcmCb(m_pcmRecord.data(), m_callbacks.user);
        // 0 means the application took the PCM, 1 asks for it to be played here as well, and other
        // answers drop it and fail the frame.
        if (r == 0) {
            m_pcm.consume(n);
            return 0;
        }
        if (r != 1) {
            m_pcm.consume(n);
            return -1;
        }
    }
    while (m_pcm.readable() >= kPieceBytes) {
        PlayPcm(reinterpret_cast<const char*>(m_pcm.readPtr()), int(kPieceBytes));
        m_pcm.consume(kPieceBytes);
    }
    return 0;
}

int BaseAudio::LevelOf(const int16_t* samples, size_t count)
{
    if (count == 0)
        return 0;
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += std::abs(int(samples[i]));
    const double m = sum / double(count);
    if (m <= 0)
        return 0;
    // A mean of 1000 gives -36.3 dB; plus 96 is 59.7, and scaled by 100/96 it becomes 62. Silence
    // has left earlier because log10(0) is not finite.
    return static_cast<int>((20.0 * std::log10(m / 65535.0) + 96.0) * 100.0 / 96.0);
}

void BaseAudio::reportLevel(const uint8_t* pcm, size_t bytes)
{
    if (!m_level)
        return;
    std::vector<int16_t> samples(bytes / 2);
    std::memcpy(samples.data(), pcm, samples.size() * 2);
    m_level(LevelOf(samples.data(), samples.size()), 0, m_levelUser);
}

int BaseAudio::QueueForWorker(const char* pcm, int length)
{
    if (!(m_kind & KindMicrophone))
        return -1;
    // The worker holds the list only to swap it out, so this wait is a swap at most; giving up
    // instead would drop the application's sound whenever the two met, and still answer 0.
    std::lock_guard<std::mutex> lock(m_listMutex);
    if (!m_started || !m_workerRun)
        return 0;  // dropped: stopped
    m_list.emplace_back(reinterpret_cast<const uint8_t*>(pcm), reinterpret_cast<const uint8_t*>(pcm) + length);
    m_wake.notify_one();
    return 0;
}

long BaseAudio::workerTask(void* self)
{
    static_cast<BaseAudio*>(self)->workerLoop();
    return 0;
}

void BaseAudio::workerLoop()
{
    std::unique_lock<std::mutex> lock(m_listMutex);
    while (m_workerRun) {
        if (m_list.empty()) {
            m_wake.wait(lock);
            continue;
        }
        std::deque<std::vector<uint8_t>> taken;
        taken.swap(m_list);
        // Unlocked while processing, so QueueForWorker is not held up by ProcessPcm. A batch
        // already taken is finished even after a stop.
        lock.unlock();
        for (const auto& b : taken)
            ProcessPcm(b.data(), b.size());
        lock.lock();
    }
    m_workerDone = true;
    // Notified with the mutex held, so stopWorker cannot return, and let the object go away,
    // before this call is done.
    m_wake.notify_all();
}

void BaseAudio::stopWorker()
{
    std::unique_lock<std::mutex> lock(m_listMutex);
    m_workerRun = false;
    m_wake.notify_all();
    // Returns at once when no worker was started, as m_workerDone begins true. Called from within
    // ProcessPcm it would wait for itself.
    m_wake.wait(lock, [this] { return m_workerDone; });
    m_list.clear();
}
