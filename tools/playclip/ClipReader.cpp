/*
 * Turns clip files into frame records and makes the clips to test with. Reading goes through
 * libavformat: the best video stream is chosen, and its packets are copied undecoded behind a
 * freshly filled frame head. Making a clip runs the ffmpeg program in a child process and waits
 * for it. A third function rewrites the start codes of a finished record and corrects the length
 * in its head. The functions share no state, and the first two report failures through an optional
 * error string.
 */
#include "ClipReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace bvclip {

namespace {

// Maps a libavcodec id to the number used in the frame head. 0 means unsupported and makes
// readClip() give up.
uint8_t codecNumber(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_H264: return 2;
    case AV_CODEC_ID_HEVC: return 8;
    case AV_CODEC_ID_MJPEG: return 4;
    default: return 0;
    }
}

}  // namespace

// Failures before the packet loop close the input and return the still empty vector. A read error
// inside the loop just ends it, so the frames gathered up to then are returned.
std::vector<ClipFrame> readClip(const std::string& path, std::string* error)
{
    std::vector<ClipFrame> out;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) {
        if (error)
            *error = "cannot open " + path;
        return out;
    }
    if (avformat_find_stream_info(fmt, nullptr) < 0) {
        avformat_close_input(&fmt);
        if (error)
            *error = "no stream info in " + path;
        return out;
    }
    const int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vs < 0) {
        avformat_close_input(&fmt);
        if (error)
            *error = "no video stream in " + path;
        return out;
    }
    AVStream* st = fmt->streams[vs];
    const uint8_t codec = codecNumber(st->codecpar->codec_id);
    if (!codec) {
        avformat_close_input(&fmt);
        if (error)
            *error = "unsupported codec in " + path;
        return out;
    }
    // The average rate is preferred, and r_frame_rate steps in when it is unknown. The division
    // rounds to the nearest whole number: 30000/1001 gives 30500 / 1001 = 30, and a step of 33333
    // microseconds. With no usable rate, 25 is taken.
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    const int fps = rate.num > 0 && rate.den > 0 ? (rate.num + rate.den / 2) / rate.den : 25;
    const int64_t step = 1000000 / (fps > 0 ? fps : 25);

    AVPacket* pkt = av_packet_alloc();
    uint32_t number = 0;
    const uint64_t baseTime = 1700000000ull * 1000000ull;
    while (av_read_frame(fmt, pkt) >= 0) {
        // Packets of other streams and empty ones are skipped without using up a frame number.
        if (pkt->stream_index == vs && pkt->size > 0) {
            ++number;
            ClipFrame f;
            f.record.resize(BV_FRAME_HEAD_SIZE + pkt->size);
            __BV_FRAME_S__ head {};
            head.magic = BV_FRAME_MAGIC;
            // Each MJPEG picture stands on its own, so it counts as a key frame whatever the
            // packet flags say.
            const bool key = (pkt->flags & AV_PKT_FLAG_KEY) || codec == 4;
            head.type = key ? BV_FRAME_TYPE_I : BV_FRAME_TYPE_P;
            head.codec = codec;
            head.frameNo = number;
            head.length = static_cast<uint32_t>(pkt->size);
            // Raw streams carry no reliable times: a steady clock from the rate.
            const uint64_t stamp = static_cast<uint64_t>(number - 1) * step;
            // Time is the stamp moved to a fixed base, so reading the same clip twice gives the
            // same records. At 25 fps, frame 3 has the stamp 80000.
            head.time = baseTime + stamp;
            head.timestamp = stamp;
            head.video.width = static_cast<uint16_t>(st->codecpar->width);
            head.video.height = static_cast<uint16_t>(st->codecpar->height);
            head.frameRate = static_cast<uint8_t>(fps);
            std::memcpy(f.record.data(), &head, sizeof head);
            std::memcpy(f.record.data() + BV_FRAME_HEAD_SIZE, pkt->data, pkt->size);
            out.push_back(std::move(f));
        }
        // av_read_frame() hands over a new reference each time, so it is released for skipped
        // packets too.
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    if (out.empty() && error)
        *error = "no frames in " + path;
    return out;
}

// Needs ffmpeg on the PATH, with the encoder for the chosen codec. An existing file at the path is
// overwritten (-y).
bool makeClip(const std::string& path, const std::string& codec, int width, int height, int fps,
              int frames, std::string* error, const std::string& pattern)
{
    const std::string src = pattern + "=size=" + std::to_string(width) + "x" + std::to_string(height) +
                            ":rate=" + std::to_string(fps);
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi",
                                     "-i", src, "-frames:v", std::to_string(frames)};
    // No B-frames, so packets come in display order. The key frame interval equals fps, which
    // gives about one key frame per second.
    if (codec == "h264") {
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-bf", "0", "-g",
                                 std::to_string(fps), "-pix_fmt", "yuv420p", "-f", "h264"});
    } else if (codec == "h264_10bit") {
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-bf", "0", "-g",
                                 std::to_string(fps), "-pix_fmt", "yuv420p10le", "-f", "h264"});
    } else if (codec == "hevc") {
        args.insert(args.end(), {"-c:v", "libx265", "-preset", "veryfast", "-x265-params",
                                 "bframes=0:keyint=" + std::to_string(fps) + ":log-level=error",
                                 "-pix_fmt", "yuv420p", "-f", "hevc"});
    } else if (codec == "mjpeg") {
        args.insert(args.end(), {"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj420p", "-f", "mjpeg"});
    } else if (codec == "mjpeg422") {
        args.insert(args.end(), {"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj422p", "-f", "mjpeg"});
    } else {
        if (error)
            *error = "unknown codec " + codec;
        return false;
    }
    args.push_back(path);

    const pid_t pid = fork();
    if (pid < 0) {
        if (error)
            *error = "fork failed";
        return false;
    }
    if (pid == 0) {
        // The pointers refer to the strings in args, which must stay unchanged until execvp().
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp("ffmpeg", argv.data());
        // Reached only if ffmpeg could not be started. _exit() skips the exit handlers and stdio
        // buffers copied from the parent, and 127 makes the parent report a failure.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code is meaningful only after a normal exit, so a child ended by a signal is caught
    // first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (error)
            *error = "ffmpeg failed for " + path;
        return false;
    }
    return true;
}

// A record shorter than the 40-byte head is returned unchanged.
std::vector<uint8_t> withThreeByteStartCodes(const std::vector<uint8_t>& record)
{
    if (record.size() < 40)
        return record;
    std::vector<uint8_t> out(record.begin(), record.begin() + 40);
    // Drops the first zero of 00 00 00 01 and keeps the rest: 00 00 00 01 65 becomes 00 00 01 65.
    // The size test keeps the look-ahead inside the record.
    for (size_t i = 40; i < record.size(); ++i)
        if (!(i + 3 < record.size() && record[i] == 0 && record[i + 1] == 0 && record[i + 2] == 0 && record[i + 3] == 1))
            out.push_back(record[i]);
    // The payload length sits in bytes 12 to 15 of the head, lowest byte first: 300 is stored as
    // 2C 01 00 00.
    const uint32_t len = uint32_t(out.size() - 40);
    for (int b = 0; b < 4; ++b)
        out[12 + b] = uint8_t(len >> (8 * b));
    return out;
}

}  // namespace bvclip
