// Parameter replies by bytes alone: one table over named fixtures of reply bodies, each
// cut into records adapted to the size the caller was built with.
#include "BvNet/ParamReply.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t U32(const std::vector<uint8_t>& r, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, r.data() + at, 4);
    return v;
}

// What the callbacks received: each record copied at the client size.
struct Received
{
    uint32_t headSize = 0;
    uint32_t itemSize = 0;
    std::vector<std::vector<uint8_t>> heads;
    std::vector<std::vector<uint8_t>> items;

    static void head(void* rec, void* user, uint32_t size)
    {
        auto* self = static_cast<Received*>(user);
        EXPECT_EQ(size, self->headSize);
        auto* p = static_cast<uint8_t*>(rec);
        self->heads.emplace_back(p, p + size);
    }
    static void item(void* rec, void* user)
    {
        auto* self = static_cast<Received*>(user);
        auto* p = static_cast<uint8_t*>(rec);
        self->items.emplace_back(p, p + self->itemSize);
    }
};

struct ReplyCase
{
    const char* fixture;
    uint32_t code;
    uint32_t headSize;
    uint32_t itemSize;
    int result;
    size_t heads;
    size_t items;
    uint32_t headSizeField;  // the size field the head callback sees
};

class ParamReplies : public ::testing::TestWithParam<ReplyCase>
{
};

TEST_P(ParamReplies, AreCutAndAdaptedToTheClientSize)
{
    const ReplyCase& c = GetParam();
    const QByteArray raw = bvtest::readFixture(QString("net/") + c.fixture);
    ASSERT_FALSE(raw.isEmpty()) << c.fixture;
    std::vector<uint8_t> body(raw.begin(), raw.end());
    Received got;
    got.headSize = c.headSize;
    got.itemSize = c.itemSize;
    EXPECT_EQ(bvnet::ParseParamRsp(body.data(), uint32_t(body.size()), nullptr, c.headSize, &Received::head,
                                   c.itemSize, &Received::item, &got, c.code),
              c.result);
    ASSERT_EQ(got.heads.size(), c.heads);
    EXPECT_EQ(got.items.size(), c.items);
    if (c.heads) {
        EXPECT_EQ(U32(got.heads[0], 0), c.headSizeField);
        // A head shorter than the client's record is zero-extended.
        for (size_t i = 40; i < c.headSize; ++i)
            EXPECT_EQ(got.heads[0][i], 0) << "byte " << i;
        EXPECT_EQ(got.heads[0][8], 0x18);  // the record's own bytes come first
    }
    for (size_t n = 0; n < got.items.size(); ++n) {
        EXPECT_EQ(U32(got.items[n], 0), c.itemSize);
        EXPECT_EQ(got.items[n][8], uint8_t(0x48 + n)) << "item " << n << " in body order";
        for (size_t i = 40; i < c.itemSize; ++i)
            EXPECT_EQ(got.items[n][i], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ParamReplies,
    ::testing::Values(
        // 40 bytes for a client of 48: zero-extended, size field 48.
        ReplyCase {"param-head40.bin", 540, 48, 0, 1, 1, 0, 48},
        // Code 524 copied into the longer buffer keeps the device's first word...
        ReplyCase {"param-head40.bin", 524, 48, 0, 1, 1, 0, 40},
        // ...and in place (client shorter than the record) gets the client's size.
        ReplyCase {"param-head40.bin", 524, 32, 0, 1, 1, 0, 32},
        ReplyCase {"param-total-mismatch.bin", 540, 48, 48, 0, 0, 0, 0},
        ReplyCase {"param-six-items-stride48.bin", 540, 40, 48, 1, 1, 6, 40},
        // Items delivered before the fault stay delivered.
        ReplyCase {"param-item-over-entry-after-two.bin", 540, 40, 48, 0, 1, 2, 40},
        ReplyCase {"param-item-size0.bin", 540, 40, 48, 0, 1, 1, 40},
        ReplyCase {"param-list-past-body.bin", 540, 40, 48, 0, 1, 0, 40}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) {
        std::string name = info.param.fixture;
        name = name.substr(6, name.size() - 10);  // without "param-" and ".bin"
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name + "_code" + std::to_string(info.param.code) + "_client" + std::to_string(info.param.headSize);
    });

TEST(ParamReply, HeadIntoADestinationBuffer)
{
    const QByteArray raw = bvtest::readFixture("net/param-head40.bin");
    std::vector<uint8_t> body(raw.begin(), raw.end());
    std::vector<uint8_t> dest(48, 0xEE);
    EXPECT_EQ(bvnet::ParseParamRsp(body.data(), uint32_t(body.size()), dest.data(), 48, nullptr, 0, nullptr, nullptr,
                                   540),
              1);
    EXPECT_EQ(U32(dest, 0), 48u);
    EXPECT_EQ(dest[47], 0);
}

TEST(ParamReply, TemporaryRecordsBackToBackReachTheListCallback)
{
    const QByteArray raw = bvtest::readFixture("net/param-temporary-3x16.bin");
    // The head is the first record too; a head shorter than the device's record is handed
    // over in place, and the walk must still step by the device's 16 bytes.
    struct
    {
        uint32_t headSize;
        uint32_t itemSize;
    } cases[] = {{0, 20}, {12, 20}, {12, 12}, {16, 16}, {20, 12}, {8, 24}};
    for (const auto& k : cases) {
        SCOPED_TRACE("head " + std::to_string(k.headSize) + " items " + std::to_string(k.itemSize));
        std::vector<uint8_t> body(raw.begin(), raw.end());
        Received got;
        got.itemSize = k.itemSize;
        static std::vector<std::vector<uint8_t>> heads;
        static uint32_t headSize = 0;
        heads.clear();
        headSize = k.headSize;
        const BvNetParamItemCallback headCb = [](void* rec, void*) {
            auto* p = static_cast<uint8_t*>(rec);
            heads.emplace_back(p, p + headSize);
        };
        EXPECT_EQ(bvnet::ParseTemporaryParamRsp(body.data(), uint32_t(body.size()), nullptr, k.headSize,
                                                k.headSize ? headCb : nullptr, k.itemSize, &Received::item, &got),
                  1);
        ASSERT_EQ(heads.size(), k.headSize ? 1u : 0u);
        if (k.headSize) {
            EXPECT_EQ(U32(heads[0], 0), k.headSize);
            EXPECT_EQ(heads[0][4], 0x24);
        }
        ASSERT_EQ(got.items.size(), 3u);
        for (size_t n = 0; n < 3; ++n) {
            EXPECT_EQ(U32(got.items[n], 0), k.itemSize);
            EXPECT_EQ(got.items[n][4], uint8_t(0x24 + 16 * n));
            for (size_t i = 16; i < k.itemSize; ++i)
                EXPECT_EQ(got.items[n][i], 0);
        }
    }
    std::vector<uint8_t> body(raw.begin(), raw.end());
    Received got;
    got.itemSize = 20;
    // A length that is no multiple of the first record's size is refused.
    EXPECT_EQ(bvnet::ParseTemporaryParamRsp(body.data(), uint32_t(body.size()) - 1, nullptr, 0, nullptr, 20,
                                            &Received::item, &got),
              0);
    EXPECT_EQ(bvnet::ParseTemporaryParamRsp(nullptr, 0, nullptr, 0, nullptr, 20, &Received::item, &got), 1);
}

TEST(ParamReply, SetBodyCarriesHeadAndItemsOrTheEmptyRecord)
{
    uint8_t head[12] = {12, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t items[2][8] = {{8, 0, 0, 0, 0xA, 0xA, 0xA, 0xA}, {8, 0, 0, 0, 0xB, 0xB, 0xB, 0xB}};
    const std::vector<uint8_t> b = bvnet::MakeReqData(head, items, 2);
    ASSERT_EQ(b.size(), 4u + 12 + 4 + 2 * 12);
    EXPECT_EQ(U32(b, 0), b.size() - 4);
    EXPECT_EQ(U32(b, 16), 24u);  // list bytes
    EXPECT_EQ(U32(b, 20), 8u);   // first item's size
    EXPECT_EQ(U32(b, 32), 8u);  // second item's size, then its bytes
    EXPECT_EQ(b[40], 0xB);
    const std::vector<uint8_t> e = bvnet::MakeReqData(nullptr, items, 1);
    EXPECT_EQ(U32(e, 4), 4u);  // the empty record stands in for the head
    EXPECT_EQ(U32(e, 0), 4u + 4 + 12);
}

}  // namespace
