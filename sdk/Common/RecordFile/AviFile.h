#pragma once
// RIFF AVI reading and writing for record files. Every media chunk carries the frame's head
// behind its data (not counted in the chunk length), and a "JUNK" chunk after "idx1" keeps the
// time of every video frame, so that a file read back gives the same frame records.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDiskBudget;

extern thread_local int AVI_errno;

enum {
    AVI_ERR_NONE = 0,
    AVI_ERR_SIZELIM = 1,
    AVI_ERR_OPEN = 2,
    AVI_ERR_READ = 3,
    AVI_ERR_WRITE = 4,
    AVI_ERR_WRITE_INDEX = 5,
    AVI_ERR_CLOSE = 6,
    AVI_ERR_NOT_PERM = 7,
    AVI_ERR_NO_MEM = 8,
    AVI_ERR_NO_AVI = 9,
    AVI_ERR_NO_HDRL = 10,
    AVI_ERR_NO_MOVI = 11,
    AVI_ERR_NO_VIDS = 12,
    AVI_ERR_NO_IDX = 13,
    AVI_ERR_NO_ROOM = 14,
};

struct avi_index_entry
{
    char tag[4];
    uint32_t flags;
    uint32_t pos;  // absolute file offset of the chunk tag
    uint32_t len;
};

struct avi_video_entry
{
    int64_t pos = 0;  // data position
    int64_t len = 0;
    uint8_t key = 0;
    int64_t refPos = 0;
    int32_t refIndex = 0;
    uint8_t decodeOnly = 0;
};

struct avi_audio_entry
{
    int64_t pos = 0;
    int64_t len = 0;
    int64_t tot = 0;  // audio bytes before this chunk
};

// One media chunk of a file being read, in file order: reading walks these, never the raw
// chunk heads, so a damaged head cannot send the reader astray.
struct avi_chunk
{
    int64_t head = 0;  // file offset of the chunk tag
    uint32_t len = 0;  // data length
    uint8_t kind = 0;  // 1 video, 2 audio
    int64_t number = 0;  // position in the video or audio index
};

struct avi_file_t
{
    int fd = -1;
    int mode = 0;  // 0 writing, 1 reading, 2 repairing
    int64_t firstTime = 0, lastTime = 0;  // whole seconds
    bool haveFirstTime = false;
    int width = 0, height = 0, bitsPerPixel = 12;
    double fps = 0;
    char compressor[5] = {};
    int videoStream = 0;
    int64_t videoFrames = 0;
    char videoTag[5] = {};
    int64_t nextVideoFrame = 0;
    int audioFormat = 0, audioChannels = 0, audioRate = 0, audioBits = 0, audioBlockLen = 0, audioBitRate = 0;
    int audioStream = 1;
    int64_t audioBytes = 0;
    int64_t audioChunks = 0;
    char audioTag[5] = {};
    int64_t audioPosChunk = 0, audioPosByte = 0;
    int64_t pos = 0;  // end of the data written so far
    std::vector<avi_index_entry> idx;
    std::vector<avi_video_entry> videoIndex;
    std::vector<avi_audio_entry> audioIndex;
    int64_t lastVideoPos = 0, lastVideoLen = 0;
    bool mustUseIndex = false;
    int64_t moviStart = 0;
    std::vector<uint64_t> timeTable;
    bool firstFrameShown = true;
    bool startAtSecond = true;
    int64_t jumpFrame = -1;
    int64_t jumpPos = 0;
    int64_t fileLength = 0;  // reading: bounds every chunk
    std::vector<avi_chunk> chunks;  // reading: every media chunk, by file offset
    // Writing in batches (AVI_set_batched): the chunks not written yet, for the file from
    // pendingAt up to pos.
    bool batched = false;
    std::vector<uint8_t> pending;
    int64_t pendingAt = 0;
    // Borrowing too (AVI_set_borrowed): the held chunks as pieces, in file order, of the
    // callers' video data or of `pending`, which then holds only the copied bytes.
    struct piece
    {
        const uint8_t *data;  // null: pending from `copied`
        size_t copied;
        size_t len;
    };
    bool borrowed = false;
    std::vector<piece> pieces;
    size_t heldBytes = 0;
};

avi_file_t *AVI_open_output_file(const char *path);
void AVI_set_video(avi_file_t *avi, int width, int height, const char *compressor, int bits, double fps);
void AVI_set_audio(avi_file_t *avi, int channels, int rate, int bits, int blockLen, int bitRate, int format);
// borrowData: a borrowing writer holds `data` itself, not a copy, so it stays unchanged until
// the next AVI_flush or AVI_close.
int AVI_write_frame(avi_file_t *avi, const uint8_t *data, int64_t len, int key, const uint8_t *record, int recordLen,
                    bool borrowData = false);
int AVI_write_audio(avi_file_t *avi, const uint8_t *data, int64_t len, const uint8_t *record, int recordLen);
int AVI_dup_frame(avi_file_t *avi);
// Before the first chunk is written: chunks are held in memory and reach the file in large
// writes (and before the head, the index and the close), so a write failure may surface on a
// later chunk or at AVI_close.
void AVI_set_batched(avi_file_t *avi, bool on);
// Batched, and video data given as borrowed is written from the caller's memory at the flush.
void AVI_set_borrowed(avi_file_t *avi, bool on);
// Writes the chunks a batched writer holds; 0, or -1 (AVI_ERR_WRITE).
int AVI_flush(avi_file_t *avi);
int64_t AVI_bytes_remain(avi_file_t *avi);
int AVI_close(avi_file_t *avi);

avi_file_t *AVI_open_input_file(const char *path, int getIndex);
int AVI_read_data(avi_file_t *avi, uint8_t *frame, int capacity);
void AVI_seek_by_time(avi_file_t *avi, uint64_t time);
void AVI_get_time_range(avi_file_t *avi, uint64_t &first, uint64_t &last);
void AVI_read_ref_frame_info(avi_file_t *avi);
int AVI_seek_start(avi_file_t *avi);
int64_t AVI_frame_size(avi_file_t *avi, int64_t frame);
uint64_t AVI_get_first_frame_time(avi_file_t *avi);
// Reading by the index: video frame data without records, audio bytes across chunks.
int AVI_set_video_position(avi_file_t *avi, int64_t frame, int64_t *length);
int64_t AVI_read_frame(avi_file_t *avi, uint8_t *buffer, int64_t capacity);
int AVI_set_audio_position(avi_file_t *avi, int64_t byte);
int AVI_set_audio_frame(avi_file_t *avi, int64_t chunk, int64_t *length);
int64_t AVI_read_audio(avi_file_t *avi, uint8_t *buffer, int64_t bytes);

// Completes a file whose writer never closed it: appends index and time table behind what
// the file holds and rewrites the head. Nothing is cut: chunks behind a damaged one are found
// again. Refused (-1, AVI_ERR_OPEN) while a writer holds the file. What it appends is taken
// from `budget` first, or, when none is given, from the budget registered for the file's
// folder: with no room there it writes nothing and answers -5 (AVI_ERR_NO_ROOM). A file that
// holds not one whole chunk is left as it is: -2 (AVI_ERR_NO_IDX).
int AVI_repair(const char *path, const std::shared_ptr<CDiskBudget> &budget = nullptr);
// True when the file at path is an AVI whose head says the index was never written.
bool AVI_needs_repair(const char *path);

int64_t AVI_video_frames(avi_file_t *avi);
int AVI_video_width(avi_file_t *avi);
int AVI_video_height(avi_file_t *avi);
double AVI_video_frame_rate(avi_file_t *avi);
const char *AVI_video_compressor(avi_file_t *avi);
int AVI_audio_channels(avi_file_t *avi);
int AVI_audio_bits(avi_file_t *avi);
int AVI_audio_format(avi_file_t *avi);
int AVI_audio_rate(avi_file_t *avi);
int64_t AVI_audio_bytes(avi_file_t *avi);
const char *AVI_strerror();
void AVI_print_error(const char *text);
