/*
 * Finds the first sequence parameter set in a buffer of units parted by start codes and works out
 * the picture size from it. ParseStreamInfo() runs the steps in order: searchSps() bounds the
 * unit, toRbsp() copies it without the escape bytes, and readH264() or readH265() walks the fields
 * with Bits. Many fields vary in length and carry no marker, so those before the size must be
 * consumed in exact order even where the value is dropped. The caller's width and height are
 * written only after every step has succeeded.
 */
#include "SpsParse.h"

#include <vector>

namespace bvonvif {

namespace {

constexpr size_t kMaxSps = 4096;

// Bits read most significant first; a read past the end yields 0.
class Bits
{
public:
    // Keeps only the pointer, so the buffer must outlive the reader.
    Bits(const uint8_t* d, size_t n) : m_d(d), m_n(n) {}
    uint32_t u(int count)
    {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i)
            v = (v << 1) | bit();
        return v;
    }
    uint32_t bit()
    {
        if (m_pos >= m_n * 8) {
            m_over = true;
            return 0;
        }
        // Position 10 is byte 1, bit 5 counted from the low end.
        const uint32_t b = (m_d[m_pos >> 3] >> (7 - (m_pos & 7))) & 1;
        ++m_pos;
        return b;
    }
    void skip(size_t count)
    {
        // The position is held at the end of the data, so later reads yield 0 as well.
        m_pos += count;
        if (m_pos > m_n * 8) {
            m_pos = m_n * 8;
            m_over = true;
        }
    }
    // Exp-Golomb code: count the zeros before the first 1, then read as many bits after it. 00101
    // has two zeros and the rest 01, which gives 3 + 1 = 4.
    uint32_t ue()
    {
        int zeros = 0;
        while (bit() == 0) {
            // Past the end bit() returns 0 for good, so without the m_over test the loop would run
            // on to the limit of zeros.
            if (m_over || ++zeros > 31)
                return 0;
        }
        if (zeros == 0)
            return 0;
        const uint64_t v = (uint64_t(1) << zeros) - 1 + u(zeros);
        return v > 0xFFFFFFFFu ? 0 : uint32_t(v);
    }
    // Maps the codes 1, 2, 3, 4 to 1, -1, 2, -2.
    int32_t se()
    {
        const uint32_t k = ue();
        return (k & 1) ? int32_t((k + 1) / 2) : -int32_t(k / 2);
    }

private:
    const uint8_t* m_d;
    // Counted in bytes, while m_pos counts bits.
    size_t m_n;
    size_t m_pos = 0;
    bool m_over = false;
};

// The SPS unit (from its header byte) up to the next start code; false when none.
bool searchSps(const uint8_t* d, size_t n, int codec, size_t& start, size_t& len)
{
    // Leaves room for the start code and the header byte. Adding to `i` instead of subtracting
    // from `n` keeps a buffer under three bytes from wrapping around.
    for (size_t i = 0; i + 3 < n; ++i) {
        if (d[i] != 0 || d[i + 1] != 0 || d[i + 2] != 1)
            continue;
        const uint8_t h = d[i + 3];
        // H.264 has the type in the low five bits (0x67 gives 7); H.265 has it one bit up, so type
        // 33 shows as 0x42.
        const bool sps = codec == SpsCodecH264 ? (h & 0x1F) == 7 : (h & 0x7E) == 0x42;
        if (!sps)
            continue;
        start = i + 3;
        for (size_t k = start; k + 2 < n; ++k) {
            if (d[k] == 0 && d[k + 1] == 0 && d[k + 2] == 1) {
                size_t end = k;
                if (end > start && d[end - 1] == 0)
                    --end;  // 00 00 00 01
                len = end - start;
                return len > 0 && len <= kMaxSps;
            }
        }
        // Without a following start code the end of the unit is unknown, so it is not used.
        return false;
    }
    return false;
}

// The unit without its emulation-prevention bytes and trailing bits; false when invalid.
bool toRbsp(const uint8_t* unit, size_t len, std::vector<uint8_t>& out)
{
    out.clear();
    out.reserve(len);
    out.push_back(unit[0]);
    int zeros = 0;
    for (size_t i = 1; i < len; ++i) {
        const uint8_t b = unit[i];
        // Encoders put a 03 after two zero bytes so that no start code appears inside a unit: 00
        // 00 03 01 stands for 00 00 01. Only 00 to 03 may follow it.
        if (zeros >= 2 && b == 3) {
            if (i + 1 < len && unit[i + 1] > 3)
                return false;
            zeros = 0;
            continue;
        }
        out.push_back(b);
        zeros = b == 0 ? zeros + 1 : 0;
    }
    // Drop the stop bit and the zero bits after it.
    while (!out.empty() && out.back() == 0)
        out.pop_back();
    // readH264() steps over the header byte without a check of its own, so a byte must remain
    // behind it.
    if (out.size() <= 1)
        return false;
    return true;
}

// A scale delta lies in -128..127; one outside it makes the SPS invalid, and would overflow the
// sum below.
bool scalingList(Bits& b, int size)
{
    int last = 8, next = 8;
    for (int j = 0; j < size; ++j) {
        if (next != 0) {
            const int delta = b.se();
            if (delta < -128 || delta > 127)
                return false;
            // Adding 256 keeps the dividend from going negative: 8 with a delta of -10 gives 254.
            // A result of 0 ends the deltas, and the remaining entries take no bits.
            next = (last + delta + 256) % 256;
        }
        last = next == 0 ? last : next;
    }
    return true;
}

// For streams without a usable cropping window: 1080 and 600 are not multiples of 16 and are coded
// as 1088 and 608.
int fixHeight(int h) { return h == 1088 ? 1080 : h == 608 ? 600 : h; }

bool readH264(const std::vector<uint8_t>& rbsp, int& width, int& height)
{
    Bits b(rbsp.data() + 1, rbsp.size() - 1);
    const uint32_t profile = b.u(8);
    b.u(8);  // constraint flags, reserved bits
    b.u(8);  // level
    b.ue();  // seq_parameter_set_id
    // 4:2:0 holds for profiles that do not carry the field.
    uint32_t chroma = 1;
    bool separatePlanes = false;
    if (profile == 100 || profile == 110 || profile == 122 || profile == 144) {
        chroma = b.ue();
        if (chroma == 3)
            separatePlanes = b.bit() != 0;
        b.ue();
        b.ue();
        b.bit();
        if (b.bit()) {
            for (int i = 0; i < 8; ++i)
                if (b.bit() && !scalingList(b, i < 6 ? 16 : 64))
                    return false;
        }
    }
    b.ue();  // log2_max_frame_num_minus4
    const uint32_t pocType = b.ue();
    if (pocType == 0) {
        b.ue();
    } else if (pocType == 1) {
        b.bit();
        b.se();
        b.se();
        const uint32_t cycle = b.ue();
        // The cap bounds the loop when a damaged SPS gives a huge count.
        for (uint32_t i = 0; i < cycle && i < 255; ++i)
            b.se();
    }
    b.ue();   // num_ref_frames
    b.bit();  // gaps_in_frame_num_value_allowed_flag
    const uint32_t wMbs = b.ue();
    const uint32_t hMaps = b.ue();
    // Keeps the sizes below small: at most 1024 * 16 = 16384, doubled in height for field coding.
    if (wMbs > 1023 || hMaps > 1023)
        return false;
    const uint32_t frameMbsOnly = b.bit();
    if (!frameMbsOnly)
        b.bit();  // mb_adaptive_frame_field_flag
    b.bit();      // direct_8x8_inference_flag
    uint32_t crop[4] = {0, 0, 0, 0};
    const bool cropping = b.bit() != 0;
    if (cropping)
        for (uint32_t& v : crop)
            v = b.ue();
    // Field-coded pictures count map units of two macroblock rows, and the cropping window
    // takes off what the encoder padded (1088 coded rows of a 1080 picture).
    const int codedW = int(wMbs + 1) * 16;
    const int codedH = int(hMaps + 1) * 16 * (frameMbsOnly ? 1 : 2);
    const int arrayType = separatePlanes ? 0 : int(chroma);
    const int unitX = arrayType == 0 ? 1 : (arrayType == 3 ? 1 : 2);
    // With 4:2:0 frames one step is two rows, so a bottom crop of 4 takes 8 rows off: 1088 becomes
    // 1080.
    const int unitY = (arrayType == 0 ? 1 : (arrayType == 1 ? 2 : 1)) * (frameMbsOnly ? 1 : 2);
    const int64_t cropW = int64_t(unitX) * (int64_t(crop[0]) + crop[1]);
    const int64_t cropH = int64_t(unitY) * (int64_t(crop[2]) + crop[3]);
    // A window that would leave no picture is ignored, and the coded size is used.
    if (cropping && cropW < codedW && cropH < codedH) {
        width = int(codedW - cropW);
        height = int(codedH - cropH);
    } else {
        width = codedW;
        height = fixHeight(codedH);
    }
    return true;
}

bool readH265(const std::vector<uint8_t>& rbsp, int& width, int& height)
{
    // The unit header has two bytes here, and one byte of payload must follow.
    if (rbsp.size() < 3)
        return false;
    Bits b(rbsp.data() + 2, rbsp.size() - 2);
    b.u(4);
    const uint32_t maxSub = b.u(3);
    b.bit();
    if (maxSub > 6) {
        width = height = 0;
        return true;
    }
    // The general profile part, 88 bits in all; each sub-layer below repeats it at the same
    // length.
    b.skip(2 + 1 + 5 + 32 + 4 + 44);
    b.u(8);  // general_level_idc
    bool profilePresent[8] = {}, levelPresent[8] = {};
    if (maxSub > 0) {
        for (uint32_t i = 0; i < maxSub; ++i) {
            profilePresent[i] = b.bit() != 0;
            levelPresent[i] = b.bit() != 0;
        }
        // The flag pairs are padded to eight whenever there is a sub-layer: with maxSub 2, six
        // pairs are skipped.
        for (uint32_t i = maxSub; i < 8; ++i)
            b.u(2);
    }
    for (uint32_t i = 0; i < maxSub; ++i) {
        if (profilePresent[i])
            b.skip(88);
        if (levelPresent[i])
            b.skip(8);
    }
    b.ue();  // sps_seq_parameter_set_id
    const uint32_t chroma = b.ue();
    bool separatePlanes = false;
    if (chroma == 3)
        separatePlanes = b.bit() != 0;
    const uint32_t w = b.ue();
    const uint32_t h = b.ue();
    if (w > 16384 || h > 16384)
        return false;
    // As in H.264: the conformance window takes off what the encoder padded (a 1080-line
    // picture coded as 1088), in units of the chroma sampling.
    uint32_t win[4] = {0, 0, 0, 0};
    const bool window = b.bit() != 0;
    if (window)
        for (uint32_t& v : win)
            v = b.ue();
    const int arrayType = separatePlanes ? 0 : int(chroma);
    // 4:2:2 halves only the width, so its vertical step stays 1.
    const int64_t unitX = (arrayType == 1 || arrayType == 2) ? 2 : 1;
    const int64_t unitY = arrayType == 1 ? 2 : 1;
    const int64_t cutW = unitX * (int64_t(win[0]) + win[1]);
    const int64_t cutH = unitY * (int64_t(win[2]) + win[3]);
    if (window && cutW < int64_t(w) && cutH < int64_t(h)) {
        width = int(w - cutW);
        height = int(h - cutH);
    } else {
        width = int(w);
        height = fixHeight(int(h));
    }
    return true;
}

}  // namespace

int ParseStreamInfo(const uint8_t* data, size_t length, int* width, int* height, int codec)
{
    // Tested before the pointers, so another codec answers 0 even with null arguments.
    if (codec != SpsCodecH264 && codec != SpsCodecH265)
        return 0;
    if (!data || !width || !height)
        return -1;
    size_t start = 0, len = 0;
    if (!searchSps(data, length, codec, start, len))
        return codec == SpsCodecH265 && *width != 0 ? 0 : -1;
    std::vector<uint8_t> rbsp;
    if (!toRbsp(data + start, len, rbsp))
        return -1;
    int w = 0, h = 0;
    const bool ok = codec == SpsCodecH264 ? readH264(rbsp, w, h) : readH265(rbsp, w, h);
    if (!ok)
        return -1;
    *width = w;
    *height = h;
    return 0;
}

}  // namespace bvonvif
