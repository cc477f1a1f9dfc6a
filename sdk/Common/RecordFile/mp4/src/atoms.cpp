/*
 * Lays out and parses the MP4 boxes around the sample tables. The write() methods fill a box's own
 * buffer from the track or muxer record, and the sample description and its entries then write
 * their children behind their own fields. The read() methods go the other way and store ids, time
 * scale, kind, format and parameter sets in the atom_trak handed down through the containers. The
 * media data box differs: its header is laid out at construction and patched by update_file_size
 * once the amount of data is known.
 */
#include "Common/RecordFile/mp4/src/atoms.h"

#include "Common/RecordFile/mp4/src/atom_codec.h"
#include "Common/RecordFile/mp4/src/mp4_muxer.h"

#include "Common/RecordFile/RecordFrameHead.h"

#include <algorithm>
#include <cctype>

namespace {

// The identity transform: the first two diagonal values are 1.0 in 16.16 fixed point, the last is
// 1.0 in 2.30.
const uint32_t kMatrix[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};

void putMatrix(byte_buffer &b)
{
    for (uint32_t v : kMatrix)
        b.u32(v);
}

// The 32-bit field behind the creation and modification times of a version 0 or 1 header
// (track id, time scale); left as it was when the payload is too short.
template <typename Field> void fieldAfterTimes(const std::vector<uint8_t> &p, Field &field)
{
    if (p.empty())
        return;
    // Version 1 has 64-bit times, so the field lies at 4 + 8 + 8 = 20; otherwise it lies at 4 + 4
    // + 4 = 12.
    const size_t at = p[0] == 1 ? 20 : 12;
    if (p.size() >= at + 4)
        field = Field(bvrec::rd32be(&p[at]));
}

}  // namespace

void atom_container::read(uint32_t payload, atom_trak *t)
{
    const int64_t end = int64_t(file_pos) + payload;
    // Passing t on lets boxes nested at any depth fill in the same track.
    mp4_read_atoms(this, file, end, t, nullptr);
}

atom_ftyp::atom_ftyp(mp4file &f, bool avc1Brand) : atom_basic(f, "ftyp")
{
    begin(32);
    own.tag("isom");
    own.u32(512);
    own.tag("isom");
    own.tag("iso2");
    if (avc1Brand)
        own.tag("avc1");
    own.tag("mp41");
    finish();
    update_size();
}

// An empty 8-byte "free" box goes in front of the mdat header. It keeps room for a 64-bit size, so
// the header can grow later without moving the samples behind it.
atom_mdat::atom_mdat(mp4file &f) : atom_basic(f, "mdat")
{
    own.u32(8);
    own.tag("free");
    own.u32(0);
    own.tag("mdat");
    finish();
    size = 16;
}

// Patches the header for total bytes of media data, headers not counted, then returns to the old
// file position so that appending can go on.
void atom_mdat::update_file_size(uint64_t total)
{
    const int64_t back = file.ftell();
    uint8_t b[16];
    int n;
    // The size field counts its own 8-byte header. While the sum fits 32 bits, just the four size
    // bytes behind the "free" box change.
    if (total + 8 < (uint64_t(1) << 32)) {
        const uint32_t s = uint32_t(total + 8);
        b[0] = uint8_t(s >> 24); b[1] = uint8_t(s >> 16); b[2] = uint8_t(s >> 8); b[3] = uint8_t(s);
        file.fseek(int64_t(file_pos) + 8, SEEK_SET);
        n = 4;
    } else {
        // The placeholder disappears into a 64-bit media data header.
        const uint64_t s = total + 16;
        // A 32-bit size of 1 says that the real size follows the type as 64 bits; the header is
        // then 16 bytes long.
        b[0] = 0; b[1] = 0; b[2] = 0; b[3] = 1;
        std::memcpy(b + 4, "mdat", 4);
        for (int i = 0; i < 8; ++i)
            b[8 + i] = uint8_t(s >> (56 - 8 * i));
        file.fseek(int64_t(file_pos), SEEK_SET);
        n = 16;
    }
    file.write(b, n);
    file.fseek(back, SEEK_SET);
}

void atom_mvhd::write()
{
    // The movie lasts as long as its longest track, in units of 1/1000 second; a missing track or
    // one without a time scale is passed over.
    uint64_t d = 0;
    for (atom_trak *t : {muxer->atom_trak_video_, muxer->atom_trak_audio_})
        if (t && t->timescale)
            d = std::max(d, bv_rescale_up(uint64_t(t->duration), 1000, t->timescale));
    // The largest 32-bit value stands for an unknown duration, so it already needs version 1. That
    // version widens three fields by 4 bytes each: 108 becomes 120.
    const bool v1 = d >= 0xFFFFFFFFull;
    begin_full(v1 ? 120 : 108, v1 ? 1 : 0, 0);
    if (v1) {
        own.u64(0);
        own.u64(0);
        own.u32(1000);
        own.u64(d);
    } else {
        own.u32(0);
        own.u32(0);
        own.u32(1000);
        own.u32(uint32_t(d));
    }
    own.u32(0x00010000);
    own.u16(0x0100);
    own.zeros(10);
    putMatrix(own);
    own.zeros(24);
    // The counter is already past the ids given to the tracks, so this must be written after the
    // tracks are created.
    own.u32(muxer->next_track_id);
    finish();
}

void atom_tkhd::write()
{
    // This duration is in the movie's 1/1000 second units, while mdhd keeps the track's own:
    // 900000 at a time scale of 90000 is 10000 here.
    const uint64_t d = (trak->sample_count && trak->timescale) ? bv_rescale_up(uint64_t(trak->duration), 1000, trak->timescale) : 0;
    const bool v1 = d >= 0x7FFFFFFFull;
    begin_full(v1 ? 104 : 92, v1 ? 1 : 0, 3);
    if (v1) {
        own.u64(0);
        own.u64(0);
        own.u32(trak->track_id);
        own.u32(0);
        own.u64(d);
    } else {
        own.u32(0);
        own.u32(0);
        own.u32(trak->track_id);
        own.u32(0);
        own.u32(uint32_t(d));
    }
    own.zeros(8);
    own.u16(0);
    own.u16(0);
    own.u16(trak->kind == BV_TRAK_AUDIO ? 0x0100 : 0);
    own.u16(0);
    putMatrix(own);
    // Picture size in 16.16 fixed point: a width of 1920 is stored as 0x07800000.
    own.u32(trak->kind == BV_TRAK_VIDEO ? uint32_t(trak->width) << 16 : 0);
    own.u32(trak->kind == BV_TRAK_VIDEO ? uint32_t(trak->height) << 16 : 0);
    finish();
}

void atom_tkhd::read(uint32_t payload, atom_trak *t)
{
    // 32 bytes are enough, as the id ends at byte 24 even in version 1.
    const std::vector<uint8_t> p = read_payload(std::min<uint32_t>(payload, 32));
    if (t)
        fieldAfterTimes(p, t->track_id);
}

void atom_mdhd::write()
{
    const uint64_t d = trak->sample_count ? uint64_t(trak->duration) : 0;
    const bool v1 = d >= 0x7FFFFFFFull;
    begin_full(v1 ? 44 : 32, v1 ? 1 : 0, 0);
    if (v1) {
        own.u64(0);
        own.u64(0);
        own.u32(trak->timescale);
        own.u64(d);
    } else {
        own.u32(0);
        own.u32(0);
        own.u32(trak->timescale);
        own.u32(uint32_t(d));
    }
    own.u16(trak->language);
    own.u16(0);
    finish();
}

void atom_mdhd::read(uint32_t payload, atom_trak *t)
{
    const std::vector<uint8_t> p = read_payload(std::min<uint32_t>(payload, 32));
    if (t)
        fieldAfterTimes(p, t->media_timescale);
}

void atom_hdlr::write()
{
    const bool video = trak->kind == BV_TRAK_VIDEO;
    // 45 bytes: 12 of header with version and flags, 4 + 4 + 12 of fields, the 12 letters of
    // either name and its closing zero.
    begin_full(45, 0, 0);
    own.u32(0);
    own.tag(video ? "vide" : "soun");
    own.zeros(12);
    own.put(video ? "VideoHandler" : "SoundHandler", 12);
    own.u8(0);
    finish();
}

void atom_hdlr::read(uint32_t payload, atom_trak *t)
{
    auto p = read_payload(std::min<uint32_t>(payload, 12));
    if (p.size() < 12 || !t)
        return;
    // Other handler types leave the kind alone. It has to be known before build_chunks_read runs,
    // which chooses sample types by it.
    if (std::memcmp(&p[8], "vide", 4) == 0)
        t->kind = BV_TRAK_VIDEO;
    else if (std::memcmp(&p[8], "soun", 4) == 0)
        t->kind = BV_TRAK_AUDIO;
}

void atom_vmhd::write()
{
    begin_full(20, 0, 1);
    own.zeros(8);
    finish();
}

void atom_smhd::write()
{
    begin_full(16, 0, 0);
    own.u16(0);
    own.u16(0);
    finish();
}

void atom_dref::write()
{
    // One 12-byte "url " entry whose flag 1 says that the media data is in this same file.
    begin_full(28, 0, 0);
    own.u32(1);
    own.u32(12);
    own.tag("url ");
    own.u32(1);
    finish();
}

void atom_stsd::write()
{
    begin_full(16, 0, 0);
    // The count is fixed at 1, so exactly one sample entry may be added as a child.
    own.u32(1);
    finish();
    for (auto &c : children)
        c->write();
}

void atom_stsd::read(uint32_t payload, atom_trak *t)
{
    if (!t)
        return;
    // Cleared before the payload is checked, so a short box leaves zeros and not values from an
    // earlier one.
    t->read_width = t->read_height = t->bit_rate = t->read_channels = t->read_sample_bits = 0;
    t->aac_profile = t->sampling_index = t->sample_rate = t->channel_config = 0;
    auto p = read_payload(payload);
    if (p.size() < 8)
        return;
    const uint32_t count = bvrec::rd32be(&p[4]);
    size_t at = 8;
    for (uint32_t i = 0; i < count && at + 8 <= p.size(); ++i) {
        const uint32_t esize = bvrec::rd32be(&p[at]);
        // Besides keeping the entry inside the payload, the minimum of 8 makes the walk move
        // forward each time.
        if (esize < 8 || esize > p.size() - at)
            break;
        char ty[4];
        for (int k = 0; k < 4; ++k)
            ty[k] = char(std::tolower(p[at + 4 + k]));
        const uint8_t *e = &p[at];
        if (std::memcmp(ty, "avc1", 4) == 0 || std::memcmp(ty, "hev1", 4) == 0 || std::memcmp(ty, "hevc", 4) == 0 ||
            std::memcmp(ty, "hvc1", 4) == 0 || std::memcmp(ty, "mp4v", 4) == 0) {
            // Gives 0 for avc1, 2 for mp4v and 1 for the HEVC types, told apart by their first two
            // letters.
            t->read_format = ty[0] == 'a' ? 0 : (ty[1] == 'p' ? 2 : 1);
            const size_t field = esize >= 16 ? 16 : 8;
            if (field + 20 <= esize) {
                t->read_width = bvrec::rd16be(e + field + 16);
                t->read_height = bvrec::rd16be(e + field + 18);
            }
            // Parameter sets of the configuration box, for files that do not repeat them in band.
            for (uint32_t c = 86; c + 8 <= esize;) {
                const uint32_t cs = bvrec::rd32be(e + c);
                if (cs < 8 || cs > esize - c)
                    break;
                if (std::memcmp(e + c + 4, "avcC", 4) == 0 || std::memcmp(e + c + 4, "hvcC", 4) == 0) {
                    t->config_prefix = bv_param_sets_from_config(e + c + 8, cs - 8, e[c + 4] == 'h');
                    break;
                }
                c += cs;
            }
        } else if (std::memcmp(ty, "mp4a", 4) == 0 && esize >= 36) {
            t->read_channels = bvrec::rd16be(e + 24);
            t->read_sample_bits = bvrec::rd16be(e + 26);
            t->sample_rate = bvrec::rd16be(e + 32);
            if (esize > 36 + 8) {
                const uint32_t csize = bvrec::rd32be(e + 36);
                char cty[4];
                for (int k = 0; k < 4; ++k)
                    cty[k] = char(std::tolower(e[40 + k]));
                // The child must fit in what is left behind the 36 fixed bytes; its payload then
                // starts at 36 + 8 = 44.
                if (std::memcmp(cty, "esds", 4) == 0 && csize >= 8 && csize <= esize - 36) {
                    auto *esds = add<atom_esds>(file, t);
                    esds->read_bytes(e + 44, csize - 8, t);
                }
            }
        }
        at += esize;
    }
}

void atom_video::write()
{
    begin(86);
    own.zeros(6);
    own.u16(1);
    own.zeros(16);
    own.u16(uint32_t(trak->width));
    own.u16(uint32_t(trak->height));
    own.u32(0x00480000);
    own.u32(0x00480000);
    own.u32(0);
    own.u16(1);
    own.zeros(32);
    own.u16(0x0018);
    own.u16(0xFFFF);
    finish();
    for (auto &c : children)
        c->write();
}

atom_audio::atom_audio(mp4file &f, atom_trak *t) : atom_basic(f, nullptr), trak(t)
{
    // Two of the types contain zero bytes, so they are copied as four raw bytes, not as strings.
    // An unlisted codec gets a type of four zeros.
    static const uint8_t ms01[4] = {'m', 's', 0, 1}, ms61[4] = {'m', 's', 0, 0x61};
    switch (t->codec) {
    case 0: std::memcpy(type, ms01, 4); break;
    case 1: std::memcpy(type, "alaw", 4); break;
    case 2: std::memcpy(type, "ulaw", 4); break;
    case 3: std::memcpy(type, ms61, 4); break;
    case 10: std::memcpy(type, "mp4a", 4); break;
    default: std::memset(type, 0, 4); break;
    }
}

void atom_audio::write()
{
    own.clear();
    own.reserve(36);
    own.u32(0);
    own.put(type, 4);
    own.zeros(6);
    own.u16(1);
    own.u16(trak->codec == 3 ? 1 : 0);
    own.u16(0);
    own.u32(0);
    own.u16(uint32_t(trak->channels));
    own.u16(uint32_t(trak->sample_bits));
    own.u16(0);
    own.u16(0);
    // The rate is 16.16 fixed point, so 44100 fits but 96000 does not and is written as 0.
    own.u32(trak->timescale < 65536 ? trak->timescale << 16 : 0);
    finish();
    for (auto &c : children)
        c->write();
}

void atom_free::read(uint32_t payload, atom_trak *)
{
    // Shorter payloads are taken as plain padding and give no entries.
    if (payload < 80)
        return;
    auto p = read_payload(payload, 0xFFFFFFFFu);
    if (p.size() < 8)
        return;
    const uint32_t count = bvrec::rd32be(&p[0]);
    size_t at = 8;
    for (uint32_t i = 0; i < count; ++i) {
        // Each entry is a 24-byte head, with the id at 0 and the data length at 8, followed by its
        // data. As at never passes the end, the subtraction cannot wrap. An entry at 8 with 10
        // data bytes puts the next at 42.
        if (p.size() - at < 24)
            break;
        const uint32_t id = bvrec::rd32be(&p[at]);
        const uint32_t len = bvrec::rd32be(&p[at + 8]);
        at += 24;
        if (len > p.size() - at)
            break;  // claims more than the box holds: keep what was whole
        entries.push_back({id, std::vector<uint8_t>(p.begin() + long(at), p.begin() + long(at + len))});
        at += len;
    }
}

void atom_trex::read(uint32_t payload, atom_trak *)
{
    auto p = read_payload(std::min<uint32_t>(payload, 24));
    if (p.size() < 24)
        return;
    track_id = bvrec::rd32be(&p[4]);
    description_index = bvrec::rd32be(&p[8]);
    duration = bvrec::rd32be(&p[12]);
    sample_size = bvrec::rd32be(&p[16]);
    flags = bvrec::rd32be(&p[20]);
    // Set last, so a payload too short for the five fields never reaches it.
    valid = true;
}
