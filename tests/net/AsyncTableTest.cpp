// The table of a connection's asynchronous requests: what a second registration under a
// sequence number does, and which entries stay after a reply.
#include "BvNet/AsyncRequests.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Calls
{
    std::vector<int> users;
};

Calls g_calls;

void record(uint16_t, void*, uint32_t, void* user)
{
    g_calls.users.push_back(*static_cast<int*>(user));
}

bvnet::AsyncEntry entry(uint16_t mainType, uint16_t subType, uint32_t seq, int* user)
{
    bvnet::AsyncEntry e;
    e.head = bvnet::MakeHead(mainType, subType, 0, seq);
    e.kind = bvnet::kReplyGeneral;
    e.callback = reinterpret_cast<void (*)()>(&record);
    e.user = user;
    return e;
}

}  // namespace

TEST(AsyncTable, ASecondRegistrationUnderOneNumber)
{
    struct Row
    {
        uint16_t firstMain, firstSub, secondMain, secondSub;
        bool added;     // the second registration's answer
        int answeredBy; // whose callback the reply reaches
        size_t left;    // entries left after the reply
    };
    const Row rows[] = {
        {309, 0, 309, 0, true, 2, 1},   // a subscription that stays: the new one replaces it
        {331, 5, 331, 5, true, 2, 1},
        {374, 1, 374, 1, true, 2, 1},
        {211, 0, 211, 0, false, 1, 0},  // any other kind: the second is refused
        {309, 0, 309, 1, false, 1, 1},  // another request under that number: refused
        {211, 0, 309, 0, false, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.firstMain << "/" << r.firstSub << " then " << r.secondMain << "/"
                                        << r.secondSub);
        g_calls.users.clear();
        bvnet::AsyncTable table;
        int one = 1, two = 2;
        ASSERT_TRUE(table.Add(entry(r.firstMain, r.firstSub, 77, &one)));
        EXPECT_EQ(table.Add(entry(r.secondMain, r.secondSub, 77, &two)), r.added);
        EXPECT_EQ(table.Size(), 1u);
        EXPECT_TRUE(table.Deliver(bvnet::MakeHead(r.firstMain, r.firstSub, 0, 77), nullptr, 0));
        EXPECT_EQ(g_calls.users, std::vector<int>({r.answeredBy}));
        EXPECT_EQ(table.Size(), r.left);
    }
}
