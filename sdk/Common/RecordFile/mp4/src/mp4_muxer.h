#pragma once
// Writes MP4 record files: samples stream into "mdat" as frames arrive; "moov" and the private
// "free" box with every frame's head are written at close. G.726 is stored as G.711 A-law.
//
// Room to finish: the disk space the closing boxes will need is reserved behind the media data
// (allocated without growing the file) before each sample is written. When no more can be
// reserved the sample is refused (WriteFrame -1, the file not failed) and the file closes whole
// in the room kept, so a full disk ends a recording as a readable file. The unused reservation is
// given back at the close.
#include "Common/RecordFile/mp4/src/atom_codec.h"
#include "Common/RecordFile/mp4/src/atom_trak.h"
#include "Common/RecordFile/mp4/src/mp4file.h"
#include "Common/RecordFile/DiskBudget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct g726_state_s;
struct g711_state_s;

class mp4_muxer
{
public:
    explicit mp4_muxer(const char *path = nullptr);
    ~mp4_muxer();
    mp4_muxer(const mp4_muxer &) = delete;
    mp4_muxer &operator=(const mp4_muxer &) = delete;

    int open(const char *path);
    // 0 when the frame was taken; -1 when it could not be transcoded or written.
    int WriteFrame(const uint8_t *frame, int length);
    // A video frame of a NAL codec given as its units, found already (empty ones too): the
    // sample, head and configuration WriteFrame writes for the frame with a 4-byte start code
    // before every unit, whose payload is `length` bytes; the units are written from where
    // they lie.
    int WriteUnits(const uint8_t *frame, const Mp4NalUnit *units, size_t count, uint32_t length);
    int write_sample(const uint8_t *payload, uint32_t length, const uint8_t *head, int headLength, uint64_t time,
                     char type, int codec);
    void add_audio_track(uint32_t sampleRate, int channels, int bits, int codec);
    void add_video_track(uint32_t timescale, int width, int height, int codec);
    void build_root_atom();
    // The movie atom with its movie header, made on first use.
    atom_basic *movie_atom();
    void write_free_tag();
    // Completes the file; -1 when any of it could not be written.
    int close();

    // Bytes of memory the sample index holds now (for the benchmark's per-sample figure).
    size_t index_memory() const;

    // The recovery index kept beside a file while it is written: every sample's place and frame
    // head, appended as the sample reaches the file, removed when the file is closed normally.
    static std::string recovery_path(const char *path);
    // Completes a file whose writer stopped before finishing it (a crash, a kill, a close that met
    // a full disk), from its recovery index, in place: the movie box and the private box go behind
    // what the file holds (nothing is cut; into the room its writer reserved for them, where it
    // did), then the file head's media data size; the index goes last. The completion is made
    // and read back in memory before a byte is written, and a crash at any point of it leaves
    // the file readable or completed again by the next recovery. What it adds to the disk is
    // taken from `budget` first. 0 when the file was completed (its recovery index goes); -2 when
    // it holds no frame; -4 while a writer holds it; -5 when the budget has no room for it now;
    // -1 otherwise (a full disk among them); but for 0, the file reads as it did and its index
    // stays.
    static int recover(const char *path, const std::shared_ptr<CDiskBudget> &budget);
    // The same, with the budget registered for the file's folder (none: no budget in force).
    static int recover(const char *path);
    // The same completion kept in memory: the file is only read, and what the completion would
    // write comes back as patches to read the file through. 0, -2 (no frame), or -1.
    static int recover_in_memory(const char *path, std::vector<mp4file::Patch> *patches);
    // Before open: samples reach the file (and the recovery index) in large writes instead of
    // one flush a sample (see CBaseRecordFile::SetBatchedWrites).
    void set_batched(bool on) { m_batched = on; }
    // Before open: the budget every reservation is taken from first (null: none). A sample whose
    // reservation the budget cannot hold is refused (-1) without ending the file: waits_for_room()
    // then says so, and the same sample may be given again once there is room.
    void set_budget(std::shared_ptr<CDiskBudget> budget) { m_budget = std::move(budget); }
    bool waits_for_room() const { return m_waitsForRoom; }
    // Whether the file's room comes from its reservations (and so from the budget): false where
    // the file system reserves nothing.
    bool reserves_ahead() const { return m_tailReserving; }
    // Batched: the held samples to the file, then their recovery records. 0, or -1 once a write
    // failed.
    int flush_batch();

    mp4file file;
    std::unique_ptr<atom_basic> root;
    atom_trak *atom_trak_audio_ = nullptr;
    atom_trak *atom_trak_video_ = nullptr;
    uint32_t audio_timescale = 0, video_timescale = 0;
    uint64_t last_video_time = 0, last_audio_time = 0;
    bool video_is_h264 = true;
    uint32_t next_track_id = 1;
    uint64_t creation_time = 0;
    bool video_added = false, audio_added = false;

private:
    // What complete found: the offset from which its patches are boxes behind the media data
    // (those before it are the file head), where the index's records end, and the media data's
    // end (an earlier completion's, when the index holds one).
    struct Completion
    {
        int64_t tailAt = -1;
        int64_t recordsEnd = 16;
        int64_t dataEnd = 0;
        bool hasEnd = false;
        bool movieWhole = false;  // an earlier completion's movie box is whole: only the private box goes
    };
    // recover and recover_in_memory: the file at path completed from the index at rixPath;
    // patches null writes the completion into that file.
    static int complete(const char *path, const std::string &rixPath, std::vector<mp4file::Patch> *patches,
                        Completion *found);

    int transcode_g726(const uint8_t *frame, const uint8_t *&out);
    // WriteUnits: the units write_sample takes instead of splitting its payload.
    const Mp4NalUnit *m_units = nullptr;
    size_t m_unitCount = 0;
    int finish_sample(atom_trak *t, uint64_t offset, uint32_t size, bool key, uint64_t time, const uint8_t *head,
                      int headLength);
    int64_t sample_duration(atom_trak *trak, uint64_t time, uint64_t &last, uint32_t timescale);
    void reset();

    g726_state_s *m_g726[4] = {};
    g711_state_s *m_g711 = nullptr;
    std::vector<int16_t> m_pcm;
    std::vector<uint8_t> m_transcoded;
    bool m_writeFailed = false;

    void rix_put(char tag, uint8_t kind, uint8_t flags, const void *payload, uint32_t length);
    // Appends records to the index (whole: bytes that are no records, the index head); false
    // when they could not be stored.
    bool rix_append(const uint8_t *records, size_t n, bool whole = false);
    // Maps room for n more bytes of records behind m_rixEnd, reserved on the disk first.
    // 1: mapped; 0: the disk has no room (or the file cannot grow); -1: no mapping here.
    int rix_map(size_t n);
    void rix_unmap();
    // A track's record in the recovery index: codec, time scale and two of its parameters
    // (width and height, or channels and bits).
    void rix_put_track(uint8_t kind, int codec, uint32_t timescale, uint32_t a, uint32_t b);
    void rix_close(bool remove);
    // A record of the index could not be written: the writer fails from here on.
    void rix_failed();
    // Keeps room for the closing boxes behind a sample of `incoming` bytes; false when the disk
    // has none (the sample must not be written).
    bool reserve_tail(uint32_t incoming);
    uint64_t tail_bytes() const;
    void release_tail();
    int64_t m_tailEnd = 0;        // reserved up to here (file offset)
    int64_t m_sampleBytes = 0;    // the samples of this file so far, and their bytes
    int64_t m_samples = 0;
    int64_t m_firstSampleBytes = 0;  // the key frame the file began with
    int64_t m_rixReserved = 0;    // a recovery index written by pwrite: reserved up to here
    bool m_tailReserving = true;  // false where the file system reserves nothing
    bool m_outOfRoom = false;     // a sample was refused for want of room: all later ones are
    std::shared_ptr<CDiskBudget> m_budget;
    bool m_waitsForRoom = false;  // the last sample was refused by the budget, not by the disk
    // fallocate of len bytes at from (allocated before up to allocatedTo), what it adds taken
    // from the budget first; -1 with errno ENOSPC when the budget refused it.
    int allocate(int fd, int mode, int64_t from, int64_t len, int64_t allocatedTo);
    int m_rixFd = -1;
    // A regular file's index is written through a shared mapping of space reserved on the disk
    // beforehand: a record is a copy into the page cache, no system call, and a kill loses
    // nothing copied; the reservation, not the record, is what meets a full disk. Unused
    // reserved bytes are zeros, which recovery reads as the end. Anything else (a pipe, a
    // device, a file system that reserves nothing) is written record by record.
    bool m_rixSeekable = false;
    bool m_rixMappable = false;
    int64_t m_rixEnd = 0;        // bytes of records in the index
    uint8_t *m_rixMap = nullptr;
    int64_t m_rixMapAt = 0;      // file offset of the mapping (page-aligned)
    size_t m_rixMapLen = 0;
    size_t m_rixChunk = 0;       // next reservation; grows to kRixChunkMax
    std::string m_rixPath;
    bool m_batched = false;
    int64_t m_flushedAt = 0;           // batched: file position of the last flush
    std::vector<uint8_t> m_rixPending;  // batched: index records of samples not flushed yet
    void rix_write_pending();
    // Unbatched: an audio sample waits in the write buffer and goes to the system with the next
    // video sample (or the kAudioHeld-th audio one after it), in the same call; its index record
    // waits here until then, so the index never holds a sample the file does not.
    static constexpr size_t kAudioHeld = 8;
    std::vector<uint8_t> m_rixAudio;
    size_t m_audioHeld = 0;
    // Flushes the held audio samples and stores their index records; false when the flush failed.
    bool flush_held_audio();
    // Recovery: the media data ends where the movie box goes, whatever lies before it.
    int64_t m_recoverAt = -1;
};
