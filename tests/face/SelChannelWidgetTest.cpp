// The channel check list: rows named as the device tree names the device's channels, the
// select-all box following the rows, and the checks kept through a close.
#include "base/XmlLanguage.h"
#include "common/TreeRows.h"
#include "database/bvDbRows.h"
#include "devices/DeviceIteminfo.h"
#include "faceui/SelChannelWidget.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "videowindow/PreviewDevList.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

QStringList texts(const SelChannelWidget &w)
{
    QStringList out;
    for (int i = 0; i < w.list()->count(); ++i)
        out << w.list()->item(i)->text();
    return out;
}

QList<int> checked(SelChannelWidget &w)
{
    QList<int> out;
    w.getChkChannels(out);
    return out;
}

}  // namespace

TEST(SelChannelWidgetTest, RowsFollowTheTreeAndTheSelectAllBoxFollowsTheRows)
{
    bvTreeModel tree;
    tree.hooks().toast = [](int) {};
    ASSERT_TRUE(bvtest::buildTree(
        tree, {bvtest::groupRow(1, "1", 0, 1), bvtest::groupRow(2, "2", 0, 2), bvtest::groupRow(10, "10", 1, 1)},
        {bvtest::channelRow(100, 10, 5, 0, "Gate"), bvtest::channelRow(101, 10, 5, 1, "Hall"),
         bvtest::channelRow(102, 10, 5, 2, "Yard")}));
    bvTreeServices::setTreeModel(&tree);
    DeviceIteminfo dev(true, nullptr);
    dev.ID = 5;
    dev.ChannelNum = 3;

    SelChannelWidget w;
    EXPECT_EQ(w.selectAll()->text(), LoadStringFromID(230));
    w.initChsList(&dev, false);
    EXPECT_EQ(texts(w), (QStringList{"Gate", "Hall", "Yard"}));
    EXPECT_TRUE(w.selectAll()->isChecked());
    EXPECT_EQ(checked(w), (QList<int>{0, 1, 2}));
    QList<int> numbers;
    w.getChkChannelinfo(numbers);
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3}));

    // A row unchecked by the user unchecks the select-all box; checked again, it checks it.
    QListWidgetItem *hall = w.list()->item(1);
    hall->setCheckState(Qt::Unchecked);
    emit w.list()->itemClicked(hall);
    EXPECT_FALSE(w.selectAll()->isChecked());
    hall->setCheckState(Qt::Checked);
    emit w.list()->itemClicked(hall);
    EXPECT_TRUE(w.selectAll()->isChecked());

    const struct {
        const char *what;
        std::function<void()> act;
        QList<int> rows;
        bool all;
    } cases[] = {
        {"every channel kept", [&] { w.setChsList({1, 2, 3}); }, {0, 1, 2}, true},
        {"channel 2 left out", [&] { w.setChsList({1, 3}); }, {0, 2}, false},
        {"rows set", [&] { w.setChkChannels({1}); }, {1}, false},
        {"none set", [&] { w.setChkChannels({}); }, {}, false},
        {"select-all clicked", [&] { w.selectAll()->click(); }, {0, 1, 2}, true},
        {"select-all clicked again", [&] { w.selectAll()->click(); }, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(checked(w), c.rows);
        EXPECT_EQ(w.selectAll()->isChecked(), c.all);
    }

    // A close hides the pop-up and keeps its checks.
    w.setChkChannels({0, 2});
    w.show();
    QCloseEvent close;
    QCoreApplication::sendEvent(&w, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(checked(w), (QList<int>{0, 2}));

    // A device without channels: nothing checked, and the select-all box checked (0 of 0).
    DeviceIteminfo none(true, nullptr);
    none.ID = 6;
    w.initChsList(&none, false);
    EXPECT_TRUE(checked(w).isEmpty());
    EXPECT_TRUE(w.selectAll()->isChecked());
    bvTreeServices::setTreeModel(nullptr);
}
