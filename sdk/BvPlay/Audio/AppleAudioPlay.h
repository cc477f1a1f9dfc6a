#pragma once
// The sound output: plays 16-bit PCM on the computer's sound device. Stand-in for an output
// audio queue: a QAudioOutput in pull mode on the library's audio thread reads from a ring of
// twenty 960-byte pieces; PlayPcm only copies into the ring and never blocks (a full ring drops
// the piece), and an empty ring reads as silence so the device never runs dry.
#include "BaseAudio.h"

#include <atomic>
#include <memory>

class QAudioOutput;
class PcmPullSource;

class AppleAudioPlay : public BaseAudio
{
public:
    static constexpr int kPieces = 20;

    AppleAudioPlay();
    ~AppleAudioPlay() override;

    int PlayPcm(const char* pcm, int length) override;
    int SetVolume(int volume) override;
    int GetVolume() override { return m_volume; }
    int SetMute(bool mute) override;
    int GetMute() override { return m_mute ? 1 : 0; }
    // Opens the device with the output format; -1 at once without a device.
    int OpenDevice() override;
    int CloseDevice() override;

    // What the device plays at: v / 100 limited to 0..1, 0 when muted; -1 without a device.
    double deviceVolume() const { return m_deviceVolume; }
    bool deviceOpen() const { return m_open; }
    // Pieces dropped because the ring was full.
    int64_t droppedPieces() const { return m_dropped; }

private:
    void applyVolume(double v);

    std::shared_ptr<PcmPullSource> m_source;
    QAudioOutput* m_output = nullptr;  // lives on the audio thread
    std::atomic<bool> m_open {false};
    std::atomic<int> m_volume {50};
    std::atomic<bool> m_mute {false};
    bool m_pending = false;
    std::atomic<double> m_deviceVolume {-1.0};
    std::atomic<int64_t> m_dropped {0};
    std::mutex m_deviceMutex;  // open, close and the volume of the device
};
