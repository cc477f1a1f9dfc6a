#pragma once
// Software decoder over libavcodec (H.264, H.265, Motion JPEG). Every picture it
// hands out is planar I420: other layouts (4:2:2 JPEG, 10-bit) are converted.
#include "Common/Decoder/BaseDecoder.h"
#include "Common/Decoder/FFmpegDecoderBase.h"

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class CFFmpegDecoder : public CFFmpegDecoderBase, public CBaseDecoder
{
public:
    explicit CFFmpegDecoder(bool hardwareRequested);
    ~CFFmpegDecoder() override;

    int DecodeFrame(__BV_FRAME_S__* frame, __BV_DEC_FRAME_S__* out) override;
    int DecodeFrame(__BV_FRAME_S__* frame, std::vector<__BV_PICTURE_S__*> pictures) override;
    int DecodeFrameAU(__BV_FRAME_S__* frame, __BV_DEC_FRAME_S__* out) override;
    int Init(__BV_FRAME_S__* frame) override;
    void UnInit() override;
    void ResetDecoder();

    int codecId() const { return m_codecId; }
    // When set, every picture written carries a new reference to the decoder's
    // frame in decoderFrame (an AVFrame*, the receiver frees it); else null and
    // the planes are valid until the next decode.
    void SetExportFrames(bool on) { m_exportFrames = on; }

private:
    int DecodeFrameV1(__BV_FRAME_S__* frame, __BV_DEC_FRAME_S__* out);
    // Points out at the frame's planes, converting to I420 when needed.
    bool exportPicture(__BV_DEC_FRAME_S__* out);

    const AVCodec* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    int m_codecId = 0;
    AVFrame* m_converted = nullptr;
    SwsContext* m_sws = nullptr;
    bool m_exportFrames = false;
};
