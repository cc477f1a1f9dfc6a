// The device user list's records and their JSON: what a save writes into the records read
// before, and what it leaves as the device sent it.
#include "sdkwrapper/brevanto/DeviceManager/SysParamUSer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using userrecords::Record;

// Copies the four bytes instead of casting the pointer, because a record is plain bytes and need
// not be aligned for a word. The value comes out in the host's byte order, and off + 4 must stay
// within the record.
uint32_t wordAt(const Record &r, size_t off)
{
    uint32_t v = 0;
    std::memcpy(&v, r.data() + off, 4);
    return v;
}

// strnlen stops at width, so a field filled to its last byte, with no zero in it, reads as exactly
// width characters and does not run into the next field.
std::string textAt(const Record &r, size_t off, size_t width)
{
    const char *p = reinterpret_cast<const char *>(r.data() + off);
    return std::string(p, strnlen(p, width));
}

// Two accounts as a device sends them: every byte a pattern, texts zero-terminated.
std::vector<Record> twoAccounts()
{
    std::vector<Record> recs(2);
    for (size_t i = 0; i < recs.size(); ++i) {
        // Byte b of record i is 0x30 + (b + i) % 40, so it lies between 0x30 and 0x57 and is never
        // zero: byte 40 is 0x30 in the first record and 0x31 in the second. A save that clears or
        // shifts bytes it should leave alone therefore shows.
        for (size_t b = 0; b < userrecords::kRecordSize; ++b)
            recs[i][b] = uint8_t(0x30 + (b + i) % 40);
        const uint32_t size = userrecords::kRecordSize;
        std::memcpy(recs[i].data(), &size, 4);
        // Three bytes are written into an eight-byte field, so pattern bytes remain behind the
        // terminator.
        for (size_t off : {size_t(8), size_t(16)})
            std::memcpy(recs[i].data() + off, "pw\0", 3);
        std::memcpy(recs[i].data() + 24, i ? "guest\0" : "admin\0", 6);
        std::memcpy(recs[i].data() + 80, "longpass\0", 9);
        std::memcpy(recs[i].data() + 112, i ? "guest\0" : "admin\0", 6);
    }
    return recs;
}

// Text that does not parse to an array gives an empty array here, which the size check in the
// first test would catch.
QJsonArray answerOf(const std::vector<Record> &recs)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(userrecords::toJson(recs))).array();
}

std::string textOf(const QJsonArray &a) { return QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString(); }

}  // namespace

TEST(DeviceUserRecords, UnchangedAnswerWrittenBackKeepsEveryByteSaveTheTexts)
{
    const std::vector<Record> read = twoAccounts();
    // read stays as the device sent it, while fromJson writes into recs in place.
    std::vector<Record> recs = read;
    const QJsonArray a = answerOf(recs);
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a.at(0).toObject().value("UserName").toString(), QStringLiteral("admin"));
    EXPECT_EQ(a.at(1).toObject().value("c32Password").toString(), QStringLiteral("longpass"));
    // Eight words of four bytes fill offsets 144 to 175; the playback channels follow at 176 and
    // the backup channels at 208.
    EXPECT_EQ(a.at(1).toObject().value("PreviewChannel_EX").toArray().size(), 8);
    ASSERT_TRUE(userrecords::fromJson(textOf(a), recs));
    for (size_t i = 0; i < recs.size(); ++i) {
        Record expected = read[i];
        // A text field is written back cleared behind its text.
        for (auto f : {std::pair<size_t, size_t>{8, 8}, {16, 8}, {24, 10}, {80, 32}, {112, 32}}) {
            // The text is copied out before the memset wipes it. For the name at 24, "admin", a
            // zero and four pattern bytes become "admin" and five zeros.
            const std::string t = textAt(expected, f.first, f.second);
            std::memset(expected.data() + f.first, 0, f.second);
            std::memcpy(expected.data() + f.first, t.data(), t.size());
        }
        EXPECT_EQ(recs[i], expected) << "account " << i;
    }
}

TEST(DeviceUserRecords, SaveWritesPasswordsAndRightsButNeverTheAdministratorsRights)
{
    // A marker, not a value a case writes. Its bytes lie outside the 0x30 to 0x57 pattern, so it
    // cannot equal an untouched word.
    constexpr uint32_t kSame = 0xDEADBEEFu;
    const struct
    {
        const char *name;
        int index;
        // These keys are laid over the account's own answer, so the other keys go back as they
        // were read.
        QJsonObject change;
        size_t offset;      // a word of the record to look at
        uint32_t expected;  // its value afterwards; kSame: as the device sent it
        std::string c32;    // the long password afterwards
    } cases[] = {
        {"administrator rights stay", 0, {{"UserSetRight", 0}, {"c32Password", "Newpass123"}}, 40, kSame, "Newpass123"},
        {"other account's rights written", 1, {{"UserSetRight", 5}}, 40, 5, "longpass"},
        {"unchanged flag keeps the stored password", 1, {{"bChangedPsw", 0}, {"c32Password", "x"}}, 40, kSame, "longpass"},
        {"changed flag writes it", 1, {{"bChangedPsw", 1}, {"c32Password", "Other12345"}}, 40, kSame, "Other12345"},
        {"channel word of all ones arrives exactly", 1,
         {{"PreviewChannel_EX", QJsonArray{QJsonObject{{"item", 4294967295.0}}}}}, 144, 0xFFFFFFFFu, "longpass"},
        {"negative channel word keeps its low bits", 1,
         {{"PlayBackChannel_EX", QJsonArray{QJsonObject{{"item", -1}}}}}, 176, 0xFFFFFFFFu, "longpass"},
        {"fraction truncated toward zero", 1, {{"BackupChannel_EX", QJsonArray{QJsonObject{{"item", 7.9}}}}}, 208, 7,
         "longpass"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Record> recs = twoAccounts();
        // Must be read before fromJson, which overwrites the record that kSame is compared with.
        const uint32_t before = wordAt(recs[size_t(c.index)], c.offset);
        QJsonArray a = answerOf(recs);
        // toObject gives a copy, so the changed object has to be put back into the array with
        // replace.
        QJsonObject o = a.at(c.index).toObject();
        for (auto it = c.change.begin(); it != c.change.end(); ++it)
            o.insert(it.key(), it.value());
        a.replace(c.index, o);
        ASSERT_TRUE(userrecords::fromJson(textOf(a), recs));
        const Record &r = recs[size_t(c.index)];
        EXPECT_EQ(wordAt(r, c.offset), c.expected == kSame ? before : c.expected);
        EXPECT_EQ(textAt(r, 80, 32), c.c32);
    }
}

TEST(DeviceUserRecords, TextsLongerThanTheFieldFillItWithoutTerminator)
{
    std::vector<Record> recs = twoAccounts();
    QJsonArray a = answerOf(recs);
    QJsonObject o = a.at(0).toObject();
    o["UserName"] = QStringLiteral("administrator-with-a-long-name");
    o["Password"] = QStringLiteral("123456789");
    a.replace(0, o);
    ASSERT_TRUE(userrecords::fromJson(textOf(a), recs));
    // Ten bytes are taken and no room is left for a zero, so a reader must know the width.
    EXPECT_EQ(textAt(recs[0], 24, 10), "administra");
    EXPECT_EQ(textAt(recs[0], 8, 8), "12345678");
    // Byte 34, just behind the name, still holds the pattern letter 'R' (0x30 + 34). A read that
    // looked for a zero would return "administraR" and more.
    EXPECT_EQ(answerOf(recs).at(0).toObject().value("UserName").toString(), QStringLiteral("administra"))
        << "read back never past the field";
}

TEST(DeviceUserRecords, TextThatIsNoArrayChangesNothing)
{
    for (const char *text : {"", "null", "{\"UserName\":\"x\"}", "[", "[1,2"}) {
        SCOPED_TRACE(text);
        std::vector<Record> recs = twoAccounts();
        EXPECT_FALSE(userrecords::fromJson(text, recs));
        // twoAccounts builds the same bytes at each call, so a fresh set serves as the expected
        // value.
        EXPECT_EQ(recs, twoAccounts());
    }
    // Elements that are no objects, more elements than records, and values of another type
    // than the field reads refuse the whole save.
    for (const char *text : {"[1]", "[{}, {}, {\"UserName\":\"third\"}]", "[{\"UserName\":7}]",
                             "[{}, {\"PreviewChannel_EX\":[{},{},{},{},{},{},{},{},{}]}]"}) {
        SCOPED_TRACE(text);
        std::vector<Record> recs = twoAccounts();
        EXPECT_FALSE(userrecords::fromJson(text, recs));
        // Where the bad element comes after valid empty objects, the records must still be
        // untouched: a save is taken whole or not at all.
        EXPECT_EQ(recs, twoAccounts());
    }
}
