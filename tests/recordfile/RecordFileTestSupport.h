#pragma once
// Media for the record-file tests, made once per test process by the ffmpeg command line,
// and small helpers to write and read whole files.
#include "ClipReader.h"
#include "Common/RecordFile/BaseRecordFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rectest {

using Record = std::vector<uint8_t>;

struct Clip
{
    std::string rawPath;  // the elementary stream ffmpeg wrote
    std::string format;   // "h264" or "hevc" for the ffmpeg command line
    std::vector<Record> frames;
};

// 320x240, 25 fps, 60 frames, a key frame every 25 frames.
const Clip &videoClip(const std::string &codec);

// G.711 A-law frames of 160 samples (20 ms at 8000 Hz) from a sine, times from `base`.
std::vector<Record> alawFrames(int count, bool blockHeader, uint64_t base);

// Video and audio merged in time order.
std::vector<Record> interleave(const std::vector<Record> &a, const std::vector<Record> &b);

// Writes every record through the standard-frame writer; false when any write or the close fails.
// `batched`: as a download writes (CBaseRecordFile::SetBatchedWrites).
bool writeFile(const std::string &path, const std::vector<Record> &frames, bool batched = false);

// Reads every frame of an open reader; stops at the first failure.
std::vector<Record> readAll(CBaseRecordFile &file);

// Runs a program, returns its exit code (-1 when it cannot start) and its standard output.
int runTool(const QString &program, const QStringList &args, QByteArray *out = nullptr, int timeoutMs = 120000);

// The md5 of every decoded video frame, as ffmpeg's framemd5 muxer lists them.
QStringList frameMd5s(const QString &path, const QString &inputFormat = QString());

// A fresh temporary folder for one test.
std::string tempDir();

// Runs `write` in a child process on a record file opened for writing at `path`, where files
// may not grow past `limit` bytes (a write past it fails instead of ending the process), as
// on a full disk. Returns the child's exit code: what `write` returned, 2 when the limit or
// the file could not be set up; -1 when the child did not exit. `batched` as for writeFile.
int writeInChildUnderFileLimit(const std::string &path, uint64_t limit,
                               const std::function<int(CBaseRecordFile &)> &write, bool batched = false);

inline char typeOf(const Record &r) { return char(r[4]); }
inline uint64_t timeOf(const Record &r)
{
    uint64_t t = 0;
    for (int i = 7; i >= 0; --i)
        t = (t << 8) | r[16 + i];
    return t;
}
// A copy of a frame that carries time `t`.
inline Record retimed(Record r, uint64_t t)
{
    for (int i = 0; i < 8; ++i)
        r[16 + i] = uint8_t(t >> (8 * i));
    return r;
}
inline uint32_t lengthOf(const Record &r) { return r[12] | (r[13] << 8) | (r[14] << 16) | (uint32_t(r[15]) << 24); }

}  // namespace rectest
