// The page check-box delegate: which clicks toggle the page's own tick and which go to the view.
#include "tree/BvRoleCheckDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The tests read and write the tick only under this role, the one the delegate is built with.
constexpr int PageRole = Qt::UserRole + 105;

// Holds one checkable row, a view and a style option. The tests call editorEvent directly, so its
// result tells who gets the click: true means the delegate took it, false leaves it to the view.
class RoleDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        item = new QStandardItem(QStringLiteral("CH1"));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        model.appendRow(item);
        view.setModel(&model);
        view.resize(300, 200);
        option.initFrom(&view);
        option.widget = &view;
        option.rect = view.visualRect(model.index(0, 0));
        option.state |= QStyle::State_Enabled;
    }
    QRect box(const QModelIndex &i)
    {
        // The style lays out a check indicator only when this feature is set, so it goes on a copy
        // and the shared option stays without it. The result is where a box would be, even for a
        // row that has none.
        QStyleOptionViewItem o(option);
        o.features |= QStyleOptionViewItem::HasCheckIndicator;
        o.index = i;
        return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, &view);
    }
    bool send(QEvent::Type t, Qt::MouseButton b, QPoint at)
    {
        QMouseEvent e(t, at, b, b, Qt::NoModifier);
        return delegate.editorEvent(&e, &model, option, model.index(0, 0));
    }

    QStandardItemModel model;
    QTreeView view;
    QStandardItem *item = nullptr;
    QStyleOptionViewItem option;
    BvRoleCheckDelegate delegate{PageRole};
};

TEST_F(RoleDelegateTest, LeftPressInBoxFollowsTheToggleTable)
{
    // A click turns 0 and 1 into 2, and 2 into 0. A number outside the table, here 7, stays as it
    // is, yet the press is still taken.
    const struct { QVariant before; QVariant after; } cases[] = {
        {0, 2}, {1, 2}, {2, 0}, {7, 7},
    };
    for (const auto &c : cases) {
        item->setData(c.before, PageRole);
        const QPoint at = box(model.index(0, 0)).center();
        EXPECT_TRUE(send(QEvent::MouseButtonPress, Qt::LeftButton, at)) << c.before.toInt();
        EXPECT_EQ(item->data(PageRole), c.after) << c.before.toInt();
        // The release is taken without a second change.
        EXPECT_TRUE(send(QEvent::MouseButtonRelease, Qt::LeftButton, at));
        EXPECT_EQ(item->data(PageRole), c.after);
    }
}

// Traced from 0: the press writes 2, the release changes nothing, and the double click counts as
// another press and writes 0.
TEST_F(RoleDelegateTest, DoubleClickWritesTwiceAndLeavesTheTick)
{
    item->setData(0, PageRole);
    const QPoint at = box(model.index(0, 0)).center();
    send(QEvent::MouseButtonPress, Qt::LeftButton, at);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, at);
    EXPECT_TRUE(send(QEvent::MouseButtonDblClick, Qt::LeftButton, at));
    EXPECT_EQ(item->data(PageRole).toInt(), 0);
}

TEST_F(RoleDelegateTest, RightClicksAndClicksBesideTheBoxGoToTheView)
{
    item->setData(1, PageRole);
    const QRect b = box(model.index(0, 0));
    EXPECT_FALSE(send(QEvent::MouseButtonPress, Qt::RightButton, b.center()));
    // The point keeps the height of the box and lies 40 to the right of its edge, so only the
    // horizontal position can rule it out. A toggle would have turned the 1 into 2.
    EXPECT_FALSE(send(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(b.right() + 40, b.center().y())));
    EXPECT_EQ(item->data(PageRole).toInt(), 1);
}

TEST_F(RoleDelegateTest, KeysAndRowsWithoutBoxNeverToggle)
{
    item->setData(0, PageRole);
    // The key is taken, so the view does not handle it either, but the tick stays at 0.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_TRUE(delegate.editorEvent(&space, &model, option, model.index(0, 0)));
    EXPECT_EQ(item->data(PageRole).toInt(), 0);

    // Text in the role marks a row without a box. A click where the box would be goes to the view,
    // and the text must not be overwritten by a number.
    item->setData(QStringLiteral("UnShowCheckBox"), PageRole);
    EXPECT_FALSE(send(QEvent::MouseButtonPress, Qt::LeftButton, box(model.index(0, 0)).center()));
    EXPECT_EQ(item->data(PageRole).toString(), QStringLiteral("UnShowCheckBox"));
    QStyleOptionViewItem o(option);
    // initStyleOption is protected; paint-time options are checked through a subclass.
    struct Probe : BvRoleCheckDelegate { using BvRoleCheckDelegate::BvRoleCheckDelegate; using BvRoleCheckDelegate::initStyleOption; };
    Probe(PageRole).initStyleOption(&o, model.index(0, 0));
    EXPECT_FALSE(o.features & QStyleOptionViewItem::HasCheckIndicator);
}

TEST_F(RoleDelegateTest, DisabledRowOrViewIsLeftAlone)
{
    item->setData(0, PageRole);
    const QPoint at = box(model.index(0, 0)).center();
    // Two separate reasons to refuse: first the option loses its enabled bit while the item is
    // still checkable, then the bit is back and the item is enabled but no longer checkable.
    option.state &= ~QStyle::State_Enabled;
    EXPECT_FALSE(send(QEvent::MouseButtonPress, Qt::LeftButton, at));
    option.state |= QStyle::State_Enabled;
    item->setFlags(Qt::ItemIsEnabled);
    EXPECT_FALSE(send(QEvent::MouseButtonPress, Qt::LeftButton, at));
    EXPECT_EQ(item->data(PageRole).toInt(), 0);
}

} // namespace
