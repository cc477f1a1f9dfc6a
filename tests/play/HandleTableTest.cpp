// The handle table shared by the device libraries: freed, stale and made-up handles are
// refused, a slot's generation never repeats, and a lookup keeps its object alive.
#include "Common/HandleTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using bvcommon::HandleTable;

namespace {
struct Item
{
    explicit Item(int v, std::atomic<int>* alive = nullptr) : value(v), alive(alive)
    {
        if (alive)
            ++*alive;
    }
    ~Item()
    {
        if (alive)
            --*alive;
    }
    int value;
    std::atomic<int>* alive;
};
using Table = HandleTable<Item>;
}  // namespace

TEST(HandleTableTest, RefusesWhatItDidNotHandOutOrHasFreed)
{
    Table t;
    auto obj = std::make_shared<Item>(7);
    const Table::Handle h = t.add(obj);
    ASSERT_NE(0u, h);
    EXPECT_EQ(obj, t.get(h));

    // The object's address is not a handle, nor is 0 or a slot never used.
    const Table::Handle refused[] = {0, Table::fromPointer(obj.get()), h + 1, h ^ (uint64_t(1) << 40)};
    for (Table::Handle bad : refused)
        EXPECT_EQ(nullptr, t.get(bad)) << bad;

    EXPECT_EQ(obj, t.remove(h));
    EXPECT_EQ(nullptr, t.get(h));
    EXPECT_EQ(nullptr, t.remove(h)) << "a second free is refused";
    EXPECT_EQ(nullptr, t.add(nullptr) ? t.get(1) : nullptr);
}

TEST(HandleTableTest, ReusedSlotGetsANewGenerationSoTheOldHandleStaysDead)
{
    Table t;
    const Table::Handle first = t.add(std::make_shared<Item>(1));
    t.remove(first);
    const Table::Handle second = t.add(std::make_shared<Item>(2));
    EXPECT_EQ(Table::slotOf(first), Table::slotOf(second)) << "the slot is reused";
    EXPECT_NE(first, second);
    EXPECT_EQ(nullptr, t.get(first));
    ASSERT_NE(nullptr, t.get(second));
    EXPECT_EQ(2, t.get(second)->value);
}

TEST(HandleTableTest, SlotAtTheLastGenerationIsRetiredInsteadOfWrapping)
{
    Table t;
    const Table::Handle h0 = t.add(std::make_shared<Item>(0));
    t.remove(h0);
    const uint32_t slot = Table::slotOf(h0);
    // As if the slot had been reused until its generation ran out.
    t.setGenerationForTest(slot, Table::kMaxGeneration);
    const Table::Handle last = t.add(std::make_shared<Item>(1));
    ASSERT_EQ(slot, Table::slotOf(last));
    EXPECT_EQ(Table::kMaxGeneration, Table::generationOf(last));
    t.remove(last);

    // Never handed out again: the next entries go elsewhere, and no handle of that slot
    // (whatever its generation) comes back valid.
    for (int i = 0; i < 4; ++i) {
        const Table::Handle h = t.add(std::make_shared<Item>(10 + i));
        EXPECT_NE(slot, Table::slotOf(h));
    }
    EXPECT_EQ(nullptr, t.get(last));
    EXPECT_EQ(nullptr, t.get(h0));
}

TEST(HandleTableTest, HandleSurvivesTheTripThroughAPointer)
{
    Table t;
    const Table::Handle h = t.add(std::make_shared<Item>(3));
    void* p = Table::toPointer(h);
    EXPECT_EQ(h, Table::fromPointer(p));
}

TEST(HandleTableTest, ObjectLookedUpStaysAliveUntilTheCallEnds)
{
    std::atomic<int> alive {0};
    Table t;
    const Table::Handle h = t.add(std::make_shared<Item>(5, &alive));
    auto held = t.get(h);  // a call in progress
    t.remove(h);           // freed meanwhile by another caller
    EXPECT_EQ(1, alive.load());
    EXPECT_EQ(5, held->value);
    held.reset();
    EXPECT_EQ(0, alive.load());
}

TEST(HandleTableTest, ConcurrentAddLookupRemove)
{
    Table t;
    std::atomic<bool> go {true};
    std::vector<std::thread> threads;
    std::atomic<int> wrong {0};
    for (int k = 0; k < 4; ++k) {
        threads.emplace_back([&, k] {
            for (int i = 0; i < 2000; ++i) {
                const int v = k * 100000 + i;
                const Table::Handle h = t.add(std::make_shared<Item>(v));
                auto got = t.get(h);
                if (!got || got->value != v)
                    ++wrong;
                t.remove(h);
                if (t.get(h))
                    ++wrong;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    go = false;
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(0u, t.size());
}
