// The disk budget over its seams (the volume's free bytes, the clock): what it grants on a figure
// measured earlier, and which takes it judges against the volume as it is now, so that another
// program's fill is seen before the next reservation.
#include "Common/RecordFile/DiskBudget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int64_t KiB = int64_t(1) << 10;
constexpr int64_t MiB = int64_t(1) << 20;
constexpr int64_t kReserve = 16 * MiB;

enum class Op { Take, Reserve, Hold, Spent };

struct Step
{
    int64_t afterMs;   // the clock moves on this much first
    int64_t freeAbove; // then the volume has this much free above the reserve and the slack (-1: as it was)
    Op op;
    int64_t bytes;
    bool granted;      // Take, Reserve, Hold: the answer
    bool measured;     // the budget looked at the volume for it
};

struct Road
{
    const char *name;
    bool writing;  // a second of writing at 10 MiB/s first (100 ms of it: 1 MiB)
    std::vector<Step> steps;
};

}  // namespace

TEST(DiskBudget, AnOldFigureGrantsNoReservationNorMoreThanAShortSpanOfWriting)
{
    const Road roads[] = {
        {"a small take within 100 ms of a measurement is judged on it, the next after 100 ms on the volume",
         true,
         {{10, 32 * KiB, Op::Take, 64 * KiB, true, false}, {100, -1, Op::Take, 64 * KiB, false, true}}},
        {"a reservation ahead measures first: another program's fill is seen",
         true,
         {{10, 32 * KiB, Op::Reserve, 64 * KiB, false, true}}},
        {"room another program made is seen by the next reservation",
         true,
         {{10, 4 * MiB, Op::Reserve, 3 * MiB, true, true}}},
        {"a take larger than 100 ms of writing measures first",
         true,
         {{10, 32 * KiB, Op::Take, 2 * MiB, false, true}}},
        {"a hold larger than 100 ms of writing measures first",
         true,
         {{10, 32 * KiB, Op::Hold, 2 * MiB, false, true}}},
        {"small takes within 100 ms need no measurement until they add up to more than 100 ms of writing",
         true,
         {{5, -1, Op::Take, 512 * KiB, true, false},
          {5, -1, Op::Take, 448 * KiB, true, false},
          {5, -1, Op::Take, 128 * KiB, true, true}}},
        {"before any writing is measured every take looks at the volume",
         false,
         {{0, 8 * MiB, Op::Take, 4 * KiB, true, true}, {10, -1, Op::Take, 4 * KiB, true, true}}},
        {"a fill that crossed the reserve: what was in flight lands, nothing more is granted",
         true,
         {{5, -1, Op::Take, 256 * KiB, true, false},
          {5, -2 * MiB, Op::Spent, 256 * KiB, true, false},
          {5, -1, Op::Reserve, 4 * KiB, false, true},
          {5, -1, Op::Hold, 48, false, false},
          {200, -1, Op::Take, 4 * KiB, false, true}}},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        int64_t now = 1000, free = kReserve + CDiskBudget::kSlackBytes + 64 * MiB;
        int measurements = 0;
        auto budget = std::make_shared<CDiskBudget>();
        budget->clockMs = [&] { return now; };
        budget->freeBytes = [&](const std::string &) {
            ++measurements;
            return free;
        };
        budget->SetVolume("/v/rec", kReserve);
        if (road.writing) {
            // 1 MiB every 100 ms for a second, as a writer spends what it took.
            for (int i = 0; i <= 10; ++i, now += 100) {
                ASSERT_TRUE(budget->Take(MiB));
                budget->Spent(MiB);
            }
            EXPECT_NEAR(budget->SpentRate(), 10.0 * double(MiB), double(MiB));
        }
        free = kReserve + CDiskBudget::kSlackBytes + 8 * MiB;
        budget->Measure();
        int i = 0;
        for (const Step &s : road.steps) {
            SCOPED_TRACE(testing::Message() << "step " << i++);
            now += s.afterMs;
            if (s.freeAbove != -1)
                free = kReserve + CDiskBudget::kSlackBytes + s.freeAbove;
            const int before = measurements;
            bool granted = true;
            switch (s.op) {
            case Op::Take: granted = budget->Take(s.bytes); break;
            case Op::Reserve: granted = budget->Reserve(s.bytes); break;
            case Op::Hold: granted = budget->Hold(s.bytes); break;
            case Op::Spent: budget->Spent(s.bytes); break;
            }
            EXPECT_EQ(granted, s.granted);
            EXPECT_EQ(measurements > before, s.measured);
        }
    }
}

// Writers find the budget of the innermost save folder that holds their file: a save folder may
// lie inside another, and each keeps its own reserve.
TEST(DiskBudget, AWriterFindsTheBudgetOfTheInnermostFolder)
{
    auto outer = std::make_shared<CDiskBudget>(), inner = std::make_shared<CDiskBudget>();
    outer->SetVolume("/v/rec", kReserve);
    inner->SetVolume("/v/rec/b/", kReserve);
    CDiskBudget::Register(outer);
    CDiskBudget::Register(inner);
    EXPECT_EQ(CDiskBudget::ForPath("/v/rec/20240101/1_a.mp4"), outer);
    EXPECT_EQ(CDiskBudget::ForPath("/v/rec/b/20240101/1_a.mp4"), inner);
    EXPECT_EQ(CDiskBudget::ForPath("/v/recb/20240101/1_a.mp4"), nullptr);
    CDiskBudget::Unregister(inner.get());
    EXPECT_EQ(CDiskBudget::ForPath("/v/rec/b/20240101/1_a.mp4"), outer);
    CDiskBudget::Unregister(outer.get());
}
