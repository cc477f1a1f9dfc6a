// The local playback tree's delegate: the check box and icon of each row come from the tree's
// local-playback roles, and a left press on the indicator toggles the channel's check.
#include "TreeFixture.h"
#include "common/NodeTestServices.h"

#include "localplayback/BvLocalPlayBackModelDelege.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Checks the delegate without showing a window or running an event loop. The probe subclass
// exposes the option that the delegate's initStyleOption fills, so a test can read a row's check
// box and icon as data. The fixture builds the tree, attaches view and delegate, and records each
// icon status asked for. Presses go straight to editorEvent with an option built the same way, so
// the box position and the hit test share one geometry.
class ProbeDelegate : public BvLocalPlayBackModelDelege
{
public:
    using BvLocalPlayBackModelDelege::BvLocalPlayBackModelDelege;
    QStyleOptionViewItem optionFor(const QModelIndex &index, const QWidget *view) const
    {
        QStyleOptionViewItem o;
        o.rect = QRect(0, 0, 240, 24);
        o.widget = view;
        o.state = QStyle::State_Enabled;
        o.decorationSize = QSize(24, 24);
        initStyleOption(&o, index);
        return o;
    }
};

class LocalPlaybackTreeDelegateTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        // Icons of the local-record kind: a channel with local files asks for status 7 or 8.
        bvtest::nodeServices().chIconForStatusFn = [this](int status, int) {
            iconStatusAsked << status;
            QPixmap p(16, 16);
            p.fill(status == 7 || status == 8 ? Qt::green : Qt::gray);
            return QIcon(p);
        };
        buildStandard();
        view.setModel(model.get());
        // The view is the delegate's parent and deletes it; setItemDelegate does not take
        // ownership.
        delegate = new ProbeDelegate(&view);
        view.setItemDelegate(delegate);
    }
    // Sends a mouse event of `button` at `pos` through the delegate.
    bool press(const QModelIndex &index, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
               QEvent::Type type = QEvent::MouseButtonPress)
    {
        QStyleOptionViewItem o = delegate->optionFor(index, &view);
        QMouseEvent e(type, pos, button, button, Qt::NoModifier);
        return delegate->editorEvent(&e, model.get(), o, index);
    }
    QPoint indicatorCentre(const QModelIndex &index)
    {
        const QStyleOptionViewItem o = delegate->optionFor(index, &view);
        // The style places the indicator from the option's features, so the index must be a row
        // that has a check box for the centre to be meaningful.
        return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, &view).center();
    }

    QTreeView view;
    ProbeDelegate *delegate = nullptr;
};

TEST_F(LocalPlaybackTreeDelegateTest, ChannelRowsShowTheirCheckAndIconGroupRowsNoBox)
{
    ch(1000)->m_bHasRecord = true;
    // Drops statuses asked for during set-up, so the check below sees only what this row's option
    // requests.
    iconStatusAsked.clear();
    const QStyleOptionViewItem channel = delegate->optionFor(idx(ch(1000)), &view);
    EXPECT_TRUE(channel.features & QStyleOptionViewItem::HasCheckIndicator);
    EXPECT_EQ(Qt::Unchecked, channel.checkState);
    EXPECT_TRUE(channel.features & QStyleOptionViewItem::HasDecoration);
    EXPECT_FALSE(channel.icon.isNull());
    EXPECT_TRUE(iconStatusAsked.contains(7) || iconStatusAsked.contains(8));

    const QStyleOptionViewItem group = delegate->optionFor(idx(grp(10)), &view);
    EXPECT_FALSE(group.features & QStyleOptionViewItem::HasCheckIndicator);
}

TEST_F(LocalPlaybackTreeDelegateTest, LeftPressOnTheIndicatorTogglesOthersChangeNothing)
{
    const QModelIndex c = idx(ch(1001));
    QSignalSpy asked(model.get(), &bvTreeModel::localPbMonthSearchReq);
    const QPoint box = indicatorCentre(c);

    // Presses that change nothing: the right button, a release, outside the box, a group row.
    EXPECT_FALSE(press(c, box, Qt::RightButton));
    press(c, box, Qt::LeftButton, QEvent::MouseButtonRelease);
    // Still inside the 240 x 24 row, so only the distance from the box can make this press miss.
    press(c, QPoint(230, 12));
    // A group row has no box of its own, so the press lands where a channel's box would be.
    EXPECT_FALSE(press(idx(grp(10)), indicatorCentre(c)));
    EXPECT_EQ(0, asked.count());
    EXPECT_EQ(0, c.data(bvTreeRole::LocalPlaybackCheckRole).toInt());

    press(c, box);
    // The role holds a Qt::CheckState as an int: 2 is Qt::Checked, 0 is Qt::Unchecked.
    EXPECT_EQ(2, c.data(bvTreeRole::LocalPlaybackCheckRole).toInt());
    // Stops the test here if no request was sent, since at(0) needs an entry.
    ASSERT_EQ(1, asked.count());
    EXPECT_TRUE(asked.at(0).at(1).toBool());
    EXPECT_EQ(Qt::Checked, delegate->optionFor(c, &view).checkState);

    press(c, box);
    EXPECT_EQ(0, c.data(bvTreeRole::LocalPlaybackCheckRole).toInt());
    ASSERT_EQ(2, asked.count());
    // The request's second argument follows the new check: true for the first press, false for
    // this one.
    EXPECT_FALSE(asked.at(1).at(1).toBool());
}

}  // namespace
