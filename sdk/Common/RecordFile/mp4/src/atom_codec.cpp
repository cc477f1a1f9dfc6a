/*
 * Converts H.264 and H.265 frames between start codes and the 4-byte big-endian lengths used in
 * MP4 samples, and builds and parses the decoder configuration stored beside them. On writing, a
 * frame is split into units that go out behind their lengths, while the configuration boxes are
 * derived from the track's config_prefix. On reading, lengths are overwritten with start codes in
 * place, which works because both take four bytes. Parsing an esds box fills the audio fields of
 * the track, and parameter sets can be recovered from a stored record.
 */
#include "Common/RecordFile/mp4/src/atom_codec.h"
#include "Common/BvFrame.h"

#include <sys/uio.h>

#include <algorithm>
#include <cstring>

namespace {

using NalUnit = Mp4NalUnit;

// NAL units of an Annex B buffer behind 4-byte start codes only (what the record-file layer
// hands over): bytes before the first 4-byte start code are not part of any unit.
std::vector<NalUnit> splitAnnexB(const uint8_t *buf, size_t len)
{
    std::vector<NalUnit> out;
    const uint8_t *end = buf + len;
    const uint8_t *p = bv_find_start_code3(buf, end);
    // Only the first start code must have the extra leading zero. Later ones end a unit in their
    // 3-byte form too.
    while (p < end && !(p > buf && p[-1] == 0))
        p = bv_find_start_code3(p + 3, end);
    while (p < end) {
        const uint8_t *nal = p + 3;
        const uint8_t *next = bv_find_start_code3(nal, end);
        const uint8_t *nalEnd = next;
        // For 65 88 00 00 00 01 the search stops at the second zero, so the first one is cut off
        // and the unit is 65 88. Further zeros before a start code would stay in the unit.
        if (next < end && next > nal && next[-1] == 0)
            --nalEnd;  // the zero of the next 4-byte start code
        if (nalEnd > nal)
            out.push_back({nal, size_t(nalEnd - nal)});
        p = next;
    }
    return out;
}

// Reads bits from the most significant end. Reading past the end yields zeros and sets a flag that
// is never cleared, so a parser can run through a whole structure and check over() once.
class BitReader
{
public:
    BitReader(const uint8_t *p, size_t n) : m_p(p), m_n(n * 8) {}
    uint32_t bits(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            v <<= 1;
            if (m_pos < m_n)
                v |= (m_p[m_pos >> 3] >> (7 - (m_pos & 7))) & 1;
            else
                m_over = true;
            ++m_pos;
        }
        return v;
    }
    void skip(size_t n) { m_pos += n; if (m_pos > m_n) m_over = true; }
    // Exp-Golomb code: count the zeros before the first 1, then read that many more bits. For
    // 00101 there are two zeros and the rest is 01, giving 3 + 1 = 4. The limit of 32 keeps the
    // shift below within range.
    uint32_t ue()
    {
        int zeros = 0;
        while (bits(1) == 0 && !m_over && zeros < 32)
            ++zeros;
        if (zeros >= 32) {
            m_over = true;
            return 0;
        }
        return (1u << zeros) - 1 + bits(zeros);
    }
    bool over() const { return m_over; }
    size_t left() const { return m_pos < m_n ? m_n - m_pos : 0; }

private:
    const uint8_t *m_p;
    size_t m_n;
    size_t m_pos = 0;
    bool m_over = false;
};

// Drops the 03 that an encoder inserts after two zero bytes, so 00 00 03 01 becomes 00 00 01.
// Without this the bit positions in a parameter set would shift after the first such byte.
std::vector<uint8_t> unescape(const uint8_t *p, size_t n)
{
    std::vector<uint8_t> o;
    o.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 < n && p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 3) {
            o.push_back(0);
            o.push_back(0);
            i += 2;
            continue;
        }
        o.push_back(p[i]);
    }
    return o;
}

// Starting values suit the way mergePtl() combines them: masks that are ANDed start with all bits
// set, values that take the maximum start low.
struct HevcConfig
{
    uint8_t profileSpace = 0, tier = 0, profileIdc = 0;
    uint32_t compat = 0xFFFFFFFF;
    uint64_t constraint = 0xFFFFFFFFFFFFull;
    uint8_t level = 0;
    uint8_t chroma = 1, depthLuma = 0, depthChroma = 0;
    uint8_t temporalLayers = 1, temporalIdNested = 0;
};

// Folds one profile/tier/level structure into the record, so that the result covers the VPS and
// SPS units seen: the highest profile and tier, but only the compatibility and constraint bits
// they share.
void mergePtl(BitReader &br, int maxSubLayersMinus1, HevcConfig &c)
{
    const uint8_t space = uint8_t(br.bits(2));
    const uint8_t tier = uint8_t(br.bits(1));
    const uint8_t idc = uint8_t(br.bits(5));
    const uint32_t compat = br.bits(32);
    const uint64_t constraint = (uint64_t(br.bits(16)) << 32) | br.bits(32);
    const uint8_t level = uint8_t(br.bits(8));
    c.profileSpace = space;
    // Levels compare only within one tier, so a higher tier brings its own level along. This must
    // come before c.tier is updated, or the rise would go unnoticed.
    if (tier > c.tier)
        c.level = level;
    else
        c.level = std::max(c.level, level);
    c.tier = std::max(c.tier, tier);
    c.profileIdc = std::max(c.profileIdc, idc);
    c.compat &= compat;
    c.constraint &= constraint;
    bool prof[8] = {}, lev[8] = {};
    for (int i = 0; i < maxSubLayersMinus1; ++i) {
        prof[i] = br.bits(1);
        lev[i] = br.bits(1);
    }
    // The flag pairs are padded to eight slots once there is a sub-layer. With two sub-layers, two
    // pairs are read and six are skipped, 12 bits.
    if (maxSubLayersMinus1 > 0)
        for (int i = maxSubLayersMinus1; i < 8; ++i)
            br.skip(2);
    for (int i = 0; i < maxSubLayersMinus1; ++i) {
        // A sub-layer's profile part has the 88 bits read above for the general one (2 + 1 + 5 +
        // 32 + 48), and its level has 8.
        if (prof[i])
            br.skip(88);
        if (lev[i])
            br.skip(8);
    }
}

}  // namespace

// Returns the sample size in MP4 form, which can differ from length: bytes ahead of the first
// accepted start code are dropped, and a 3-byte start code grows to a 4-byte length.
int64_t ff_avc_parse_nal_units(const uint8_t *bytes, int64_t length, mp4file &file, bool direct)
{
    const std::vector<NalUnit> units = splitAnnexB(bytes, size_t(length));
    return mp4_write_nal_units(units.data(), units.size(), file, direct);
}

int64_t mp4_write_nal_units(const Mp4NalUnit *units, size_t count, mp4file &file, bool direct)
{
    int64_t written = 0;
    // Empty units are skipped below, so they must not count against the 64 that the fixed arrays
    // can hold.
    size_t filled = 0;
    for (size_t i = 0; i < count; ++i)
        filled += units[i].size > 0 ? 1 : 0;
    if (direct && filled > 0 && filled <= 64) {
        // Each unit's length and the unit itself, handed to the system in one call from where
        // they lie: no copy of the frame through the write buffer.
        uint8_t lens[64][4];
        iovec iov[128];
        int n = 0;
        for (size_t i = 0; i < count; ++i) {
            const NalUnit &u = units[i];
            if (u.size == 0)
                continue;
            const uint32_t s = uint32_t(u.size);
            // n grows by two per unit, so n / 2 is this unit's own slot: the fourth unit has n = 6
            // and uses lens[3]. The slots must stay distinct because the iovec entries point at
            // them until the write.
            uint8_t *len = lens[n / 2];
            len[0] = uint8_t(s >> 24);
            len[1] = uint8_t(s >> 16);
            len[2] = uint8_t(s >> 8);
            len[3] = uint8_t(s);
            iov[n++] = {len, 4};
            iov[n++] = {const_cast<uint8_t *>(u.data), u.size};
            written += 4 + int64_t(u.size);
        }
        file.write_gathered(iov, n);
        return written;
    }
    for (size_t i = 0; i < count; ++i) {
        const NalUnit &u = units[i];
        if (u.size == 0)
            continue;
        const uint32_t s = uint32_t(u.size);
        const uint8_t len[4] = {uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)};
        file.write(len, 4);
        file.write_borrowed(u.data, u.size);
        written += 4 + int64_t(u.size);
    }
    return written;
}

// Strict conversion: the lengths must cover the buffer exactly. On false, units before the bad
// length have already been rewritten, so the buffer is then a mix of both forms. An empty buffer
// succeeds.
bool bv_write_mp4_to_annexb(uint8_t *p, uint32_t size)
{
    uint32_t at = 0;
    while (at < size) {
        if (size - at < 4)
            return false;
        const uint32_t n = (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) | p[at + 3];
        // Comparing with what remains, instead of adding n to at, keeps a huge length from
        // wrapping around 32 bits.
        if (n > size - at - 4)
            return false;
        p[at] = 0; p[at + 1] = 0; p[at + 2] = 0; p[at + 3] = 1;
        at += 4 + n;
    }
    return true;
}

// Tolerant counterpart of bv_write_mp4_to_annexb(): stops at the first length that does not fit
// and returns how many leading bytes are valid Annex B. The bytes behind that point are left
// untouched.
uint32_t bv_unparse_nal_units_in_place(uint8_t *p, uint32_t size)
{
    uint32_t at = 0;
    while (size - at >= 4) {
        const uint32_t n = (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) | p[at + 3];
        if (n > size - at - 4)
            break;
        p[at] = 0; p[at + 1] = 0; p[at + 2] = 0; p[at + 3] = 1;
        at += 4 + n;
    }
    return at;
}

// The units of a configuration prefix. A prefix of the full 1024 bytes was cut from a longer
// frame, so its last unit is incomplete and is left out.
static std::vector<NalUnit> prefixUnits(const uint8_t *prefix, size_t length)
{
    std::vector<NalUnit> units = splitAnnexB(prefix, length);
    if (length >= 1024 && !units.empty())
        units.pop_back();
    return units;
}

std::vector<uint8_t> bv_extra_data_h264(const uint8_t *prefix, size_t length)
{
    NalUnit sps{nullptr, 0}, pps{nullptr, 0};
    // If a type occurs more than once, the last unit of that type wins.
    for (const NalUnit &n : prefixUnits(prefix, length)) {
        const int t = n.data[0] & 0x1F;
        if (t == 7)
            sps = n;
        else if (t == 8)
            pps = n;
    }
    std::vector<uint8_t> r;
    // Four bytes of SPS are needed because bytes 1 to 3 are copied into the record. Both sizes are
    // stored in 16 bits, and 11 is the number of bytes around the two units: eight before the SPS
    // and three before the PPS.
    if (!sps.data || !pps.data || sps.size < 4 || sps.size > 0xFFFF || pps.size > 0xFFFF || 11 + sps.size + pps.size > 1024)
        return r;
    // 0xFF holds six reserved ones and the value 3, meaning 4-byte unit lengths, which must match
    // what mp4_write_nal_units() writes. 0xE1 holds three reserved ones and a count of one SPS.
    r = {1, sps.data[1], sps.data[2], sps.data[3], 0xFF, 0xE1, uint8_t(sps.size >> 8), uint8_t(sps.size)};
    r.insert(r.end(), sps.data, sps.data + sps.size);
    r.push_back(1);
    r.push_back(uint8_t(pps.size >> 8));
    r.push_back(uint8_t(pps.size));
    r.insert(r.end(), pps.data, pps.data + pps.size);
    return r;
}

// Groups the prefix's parameter sets and SEI units by type, merges what their headers declare and
// lays out an hvcC record. An empty result means that no usable record could be made.
std::vector<uint8_t> bv_extra_data_h265(const uint8_t *prefix, size_t length)
{
    struct Array
    {
        uint8_t type;
        std::vector<NalUnit> units;
    };
    std::vector<Array> arrays;
    HevcConfig c;
    int vps = 0, sps = 0, pps = 0;
    for (const NalUnit &n : prefixUnits(prefix, length)) {
        if (n.size < 2)
            continue;
        // The type lies in bits 1 to 6 of the first header byte: 0x40 gives 32 (VPS), 0x42 gives
        // 33 (SPS) and 0x44 gives 34 (PPS). Types 39 and 40 are SEI.
        const uint8_t t = (n.data[0] >> 1) & 0x3F;
        if (t < 32 || (t > 34 && t != 39 && t != 40))
            continue;
        auto it = std::find_if(arrays.begin(), arrays.end(), [t](const Array &a) { return a.type == t; });
        if (it == arrays.end()) {
            arrays.push_back({t, {}});
            it = arrays.end() - 1;
        }
        it->units.push_back(n);
        if (t > 34)
            continue;
        // The two bytes left out are the unit header. Fields are parsed from the unescaped copy,
        // while the record stores the unit as it came.
        const std::vector<uint8_t> rbsp = unescape(n.data + 2, n.size - 2);
        BitReader br(rbsp.data(), rbsp.size());
        if (t == 32) {
            ++vps;
            // These 12 bits are the VPS id, two base-layer flags and the layer count. The 17 after
            // the sub-layer count are the nesting flag and 16 reserved bits.
            br.skip(12);
            const int maxSub = int(br.bits(3));
            br.skip(17);
            mergePtl(br, maxSub, c);
            c.temporalLayers = uint8_t(std::max<int>(c.temporalLayers, maxSub + 1));
        } else if (t == 33) {
            ++sps;
            br.skip(4);
            const int maxSub = int(br.bits(3));
            c.temporalIdNested = uint8_t(br.bits(1));
            mergePtl(br, maxSub, c);
            c.temporalLayers = uint8_t(std::max<int>(c.temporalLayers, maxSub + 1));
            // The discarded values still have to be read, since their length varies: here the SPS
            // id, further down the width, the height and the four cropping offsets that are
            // present only if their flag is set.
            br.ue();
            c.chroma = uint8_t(br.ue());
            if (c.chroma == 3)
                br.skip(1);
            br.ue();
            br.ue();
            if (br.bits(1)) {
                br.ue(); br.ue(); br.ue(); br.ue();
            }
            c.depthLuma = uint8_t(br.ue());
            c.depthChroma = uint8_t(br.ue());
        } else {
            ++pps;
        }
        if (br.over())
            return {};  // an invalid parameter set: no record
    }
    if (vps < 1 || vps > 16 || sps < 1 || sps > 32 || pps < 1 || pps > 256)
        return {};
    // SEI units are kept only while the record stays within its 1024 bytes (an encoder's
    // informational SEI can be large; decoding does not need it).
    auto recordSize = [&arrays]() {
        // 23 fixed bytes, 3 per array and 2 per unit. One VPS of 24 bytes, one SPS of 40 and one
        // PPS of 7 give 23 + 9 + 6 + 71 = 109.
        size_t n = 23;
        for (const Array &a : arrays) {
            n += 3;
            for (const NalUnit &u : a.units)
                n += 2 + u.size;
        }
        return n;
    };
    if (recordSize() > 1024)
        arrays.erase(std::remove_if(arrays.begin(), arrays.end(), [](const Array &a) { return a.type > 34; }), arrays.end());
    std::vector<uint8_t> r;
    r.push_back(1);
    r.push_back(uint8_t((c.profileSpace << 6) | (c.tier << 5) | c.profileIdc));
    for (int i = 3; i >= 0; --i)
        r.push_back(uint8_t(c.compat >> (8 * i)));
    for (int i = 5; i >= 0; --i)
        r.push_back(uint8_t(c.constraint >> (8 * i)));
    r.push_back(c.level);
    // Minimum spatial segmentation is left unspecified (0), so the parallelism type is 0 too.
    r.push_back(0xF0);
    r.push_back(0x00);
    r.push_back(0xFC);
    // The unused high bits of these three bytes are reserved and set to one, so chroma format 1 is
    // stored as 0xFD.
    r.push_back(uint8_t(0xFC | (c.chroma & 3)));
    r.push_back(uint8_t(0xF8 | (c.depthLuma & 7)));
    r.push_back(uint8_t(0xF8 | (c.depthChroma & 7)));
    r.push_back(0);
    r.push_back(0);
    // The low two bits again announce 4-byte unit lengths. One temporal layer with nesting gives 8
    // + 4 + 3 = 0x0F.
    r.push_back(uint8_t(((c.temporalLayers & 7) << 3) | ((c.temporalIdNested & 1) << 2) | 3));
    r.push_back(uint8_t(arrays.size()));
    for (const Array &a : arrays) {
        // The top bit marks a parameter-set array as complete, so type 32 becomes 0xA0. SEI arrays
        // go without it.
        r.push_back(uint8_t(((a.type <= 34) ? 0x80 : 0) | a.type));
        r.push_back(uint8_t(a.units.size() >> 8));
        r.push_back(uint8_t(a.units.size()));
        for (const NalUnit &n : a.units) {
            r.push_back(uint8_t(n.size >> 8));
            r.push_back(uint8_t(n.size));
            r.insert(r.end(), n.data, n.data + n.size);
        }
    }
    // Dropping the SEI units may not have been enough if the parameter sets alone are too large.
    if (r.size() > 1024)
        return {};
    return r;
}

void atom_config_record::write()
{
    // Clearing first means that neither early return can leave bytes from a previous write()
    // behind for update_size() and write_to_file().
    own.clear();
    has_own = false;
    own_len = 0;  // without a record the box drops itself
    if (!trak->has_config_prefix)
        return;
    const auto rec = make(trak->config_prefix.data(), trak->config_prefix.size());
    if (rec.empty())
        return;
    begin(8 + rec.size());
    own.put(rec.data(), rec.size());
    finish();
}

namespace {
// The length is spread over four 7-bit groups, with the top bit set on the first three to say that
// more follow. A length of 34 becomes 80 80 80 22. The fixed form makes a descriptor header 5
// bytes whatever the length, which the sums in atom_esds::write() rely on.
void descr(byte_buffer &b, uint8_t tag, uint32_t len)
{
    b.u8(tag);
    b.u8(0x80 | ((len >> 21) & 0x7F));
    b.u8(0x80 | ((len >> 14) & 0x7F));
    b.u8(0x80 | ((len >> 7) & 0x7F));
    b.u8(len & 0x7F);
}
}  // namespace

void atom_esds::write()
{
    const auto &p = trak->config_prefix;
    // The prefix has to start with a plausible ADTS header: sync bits, a sampling index below 13
    // and a 13-bit frame length of at least the 7 header bytes. Otherwise the box is written
    // without a decoder configuration.
    const bool valid = trak->has_config_prefix && p.size() >= 7 && p[0] == 0xFF && (p[1] & 0xF0) == 0xF0 &&
                       ((p[2] >> 2) & 0x0F) < 13 &&
                       (((uint32_t(p[3]) & 3) << 11) | (uint32_t(p[4]) << 3) | (p[5] >> 5)) >= 7;
    const uint32_t a = valid ? 2 : 0;
    // The optional descriptor takes its 2 bytes plus a 5-byte header, and its parents' lengths
    // must include them.
    const uint32_t n = a ? a + 5 : 0;
    begin_full(a ? 51 : 44, 0, 0);
    // 27 is 3 bytes of id and flags, 5 + 13 for the decoder descriptor and 5 + 1 for the closing
    // one.
    descr(own, 3, 27 + n);
    own.u16(trak->track_id);
    own.u8(0);
    descr(own, 4, 13 + n);
    // 0x40 stands for MPEG-4 audio, and 0x15 is the audio stream type 5 shifted left by two with
    // the reserved low bit set.
    own.u8(0x40);
    own.u8(0x15);
    own.u24(0);
    own.u32(0);
    own.u32(0);
    if (a) {
        const uint8_t profile = p[2] >> 6;
        const uint8_t index = (p[2] >> 2) & 0x0F;
        const uint8_t chan = uint8_t(((p[2] & 1) << 2) | (p[3] >> 6));
        descr(own, 5, a);
        // ADTS stores the object type minus one, hence the + 1. Profile 1, sampling index 4 and
        // two channels give 0x12 0x10: the index straddles the two bytes.
        own.u8(uint32_t(((profile + 1) << 3) | (index >> 1)));
        own.u8(uint32_t(((index & 1) << 7) | (chan << 3)));
    }
    descr(own, 6, 1);
    own.u8(2);
    finish();
}

void atom_esds::read(uint32_t payload, atom_trak *t)
{
    auto p = read_payload(payload, 1 << 20);
    if (!p.empty())
        read_bytes(p.data(), uint32_t(p.size()), t);
}

// Walks the nested descriptors down to the audio configuration. It returns as soon as something
// does not fit, and the track then keeps the fields set up to that point.
void atom_esds::read_bytes(const uint8_t *p, uint32_t len, atom_trak *t)
{
    if (!t)
        return;
    // Skips the version and flags of the box.
    uint32_t at = 4;
    auto byte = [&](uint32_t &v) {
        if (at >= len)
            return false;
        v = p[at++];
        return true;
    };
    // Accepts one to four length bytes, so short forms from other writers work as well as the
    // padded form that descr() produces.
    auto descrLen = [&](uint32_t &out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            uint32_t b;
            if (!byte(b))
                return false;
            out = (out << 7) | (b & 0x7F);
            if (!(b & 0x80))
                break;
        }
        return true;
    };
    uint32_t tag, l;
    if (!byte(tag) || !descrLen(l))
        return;
    if (tag == 3) {
        at += 2;
        uint32_t flags;
        if (!byte(flags))
            return;
        // The flags announce optional fields that have to be stepped over to reach the next tag: a
        // 2-byte id, a URL with its own length byte, and another 2-byte id.
        if (flags & 0x80)
            at += 2;
        if (flags & 0x40) {
            uint32_t ul;
            if (!byte(ul))
                return;
            at += ul;
        }
        if (flags & 0x20)
            at += 2;
    } else {
        at += 2;
    }
    if (!byte(tag) || tag != 4 || !descrLen(l))
        return;
    uint32_t oti;
    // Those 12 bytes are the stream type, the buffer size, the maximum bit rate and the average
    // bit rate, so the reads below need no further check.
    if (!byte(oti) || at + 12 > len)
        return;
    at += 1 + 3 + 4;
    t->bit_rate = int((uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) | p[at + 3]);
    at += 4;
    // 0x69 and 0x6B are MPEG audio, where the bit rate is all that is taken from here.
    if (oti == 0x69 || oti == 0x6B || !byte(tag) || tag != 5 || !descrLen(l))
        return;
    // at may have been moved past the end, so it is clamped before the subtraction to keep the
    // unsigned result from wrapping.
    if (l == 0 || l > (1u << 30) || l > len - std::min(at, len))
        return;
    const bool aac = oti == 0x40 || oti == 0x66 || oti == 0x67 || oti == 0x68;
    if (!aac)
        return;
    // Set ahead of the parsing, so a malformed configuration still leaves the format in place
    // while the fields assigned at the end keep their old values.
    t->read_format = 3;
    BitReader br(p + at, l);
    auto objType = [&br]() {
        uint32_t o = br.bits(5);
        // 31 is an escape: 31 followed by the six bits 000100 gives 32 + 4 = 36.
        if (o == 31)
            o = 32 + br.bits(6);
        return o;
    };
    static const int freqs[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
    static const int chans[8] = {0, 1, 2, 3, 4, 5, 6, 8};
    auto freq = [&br](uint32_t &index) {
        index = br.bits(4);
        // Index 15 is followed by the rate itself in 24 bits. The reserved indices 13 and 14 give
        // 0.
        return index == 15 ? int(br.bits(24)) : (index < 13 ? freqs[index] : 0);
    };
    uint32_t ot = objType();
    uint32_t idx = 0;
    int f = freq(idx);
    const uint32_t cc = br.bits(4);
    if (cc >= 8 || br.over())
        return;
    // The next n bits, the position kept.
    auto peek = [&br](int n) {
        BitReader copy = br;
        return copy.bits(n);
    };
    int extFreq = 0;
    int channels = chans[cc];
    // SBR signalled explicitly: by type 5, or by type 29 unless the bits that follow have the
    // form of the older MP3-on-MP4 configuration.
    const bool explicitSbr = ot == 5 || (ot == 29 && !((peek(3) & 0x03) && !(peek(9) & 0x3F)));
    if (explicitSbr) {
        uint32_t extIdx;
        extFreq = freq(extIdx);
        // The core object type follows the extension rate and replaces 5 or 29, so aac_profile
        // describes the core codec.
        ot = objType();
        if (ot == 22)
            br.bits(4);  // the extension channel configuration
    }
    if (ot == 36) {
        // ALS: channel count and frequency from its own header, behind its signature.
        br.bits(5);
        if (peek(24) != 0x414C53)  // "ALS"
            br.bits(24);
        // 112 bits cover the fields read from here: signature, rate and sample count at 32 each,
        // and 16 for the channel count, which is stored minus one.
        if (br.left() < 112 || br.bits(32) != 0x414C5300)
            return;
        const uint32_t alsRate = br.bits(32);
        br.bits(32);  // the number of samples
        if (alsRate == 0 || alsRate > 0x7FFFFFFF)
            return;
        // Cleared so that the rate from the ALS header wins in the choice at the end.
        extFreq = 0;
        f = int(alsRate);
        channels = int(br.bits(16)) + 1;
    }
    if (!explicitSbr) {
        // Backward-compatible signalling: a sync extension behind the configuration.
        while (br.left() >= 16) {
            if (peek(11) == 0x2B7) {
                br.bits(11);
                if (objType() == 5 && br.bits(1) == 1) {
                    uint32_t extIdx;
                    extFreq = freq(extIdx);
                }
                break;
            }
            br.bits(1);
        }
    }
    // One check covers the reads made on br since the previous one, so a truncated configuration
    // assigns none of the fields below.
    if (br.over())
        return;
    t->read_channels = channels;
    static const int mpeg1[3] = {44100, 48000, 32000};
    // An extension rate goes before the core rate: a 22050 Hz core with a 44100 Hz extension
    // reports 44100. Type 29 with an index of 0 to 2 uses the MPEG-1 rates instead.
    t->sample_rate = (ot == 29 && idx < 3) ? mpeg1[idx] : (extFreq ? extFreq : f);
    // Back to the ADTS numbering, the reverse of the + 1 in atom_esds::write(): object type 2
    // becomes profile 1.
    t->aac_profile = int(ot) - 1;
    t->sampling_index = int(idx);
    t->channel_config = int(cc);
}

// The parameter sets of an avcC/hvcC record as Annex B, to put in front of key frames of
// files whose samples do not carry them in band (what other muxers write).
std::vector<uint8_t> bv_param_sets_from_config(const uint8_t *p, size_t n, bool hevc)
{
    std::vector<uint8_t> out;
    auto unit = [&out](const uint8_t *u, size_t len) {
        const uint8_t sc[4] = {0, 0, 0, 1};
        out.insert(out.end(), sc, sc + 4);
        out.insert(out.end(), u, u + len);
    };
    if (!hevc) {
        if (n < 7)
            return {};
        size_t at = 5;
        // The SPS count has only five bits, below three reserved ones. The same variable later
        // takes the PPS count, which fills its whole byte.
        int sps = p[at++] & 0x1F;
        for (int k = 0; k < 2; ++k) {
            for (int i = 0; i < sps; ++i) {
                // A truncated avcC gives nothing at all, whereas the hvcC branch below returns the
                // units that were complete. An avcC that ends right after its SPS units still
                // returns those.
                if (at + 2 > n)
                    return {};
                const size_t l = (size_t(p[at]) << 8) | p[at + 1];
                at += 2;
                if (at + l > n)
                    return {};
                unit(p + at, l);
                at += l;
            }
            if (k == 0) {
                if (at >= n)
                    break;
                sps = p[at++];
            }
        }
        return out;
    }
    if (n < 23)
        return {};
    // 22 fixed bytes precede the array count.
    size_t at = 22;
    const int arrays = p[at++];
    for (int a = 0; a < arrays; ++a) {
        if (at + 3 > n)
            return out;
        // The array's type byte is passed over, so units of whatever type the record holds come
        // out in stored order.
        const int count = (p[at + 1] << 8) | p[at + 2];
        at += 3;
        for (int i = 0; i < count; ++i) {
            if (at + 2 > n)
                return out;
            const size_t l = (size_t(p[at]) << 8) | p[at + 1];
            at += 2;
            if (at + l > n)
                return out;
            unit(p + at, l);
            at += l;
        }
    }
    return out;
}

