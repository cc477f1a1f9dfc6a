#include "AppleAudioPlay.h"

#include "AudioDevice.h"
#include "AudioThread.h"

#include <QAudioOutput>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <mutex>

// The ring the device reads from. readData runs on the audio thread, put on the decode step's.
class PcmPullSource : public QIODevice
{
public:
    PcmPullSource() { open(QIODevice::ReadOnly); }

    // False when all pieces are queued (the piece is dropped).
    bool put(const char* pcm, size_t length)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queued.size() >= size_t(AppleAudioPlay::kPieces))
            return false;
        m_queued.emplace_back(pcm, pcm + length);
        return true;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queued.clear();
        m_offset = 0;
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + BaseAudio::kPieceBytes; }

protected:
    qint64 readData(char* data, qint64 maxlen) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        qint64 done = 0;
        while (done < maxlen && !m_queued.empty()) {
            const std::vector<char>& front = m_queued.front();
            const size_t n = std::min<size_t>(front.size() - m_offset, size_t(maxlen - done));
            std::memcpy(data + done, front.data() + m_offset, n);
            done += qint64(n);
            m_offset += n;
            if (m_offset == front.size()) {
                m_queued.pop_front();
                m_offset = 0;
            }
        }
        // Nothing queued: silence, so the device never runs dry.
        std::memset(data + done, 0, size_t(maxlen - done));
        return maxlen;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::mutex m_mutex;
    std::deque<std::vector<char>> m_queued;
    size_t m_offset = 0;
};

AppleAudioPlay::AppleAudioPlay() : BaseAudio(KindOutput), m_source(std::make_shared<PcmPullSource>()) {}

AppleAudioPlay::~AppleAudioPlay()
{
    CloseDevice();
}

int AppleAudioPlay::OpenDevice()
{
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    if (m_open)
        return 0;
    const int channels = m_channels > 0 ? m_channels : 1;
    const int bits = m_bits > 0 ? m_bits : 16;
    const int rate = m_rate > 0 ? m_rate : 8000;
    const double volume = m_mute ? 0.0 : std::clamp(m_volume / 100.0, 0.0, 1.0);
    bool ok = false;
    std::shared_ptr<PcmPullSource> source = m_source;
    QAudioOutput* output = nullptr;
    const bool ran = bvplay::runOnAudioThread([&] {
        const QAudioDeviceInfo device = bvplay::chooseDevice(QAudio::AudioOutput);
        const QAudioFormat format = bvplay::pcmFormat(channels, bits, rate);
        if (device.isNull() || !device.isFormatSupported(format))
            return;
        output = new QAudioOutput(device, format);
        output->setVolume(volume);
        output->start(source.get());
        if (output->error() != QAudio::NoError || output->state() == QAudio::StoppedState) {
            delete output;
            output = nullptr;
            return;
        }
        ok = true;
    });
    if (!ran || !ok)
        return -1;
    m_output = output;
    m_open = true;
    m_deviceVolume = volume;
    m_pending = false;
    return 0;
}

int AppleAudioPlay::CloseDevice()
{
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    if (m_open) {
        QAudioOutput* output = m_output;
        bvplay::runOnAudioThread([output] {
            output->stop();
            delete output;
        });
        m_output = nullptr;
        m_open = false;
    }
    m_source->clear();
    m_volume = 50;
    m_mute = false;
    m_pending = false;
    m_deviceVolume = -1.0;
    return 0;
}

int AppleAudioPlay::PlayPcm(const char* pcm, int length)
{
    if (OpenDevice() != 0)
        return -1;
    // The ring's pieces hold 960 bytes: a longer length never reaches them.
    if (!pcm || length <= 0 || size_t(length) > kPieceBytes)
        return -1;
    if (!m_source->put(pcm, size_t(length)))
        ++m_dropped;  // no free buffer: dropped
    return 0;
}

void AppleAudioPlay::applyVolume(double v)
{
    // With the device mutex held.
    if (!m_open) {
        m_pending = true;
        return;
    }
    m_deviceVolume = v;
    QAudioOutput* output = m_output;
    // Queued before any close, which runs on the same thread after it.
    bvplay::postToAudioThread([output, v] { output->setVolume(v); });
}

int AppleAudioPlay::SetVolume(int volume)
{
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    m_volume = volume;
    applyVolume(std::clamp(volume / 100.0, 0.0, 1.0));
    return 0;
}

int AppleAudioPlay::SetMute(bool mute)
{
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    m_mute = mute;
    applyVolume(mute ? 0.0 : std::clamp(m_volume / 100.0, 0.0, 1.0));
    return 0;
}
