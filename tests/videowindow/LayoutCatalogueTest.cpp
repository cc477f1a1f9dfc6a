// The catalogue's fixed order and the placement rule every wall follows.
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"

#include <gtest/gtest.h>

namespace {

using Placement = BvVideoScreenLayout::Placement;

bool operator==(const Placement &a, const Placement &b)
{
    return a.row == b.row && a.column == b.column && a.rowSpan == b.rowSpan && a.columnSpan == b.columnSpan;
}

BvVideoScreenLayout *entry(int index)
{
    return BvVideoScreenLayoutManager::instance()->getLayout(index);
}

TEST(LayoutCatalogue, WindowCountsInCatalogueOrder)
{
    const int expected[] = {1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16, 17, 19,
                            22, 25, 32, 48, 64, 128, 35, 56, 9, 16, 25, 36, 49};
    ASSERT_EQ(BvVideoScreenLayoutManager::instance()->count(), 26);
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(entry(i)->count(), expected[i]) << "entry " << i;
        EXPECT_EQ(int(entry(i)->placements().size()), expected[i]) << "entry " << i;
    }
    EXPECT_EQ(BvVideoScreenLayoutManager::instance(), BvVideoScreenLayoutManager::instance());
}

TEST(LayoutCatalogue, Entry18HasTwoLargeWindowsThenSingleCells)
{
    BvVideoScreenLayout *l = entry(18);
    uint8_t rows = 0, columns = 0;
    l->dimension(rows, columns);
    ASSERT_EQ(rows, 12);
    ASSERT_EQ(columns, 12);
    for (uint8_t r = 0; r < 12; ++r) {
        for (uint8_t c = 0; c < 12; ++c) {
            int want = 1;
            if ((r == 0 && c == 0) || (r == 0 && c == 3))
                want = 3;
            else if (r < 3 && c < 6)
                want = 0;
            EXPECT_EQ(l->cellSize(r, c), want) << int(r) << "," << int(c);
        }
    }
    const QVector<Placement> p = l->placements();
    EXPECT_TRUE((p[0] == Placement{0, 0, 3, 3}));
    EXPECT_TRUE((p[1] == Placement{0, 3, 3, 3}));
    EXPECT_TRUE((p[2] == Placement{0, 6, 1, 1}));
    // Window k is the k-th non-zero cell: after row 0 come the cells of row 1 right of the
    // large windows.
    EXPECT_TRUE((p[8] == Placement{1, 6, 1, 1}));
}

TEST(LayoutCatalogue, WindowKIsTheKthNonZeroCellInRowOrder)
{
    // Entry 7: a 2 × 2 window in the middle of 4 × 4.
    const QVector<Placement> p = entry(7)->placements();
    ASSERT_EQ(p.size(), 13);
    EXPECT_TRUE((p[4] == Placement{1, 0, 1, 1}));
    EXPECT_TRUE((p[5] == Placement{1, 1, 2, 2}));
    EXPECT_TRUE((p[6] == Placement{1, 3, 1, 1}));
    EXPECT_TRUE((p[7] == Placement{2, 0, 1, 1}));
    EXPECT_TRUE((p[8] == Placement{2, 3, 1, 1}));
}

struct ExpandCase
{
    const char *what;
    uint8_t row, column, size;
};

TEST(LayoutCatalogue, ExpandCellIsAllOrNothing)
{
    // A 5 × 5 grid with a 2 × 2 window at (0, 0) and a 2 × 2 window at (2, 2).
    const ExpandCase refused[] = {
        {"covered cell", 1, 1, 2},
        {"not larger than now", 0, 0, 2},
        {"smaller than now", 0, 0, 1},
        {"past the bottom edge", 4, 0, 2},
        {"past the right edge", 0, 4, 2},
        {"outside the grid", 5, 0, 1},
        {"over another enlarged window", 0, 0, 3},
        {"ring meets another window's top-left cell", 1, 2, 2},
        {"ring meets a covered cell", 3, 1, 2},
    };
    for (const ExpandCase &c : refused) {
        BvVideoScreenLayout l(5, 5);
        l.expandCell(0, 0, 2);
        l.expandCell(2, 2, 2);
        const std::vector<uint8_t> before = l.m_cells;
        l.expandCell(c.row, c.column, c.size);
        EXPECT_EQ(l.m_cells, before) << c.what;
    }

    BvVideoScreenLayout grown(5, 5);
    grown.expandCell(0, 0, 2);
    grown.expandCell(0, 0, 4);
    EXPECT_EQ(grown.cellSize(0, 0), 4);
    EXPECT_EQ(grown.count(), 10);
    grown.ClearCell();
    EXPECT_EQ(grown.count(), 25);
}

TEST(LayoutCatalogue, OutOfRangeReadersGiveZeroOrNull)
{
    EXPECT_EQ(entry(-1), nullptr);
    EXPECT_EQ(entry(26), nullptr);
    EXPECT_EQ(entry(4)->cellSize(3, 0), 0);
    EXPECT_EQ(entry(4)->cellSize(0, 3), 0);
    // The custom readers answer 0 for a standard layout.
    EXPECT_EQ(entry(4)->getScreenValue(0, 0), 0);
    EXPECT_EQ(entry(4)->getScreenRowSize(0, 0), 0);
}

QVector<bvCustomScreen::ScreenInfo> singleCells(int n)
{
    return QVector<bvCustomScreen::ScreenInfo>(n);
}

TEST(LayoutCatalogue, CustomScreensDecideTheWindows)
{
    BvVideoScreenLayout l(3, 3);
    l.SetScreens(singleCells(9), 3, 3);
    EXPECT_TRUE(l.m_bCustom);
    EXPECT_EQ(l.count(), 9);

    // One 2 × 3 window at (0, 0) covering rows 0 and 1.
    QVector<bvCustomScreen::ScreenInfo> cells = singleCells(9);
    cells[0].rowSpan = 2;
    cells[0].columnSpan = 3;
    for (int k = 1; k <= 5; ++k)
        cells[k].value = 0;
    l.SetScreens(cells, 3, 3);
    EXPECT_EQ(l.count(), 4);
    const QVector<Placement> p = l.placements();
    ASSERT_EQ(p.size(), 4);
    EXPECT_TRUE((p[0] == Placement{0, 0, 2, 3}));
    EXPECT_TRUE((p[1] == Placement{2, 0, 1, 1}));
    // Indexes outside the stored cells read 0 rather than past the vector.
    l.SetScreens(singleCells(4), 3, 3);
    EXPECT_EQ(l.getScreenValue(2, 2), 0);
    EXPECT_EQ(l.count(), 4);

    l.SetScreens(singleCells(9), 300, 3);
    EXPECT_EQ(l.m_nRows, 44);
}

} // namespace
