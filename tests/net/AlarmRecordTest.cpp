// The face-alarm report records a device pushes: only a whole 'I' record whose head announces
// exactly the payload that came is a report; its head bytes from offset 32 go with it. And the
// answers of an HTTP-API device's poll.
#include "BvNet/AlarmRequestInfo.h"

#include "Common/BvFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a whole record: a zeroed head with its fields set, then the payload. lengthDelta changes
// the length the head announces and leaves the bytes alone, so a test can make the two disagree;
// type and magic spoil the other two fields the same way.
std::vector<uint8_t> alarmRecord(const std::string& payload, char type = 'I', int lengthDelta = 0,
                                 uint32_t magic = BV_FRAME_MAGIC)
{
    std::vector<uint8_t> r(BV_FRAME_HEAD_SIZE + payload.size());
    __BV_FRAME_S__ head {};
    head.magic = magic;
    head.type = type;
    // The sum is made in signed 64 bits and then narrowed. Ten payload bytes with a delta of -11
    // give -1, which becomes 0xFFFFFFFF: that is the "announces 4 GiB" row.
    head.length = uint32_t(int64_t(payload.size()) + lengthDelta);
    std::memcpy(r.data(), &head, sizeof head);
    // These two bytes are set after the head is copied in, so that the copy cannot overwrite them.
    // The tests expect them back as out.head.bytes[0] and bytes[1].
    r[32] = 1;  // report kind
    r[33] = 5;  // version
    std::memcpy(r.data() + BV_FRAME_HEAD_SIZE, payload.data(), payload.size());
    return r;
}

}  // namespace

TEST(AlarmRecord, OnlyAWholeIRecordWithItsAnnouncedLengthIsAReport)
{
    const struct {
        const char* name;
        std::vector<uint8_t> record;
        // The cut lowers the size passed to the parser while the buffer keeps its full length. One
        // payload byte with a cut of 2 leaves one byte less than a head.
        size_t cut;  // bytes taken off the end
        bool report;
    } cases[] = {
        {"report", alarmRecord(R"({"FaceInfo":[]})"), 0, true},
        {"one payload byte", alarmRecord("x"), 0, true},
        {"head alone", alarmRecord(""), 0, false},
        {"shorter than a head", alarmRecord("x"), 2, false},
        {"payload cut short", alarmRecord("0123456789"), 3, false},
        {"announces more", alarmRecord("0123456789", 'I', 1), 0, false},
        {"announces less", alarmRecord("0123456789", 'I', -1), 0, false},
        {"announces 4 GiB", alarmRecord("0123456789", 'I', -11), 0, false},
        {"'P' record", alarmRecord("0123456789", 'P'), 0, false},
        {"'V' record", alarmRecord("0123456789", 'V'), 0, false},
        {"wrong magic", alarmRecord("0123456789", 'I', 0, 0x12345678u), 0, false},
    };
    for (const auto& c : cases) {
        bvnet::AlarmReport out;
        const bool got = bvnet::ParseAlarmRecord(c.record.data(), c.record.size() - c.cut, out);
        EXPECT_EQ(got, c.report) << c.name;
        if (got && c.report) {
            EXPECT_EQ(out.length, c.record.size() - BV_FRAME_HEAD_SIZE) << c.name;
            // The report points into the caller's record and is no copy, so the record must
            // outlive any use of out.data.
            EXPECT_EQ(out.data, reinterpret_cast<const char*>(c.record.data() + BV_FRAME_HEAD_SIZE)) << c.name;
            EXPECT_EQ(out.head.bytes[0], 1) << c.name;
            EXPECT_EQ(out.head.bytes[1], 5) << c.name;
        }
    }
    bvnet::AlarmReport out;
    EXPECT_FALSE(bvnet::ParseAlarmRecord(nullptr, 100, out));
}

TEST(AlarmRecord, AReportOverTheLimitIsRefusedAndOneAtItTaken)
{
    // The limit counts the payload without its head: kMaxReport bytes pass and one more is
    // refused, although the head of the longer record announces its length truthfully.
    const std::string at(bvnet::CAlarmRequestInfo::kMaxReport, 'a');
    const std::vector<uint8_t> atLimit = alarmRecord(at);
    std::vector<uint8_t> over = alarmRecord(at + "b");
    bvnet::AlarmReport out;
    EXPECT_TRUE(bvnet::ParseAlarmRecord(atLimit.data(), atLimit.size(), out));
    EXPECT_FALSE(bvnet::ParseAlarmRecord(over.data(), over.size(), out));
}

TEST(AlarmRecord, PacksOfTheStreamMakeOneReportPerCompletedRecord)
{
    const std::vector<uint8_t> rec = alarmRecord(std::string(3000, 'r'));
    // One receiver takes both frames, so the second report also shows that a completed record
    // leaves nothing behind that spoils the next.
    bvnet::AlarmReportReceiver receiver;
    // Rounds up to whole packs of 1400 bytes: a record of 2801 to 4200 bytes, for instance, takes
    // three.
    const uint16_t count = uint16_t((rec.size() + 1399) / 1400);
    int reports = 0;
    for (uint32_t frame = 1; frame <= 2; ++frame)
        for (uint16_t i = 0; i < count; ++i) {
            bvnet::PackBuf pack;
            pack.packType = 0;
            pack.packCount = count;
            pack.frameNo = frame;
            pack.packIndex = i;
            const size_t from = size_t(i) * 1400;
            // The last pack carries just what is left of the record; the others are full.
            pack.dataSize = uint16_t(std::min<size_t>(1400, rec.size() - from));
            std::memcpy(pack.data, rec.data() + from, pack.dataSize);
            bvnet::AlarmReport out;
            if (receiver.Add(pack, out)) {
                ++reports;
                EXPECT_EQ(out.length, 3000u);
                EXPECT_EQ(i, count - 1) << "a report before its last pack";
            }
        }
    EXPECT_EQ(reports, 2);
}

TEST(AlarmRecord, PollAnswersByTheirData)
{
    using A = bvnet::AlarmPollAnswer;
    // FaceInfo makes kind 1 and SnapedObjInfo kind 2, even as empty lists, and FaceInfo wins when
    // both are there. An empty data object or list is Nothing, while a null or absent data, a body
    // that is no object and broken JSON are all End.
    const struct {
        const char* body;
        A answer;
        int kind;
    } cases[] = {
        {R"({"data":{"FaceInfo":[{"SnapId":1}]}})", A::Report, 1},
        {R"({"data":{"SnapedObjInfo":[]}})", A::Report, 2},
        {R"({"data":{"FaceInfo":[],"SnapedObjInfo":[]}})", A::Report, 1},
        {R"({"data":{"Other":1}})", A::Dropped, 0},
        {R"({"data":{}})", A::Nothing, 0},
        {R"({"data":[]})", A::Nothing, 0},
        {R"({"data":null})", A::End, 0},
        {R"({"result":"success"})", A::End, 0},
        {R"([{"data":{"FaceInfo":[]}}])", A::End, 0},
        {R"({"data":{"FaceInfo")", A::End, 0},
        {"", A::End, 0},
    };
    for (const auto& c : cases) {
        std::string text;
        uint8_t kind = 0;
        EXPECT_EQ(bvnet::ParseAlarmPoll(c.body, text, kind), c.answer) << c.body;
        // Text and kind are looked at for a Report alone; the other answers promise nothing about
        // them here.
        if (c.answer == A::Report) {
            EXPECT_EQ(kind, c.kind) << c.body;
            EXPECT_EQ(text.front(), '{') << c.body;
            EXPECT_EQ(text.find('\n'), std::string::npos) << "one line: " << text;
        }
    }
}
