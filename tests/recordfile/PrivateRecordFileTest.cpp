// The private container: tail index, rescans of files that were cut or never closed, the
// key-frame rules of the writer and the record-file base.
#include "RecordFileTestSupport.h"

#include "Common/RecordFile/AVIRecordFile.h"
#include "Common/RecordFile/MP4RecordFile.h"
#include "Common/RecordFile/PrivateRecordFile.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>
#include <random>

using namespace rectest;

namespace {

// Builds one stored record: a 40-byte head with little-endian fields (number at 8, payload length
// at 12, time at 16), then the payload. Type is at byte 4 and codec at byte 5. The tests further
// down read these same offsets back, so moving a field here means moving it there.
Record frame(char type, uint32_t number, uint64_t time, uint32_t payload, uint16_t vDistance = 0, uint8_t codec = 4)
{
    Record r(40, 0);
    // resize fills just the bytes it adds, so the head stays zero and the payload repeats the low
    // byte of the frame number. That makes byte 40 enough to tell frames apart while numbers stay
    // below 256.
    r.resize(40 + size_t(payload), uint8_t(number));
    std::memcpy(r.data(), "BvFm", 4);
    r[4] = uint8_t(type);
    r[5] = codec;
    r[6] = 3;
    for (int i = 0; i < 4; ++i) {
        r[8 + i] = uint8_t(number >> (8 * i));
        r[12 + i] = uint8_t(payload >> (8 * i));
    }
    for (int i = 0; i < 8; ++i)
        r[16 + i] = uint8_t(time >> (8 * i));
    // The distance to the key frame sits above the two lowest bits of the 16-bit field at 38: a
    // distance of 2 is stored as 8, a distance of 3 as 12.
    const uint16_t extra = uint16_t(vDistance << 2);
    r[38] = uint8_t(extra);
    r[39] = uint8_t(extra >> 8);
    return r;
}

// One key frame and n - 1 'P' frames, 40 ms apart with times in microseconds. The payload grows by
// a byte per frame, so the records need different padding: 140 and 144 bytes are both stored as
// 144, 145 bytes as 152.
std::vector<Record> gop(uint32_t firstNumber, uint64_t t0, int n)
{
    std::vector<Record> v;
    for (int i = 0; i < n; ++i)
        v.push_back(frame(i == 0 ? 'I' : 'P', firstNumber + uint32_t(i), t0 + uint64_t(i) * 40000, 100 + uint32_t(i)));
    return v;
}

// Takes the file in whole so that a test can patch bytes at known offsets and hand the result to
// putBytes. A path that does not open gives an empty record.
Record fileBytes(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    const QByteArray b = f.readAll();
    return Record(b.begin(), b.end());
}

// A private file carrying the backup block `backup`, its frames written as they are.
bool writeWithBackup(const std::string &path, const backupspecialinfo_t &backup, std::vector<Record> frames)
{
    CBvPrivateRecordFile w;
    if (w.Open(path.c_str(), false, nullptr, false, &backup) != 0)
        return false;
    bool ok = true;
    for (Record &r : frames) {
        // WriteFrame takes the size by reference and may change it, so each call gets a fresh
        // variable.
        int size = int(r.size());
        // The call stands before "&& ok" so that the frames after a failed one are still written;
        // the other order would skip them. Close below comes first for the same reason.
        ok = w.WriteFrame(r.data(), size) == 0 && ok;
    }
    return w.Close() == 0 && ok;
}

// Truncates first, so a shorter content leaves nothing of the older file behind it.
void putBytes(const std::string &path, const Record &bytes)
{
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

}  // namespace

// The match on the extension is case-sensitive: "MP4" in capitals gets the private format, not
// MP4. "avix" counts as AVI, and a name without an extension gives no object at all, so callers
// have to check for null.
TEST(RecordFileBase, FormatIsChosenByTheExtensionOnly)
{
    EXPECT_NE(nullptr, dynamic_cast<CBvMP4RecordFile *>(CreateRecordFileByName("/x/a.mp4").get()));
    EXPECT_NE(nullptr, dynamic_cast<CBvPrivateRecordFile *>(CreateRecordFileByName("/x/a.MP4").get()));
    EXPECT_NE(nullptr, dynamic_cast<CBvAVIRecordFile *>(CreateRecordFileByName("/x/a.avix").get()));
    EXPECT_NE(nullptr, dynamic_cast<CBvPrivateRecordFile *>(CreateRecordFileByName("/x/a.bf").get()));
    EXPECT_EQ(nullptr, CreateRecordFileByName("/x/noextension").get());
}

TEST(RecordFileBase, BareStreamPadsRecordsToEightBytes)
{
    const std::string path = tempDir() + "/bare.raw";
    CBaseRecordFile f;
    ASSERT_EQ(0, f.Open(path.c_str(), false, nullptr, false, nullptr));
    std::vector<int> stored;
    for (uint32_t len : {1u, 8u, 9u}) {
        Record r = frame('I', 1, 1, len);
        int size = int(r.size());
        ASSERT_EQ(0, f.WriteFrame(r.data(), size));
        // WriteFrame leaves the stored size in its argument: 41 bytes become 48, 48 stay 48, and
        // 49 become 56.
        stored.push_back(size);
    }
    EXPECT_EQ(0, f.Close());
    EXPECT_EQ((std::vector<int>{48, 48, 56}), stored);
    EXPECT_EQ(-1, f.GetKeyFrameCount());
    // The private-format reader opens such a stream from offset 0.
    CBvPrivateRecordFile r;
    ASSERT_EQ(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
    EXPECT_EQ(3u, readAll(r).size());
}

TEST(RecordFileBase, DayChangeIsSeenAtTheFifthCallChecks)
{
    CBaseRecordFile f;
    const uint64_t before = 1700006399ull * 1000000;  // 23:59:59 UTC
    const uint64_t after = before + 2000000;          // 00:00:01 UTC the next day
    std::vector<bool> seen;
    // The day is compared on each fifth call. The fifth call still sees the first day; the sixth
    // to ninth already carry the new day but report nothing; the tenth reports it. A change of day
    // can therefore be noticed up to four calls late.
    for (int i = 0; i < 10; ++i)
        seen.push_back(f.CrossDay(i < 5 ? before : after));
    EXPECT_EQ((std::vector<bool>{false, false, false, false, false, false, false, false, false, true}), seen);
}

TEST(PrivateRecordFile, WriterStartsAtAKeyFrameAndIndexesKeyFrames)
{
    const std::string path = tempDir() + "/keys.bf";
    // The 'P' and the sound frame before the first 'I' are dropped without failing the write. The
    // 'V' frame numbered 7 with distance 2 points to frame 5, the 'I' just written, so it is kept
    // and counts as a second key frame.
    std::vector<Record> in = {frame('P', 1, 10, 10), frame('A', 0, 11, 10), frame('I', 5, 1000, 20), frame('P', 6, 2000, 30),
                              frame('V', 7, 3000, 40, 2)};
    ASSERT_TRUE(writeFile(path, in));
    CBvPrivateRecordFile r;
    ASSERT_EQ(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
    EXPECT_EQ(2, r.GetKeyFrameCount());
    auto frames = readAll(r);
    ASSERT_EQ(3u, frames.size());
    EXPECT_EQ('I', typeOf(frames[0]));
    EXPECT_EQ('V', typeOf(frames[2]));
    unsigned long long first = 0, last = 0;
    r.GetTimeRange(first, last);
    EXPECT_EQ(1000u, first);
    // The end of the range is the time of the last key frame, which here is the 'V' frame and also
    // the last frame of the file.
    EXPECT_EQ(3000u, last);
}

// A second writer on a path being written fails at its open and leaves the file alone: the
// first writer's frames all read back.
TEST(PrivateRecordFile, SecondWriterIsRefusedAndTheFirstKeepsItsFrames)
{
    const std::string path = tempDir() + "/two-writers.bf";
    CBvPrivateRecordFile first;
    ASSERT_EQ(0, first.Open(path.c_str(), false, nullptr, false, nullptr));
    std::vector<Record> in = gop(1, 1000, 20);
    const std::vector<Record> more = gop(21, 1000 + 20 * 40000, 20);
    // Iterates over copies, because the write takes a non-const buffer and `in` is compared with
    // what is read back at the end.
    for (Record r : in) {
        int size = int(r.size());
        ASSERT_GE(write_standard_frame(&first, r.data(), size), 0);
    }
    CBvPrivateRecordFile second;
    EXPECT_NE(0, second.Open(path.c_str(), false, nullptr, false, nullptr));
    for (Record r : more) {
        int size = int(r.size());
        ASSERT_GE(write_standard_frame(&first, r.data(), size), 0);
    }
    // The refused writer is closed while the first is still open: its Close must not touch the
    // file either.
    second.Close();
    ASSERT_EQ(0, first.Close());
    in.insert(in.end(), more.begin(), more.end());
    CBvPrivateRecordFile r;
    ASSERT_EQ(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
    const std::vector<Record> out = readAll(r);
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(timeOf(out[i]), timeOf(in[i])) << i;
        EXPECT_EQ(lengthOf(out[i]), lengthOf(in[i])) << i;
        EXPECT_EQ(out[i][40], in[i][40]) << i;  // the payload's byte
    }
}

TEST(PrivateRecordFile, VFrameOfAnotherKeyFrameIsDroppedUpToTheNextKeyFrame)
{
    const std::string path = tempDir() + "/vref.bf";
    // Frame 7 with distance 1 names frame 6, but the key frame at hand is 5. The 'V' frame is
    // dropped, and so is the 'P' after it, which would build on a picture that is not there.
    // Frames 5, 9 and 10 remain, so the second one read has time 4000.
    std::vector<Record> in = {frame('I', 5, 1000, 20), frame('V', 7, 2000, 20, 1), frame('P', 8, 3000, 20),
                              frame('I', 9, 4000, 20), frame('P', 10, 5000, 20)};
    ASSERT_TRUE(writeFile(path, in));
    CBvPrivateRecordFile r;
    ASSERT_EQ(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
    auto frames = readAll(r);
    ASSERT_EQ(3u, frames.size());
    EXPECT_EQ(4000u, timeOf(frames[1]));
}

TEST(PrivateRecordFile, SecondFrameVStartsTheFileAndSeeksDecodeItsKeyFrameFirst)
{
    const std::string path = tempDir() + "/vstart.bf";
    // Both 'V' frames lead back to frame 1: 2 - 1 and 4 - 3. The 'V' frame in second place makes
    // the file start at 2000, while the 'I' at 1000 is kept as a frame to decode but not show,
    // marked by bit 0 of byte 7.
    std::vector<Record> in = {frame('I', 1, 1000, 20), frame('V', 2, 2000, 20, 1), frame('P', 3, 3000, 20),
                              frame('V', 4, 4000, 20, 3), frame('P', 5, 5000, 20)};
    ASSERT_TRUE(writeFile(path, in));
    CBvPrivateRecordFile r;
    ASSERT_EQ(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
    unsigned long long first = 0, last = 0;
    r.GetTimeRange(first, last);
    EXPECT_EQ(2000u, first);
    Record buf(4096);
    int size = int(buf.size());
    ASSERT_EQ(0, r.ReadFrame(buf.data(), size));
    EXPECT_EQ(1, buf[7] & 1);  // the key frame: decoded, not shown
    // A time between the key frame and the second 'V' frame: key frame (decode only), then 'V'.
    ASSERT_EQ(0, r.SeekByTime(4500));
    // 4500 falls after the 'V' at 4000, so reading resumes there. Frame 1 comes first because that
    // 'V' needs it, and frames 2 and 3 are left out.
    auto frames = readAll(r);
    ASSERT_EQ(3u, frames.size());
    EXPECT_EQ('I', typeOf(frames[0]));
    EXPECT_EQ(1, frames[0][7] & 1);
    EXPECT_EQ(4000u, timeOf(frames[1]));
    EXPECT_EQ(5000u, timeOf(frames[2]));
    // The last index entry cannot be sought to, while the one before it can.
    EXPECT_EQ(-1, r.SeekByKeyFrameIndex(r.GetKeyFrameCount() - 1));
    EXPECT_EQ(0, r.SeekByKeyFrameIndex(r.GetKeyFrameCount() - 2));
}

TEST(PrivateRecordFile, FileClosedBeforeAnyKeyFrameIsOnlyItsHead)
{
    const std::string path = tempDir() + "/empty.bf";
    // The lone 'P' has no key frame before it and is dropped, yet open, write and close succeed.
    // What is left is the 56-byte head, which the reader then refuses.
    ASSERT_TRUE(writeFile(path, {frame('P', 1, 1, 10)}));
    const Record bytes = fileBytes(path);
    ASSERT_EQ(56u, bytes.size());
    EXPECT_EQ(0, std::memcmp(bytes.data() + 12, "Data", 4));
    CBvPrivateRecordFile r;
    EXPECT_NE(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
}

TEST(PrivateRecordFile, VariantMagicIsRefusedOnlyWhenAsked)
{
    const std::string path = tempDir() + "/variant.bf";
    auto in = gop(1, 1000, 10);
    ASSERT_TRUE(writeFile(path, in));
    Record bytes = fileBytes(path);
    std::memcpy(bytes.data(), "VrekFile", 8);
    putBytes(path, bytes);
    CBvPrivateRecordFile r;
    EXPECT_EQ(-4, r.Open(path.c_str(), true, nullptr, true, nullptr));
    // The fourth argument of Open decides whether the changed magic is refused. The same object is
    // opened again after the refusal, so a failed Open must leave it usable.
    EXPECT_EQ(0, r.Open(path.c_str(), true, nullptr, false, nullptr));
}

TEST(PrivateRecordFile, BackupBlockTravelsWithTheFile)
{
    const std::string path = tempDir() + "/backup.bf";
    backupspecialinfo_t b{};
    std::memcpy(b.callerData1, "caller", 6);
    ASSERT_TRUE(writeWithBackup(path, b, gop(1, 5000, 5)));
    CBvPrivateRecordFile r;
    ASSERT_EQ(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
    ASSERT_TRUE(r.HasBackup());
    // The block was passed in zeroed except for callerData1. Channel and start time match the
    // frames instead: frame() puts 3 at byte 6, and the first frame has time 5000.
    EXPECT_EQ(3u, r.BackupInfo().channel);
    EXPECT_EQ(0, std::memcmp(r.BackupInfo().callerData1, "caller", 6));
    EXPECT_EQ(5000u, r.BackupInfo().startTime);
}

// A recording cut anywhere (crash, power loss, copy of a file being written) opens with the
// frames that are whole, found by scanning, as long as two key frames survive.
TEST(PrivateRecordFile, FileCutAtRandomPointsIsRescanned)
{
    const std::string dir = tempDir();
    const std::string path = dir + "/whole.bf";
    std::vector<Record> in;
    for (int g = 0; g < 6; ++g) {
        auto v = gop(uint32_t(g * 10 + 1), uint64_t(g) * 400000 + 1000, 10);
        in.insert(in.end(), v.begin(), v.end());
    }
    ASSERT_TRUE(writeFile(path, in));
    const Record bytes = fileBytes(path);
    // Offsets of the frames as stored: 56, then padded records.
    std::vector<size_t> ends;
    size_t at = 56;
    for (const Record &r : in) {
        // Rounds up to the next multiple of 8 as the writer pads: the first record of 140 bytes
        // takes 144 and ends at 56 + 144 = 200.
        at += (r.size() + 7) & ~size_t(7);
        ends.push_back(at);
    }
    std::mt19937 rng(20261216);
    // Starts one byte past the head and runs beyond the last frame, so some cuts can fall in the
    // tail blocks, where the 60 frames are whole. The fixed seed repeats the same cuts on each
    // run, and a cut past the end of the file is clamped below.
    std::uniform_int_distribution<size_t> cutAt(57, ends.back() + 200);
    for (int round = 0; round < 40; ++round) {
        const size_t cut = cutAt(rng);
        const std::string cutPath = dir + "/cut" + std::to_string(round) + ".bf";
        putBytes(cutPath, Record(bytes.begin(), bytes.begin() + long(std::min(cut, bytes.size()))));
        size_t whole = 0;
        while (whole < ends.size() && ends[whole] <= cut)
            ++whole;
        // Rounds up, since each tenth frame starting with the first is a key frame: 10 whole
        // frames hold 1, 11 hold 2, and none hold 0. A single whole key frame is enough for the
        // file to open.
        const size_t keys = (whole + 9) / 10;
        CBvPrivateRecordFile r;
        const int rc = r.Open(cutPath.c_str(), true, nullptr, true, nullptr);
        if (keys < 1) {
            EXPECT_NE(0, rc) << "cut at " << cut;  // not even the first key frame is whole
            continue;
        }
        ASSERT_EQ(0, rc) << "cut at " << cut;
        EXPECT_EQ(int(keys), r.GetKeyFrameCount()) << "cut at " << cut;
        const auto frames = readAll(r);
        ASSERT_EQ(whole, frames.size()) << "cut at " << cut;
        unsigned long long first = 0, last = 0;
        r.GetTimeRange(first, last);
        EXPECT_EQ(timeOf(in[0]), first);
        // With 25 whole frames there are 3 key frames, so the range ends at in[20], time 801000,
        // and not at the last whole frame.
        EXPECT_EQ(timeOf(in[(keys - 1) * 10]), last);
    }
}

TEST(PrivateRecordFile, TailBlocksAreCheckedAgainstTheFile)
{
    const std::string path = tempDir() + "/tail.bf";
    auto in = gop(1, 1000, 10);
    auto more = gop(11, 500000, 10);
    in.insert(in.end(), more.begin(), more.end());
    ASSERT_TRUE(writeFile(path, in));
    Record bytes = fileBytes(path);
    uint64_t tail = 0;
    // The head keeps the offset of the tail index as eight bytes at 16.
    std::memcpy(&tail, bytes.data() + 16, 8);
    // The length of the block is at its byte 12. Setting its two low bytes to 0xFF makes it at
    // least 65535, far more than this file of a few kilobytes holds.
    bytes[size_t(tail) + 12] = 0xFF;
    bytes[size_t(tail) + 13] = 0xFF;
    putBytes(path, bytes);
    CBvPrivateRecordFile r;
    // An index block whose length runs past the end of the file is not trusted: the frames
    // are scanned instead.
    ASSERT_EQ(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
    EXPECT_EQ(20u, readAll(r).size());
}

TEST(PrivateRecordFile, ForeignSizedBackupBlockIsIgnored)
{
    const std::string path = tempDir() + "/backup600.bf";
    backupspecialinfo_t b{};
    ASSERT_TRUE(writeWithBackup(path, b, gop(1, 5000, 12)));
    Record bytes = fileBytes(path);
    // The backup block is the last 512 bytes of the file, with its size behind the 8-byte mark. A
    // size of 600 does not fit the block, so it is passed over while the 12 frames still read.
    const size_t block = bytes.size() - 512;
    ASSERT_EQ(0, std::memcmp(bytes.data() + block, "BackInfo", 8));
    bytes[block + 8] = 0x58;  // 600
    bytes[block + 9] = 0x02;
    putBytes(path, bytes);
    CBvPrivateRecordFile r;
    ASSERT_EQ(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
    EXPECT_FALSE(r.HasBackup());
    EXPECT_EQ(12u, readAll(r).size());
}

// A recording's writer hands its frames without a copy (borrowed) and flushes after each batch:
// the file is byte for byte the one a copying writer makes, whether a batch is one frame, a few
// or the whole file, and a frame whose start codes are converted (the writer's own scratch,
// reused for the next frame) is kept too. Every frame buffer is scribbled over once its batch is
// flushed, so a late read of borrowed memory shows.
TEST(RecordFileBase, BorrowedFramesWriteTheSameFileAsCopiedOnes)
{
    const std::vector<Record> sound = alawFrames(30, false, 0);
    ASSERT_EQ(30u, sound.size());
    std::vector<Record> in;
    for (int g = 0; g < 3; ++g)
        for (Record r : gop(uint32_t(1 + g * 10), 1000000 + uint64_t(g) * 400000, 10)) {
            r[5] = 1;  // H.264: the start codes are looked at
            // A video frame is added when the list holds an even number of records: 0, 2, 4, 6
            // give remainders 0, 2, 1, 0, so one four-byte start code is followed by two
            // three-byte ones.
            const bool threeByte = in.size() % 3 != 0;  // two video frames of three
            const uint8_t code[] = {0, 0, 0, 1, 0x65};
            std::memcpy(r.data() + 40, threeByte ? code + 1 : code, threeByte ? 4 : 5);
            in.push_back(r);
            // The video frame is already in the list, so the size is 2k + 1 and half of it is k:
            // the sound frame of the same index, placed midway between two pictures.
            in.push_back(retimed(sound[in.size() / 2], timeOf(r) + 20000));
        }
    const std::string dir = tempDir();
    for (const std::string ext : {".bf", ".avi", ".mp4"}) {
        SCOPED_TRACE(ext);
        const std::string copied = dir + "/copied" + ext;
        ASSERT_TRUE(writeFile(copied, in));
        const Record expected = fileBytes(copied);
        // Seven does not divide the 60 records: four are left after the eighth flush and are still
        // borrowed when Close writes them.
        for (size_t batch : {size_t(1), size_t(7), in.size()}) {
            SCOPED_TRACE(batch);
            const std::string path = dir + "/borrowed" + std::to_string(batch) + ext;
            auto w = CreateRecordFileByName(path.c_str());
            ASSERT_TRUE(w);
            w->SetBatchedWrites(true, 4096);
            w->SetBorrowedFrames(true);
            ASSERT_EQ(0, w->Open(path.c_str(), false, nullptr, false, nullptr));
            // Keeps the lent buffers alive until their flush, and has to outlive Close for the
            // last, partial batch. When this vector grows it moves the records, which leaves their
            // bytes at the same address, so pointers lent earlier stay valid.
            std::vector<Record> held;
            for (const Record &r : in) {
                held.push_back(r);
                int size = int(held.back().size());
                ASSERT_GE(write_standard_frame(w.get(), held.back().data(), size), 0);
                if (held.size() == batch) {
                    ASSERT_EQ(0, w->Flush());
                    for (Record &h : held)
                        std::fill(h.begin(), h.end(), uint8_t(0xEE));
                    held.clear();
                }
            }
            ASSERT_EQ(0, w->Close());
            EXPECT_TRUE(fileBytes(path) == expected);
            auto r = CreateRecordFileByName(path.c_str());
            ASSERT_EQ(0, r->Open(path.c_str(), true, nullptr, true, nullptr));
            EXPECT_EQ(in.size(), readAll(*r).size());
        }
    }
}
