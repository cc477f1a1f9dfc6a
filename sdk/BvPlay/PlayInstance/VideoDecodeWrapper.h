#pragma once
// The decoder holder of a stream instance: owns the decoder, recreates it when
// the codec or picture size changes and waits for a key frame after a gap.
#include "BvPlay/BvPlayTypes.h"
#include "Common/Decoder/BaseDecoder.h"

#include <memory>
#include <vector>

class CFFmpegDecoder;

class VideoDecodeWrapper
{
public:
    VideoDecodeWrapper();
    ~VideoDecodeWrapper();

    // 0 picture, -3 no picture yet, -1 refused or failed, -2 decoder could not be made.
    // exportFrame: a picture carries a reference to the decoder's frame in
    // out->decoderFrame (the caller releases it); otherwise the planes stay valid
    // until the next decode.
    int DecodeVideoFrame(__BV_FRAME_S__* frame, __BV_DEC_FRAME_S__* out, bool normal, bool exportFrame = false);
    // The next pictures reduced toward width x height (0 x 0: none), as the FFmpeg decoder
    // makes it (CFFmpegDecoder::SetReductionTarget); the last picture's reduction, taken over.
    void SetReductionTarget(int width, int height)
    {
        m_reduceWidth = width;
        m_reduceHeight = height;
    }
    BvPictureReduction* TakeReduction();
    void SetHardwareAllowed(bool allowed) { m_hardwareAllowed = allowed; }
    bool hardwareAllowed() const { return m_hardwareAllowed; }
    void SetCallbacks(const ManyCallbacksParam& block) { m_callbacks = block; }
    // Forgets the decoder and waits for a key frame again.
    void Reset();

private:
    std::unique_ptr<CBaseDecoder> m_decoder;
    CFFmpegDecoder* m_ffmpeg = nullptr;  // m_decoder when it is the FFmpeg one
    int m_reduceWidth = 0, m_reduceHeight = 0;
    int m_lastCodec = -1;
    int m_lastWidth = -1;
    int m_lastHeight = -1;
    int64_t m_lastNumber = -1;
    bool m_gap = true;
    bool m_hardwareAllowed = true;
    ManyCallbacksParam m_callbacks {};
    std::vector<uint8_t> m_callbackPicture;
};
