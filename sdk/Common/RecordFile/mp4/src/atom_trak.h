#pragma once
// The "trak" box and the record of one track: samples while writing, the sample tables and a
// per-sample read index while reading.
#include "Common/RecordFile/mp4/src/atom_basic.h"

#include <cstdint>
#include <vector>

class mp4_muxer;

enum BvTrakType { BV_TRAK_NONE = -1, BV_TRAK_VIDEO = 0, BV_TRAK_AUDIO = 1 };

struct sample_record
{
    uint64_t offset = 0;
    int64_t duration = 0;
    uint64_t time = 0;  // microseconds, for the duration of this sample once the next arrives
    uint32_t size = 0;
    uint32_t samples_in_chunk = 1;
    uint32_t chunk_number = 0;
    uint32_t flags = 2;  // 1 key sample, 2 other
};

struct read_sample
{
    uint32_t type = 'P';
    uint32_t size = 0;
    uint64_t offset = 0;
    int64_t duration = 0;
};

// Sample table boxes keep what they read; the writer serialises from the track's records.
class atom_stts : public atom_basic
{
public:
    atom_stts(mp4file &f, atom_trak *t) : atom_basic(f, "stts"), trak(t) {}
    void write() override;
    void read(uint32_t payload, atom_trak *t) override;
    atom_trak *trak;
    std::vector<std::pair<uint32_t, uint32_t>> entries;  // count, delta
};

class atom_stss : public atom_basic
{
public:
    atom_stss(mp4file &f, atom_trak *t) : atom_basic(f, "stss"), trak(t) {}
    void write() override;
    void read(uint32_t payload, atom_trak *t) override;
    atom_trak *trak;
    std::vector<uint32_t> entries;
};

class atom_stsc : public atom_basic
{
public:
    atom_stsc(mp4file &f, atom_trak *t) : atom_basic(f, "stsc"), trak(t) {}
    void write() override;
    void read(uint32_t payload, atom_trak *t) override;
    atom_trak *trak;
    std::vector<std::pair<uint32_t, uint32_t>> entries;  // first chunk, samples per chunk
};

class atom_stsz : public atom_basic
{
public:
    atom_stsz(mp4file &f, atom_trak *t) : atom_basic(f, "stsz"), trak(t) {}
    void write() override;
    void read(uint32_t payload, atom_trak *t) override;
    atom_trak *trak;
    uint32_t common_size = 0;
    uint32_t count = 0;
    std::vector<uint32_t> sizes;
};

class atom_stco : public atom_basic
{
public:
    atom_stco(mp4file &f, atom_trak *t) : atom_basic(f, "stco"), trak(t) {}
    void write() override;
    void read(uint32_t payload, atom_trak *t) override;
    atom_trak *trak;
    std::vector<uint64_t> offsets;
};

class atom_trak : public atom_basic
{
public:
    atom_trak(mp4file &f, int kind, int codec, uint32_t timescale, int a, int b, mp4_muxer *writer);
    void read(uint32_t payload, atom_trak *t) override;

    void update_samle_info(uint64_t offset, uint32_t size, int64_t duration, bool key, uint64_t time = 0);
    void add_extra_data(const uint8_t *bytes, uint32_t length, int type);
    void build_chunks_write();
    void build_atoms();
    void build_stbl_tag(atom_basic *minf);
    void build_chunks_read();
    // Sets the duration of the newest sample from the time of the one after it.
    void close_last_duration(int64_t fallback);

    int kind = BV_TRAK_NONE;
    uint32_t track_id = 0;
    int codec = 0;
    uint32_t language = 0x55C4;
    uint32_t timescale = 0;
    int64_t duration = 0;
    int channels = 1;
    int sample_bits = 16;
    uint64_t offset_base = 0;
    uint64_t total_bytes = 0;
    int height = 0, width = 0;
    int32_t sample_count = 0;
    uint64_t stored_samples = 0;
    uint64_t chunk_count = 0;
    int32_t has_keyframes = 0;
    std::vector<sample_record> samples;
    uint32_t config_prefix_size = 0;
    std::vector<uint8_t> config_prefix;
    bool has_config_prefix = false;
    std::vector<uint8_t> private_data;
    std::vector<read_sample> read_index;
    int read_format = -1;
    uint32_t media_timescale = 0;
    int read_width = 0, read_height = 0, bit_rate = 0, read_channels = 0, read_sample_bits = 0;
    int aac_profile = 0, sampling_index = 0, sample_rate = 0, channel_config = 0;
    mp4_muxer *writer = nullptr;
    bool subtree_built = false;
};

// Duration of `value` in `from` units converted to `to` units, rounded up.
uint64_t bv_rescale_up(uint64_t value, uint64_t to, uint64_t from);
