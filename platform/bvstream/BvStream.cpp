// RTSP streams over libavformat: one reader thread per stream, joined at stop.
#include "BvStream.h"
#include "RtspRelay.h"

#include "Common/HandleTable.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint64_t wallUs()
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// libavformat writes the addresses it opens into its own lines; none of them may carry a
// password, so every line passes through here.
void redactingLog(void* avcl, int level, const char* fmt, va_list vl)
{
    // libavutil calls a custom log callback for messages of every level, so the level filter has
    // to be repeated here.
    if (level > av_log_get_level())
        return;
    char line[1024];
    // Set to 1 on each call, so each message is formatted as the start of a line, also one that
    // continues an unfinished line. Text longer than 1023 characters is cut to fit the buffer.
    int prefix = 1;
    av_log_format_line2(avcl, level, fmt, vl, line, sizeof line, &prefix);
    const std::string safe = bvstream::redactUri(line);
    std::fputs(safe.c_str(), stderr);
}

// What the reader thread keeps for one libavformat stream, at the same index as in ic->streams.
// Callbacks get a pointer to the MediaData in it, which is gone once run() returns. The pending
// packet is owned here and freed at the end of run(); pendingData points into its buffer and is
// valid only while the packet holds its reference.
struct StreamCodec
{
    bool video = false;
    bool audio = false;
    MediaData media{};
    AVRational timeBase{1, 90000};
    // Zero point of this stream's own timestamps. Audio and video each have one, and both are laid
    // on the single baseUs of run().
    int64_t firstPts = AV_NOPTS_VALUE;
    bool extradataSent = false;
    // The last unit of the latest video packet, held (by reference, not copied) until the next
    // packet tells whether it ended its access unit: libavformat may hand a picture's slices
    // over in several packets of one time.
    AVPacket* pending = nullptr;
    const uint8_t* pendingData = nullptr;
    size_t pendingSize = 0;
    int64_t pendingPts = AV_NOPTS_VALUE;
    uint64_t pendingTime = 0;
};

// Fills in the codec's name and kind. An unknown codec answers false with both flags cleared and
// the name buffer untouched.
bool codecName(AVCodecID id, const AVCodecParameters* par, char* out, size_t n, bool& video, bool& audio)
{
    const char* name = nullptr;
    video = audio = false;
    switch (id) {
    case AV_CODEC_ID_H264: name = "H264"; video = true; break;
    case AV_CODEC_ID_HEVC: name = "H265"; video = true; break;
    case AV_CODEC_ID_MJPEG: name = "JPEG"; video = true; break;
    case AV_CODEC_ID_PCM_ALAW: name = "PCMA"; audio = true; break;
    case AV_CODEC_ID_PCM_MULAW: name = "PCMU"; audio = true; break;
    case AV_CODEC_ID_ADPCM_IMA_WAV:
    case AV_CODEC_ID_ADPCM_IMA_QT: name = "DVI4"; audio = true; break;
    case AV_CODEC_ID_ADPCM_G722: name = "G722"; audio = true; break;
    case AV_CODEC_ID_GSM: name = "GSM"; audio = true; break;
    case AV_CODEC_ID_ADPCM_G726:
    case AV_CODEC_ID_ADPCM_G726LE: {
        // G.726 is named by its rate in kbit/s, rounded up to the next of the four names: a
        // bit_rate of 24000 gives 24 and "G726-24". A stream that states no rate is taken as 32.
        const int64_t rate = par->bit_rate > 0 ? par->bit_rate / 1000 : 32;
        name = rate <= 16 ? "G726-16" : rate <= 24 ? "G726-24" : rate <= 32 ? "G726-32" : "G726-40";
        audio = true;
        break;
    }
    default: return false;
    }
    std::snprintf(out, n, "%s", name);
    return true;
}

}  // namespace

namespace bvstream {

// Finds one start code, then repeatedly the next, and hands over what lies between. The pointers
// given to the callback point into the caller's buffer; nothing is copied. An empty buffer yields
// no call.
void splitUnits(const uint8_t* data, size_t size, const std::function<void(const uint8_t*, size_t)>& f)
{
    size_t i = 0;
    auto findStart = [&](size_t from, size_t& codeLen) -> size_t {
        // memchr finds the zero bytes quickly; only there is a start code looked for.
        size_t k = from;
        while (k + 3 <= size) {
            // The search stops two bytes before the end, so data[k + 1] and data[k + 2] can be
            // read for any zero it finds. The fourth byte needs its own check below.
            const void* z = std::memchr(data + k, 0, size - k - 2);
            if (!z)
                break;
            k = size_t(static_cast<const uint8_t*>(z) - data);
            if (data[k + 1] == 0) {
                if (data[k + 2] == 1) {
                    codeLen = 3;
                    return k;
                }
                if (k + 4 <= size && data[k + 2] == 0 && data[k + 3] == 1) {
                    codeLen = 4;
                    return k;
                }
            }
            ++k;
        }
        codeLen = 0;
        return size;
    };
    size_t codeLen = 0;
    size_t start = findStart(0, codeLen);
    if (start == size) {
        if (size)
            f(data, size);  // a unit without a start code
        return;
    }
    // Bytes before the first start code are skipped. For 00 00 00 01 65 88 00 00 00 00 01 41, i
    // becomes 4, the next code is found at 7, the zero at 6 is trimmed, and the units are 65 88
    // and 41.
    i = start + codeLen;
    while (i < size) {
        size_t nextLen = 0;
        size_t next = findStart(i, nextLen);
        size_t end = next;
        while (end > i && data[end - 1] == 0 && next != size)
            --end;  // trailing zero bytes belong to the next start code
        // Two start codes in a row leave nothing between them, and no empty unit is reported.
        if (end > i)
            f(data + i, end - i);
        if (next == size)
            break;
        i = next + nextLen;
    }
}

int firstSliceOfPicture(const uint8_t* u, size_t n, bool h265);

}  // namespace bvstream

namespace {

using bvstream::firstSliceOfPicture;

template <typename F>
void forEachUnit(const uint8_t* data, size_t size, F&& f)
{
    bvstream::splitUnits(data, size, f);
}

}  // namespace

namespace bvstream {

// 1 for the first slice of a picture (first_mb_in_slice 0, first_slice_segment_in_pic_flag 1),
// 0 for a later slice, -1 for a unit that is no slice.
int firstSliceOfPicture(const uint8_t* u, size_t n, bool h265)
{
    if (h265) {
        if (n < 3)
            return -1;
        // The type is in bits 1 to 6 of the first byte, and types below 32 are slices. The header
        // takes two bytes, so the flag is the top bit of the third: 0x26 gives type 19, a slice.
        const int t = (u[0] >> 1) & 0x3F;
        return t < 32 ? ((u[2] & 0x80) != 0 ? 1 : 0) : -1;
    }
    if (n < 2)
        return -1;
    // 0x65 gives type 5 and 0x61 type 1, both slices; 0x67 gives 7, which is none.
    // first_mb_in_slice is Exp-Golomb coded, where 0 is the single bit 1, so a set top bit in the
    // next byte means the picture starts here.
    const int t = u[0] & 0x1F;
    return (t == 1 || t == 5) ? ((u[1] & 0x80) != 0 ? 1 : 0) : -1;
}

}  // namespace bvstream

namespace {

// One stream and its reader thread. The thread runs run() from opening to closing and makes the
// callbacks; other threads only set m_stop or read m_reconnect and m_refusal, which are therefore
// atomic or under a mutex.
class Stream
{
public:
    // The strings are copied, because the thread uses them after the caller's record may be gone;
    // null becomes empty. The offset is widened before the multiplication: 3600 s is 3600000000
    // us, too large for 32 bits. A timeout of zero or less becomes 10000 ms.
    explicit Stream(const bv_live555_param& p)
        : m_status(p.statusCallback),
          m_media(p.mediaCallback),
          m_user(p.user),
          m_userName(p.userName ? p.userName : ""),
          m_password(p.password ? p.password : ""),
          m_url(p.url ? p.url : ""),
          m_utcOffsetUs(int64_t(p.utcOffsetSeconds) * 1000000),
          m_udp(p.udp != 0),
          m_timeoutMs(p.readTimeoutMs > 0 ? p.readTimeoutMs : 10000),
          m_prepare(p.prepare)
    {
    }
    ~Stream() { stop(); }

    void start()
    {
        m_thread = std::thread([this] { run(); });
    }
    // Can be called again: after the join the thread is no longer joinable, so the call from the
    // destructor returns at once.
    void stop()
    {
        m_stop.store(true);
        if (!m_thread.joinable())
            return;
        if (m_thread.get_id() != std::this_thread::get_id())
            m_thread.join();
        else
            m_thread.detach();  // the last owner let go inside a callback: the thread ends by itself
    }
    bool reconnect() const { return m_reconnect.load(); }
    std::string refusal() const
    {
        std::lock_guard<std::mutex> lock(m_refusalMutex);
        return m_refusal;
    }

private:
    // libavformat polls this during blocking calls, and 1 makes them fail. That is how a stop gets
    // through a read that is waiting, and how a silent camera ends the stream after m_timeoutMs.
    static int interrupt(void* opaque)
    {
        auto* self = static_cast<Stream*>(opaque);
        if (self->m_stop.load())
            return 1;
        return nowMs() - self->m_lastData.load() > self->m_timeoutMs ? 1 : 0;
    }

    void setRefusal(const std::string& why)
    {
        std::lock_guard<std::mutex> lock(m_refusalMutex);
        m_refusal = why;
    }

    // Reports nothing once a stop is requested, so an end that the caller asked for is not
    // announced as a failure or a loss.
    void status(int code)
    {
        if (m_status && !m_stop.load())
            m_status(code, m_user);
    }

    // The thread's whole life: prepare, open (through the relay when there is a user name),
    // describe the streams, read packets until an error or a stop, then flush and close. Each
    // early return before the read loop reports BvStreamOpenFailed, except after a stop.
    void run()
    {
        if (m_prepare)
            m_prepare(m_user);
        if (m_stop.load())
            return;
        status(BvStreamOpening);
        std::string url;
        if (m_url.compare(0, 7, "rtsp://") != 0) {
            status(BvStreamOpenFailed);
            return;
        }
        url = m_url;
        // libavformat answers a Basic challenge with the password in Base64, also over plain
        // RTSP: it gets no credentials, and the relay answers Digest challenges for it.
        std::unique_ptr<bvstream::RtspRelay> relay;
        if (!m_userName.empty()) {
            relay.reset(new bvstream::RtspRelay(m_userName, m_password));
            if (!relay->start(m_url, url)) {
                status(BvStreamOpenFailed);
                return;
            }
        }
        // Allocated by hand, because the interrupt callback must be in place before the open
        // starts to block.
        AVFormatContext* ic = avformat_alloc_context();
        if (!ic) {
            status(BvStreamOpenFailed);
            return;
        }
        ic->interrupt_callback.callback = &Stream::interrupt;
        ic->interrupt_callback.opaque = this;
        AVDictionary* opts = nullptr;
        av_dict_set(&opts, "rtsp_transport", m_udp ? "udp" : "tcp", 0);
        av_dict_set(&opts, "protocol_whitelist", "rtsp,rtp,tcp,udp", 0);
        // The option is in microseconds: 10000 ms becomes 10000000. The 64-bit product also holds
        // timeouts above 2147 s.
        av_dict_set(&opts, "timeout", std::to_string(int64_t(m_timeoutMs) * 1000).c_str(), 0);
        av_dict_set(&opts, "max_delay", "500000", 0);
        // Starts the silence clock. With the initial 0, interrupt() would compare the timeout with
        // the steady clock's whole reading and could abort the open at once.
        m_lastData.store(nowMs());
        const int rc = avformat_open_input(&ic, url.c_str(), nullptr, &opts);
        // avformat_open_input leaves the options it did not use in the dictionary, so it is freed
        // on success and on failure alike.
        av_dict_free(&opts);
        std::fill(url.begin(), url.end(), '\0');
        if (rc < 0) {
            // avformat_open_input freed the context.
            if (relay) {
                // Stored before the status calls, so a callback that asks for the refusal already
                // finds it.
                setRefusal(relay->refusal());
                if (relay->refusedBasic())
                    status(BvStreamRefusedBasic);
            }
            status(BvStreamOpenFailed);
            return;
        }
        // One entry per stream, also for unknown codecs, so that a packet's stream_index can be
        // used directly. The size is fixed here; packets of streams that appear later fail the
        // index check in the loop.
        std::vector<StreamCodec> codecs(ic->nb_streams);
        bool any = false;
        for (unsigned i = 0; i < ic->nb_streams; ++i) {
            const AVStream* st = ic->streams[i];
            StreamCodec& c = codecs[i];
            if (!codecName(st->codecpar->codec_id, st->codecpar, c.media.codec, sizeof c.media.codec, c.video, c.audio))
                continue;
            any = true;
            c.timeBase = st->time_base;
            if (c.video) {
                std::snprintf(c.media.medium, sizeof c.media.medium, "video");
                c.media.width = st->codecpar->width;
                c.media.height = st->codecpar->height;
                if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0)
                    c.media.frameRate = int32_t(st->avg_frame_rate.num / st->avg_frame_rate.den);
            } else {
                std::snprintf(c.media.medium2, sizeof c.media.medium2, "audio");
            }
        }
        if (!any) {
            avformat_close_input(&ic);
            status(BvStreamOpenFailed);
            return;
        }
        status(BvStreamOpened);
        uint64_t baseUs = 0;
        AVPacket* pkt = av_packet_alloc();
        while (pkt && !m_stop.load()) {
            const int r = av_read_frame(ic, pkt);
            if (r < 0)
                break;
            m_lastData.store(nowMs());
            if (pkt->stream_index >= 0 && unsigned(pkt->stream_index) < codecs.size() && pkt->size > 0) {
                StreamCodec& c = codecs[size_t(pkt->stream_index)];
                if (!baseUs) {
                    // Sender reports put the stream on the camera's clock; without them the
                    // first arrival stands for it.
                    baseUs = ic->start_time_realtime > 0 ? uint64_t(ic->start_time_realtime) : wallUs();
                }
                const int64_t pts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
                if (c.firstPts == AV_NOPTS_VALUE && pts != AV_NOPTS_VALUE)
                    c.firstPts = pts;
                const int64_t rel = (pts != AV_NOPTS_VALUE && c.firstPts != AV_NOPTS_VALUE)
                                        ? av_rescale_q(pts - c.firstPts, c.timeBase, AVRational{1, 1000000})
                                        : 0;
                // With a time base of 1/90000, a first pts of 90000 and a pts of 180000, rel is
                // 1000000, one second after baseUs. A packet without any timestamp has rel 0 and
                // gets the base time.
                const uint64_t t = uint64_t(int64_t(baseUs) + rel + m_utcOffsetUs);
                deliver(ic, pkt, c, pts, t);
            }
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
        for (StreamCodec& c : codecs) {
            // No packet will follow to decide about the held unit, so it goes out as the last of
            // its picture. A pending packet exists only when deliver() found a media callback, so
            // m_media needs no check here.
            if (c.pending && !m_stop.load())
                m_media(&c.media, c.pendingData, uint32_t(c.pendingSize), 1, c.pendingTime, m_user);
            av_packet_free(&c.pending);
        }
        avformat_close_input(&ic);
        if (!m_stop.load()) {
            // Set before the status call, so a callback that asks bv_live555_getReconnect on
            // BvStreamLost already gets 1.
            m_reconnect.store(true);
            status(BvStreamLost);
        }
    }

    // Hands one packet to the media callback. H.264 and H.265 packets are split, and their last
    // unit is held until the stream's next packet; other codecs go out whole with last 1. The data
    // belongs to the packet, so a callback must copy what it wants to keep.
    void deliver(AVFormatContext* ic, AVPacket* pkt, StreamCodec& c, int64_t pts, uint64_t t)
    {
        if (!m_media || m_stop.load())
            return;
        const int index = pkt->stream_index;
        const uint8_t* data = pkt->data;
        const size_t size = size_t(pkt->size);
        const std::string codec = c.media.codec;
        if (c.video && (codec == "H264" || codec == "H265")) {
            if (c.pending) {
                // The held unit ended its picture when this packet's first slice begins a new
                // one; parameter sets repeated before every slice of a key picture do not.
                int begins = -1;
                forEachUnit(data, size, [&](const uint8_t* u, size_t n) {
                    if (begins < 0)
                        begins = firstSliceOfPicture(u, n, codec == "H265");
                });
                // The packet's first slice decides. A packet without a slice, such as parameter
                // sets alone, ends the picture only if both timestamps are known and differ.
                const bool ends = begins >= 0 ? begins == 1
                                              : (pts != AV_NOPTS_VALUE && c.pendingPts != AV_NOPTS_VALUE && pts != c.pendingPts);
                // Sent with the time of its own packet, not with t, which belongs to the new one.
                m_media(&c.media, c.pendingData, uint32_t(c.pendingSize), ends ? 1 : 0, c.pendingTime, m_user);
                av_packet_unref(c.pending);
                c.pendingData = nullptr;
            }
            // The session description's parameter sets go before the first picture, so that
            // a camera that sends them only there still gives a decodable key frame.
            if (!c.extradataSent) {
                c.extradataSent = true;
                const AVCodecParameters* par = ic->streams[index]->codecpar;
                // Only extradata that begins with a zero byte is split, as Annex B does with its
                // start code.
                if (par->extradata && par->extradata_size > 4 && par->extradata[0] == 0)
                    forEachUnit(par->extradata, size_t(par->extradata_size),
                                [&](const uint8_t* u, size_t n) { m_media(&c.media, u, uint32_t(n), 0, t, m_user); });
            }
            // Collected first, because splitUnits does not tell which unit is the last. Of three
            // units, two go out now with last 0 and the third is held.
            std::vector<std::pair<const uint8_t*, size_t>> units;
            forEachUnit(data, size, [&](const uint8_t* u, size_t n) { units.emplace_back(u, n); });
            if (units.empty())
                return;
            for (size_t k = 0; k + 1 < units.size(); ++k)
                m_media(&c.media, units[k].first, uint32_t(units[k].second), 0, t, m_user);
            if (!c.pending)
                c.pending = av_packet_alloc();
            if (!c.pending || av_packet_ref(c.pending, pkt) < 0) {
                m_media(&c.media, units.back().first, uint32_t(units.back().second), 1, t, m_user);
                return;
            }
            // The reference keeps the same buffer: the unit's place in it stays valid.
            c.pendingData = c.pending->data + (units.back().first - data);
            c.pendingSize = units.back().second;
            c.pendingPts = pts;
            c.pendingTime = t;
            return;
        }
        m_media(&c.media, data, uint32_t(size), 1, t, m_user);
    }

    bv_stream_status_callback m_status;
    bv_stream_media_callback m_media;
    void* m_user;
    std::string m_userName, m_password, m_url;
    int64_t m_utcOffsetUs;
    bool m_udp;
    int m_timeoutMs;
    void (*m_prepare)(void*);
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_reconnect{false};
    std::atomic<int64_t> m_lastData{0};
    mutable std::mutex m_refusalMutex;
    std::string m_refusal;
    std::thread m_thread;
};

using Table = bvcommon::HandleTable<Stream>;

// Allocated once and not deleted, so leaving the process runs no destructor that would join reader
// threads.
Table& streams()
{
    static auto* t = new Table;
    return *t;
}

std::once_flag g_logOnce;

}  // namespace

void bv_live555_Init(void)
{
    std::call_once(g_logOnce, [] { av_log_set_callback(&redactingLog); });
    avformat_network_init();
}

void bv_live555_Release(void)
{
    for (auto& s : streams().removeAll())
        s->stop();
}

void* bv_start_live555_stream(const bv_live555_param* param)
{
    if (!param)
        return nullptr;
    // Repeated from bv_live555_Init under the same flag, so the log callback is in place even if a
    // stream is started without it.
    std::call_once(g_logOnce, [] { av_log_set_callback(&redactingLog); });
    auto s = std::make_shared<Stream>(*param);
    const auto h = streams().add(s);
    if (!h)
        return nullptr;
    // Started only after the table has accepted the stream. The first callbacks may run before the
    // caller has received the handle.
    s->start();
    return Table::toPointer(h);
}

void bv_stop_live555_stream(void* handle)
{
    if (!handle)
        return;
    // Taken out of the table before the join, which can wait for a running callback.
    if (auto s = streams().remove(Table::fromPointer(handle)))
        s->stop();
}

int bv_live555_getReconnect(void* handle)
{
    if (!handle)
        return 0;
    // The shared pointer keeps the stream alive during the query, even if another thread stops it
    // meanwhile.
    auto s = streams().get(Table::fromPointer(handle));
    return s && s->reconnect() ? 1 : 0;
}

int bv_live555_getRefusal(void* handle, char* out, int size)
{
    if (!handle || !out || size <= 0)
        return 0;
    auto s = streams().get(Table::fromPointer(handle));
    const std::string why = s ? s->refusal() : std::string();
    // A reason longer than the buffer is cut and still NUL-terminated; without a reason the caller
    // gets an empty string.
    std::snprintf(out, size_t(size), "%s", why.c_str());
    return why.empty() ? 0 : 1;
}
