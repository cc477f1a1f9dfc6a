#pragma once
// Hardware decode-and-render: not available here, refuses every frame so the
// holder falls back to the software decoder.
#include "Common/Decoder/BaseDecoder.h"
#include "Common/Decoder/FFmpegDecoderBase.h"

class CFFmpegDecoderAndRender : public CFFmpegDecoderBase, public CBaseDecoder
{
public:
    CFFmpegDecoderAndRender(void* window, bool hardwareRequested)
        : CBaseDecoder(DECODER_TYPE_FFMPEG, hardwareRequested), m_window(window) {}
    int DecodeFrame(__BV_FRAME_S__*, __BV_DEC_FRAME_S__*) override { return -1; }
    int DecodeFrame(__BV_FRAME_S__*, std::vector<__BV_PICTURE_S__*>) override { return -1; }
    int DecodeFrameAU(__BV_FRAME_S__*, __BV_DEC_FRAME_S__*) override { return -1; }
    int Init(__BV_FRAME_S__*) override { return -1; }
    void UnInit() override {}

private:
    void* m_window;
};
