// The custom layout grid on its 670 × 450 canvas: cell geometry, selecting with the mouse,
// merging and splitting.
#include "videowindow/bvCustomScreen.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A 3 × 3 grid ready for the mouse, as the editor prepares it.
struct Grid3x3 : ::testing::Test
{
    bvCustomScreen grid;
    void SetUp() override
    {
        grid.initLayout();
        grid.setLayout(0);
    }
    QPoint centre(int row, int column) const { return grid.m_cells[row * 3 + column].rect.center(); }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&grid, &move);
        QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, to);
    }
    void dragCells(int r0, int c0, int r1, int c1) { drag(centre(r0, c0), centre(r1, c1)); }
};

TEST_F(Grid3x3, CellGeometryOnTheCanvas)
{
    ASSERT_EQ(grid.m_cells.size(), 9);
    EXPECT_EQ(grid.m_cells[0].rect, QRect(QPoint(2, 2), QPoint(223, 150)));
    EXPECT_EQ(grid.m_cells[4].rect, QRect(QPoint(224, 150), QPoint(445, 298)));
    EXPECT_EQ(grid.windowCount(), 9);
    EXPECT_EQ(grid.cellValue(3, 0).rect, QRect()); // outside: the default record
    EXPECT_EQ(grid.cellValue(3, 0).value, 1);
}

TEST_F(Grid3x3, MergingTwoByTwoSetsSpansAndInnerLines)
{
    dragCells(0, 0, 1, 1);
    grid.mergeLayout();
    ASSERT_EQ(grid.m_windows.size(), 1);
    const bvCustomScreen::selScreenInfo &w = grid.m_windows[0];
    EXPECT_EQ(w.leftTop, 0);
    EXPECT_EQ(w.rightBottom, 4);
    EXPECT_EQ(w.cells, (QVector<int>{0, 1, 3, 4}));
    struct Want
    {
        int cell, value, rowSpan, columnSpan, right, below;
    };
    const Want wants[] = {{0, 1, 2, 2, 1, 1}, {1, 0, 1, 1, 0, 1}, {3, 0, 1, 1, 1, 0}, {4, 0, 1, 1, 0, 0}};
    for (const Want &want : wants) {
        const bvCustomScreen::ScreenInfo &c = grid.m_cells[want.cell];
        EXPECT_EQ(c.value, want.value) << want.cell;
        EXPECT_EQ(c.rowSpan, want.rowSpan) << want.cell;
        EXPECT_EQ(c.columnSpan, want.columnSpan) << want.cell;
        EXPECT_EQ(c.right_line, want.right) << want.cell;
        EXPECT_EQ(c.buttom_line, want.below) << want.cell;
    }
    EXPECT_EQ(grid.windowCount(), 6);
    EXPECT_EQ(grid.m_cells[0].rect, QRect(QPoint(2, 2), QPoint(223, 150)));
    // The selection is used up by the merge.
    EXPECT_EQ(grid.selection().topLeft(), grid.selection().bottomRight());
}

TEST_F(Grid3x3, EveryDragDirectionSelectsTheSameRectangle)
{
    const int drags[][4] = {{0, 0, 1, 1}, {1, 1, 0, 0}, {1, 0, 0, 1}, {0, 1, 1, 0}};
    for (const auto &d : drags) {
        dragCells(d[0], d[1], d[2], d[3]);
        EXPECT_EQ(grid.selection(), QRect(QPoint(2, 2), QPoint(445, 298)))
            << d[0] << d[1] << " to " << d[2] << d[3];
    }
}

TEST_F(Grid3x3, MergeOverPartOfAWindowDissolvesAllOfIt)
{
    dragCells(0, 0, 1, 1);
    grid.mergeLayout();
    // A new window over cells 4 and 5 touches the old 2 × 2 window only at cell 4.
    dragCells(1, 1, 1, 2);
    grid.mergeLayout();
    ASSERT_EQ(grid.m_windows.size(), 1);
    EXPECT_EQ(grid.m_windows[0].leftTop, 4);
    EXPECT_EQ(grid.m_windows[0].rightBottom, 5);
    EXPECT_EQ(grid.m_cells[0].value, 1);
    EXPECT_EQ(grid.m_cells[0].rowSpan, 1);
    EXPECT_EQ(grid.m_cells[1].value, 1);
    EXPECT_EQ(grid.m_cells[4].columnSpan, 2);
    EXPECT_EQ(grid.m_cells[5].value, 0);
    EXPECT_EQ(grid.windowCount(), 8);
}

TEST_F(Grid3x3, OneCellMergeAndUnmerge)
{
    dragCells(0, 0, 1, 1);
    grid.mergeLayout();
    dragCells(2, 2, 2, 2);
    grid.mergeLayout();
    EXPECT_EQ(grid.m_windows.size(), 2);
    EXPECT_EQ(grid.m_cells[8].value, 1);
    EXPECT_EQ(grid.m_cells[8].rowSpan, 1);

    dragCells(0, 0, 0, 0);
    grid.unmergeLayout();
    ASSERT_EQ(grid.m_windows.size(), 1);
    EXPECT_EQ(grid.m_windows[0].leftTop, 8);
    EXPECT_EQ(grid.windowCount(), 9);
}

TEST_F(Grid3x3, NoSelectionMeansNoChange)
{
    dragCells(0, 0, 1, 1);
    grid.mergeLayout();
    const QVector<bvCustomScreen::ScreenInfo> before = grid.m_cells;
    grid.mergeLayout(); // the selection went with the first merge
    grid.unmergeLayout();
    EXPECT_EQ(grid.m_windows.size(), 1);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(grid.m_cells[k].value, before[k].value);
}

TEST_F(Grid3x3, ADragFromTheMarginMergesNothing)
{
    drag(QPoint(1, 1), centre(1, 1));
    grid.mergeLayout();
    EXPECT_TRUE(grid.m_windows.isEmpty());
    EXPECT_EQ(grid.windowCount(), 9);
}

TEST_F(Grid3x3, SizeChangeMakesEveryCellSingle)
{
    dragCells(0, 0, 1, 1);
    grid.mergeLayout();
    grid.setLayout(3);
    EXPECT_EQ(grid.m_nRows, 6);
    EXPECT_EQ(grid.m_cells.size(), 36);
    EXPECT_TRUE(grid.m_windows.isEmpty());
    EXPECT_EQ(grid.windowCount(), 36);
}

TEST_F(Grid3x3, LoadRebuildsWindowsAndSkipsBadIndexes)
{
    QVector<bvCustomScreen::ScreenInfo> cells(9);
    cells[0].rowSpan = 2;
    cells[0].columnSpan = 2;
    cells[1].value = cells[3].value = cells[4].value = 0;
    bvCustomScreen::selScreenInfo good;
    good.leftTop = 0;
    good.rightBottom = 4;
    bvCustomScreen::selScreenInfo bad;
    bad.leftTop = 2;
    bad.rightBottom = 40;
    grid.loadLayout(cells.mid(0, 5), QStringLiteral("ab"), 3, 3, {good, bad});
    EXPECT_EQ(grid.m_name, QStringLiteral("ab"));
    ASSERT_EQ(grid.m_windows.size(), 1);
    EXPECT_EQ(grid.m_windows[0].cells, (QVector<int>{0, 1, 3, 4}));
    EXPECT_EQ(grid.m_windows[0].rect, QRect(QPoint(2, 2), QPoint(445, 298)));
    // The short vector filled cells 0 to 4; the rest are fresh single cells.
    EXPECT_EQ(grid.windowCount(), 6);
}

} // namespace
