// The check-box delegate of the channel-picking trees, clicked through a real tree view over the
// shared tree model: the role and signal of each mode, tri-state propagation, clicks beside the
// box, double clicks, and items that show no box.
#include "TreeFixture.h"

#include "tree/BvAlarmConfigDelege.h"
#include "model/bvTreeKinds.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace alarm_config_delege_test {

// The delegate as the views use it; only its style option is reached from here, to find the box.
class OpenDelege : public BvAlarmConfigDelege
{
public:
    using BvAlarmConfigDelege::BvAlarmConfigDelege;
    using BvAlarmConfigDelege::initStyleOption;
};

class AlarmConfigDelegeTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        buildStandard();
    }
    void show(QAbstractItemModel *m, int mode)
    {
        view = std::make_unique<QTreeView>();
        delege = new OpenDelege(mode, view.get());
        view->setItemDelegate(delege);
        view->setModel(m);
        view->resize(400, 600);
        view->expandAll();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // Where the view draws the item's check box, from the option the view hands the delegate.
    QRect box(const QModelIndex &i) const
    {
        QStyleOptionViewItem opt;
        opt.initFrom(view.get());
        opt.rect = view->visualRect(i);
        opt.widget = view.get();
        delege->initStyleOption(&opt, i);
        return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, view.get());
    }
    void click(const QModelIndex &i) { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box(i).center()); }
    void doubleClick(const QModelIndex &i)
    {
        // A real double click: press, release, double click, release.
        click(i);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, box(i).center());
    }
    int state(quint64 channelId, int role) const { return ch(channelId)->checkState(role); }

    std::unique_ptr<QTreeView> view;
    OpenDelege *delege = nullptr;
};

TEST_F(AlarmConfigDelegeTest, EachModeTogglesItsOwnRoleAndTellsItsView)
{
    struct Mode
    {
        int mode;
        int role;
        const char *signal;
    };
    const Mode modes[] = {
        {1, AlarmCfgCheckRole, SIGNAL(UpDateConfigView())},
        {2, CustomGroupCheckRole, SIGNAL(UpDateCustomGroupView())},
        {0, LocalRecordCheckRole, SIGNAL(UpDatascheduleView())},
        {7, LocalRecordCheckRole, SIGNAL(UpDatascheduleView())},
    };
    const int roles[] = {AlarmCfgCheckRole, CustomGroupCheckRole, LocalRecordCheckRole};
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.mode);
        for (int r : roles)
            model->setData(idx(ch(2001)), Qt::Unchecked, r);
        show(model.get(), m.mode);
        EXPECT_EQ(delege->checkRole(), m.role);
        QSignalSpy told(delege, m.signal);
        QSignalSpy config(delege, SIGNAL(UpDateConfigView()));
        QSignalSpy custom(delege, SIGNAL(UpDateCustomGroupView()));
        QSignalSpy schedule(delege, SIGNAL(UpDatascheduleView()));
        click(idx(ch(2001)));
        for (int r : roles)
            EXPECT_EQ(state(2001, r), r == m.role ? Qt::Checked : Qt::Unchecked) << r;
        EXPECT_EQ(told.count(), 1);
        EXPECT_EQ(config.count() + custom.count() + schedule.count(), 1) << "only the mode's signal";
        click(idx(ch(2001)));
        EXPECT_EQ(state(2001, m.role), Qt::Unchecked);
        EXPECT_EQ(told.count(), 2);
    }
}

TEST_F(AlarmConfigDelegeTest, DeviceBoxChecksItsChannelsAndFollowsThem)
{
    show(model.get(), 1);
    const int role = AlarmCfgCheckRole;
    click(idx(grp(10)));
    for (quint64 c : {1000, 1001, 1002, 1003})
        EXPECT_EQ(state(c, role), Qt::Checked) << c;
    EXPECT_EQ(state(2000, role), Qt::Unchecked) << "the other device is not touched";

    click(idx(ch(1002)));
    EXPECT_EQ(state(1002, role), Qt::Unchecked);
    EXPECT_EQ(grp(10)->checkState(role), Qt::PartiallyChecked);

    // A partly checked box becomes checked, with all of its channels.
    click(idx(grp(10)));
    EXPECT_EQ(grp(10)->checkState(role), Qt::Checked);
    EXPECT_EQ(state(1002, role), Qt::Checked);
    expectConsistent();
}

TEST_F(AlarmConfigDelegeTest, ClicksBesideTheBoxAndOtherButtonsChangeNothing)
{
    show(model.get(), 2);
    const QModelIndex i = idx(ch(1001));
    QSignalSpy told(delege, &BvAlarmConfigDelege::UpDateCustomGroupView);
    const QRect cell = view->visualRect(i);
    const QRect b = box(i);
    ASSERT_TRUE(cell.contains(b)) << "the box lies in the cell";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 5, cell.center().y()));
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, b.center());
    QTest::keyClick(view.get(), Qt::Key_Space);
    EXPECT_EQ(state(1001, CustomGroupCheckRole), Qt::Unchecked);
    EXPECT_EQ(told.count(), 0);
}

TEST_F(AlarmConfigDelegeTest, DoubleClickTogglesTwice)
{
    show(model.get(), 1);
    const int role = AlarmCfgCheckRole;
    struct Case
    {
        const char *what;
        int before;
        int after;
    };
    const Case cases[] = {
        {"unchecked", Qt::Unchecked, Qt::Unchecked},
        {"checked", Qt::Checked, Qt::Checked},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        model->setData(idx(ch(2003)), c.before, role);
        doubleClick(idx(ch(2003)));
        EXPECT_EQ(state(2003, role), c.after);
    }
    // A partly checked device: checked on the press, unchecked on the double click.
    model->setData(idx(grp(20)), Qt::Unchecked, role);
    model->setData(idx(ch(2000)), Qt::Checked, role);
    ASSERT_EQ(grp(20)->checkState(role), Qt::PartiallyChecked);
    doubleClick(idx(grp(20)));
    EXPECT_EQ(grp(20)->checkState(role), Qt::Unchecked);
    EXPECT_EQ(state(2000, role), Qt::Unchecked);
}

// Items whose value says "no box" (or that carry none) show no box and ignore clicks.
TEST_F(AlarmConfigDelegeTest, ItemsWithoutABoxIgnoreClicks)
{
    QStandardItemModel plain;
    auto *none = new QStandardItem(QStringLiteral("device root"));
    none->setData(QStringLiteral("UnShowCheckBox"), AlarmCfgCheckRole);
    auto *missing = new QStandardItem(QStringLiteral("no value"));
    auto *boxed = new QStandardItem(QStringLiteral("channel"));
    boxed->setData(int(Qt::Unchecked), AlarmCfgCheckRole);
    for (QStandardItem *it : {none, missing, boxed}) {
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        plain.appendRow(it);
    }
    show(&plain, 1);
    QSignalSpy told(delege, &BvAlarmConfigDelege::UpDateConfigView);
    for (QStandardItem *it : {none, missing}) {
        SCOPED_TRACE(it->text().toStdString());
        QStyleOptionViewItem opt;
        opt.initFrom(view.get());
        delege->initStyleOption(&opt, it->index());
        EXPECT_FALSE(opt.features & QStyleOptionViewItem::HasCheckIndicator);
        // Where a box would be.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box(boxed->index()).center() +
                                                                     QPoint(0, view->visualRect(it->index()).top() -
                                                                                   view->visualRect(boxed->index()).top()));
    }
    EXPECT_EQ(none->data(AlarmCfgCheckRole).toString(), QStringLiteral("UnShowCheckBox"));
    EXPECT_FALSE(missing->data(AlarmCfgCheckRole).isValid());
    EXPECT_EQ(told.count(), 0);

    // A disabled item takes no clicks either.
    boxed->setFlags(Qt::ItemIsUserCheckable);
    click(boxed->index());
    EXPECT_EQ(boxed->data(AlarmCfgCheckRole).toInt(), int(Qt::Unchecked));
    boxed->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    click(boxed->index());
    EXPECT_EQ(boxed->data(AlarmCfgCheckRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(told.count(), 1);
}

}  // namespace alarm_config_delege_test
