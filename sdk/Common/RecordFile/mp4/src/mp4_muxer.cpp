#include "RecordFile/mp4/src/mp4_muxer.h"

#include "RecordFile/RecordFrameHead.h"
#include "RecordFile/mp4/src/atom_codec.h"
#include "RecordFile/mp4/src/atoms.h"

#include <spandsp.h>

#include <algorithm>
#include <cassert>

using namespace bvrec;

namespace {
constexpr int64_t kMaxJumpUs = 3000000;
constexpr int64_t kDefaultStepUs = 40000;
}  // namespace

mp4_muxer::mp4_muxer(const char *path)
{
    static const int rates[4] = {16000, 24000, 32000, 40000};
    for (int i = 0; i < 4; ++i)
        m_g726[i] = g726_init(nullptr, rates[i], G726_ENCODING_LINEAR, G726_PACKING_LEFT);
    m_g711 = g711_init(nullptr, G711_ALAW);
    if (path) {
        close();
        open(path);
    }
}

mp4_muxer::~mp4_muxer()
{
    close();
    for (auto *s : m_g726)
        if (s)
            g726_free(s);
    if (m_g711)
        g711_free(m_g711);
}

int mp4_muxer::open(const char *path)
{
    close();
    m_writeFailed = false;
    file.read_mode = false;
    return file.open(path, false);
}

size_t mp4_muxer::index_memory() const
{
    size_t n = 0;
    for (const atom_trak *t : {atom_trak_video_, atom_trak_audio_})
        if (t)
            n += t->samples.capacity() * sizeof(sample_record) + t->private_data.capacity();
    return n;
}

int mp4_muxer::transcode_g726(const uint8_t *h, const uint8_t *&out)
{
    const uint8_t codec = frameCodec(h);
    const int which = (codec >= 36) ? codec - 36 : codec - 4;
    g726_state_s *dec = (which >= 0 && which < 4) ? m_g726[which] : nullptr;
    const uint32_t len = frameLength(h);
    const uint32_t block = rd16le(h + fh::BlockSize);
    if (!dec || !m_g711 || block == 0 || len < block)
        return -1;
    const uint8_t *payload = h + kFrameHeadLen;
    const bool headers = hasBlockHeader(payload, block);
    const size_t maxSamples = size_t(len) * 8;  // 2 bits a sample at the lowest rate, with room
    if (m_pcm.size() < maxSamples) {
        m_pcm.assign(maxSamples, 0);
        m_transcoded.assign(maxSamples + kFrameHeadLen, 0);
    }
    size_t samples = 0;
    for (uint32_t b = 0; b < len / block; ++b) {
        const uint8_t *blk = payload + size_t(b) * block;
        const int n = int(headers ? block - 4 : block);
        const int got = g726_decode(dec, m_pcm.data() + samples, headers ? blk + 4 : blk, n);
        if (got < 1)
            return -1;
        samples += size_t(got);
    }
    uint8_t *dst = m_transcoded.data();
    std::memcpy(dst, h, kFrameHeadLen);
    const int enc = g711_encode(m_g711, dst + kFrameHeadLen, m_pcm.data(), int(samples));
    if (enc < 1)
        return -1;
    dst[fh::Codec] = 1;
    wr32le(dst + fh::Length, uint32_t(enc));
    wr16le(dst + fh::BlockSize, uint16_t(std::min(enc, 0xFFFF)));
    out = dst;
    return 0;
}

int mp4_muxer::WriteFrame(const uint8_t *frame, int)
{
    if (!frame)
        return -1;
    const uint8_t *h = frame;
    const char type = frameType(h);
    if (type == 'A') {
        const uint8_t codec = frameCodec(h);
        if ((codec >= 4 && codec <= 7) || (codec >= 36 && codec <= 39)) {
            if (transcode_g726(frame, h) != 0)
                return -1;
        }
        if (!atom_trak_audio_)
            add_audio_track(rd32le(h + fh::SampleRate), h[fh::AudioChannels], h[fh::AudioBits], frameCodec(h));
        const uint8_t *payload = h + kFrameHeadLen;
        uint32_t len = frameLength(h);
        if (frameCodec(h) != 10 && len >= 4 && payload[0] == 0 && payload[1] == 1 && rd16le(payload + 2) == (len - 4) / 2) {
            payload += 4;
            len -= 4;
        }
        return write_sample(payload, len, h, 48, frameTime(h), type, frameCodec(h));
    }
    if (!atom_trak_video_)
        add_video_track(90000, rd16le(h + fh::Width), rd16le(h + fh::Height), frameCodec(h));
    return write_sample(h + kFrameHeadLen, frameLength(h), h, 48, frameTime(h), type, frameCodec(h));
}

int64_t mp4_muxer::sample_duration(atom_trak *trak, uint64_t time, uint64_t &last, uint32_t timescale)
{
    // The time since the track's previous sample is that sample's duration (a sample lasts
    // until the next one starts); it is set on the previous record here.
    if (!trak->samples.empty()) {
        int64_t delta = int64_t(time - last);
        if (delta > kMaxJumpUs || delta < -kMaxJumpUs)
            delta = kDefaultStepUs;
        int64_t d = int64_t(double(delta) / 1000000.0 * timescale);
        if (d < 0)
            d = trak->samples.size() >= 2 ? trak->samples[trak->samples.size() - 2].duration : 0;
        sample_record &prev = trak->samples.back();
        trak->duration += d - prev.duration;
        prev.duration = d;
    }
    last = time;
    return 0;  // the new sample's own duration is known when its successor arrives
}

int mp4_muxer::write_sample(const uint8_t *payload, uint32_t length, const uint8_t *head, int headLength, uint64_t time,
                            char type, int codec)
{
    const int64_t offset = file.ftell();
    const bool fileOpen = file.is_open();
    if (type == 'A') {
        atom_trak *t = atom_trak_audio_;
        if (!t)
            return -1;
        const uint8_t *data = payload;
        uint32_t len = length;
        if (codec == 10 && len >= 7 && data[0] == 0xFF && (data[1] & 0xF0) == 0xF0) {
            data += 7;
            len -= 7;
        }
        if (fileOpen)
            file.write(data, int(len));
        sample_duration(t, time, last_audio_time, audio_timescale);
        t->update_samle_info(uint64_t(offset), len, 0, false, time);
        if (codec == 10 && !t->has_config_prefix) {
            t->config_prefix.assign(payload, payload + std::min<uint32_t>(length, 1024));
            t->has_config_prefix = true;
        }
        if (head)
            t->add_extra_data(head, uint32_t(headLength), 0);
    } else {
        atom_trak *t = atom_trak_video_;
        if (!t)
            return -1;
        uint32_t size = length;
        if (isNalCodec(uint8_t(codec))) {
            // The recorded size is what was written: exact whatever start codes came in.
            mp4file *target = fileOpen ? &file : nullptr;
            if (target)
                size = uint32_t(ff_avc_parse_nal_units(payload, length, file));
        } else if (fileOpen) {
            file.write(payload, int(length));
        }
        sample_duration(t, time, last_video_time, video_timescale);
        t->update_samle_info(uint64_t(offset), size, 0, type == 'I', time);
        if (isNalCodec(uint8_t(codec)) && type == 'I' && !t->has_config_prefix) {
            t->config_prefix.assign(payload, payload + std::min<uint32_t>(length, 1024));
            t->has_config_prefix = true;
        }
        if (head)
            t->add_extra_data(head, uint32_t(headLength), 0);
    }
    if (file.failed())
        m_writeFailed = true;
    return m_writeFailed ? -1 : 0;
}

void mp4_muxer::build_root_atom()
{
    if (root)
        return;
    root.reset(new atom_basic(file, nullptr));
    root->write();
    root->add<atom_ftyp>(file, video_is_h264);
    root->add<atom_mdat>(file);
    root->write_to_file();
}

atom_basic *mp4_muxer::movie_atom()
{
    build_root_atom();
    atom_basic *moov = root->find_child_atom("moov");
    if (!moov)
        moov = root->add<atom_container>(file, "moov");
    if (!moov->find_child_atom("mvhd"))
        moov->add<atom_mvhd>(file, this);
    return moov;
}

void mp4_muxer::add_video_track(uint32_t timescale, int width, int height, int codec)
{
    video_timescale = 90000;
    video_is_h264 = !isH265Codec(uint8_t(codec));
    atom_basic *moov = movie_atom();
    assert(atom_trak_video_ == nullptr && "atom_trak_video_ == NULL");
    atom_trak_video_ = moov->add<atom_trak>(file, BV_TRAK_VIDEO, codec, timescale, width, height, this);
    video_added = true;
}

void mp4_muxer::add_audio_track(uint32_t sampleRate, int channels, int bits, int codec)
{
    audio_timescale = sampleRate;
    atom_basic *moov = movie_atom();
    assert(atom_trak_audio_ == nullptr && "atom_trak_audio_ == NULL");
    atom_trak_audio_ = moov->add<atom_trak>(file, BV_TRAK_AUDIO, codec, sampleRate, channels, bits, this);
    audio_added = true;
}

void mp4_muxer::write_free_tag()
{
    std::vector<atom_trak *> tracks;
    for (atom_trak *t : {atom_trak_video_, atom_trak_audio_})
        if (t && !t->private_data.empty())
            tracks.push_back(t);
    if (tracks.empty())
        return;
    uint64_t total = 16;
    for (atom_trak *t : tracks)
        total += 24 + t->private_data.size();
    byte_buffer b;
    b.u32(uint32_t(total));
    b.tag("free");
    b.u32(uint32_t(tracks.size()));
    b.u32(0);
    file.write(b.bytes.data(), int(b.size()));
    for (atom_trak *t : tracks) {
        byte_buffer e;
        const uint64_t pos = uint64_t(file.ftell());
        e.u32(t->track_id);
        e.u32(uint32_t(t->samples.size()));
        e.u32(uint32_t(t->private_data.size()));
        e.u32(0);
        e.u64(pos);
        file.write(e.bytes.data(), int(e.size()));
        file.write(t->private_data.data(), int(t->private_data.size()));
    }
}

int mp4_muxer::close()
{
    uint64_t total = 0;
    for (atom_trak *t : {atom_trak_video_, atom_trak_audio_}) {
        if (!t)
            continue;
        int64_t fallback = 0;
        if (t->kind == BV_TRAK_VIDEO)
            fallback = 3600;
        else if (!t->samples.empty())
            fallback = (t->codec == 10) ? 1024 : int64_t(t->samples.back().size) / std::max(1, t->channels);
        t->close_last_duration(fallback);
        t->build_chunks_write();
        t->build_atoms();
        total += t->total_bytes;
    }
    const bool wasOpen = file.is_open();
    if (root && wasOpen) {
        root->write();
        root->update_size();
        root->write_to_file();
        if (auto *mdat = static_cast<atom_mdat *>(root->find_child_atom("mdat")))
            mdat->update_file_size(total);
        write_free_tag();
    }
    reset();
    const int rc = file.close();
    const bool failed = m_writeFailed;
    m_writeFailed = false;
    return (rc != 0 || (failed && wasOpen)) ? -1 : 0;
}

void mp4_muxer::reset()
{
    if (root) {
        root->delete_child_atom();
        root.reset();
    }
    atom_trak_audio_ = atom_trak_video_ = nullptr;
    video_is_h264 = true;
    next_track_id = 1;
    creation_time = 0;
    video_added = audio_added = false;
    audio_timescale = video_timescale = 0;
    last_video_time = last_audio_time = 0;
    m_pcm.clear();
    m_pcm.shrink_to_fit();
    m_transcoded.clear();
    m_transcoded.shrink_to_fit();
}
