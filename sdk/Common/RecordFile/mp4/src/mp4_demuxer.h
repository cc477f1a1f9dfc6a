#pragma once
// Reads the system's own MP4 record files (frame heads kept in the private "free" box) and
// fragmented MP4 files, giving frame records with start codes (video) and ADTS headers (AAC).
#include "Common/RecordFile/mp4/src/atom_trak.h"
#include "Common/RecordFile/mp4/src/atoms.h"
#include "Common/RecordFile/mp4/src/mp4file.h"

#include <cstdint>
#include <memory>
#include <vector>

class mp4_demuxer
{
public:
    mp4_demuxer();
    ~mp4_demuxer();
    mp4_demuxer(const mp4_demuxer &) = delete;
    mp4_demuxer &operator=(const mp4_demuxer &) = delete;

    int open(const char *path);
    // Opens the file read through patches laid over it (a completion kept in memory).
    int open(const char *path, std::vector<mp4file::Patch> patches);
    void close();
    int ReadFrame(uint8_t *frame, int &size);
    int SeekByTime(uint64_t time);
    int GetTimeRange(uint64_t &first, uint64_t &last);
    int GetKeyFrameCount();
    int SeekByKeyFrameIndex(int index);
    bool is_fragmented() const { return m_fragmented; }

private:
    struct OwnTrack
    {
        atom_trak *trak = nullptr;
        std::vector<uint8_t> records;  // 48 bytes a sample
        size_t cursor = 0;
        size_t count() const { return std::min(trak ? trak->read_index.size() : 0, records.size() / 48); }
        const uint8_t *record(size_t i) const { return &records[i * 48]; }
    };
    struct KeyEntry
    {
        uint64_t time, offset, ref;
        uint8_t flag;
    };
    struct FragSample
    {
        uint64_t offset;
        uint64_t time;
        uint32_t size;
        bool key;
    };

    int get_mp4_file_type();
    int do_after_read_all(int64_t fileSize);
    int parse_fmp4_file(int64_t start, int64_t fileSize);
    // Our own files: 0 a frame, 1 a sample with nothing to give (stepped over), -1 none.
    int read_own(uint8_t *frame, int &size);
    int read_own_video(size_t i, uint8_t *frame, int &size);
    int read_own_audio(size_t i, uint8_t *frame, int &size);
    int read_frag_video(uint8_t *frame, int &size);
    int read_frag_audio(uint8_t *frame, int &size);
    bool read_at(uint64_t offset, uint8_t *dst, uint32_t len);

    mp4file m_file;
    std::unique_ptr<atom_basic> m_root;
    bool m_fragmented = false;
    bool m_own = false;
    int64_t m_fileSize = 0;
    OwnTrack m_video, m_audio;
    std::vector<KeyEntry> m_keys;
    bool m_firstFrameShown = true;
    bool m_startAtSecond = true;
    uint64_t m_pendingJump = 0;
    uint64_t m_pos = 0;
    uint32_t m_frameRate = 0;
    std::vector<FragSample> m_vsamples, m_asamples;
    size_t m_vcur = 0, m_acur = 0;
    atom_trex *m_vtrex = nullptr, *m_atrex = nullptr;
    int64_t m_moofStart = 0;
};
