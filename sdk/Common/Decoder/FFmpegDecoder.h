#pragma once
// Software decoder over libavcodec (H.264, H.265, Motion JPEG). Every picture it
// hands out is planar I420: other layouts (4:2:2 JPEG, 10-bit) are converted.
#include "Common/Decoder/BaseDecoder.h"
#include "Common/Decoder/FFmpegDecoderBase.h"
#include "Common/BvFrame.h"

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
    // Asks for the next pictures' planes box-reduced toward width x height (0 x 0: none; see
    // Common/PictureReduction.h): where one step gets there, the rows are reduced as the codec
    // finishes them (its band callback), while they are still in the cache; the rest, and any
    // other case, once the picture is out.
    void SetReductionTarget(int width, int height)
    {
        m_reduceWidth = width;
        m_reduceHeight = height;
    }
    // The reduction of the picture last handed out (free() it), or null.
    BvPictureReduction* TakeReduction();

private:
    // The rows of the picture being decoded that the codec has finished.
    static void bandReady(AVCodecContext* context, const AVFrame* src, int offset[8], int y, int type, int height);
    void reduceRows(const uint8_t* const data[3], const int linesize[3], int upTo);
    void dropBand();
    void finishReduction(const __BV_DEC_FRAME_S__& out);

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
    int m_reduceWidth = 0, m_reduceHeight = 0;
    // The reduction being made of the picture being decoded: the picture's first plane, its
    // size, the step (0: none for this picture), the rows reported and the rows reduced.
    struct Band
    {
        BvPictureReduction* out = nullptr;
        const uint8_t* key = nullptr;
        int width = 0, height = 0, factor = 0, reported = 0, done = 0;
    } m_band;
    BvPictureReduction* m_reduction = nullptr;
};
