// The channel check-box grid and the path combo box.
#include "widgets/choosers/BvFileComboBox.h"
#include "widgets/choosers/CreatChkBoxForDevWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The point is (column, row), x first, the reverse of the grid's own argument order. w must
// already be in the grid: indexOf() gives -1 for a widget it does not hold, and the four numbers
// start out unset.
QPoint cellOf(QGridLayout *grid, QWidget *w)
{
    int row, column, rs, cs;
    grid->getItemPosition(grid->indexOf(w), &row, &column, &rs, &cs);
    return QPoint(column, row);
}

// The select-all box takes the first cell, so channel index i takes slot i + 1. Up to 16 channels
// a slot is a row: index 15 stands at row 16. With 17 the grid is sixteen cells wide, and the slot
// splits into column (i + 1) % 16 and row (i + 1) / 16: index 14 gives (15, 0), index 15 gives (0,
// 1) and index 16 gives (1, 1).
TEST(ChannelGrid, SixteenChannelsStandInOneColumnSeventeenInRows)
{
    CreatChkBoxForDevWidget column;
    column.setDev(16);
    ASSERT_EQ(column.channelBoxes().size(), 16);
    EXPECT_EQ(cellOf(column.channelGrid(), column.selectAllBox()), QPoint(0, 0));
    EXPECT_EQ(cellOf(column.channelGrid(), column.channelBoxes()[15]), QPoint(0, 16));

    CreatChkBoxForDevWidget rows;
    rows.setDev(17);
    EXPECT_EQ(rows.channelBoxes()[0]->text(), "CH1");
    EXPECT_EQ(rows.channelBoxes()[1]->text(), "CH2");
    EXPECT_EQ(rows.channelBoxes()[2]->text(), "CH3");
    EXPECT_EQ(cellOf(rows.channelGrid(), rows.channelBoxes()[0]), QPoint(1, 0));
    EXPECT_EQ(cellOf(rows.channelGrid(), rows.channelBoxes()[14]), QPoint(15, 0));
    EXPECT_EQ(cellOf(rows.channelGrid(), rows.channelBoxes()[15]), QPoint(0, 1));
    EXPECT_EQ(cellOf(rows.channelGrid(), rows.channelBoxes()[16]), QPoint(1, 1));

    // A device without channels still gets its select-all box, so code that reaches for that box
    // needs no special case for zero.
    CreatChkBoxForDevWidget empty;
    empty.setDev(0);
    EXPECT_TRUE(empty.channelBoxes().isEmpty());
    ASSERT_NE(empty.selectAllBox(), nullptr);
}

TEST(ChannelGrid, SelectAllFollowsTheCount)
{
    CreatChkBoxForDevWidget grid;
    grid.setDev(4);
    for (QCheckBox *box : grid.channelBoxes())
        box->setChecked(true);
    EXPECT_EQ(grid.selectAllBox()->checkState(), Qt::Checked);
    grid.channelBoxes()[1]->setChecked(false);
    EXPECT_EQ(grid.selectAllBox()->checkState(), Qt::PartiallyChecked);
    // The 9 put in beforehand shows that getChNo() appends and keeps what the list held. Channels
    // are reported by index from 0, not by the number in their caption: with 1 and 3 cleared, 0
    // and 2 remain.
    QList<int> numbers{9};
    grid.channelBoxes()[3]->setChecked(false);
    grid.getChNo(numbers);
    EXPECT_EQ(numbers, (QList<int>{9, 0, 2}));

    // All four are ticked again first, because the click below has to start from a fully checked
    // select-all box.
    grid.channelBoxes()[1]->setChecked(true);
    grid.channelBoxes()[3]->setChecked(true);
    grid.selectAllBox()->click();  // checked: unchecks every channel
    for (QCheckBox *box : grid.channelBoxes())
        EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(grid.selectAllBox()->checkState(), Qt::Unchecked);
}

TEST(PathCombo, ChosenPathsGoOnTop)
{
    QTemporaryDir dir;
    BvFileComboBox combo;
    QString next;
    int runs = 0;
    combo.setChooser([&](QFileDialog::FileMode, const QString &, bool, QFileDialog::Option, const QString &) {
        ++runs;
        return next;
    });
    QSignalSpy changed(&combo, &BvFileComboBox::currentTextChanged);
    auto press = [&combo](Qt::MouseButton button) {
        QMouseEvent e(QEvent::MouseButtonPress, QPoint(5, 5), button, button, Qt::NoModifier);
        QApplication::sendEvent(&combo, &e);
    };
    press(Qt::RightButton);
    EXPECT_EQ(runs, 0);
    next.clear();
    press(Qt::LeftButton);  // cancelled
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentDir(), ".");

    // The second press gives the text already shown, yet it adds an entry and emits the signal
    // again: both counts reach 2.
    next = dir.path();
    press(Qt::LeftButton);
    press(Qt::LeftButton);
    EXPECT_EQ(combo.count(), 2) << "the same path twice goes in twice";
    EXPECT_EQ(combo.currentText(), dir.path());
    EXPECT_EQ(combo.currentDir(), dir.path());
    EXPECT_EQ(changed.count(), 2);

    next = dir.path() + "/clip.mp4";
    press(Qt::LeftButton);
    EXPECT_EQ(combo.currentDir(), dir.path()) << "a file's folder becomes the current folder";

    // With the local flag set, the answer is checked against the current folder's root. The
    // relative path does not share the root of /tmp, so the three entries and three signals from
    // before stay as they were.
    combo.setLocalFlag(true);
    combo.setCurrentDir("/tmp");
    next = "relative/elsewhere";
    press(Qt::LeftButton);
    EXPECT_EQ(combo.count(), 3) << "a path on another root is refused";
    EXPECT_EQ(changed.count(), 3);
}

// The user presses where the path is shown, which is the box's text field, not the box itself.
TEST(PathCombo, PressOnTheShownPathOpensTheChooser)
{
    QTemporaryDir dir;
    BvFileComboBox combo;
    combo.addItem(QStringLiteral("/old/folder"));
    combo.resize(400, 35);
    combo.show();
    int runs = 0;
    combo.setChooser([&](QFileDialog::FileMode, const QString &, bool, QFileDialog::Option, const QString &) {
        ++runs;
        return dir.path();
    });
    // The event goes to the child widget found under the point, since sending it to the combo box
    // itself would bypass the route a real press takes. The box is sized and shown first so that
    // the child has its final place.
    QWidget *underPath = combo.childAt(QPoint(60, combo.height() / 2));
    ASSERT_NE(underPath, nullptr) << "the text field lies over the shown path";
    auto press = [underPath](Qt::MouseButton button) {
        QMouseEvent e(QEvent::MouseButtonPress, QPoint(5, 5), button, button, Qt::NoModifier);
        QApplication::sendEvent(underPath, &e);
    };
    press(Qt::RightButton);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(combo.currentText(), "/old/folder");
    press(Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(combo.currentText(), dir.path());
    EXPECT_EQ(combo.currentDir(), dir.path());
}

}  // namespace
