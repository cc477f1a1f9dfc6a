#pragma once
// Header, description, media data and private data boxes of the MP4 record files.
#include "Common/RecordFile/mp4/src/atom_basic.h"
#include "Common/RecordFile/mp4/src/atom_trak.h"

#include <cstdint>
#include <vector>

class mp4_muxer;

// Reads the boxes between the current position and `end` into `parent`. Sets *fragmented when
// a top-level "moof" is met (the walk stops there). 0, or -1 on a malformed box size.
int mp4_read_atoms(atom_basic *parent, mp4file &file, int64_t end, atom_trak *trak, bool *fragmented);

class atom_container : public atom_basic
{
public:
    atom_container(mp4file &f, const char *t) : atom_basic(f, t) {}
    void read(uint32_t payload, atom_trak *t) override;
};

class atom_ftyp : public atom_basic
{
public:
    atom_ftyp(mp4file &f, bool avc1Brand);
    void write() override {}
};

// The 8-byte "free" placeholder and the "mdat" header, patched at close.
class atom_mdat : public atom_basic
{
public:
    explicit atom_mdat(mp4file &f);
    void write() override {}
    void update_file_size(uint64_t sampleBytes);
};

class atom_mvhd : public atom_basic
{
public:
    atom_mvhd(mp4file &f, mp4_muxer *m) : atom_basic(f, "mvhd"), muxer(m) {}
    void write() override;
    mp4_muxer *muxer;
};

class atom_tkhd : public atom_basic
{
public:
    atom_tkhd(mp4file &f, atom_trak *t) : atom_basic(f, "tkhd"), trak(t) {}
    void write() override;
    void read(uint32_t payload, atom_trak *t) override;
    atom_trak *trak;
};

class atom_mdhd : public atom_basic
{
public:
    atom_mdhd(mp4file &f, atom_trak *t) : atom_basic(f, "mdhd"), trak(t) {}
    void write() override;
    void read(uint32_t payload, atom_trak *t) override;
    atom_trak *trak;
};

class atom_hdlr : public atom_basic
{
public:
    atom_hdlr(mp4file &f, atom_trak *t) : atom_basic(f, "hdlr"), trak(t) {}
    void write() override;
    void read(uint32_t payload, atom_trak *t) override;
    atom_trak *trak;
};

class atom_vmhd : public atom_basic
{
public:
    explicit atom_vmhd(mp4file &f) : atom_basic(f, "vmhd") {}
    void write() override;
};

class atom_smhd : public atom_basic
{
public:
    explicit atom_smhd(mp4file &f) : atom_basic(f, "smhd") {}
    void write() override;
};

class atom_dref : public atom_basic
{
public:
    explicit atom_dref(mp4file &f) : atom_basic(f, "dref") {}
    void write() override;
};

class atom_stsd : public atom_basic
{
public:
    atom_stsd(mp4file &f, atom_trak *t) : atom_basic(f, "stsd"), trak(t) {}
    void write() override;
    void read(uint32_t payload, atom_trak *t) override;
    atom_trak *trak;
};

class atom_video : public atom_basic
{
public:
    atom_video(mp4file &f, atom_trak *t, const char *entryType) : atom_basic(f, entryType), trak(t) {}
    void write() override;
    atom_trak *trak;
};

class atom_audio : public atom_basic
{
public:
    atom_audio(mp4file &f, atom_trak *t);
    void write() override;
    atom_trak *trak;
};

// Private data box: the first 48 bytes of every frame record, per track.
class atom_free : public atom_basic
{
public:
    explicit atom_free(mp4file &f) : atom_basic(f, "free") {}
    void read(uint32_t payload, atom_trak *t) override;
    struct entry
    {
        uint32_t track_id;
        std::vector<uint8_t> data;
    };
    std::vector<entry> entries;
};

class atom_trex : public atom_basic
{
public:
    explicit atom_trex(mp4file &f) : atom_basic(f, "trex") {}
    void read(uint32_t payload, atom_trak *t) override;
    uint32_t track_id = 0, description_index = 0, duration = 0, sample_size = 0, flags = 0;
    bool valid = false;
};
