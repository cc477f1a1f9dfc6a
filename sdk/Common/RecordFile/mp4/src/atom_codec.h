#pragma once
// Codec configuration boxes ("avcC", "hvcC", "esds") and the change of H.264/H.265 access
// units between start codes (record files) and 4-byte lengths (MP4 samples).
#include "Common/RecordFile/mp4/src/atom_basic.h"
#include "Common/RecordFile/mp4/src/atom_trak.h"

#include <cstdint>
#include <vector>

// Writes an Annex B access unit with 4-byte big-endian length prefixes. Returns the number of
// bytes written (the sample size).
// Writes the Annex B units of bytes as length-prefixed units; direct: in one call straight from
// bytes (a writer that flushes every sample), not through the file's write buffer.
int64_t ff_avc_parse_nal_units(const uint8_t *bytes, int64_t length, mp4file &file, bool direct = false);
// A NAL unit where it lies, without its start code.
struct Mp4NalUnit
{
    const uint8_t *data;
    size_t size;
};
// Writes units found already (the empty ones left out) as ff_avc_parse_nal_units writes its
// own; the bytes written.
int64_t mp4_write_nal_units(const Mp4NalUnit *units, size_t count, mp4file &file, bool direct = false);
// Converts a length-prefixed sample in memory to start codes in place. False when the lengths
// do not cover the sample exactly.
bool bv_write_mp4_to_annexb(uint8_t *sample, uint32_t size);
// As the reader of our own files takes a sample: the units behind 4-byte lengths become units
// behind start codes, in place, up to the first unit whose length runs past the sample, which
// ends the conversion. The bytes of the whole units converted.
uint32_t bv_unparse_nal_units_in_place(uint8_t *sample, uint32_t size);

// Decoder configuration records from the first key frame (Annex B); empty when none can be built.
std::vector<uint8_t> bv_extra_data_h264(const uint8_t *prefix, size_t length);
std::vector<uint8_t> bv_extra_data_h265(const uint8_t *prefix, size_t length);

// The parameter sets of an "avcC"/"hvcC" record as Annex B units.
std::vector<uint8_t> bv_param_sets_from_config(const uint8_t *p, size_t n, bool hevc);

// A decoder configuration box whose record `make` builds from the track's first key frame.
class atom_config_record : public atom_basic
{
public:
    using record_maker = std::vector<uint8_t> (*)(const uint8_t *prefix, size_t length);
    atom_config_record(mp4file &f, const char *type, atom_trak *t, record_maker m)
        : atom_basic(f, type), trak(t), make(m)
    {
    }
    void write() override;
    atom_trak *trak;

private:
    record_maker make;
};

class atom_avcC : public atom_config_record
{
public:
    atom_avcC(mp4file &f, atom_trak *t) : atom_config_record(f, "avcC", t, &bv_extra_data_h264) {}
};

class atom_hvcC : public atom_config_record
{
public:
    atom_hvcC(mp4file &f, atom_trak *t) : atom_config_record(f, "hvcC", t, &bv_extra_data_h265) {}
};

class atom_esds : public atom_basic
{
public:
    atom_esds(mp4file &f, atom_trak *t) : atom_basic(f, "esds"), trak(t) {}
    void write() override;
    void read(uint32_t payload, atom_trak *t) override;
    // Parses an esds payload held in memory (from a sample entry).
    void read_bytes(const uint8_t *p, uint32_t len, atom_trak *t);
    atom_trak *trak;
};
