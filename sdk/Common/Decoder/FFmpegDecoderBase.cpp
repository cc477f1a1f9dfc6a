/*
 * Defines the process-wide FFmpeg state: LoadDll sets the flag that decoders check before opening,
 * and UnLoadDll leaves it set.
 */
#include "FFmpegDecoderBase.h"

extern "C" {
#include <libavutil/frame.h>
}

std::atomic<bool> CFFmpegDecoderBase::s_ffmpeg_init_success {false};
std::mutex CFFmpegDecoderBase::s_ffmpeg_mutex;
std::atomic<int> CFFmpegDecoderBase::s_ffmpeg_max_hardware_decode_num {0};
std::atomic<int> CFFmpegDecoderBase::s_ffmpeg_cur_hardware_decode_num {0};

int CFFmpegDecoderBase::LoadDll(const char*)
{
    // FFmpeg 5 registers its codecs itself; the flag still gates every Init.
    s_ffmpeg_init_success = true;
    return 0;
}

int CFFmpegDecoderBase::UnLoadDll()
{
    return 0;
}

void CFFmpegDecoderBase::BvFreeAVFrame(unsigned char* frame)
{
    if (!frame)
        return;
    // av_frame_free nulls only this local copy, so the caller's pointer dangles afterwards and
    // must not be used again.
    auto* f = reinterpret_cast<AVFrame*>(frame);
    av_frame_free(&f);
}

void CFFmpegDecoderBase::SetMaxHardwareDecodeNumber(int n)
{
    // A negative limit is stored as 0, so -2 reads back as 0.
    s_ffmpeg_max_hardware_decode_num = n < 0 ? 0 : n;
}

int CFFmpegDecoderBase::MaxHardwareDecodeNumber()
{
    return s_ffmpeg_max_hardware_decode_num;
}
