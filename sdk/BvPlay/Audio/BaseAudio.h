#pragma once
// Common base of the sound objects: the output (AppleAudioPlay) and the talk microphone
// (AppleAudioRecord). Holds the audio format, the PCM buffer, the G.711 and G.726 codec states,
// the callbacks and the worker that processes PCM handed in by the application.
#include "BvAudioBuffer.h"
#include "BvPlay/BvPlayTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

struct g711_state_s;
struct g726_state_s;

class BaseAudio
{
public:
    enum : int {
        KindOutput = 2,      // bit 1: the PCM callback step
        KindMicrophone = 4,  // bit 2: an object with a worker
    };
    // Nothing plays until this much PCM is buffered (and again after a codec change).
    static constexpr size_t kFirstBufferBytes = 1920;
    // One device buffer, and one talk block of 480 16-bit samples.
    static constexpr size_t kPieceBytes = 960;

    explicit BaseAudio(int kind);
    virtual ~BaseAudio();
    BaseAudio(const BaseAudio&) = delete;
    BaseAudio& operator=(const BaseAudio&) = delete;

    virtual int PlayPcm(const char*, int) { return -1; }
    virtual int SetVolume(int) { return -1; }
    virtual int GetVolume() { return -1; }
    virtual int SetMute(bool) { return -1; }
    virtual int GetMute() { return -1; }
    virtual int OpenDevice() = 0;
    virtual int CloseDevice() = 0;

    // The holder's operations. Start marks the object started (and starts its worker when it
    // has one); Stop closes the device, ends the worker, forgets buffers and format.
    void Start();
    int Stop();
    // Decodes one audio frame and plays what is ready, under the output lock. 0, or -1 for a
    // refused or undecodable frame.
    int Feed(const __BV_FRAME_S__* frame, size_t size);
    void SetCallbacks(const ManyCallbacksParam& block);
    void SetLevelCallback(BvAudioLevelCallback cb, void* user);
    bool started() const { return m_started; }
    void SetFormat(int channels, int bits, int rate);
    int channels() const { return m_channels; }
    int bitsPerSample() const { return m_bits; }
    int sampleRate() const { return m_rate; }

    // The level of 960 16-bit samples on the scale 0..93.
    static int LevelOf(const int16_t* samples, size_t count);

protected:
    int UpdateInside(const __BV_FRAME_S__* frame, size_t size);
    // PCM given by the application: queued for the worker (dropped when not started).
    // 0 queued or dropped, -1 without a worker.
    int QueueForWorker(const char* pcm, int length);
    // What the worker does with each queued buffer (the microphone object processes it).
    virtual void ProcessPcm(const uint8_t*, size_t) {}
    void reportLevel(const uint8_t* pcm, size_t bytes);

    const int m_kind;
    const bool m_usesLock;
    std::atomic<bool> m_started {false};
    int m_channels = 0, m_bits = 0, m_rate = 0;
    int m_codec = -1;
    BvAudioBuffer m_pcm;
    bool m_firstWait = true;
    g711_state_s* m_alawDecoder = nullptr;
    g711_state_s* m_ulawDecoder = nullptr;
    g711_state_s* m_alawEncoder = nullptr;
    g726_state_s* m_g726 = nullptr;  // decoder of the output, encoder of the microphone
    bool m_aacMarker = false;
    std::mutex m_outputLock;
    BvAudioLevelCallback m_level = nullptr;
    void* m_levelUser = nullptr;
    ManyCallbacksParam m_callbacks {};
    std::vector<uint8_t> m_decodeIn, m_decodeOut, m_pcmRecord;

private:
    static long workerTask(void* self);
    void workerLoop();
    void stopWorker();

    std::mutex m_listMutex;
    std::condition_variable m_wake;
    std::deque<std::vector<uint8_t>> m_list;
    bool m_workerRun = false, m_workerDone = true;
};
