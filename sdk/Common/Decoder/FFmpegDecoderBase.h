/*
 * Keeps its state in static members, so the decoders deriving from it share one init flag, one
 * lock and one set of counters.
 */
#pragma once
// Process-wide FFmpeg state shared by the FFmpeg decoders.
#include <atomic>
#include <mutex>

class CFFmpegDecoderBase
{
public:
    static int LoadDll(const char* path);
    static int UnLoadDll();
    static void AndroidSetJVM(void*) {}
    static void BvFreeAVFrame(unsigned char* frame);
    static void SetMaxHardwareDecodeNumber(int n);
    static int MaxHardwareDecodeNumber();

protected:
    static std::atomic<bool> s_ffmpeg_init_success;
    // Held by CFFmpegDecoder::Init around avcodec_open2, so its instances open codecs one at a
    // time.
    static std::mutex s_ffmpeg_mutex;
    static std::atomic<int> s_ffmpeg_max_hardware_decode_num;
    static std::atomic<int> s_ffmpeg_cur_hardware_decode_num;
};
