// The local playback page's tree filter: the typed text as a case-insensitive wildcard on the
// device tree, which then shows every node it keeps.
#include "TreeFixture.h"

#include "localplayback/Widget_LocalPlayback.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeServices.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include "common/ThemeStyleSheet.h"

#include <QAction>
#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class LocalPlaybackTreeFilterTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        buildStandard();
        bvTreeServices::setTreeModel(model.get());
    }
    void TearDown() override
    {
        bvTreeServices::setTreeModel(nullptr);
        TreeTest::TearDown();
    }
    // The channel names the page's tree shows, in view order.
    static QStringList shownChannels(QAbstractItemModel *m, const QModelIndex &parent = QModelIndex())
    {
        QStringList names;
        for (int r = 0; r < m->rowCount(parent); ++r) {
            const QModelIndex i = m->index(r, 0, parent);
            if (m->rowCount(i) == 0)
                names << i.data().toString();
            names << shownChannels(m, i);
        }
        return names;
    }
};

// On a 1280 x 720 screen the left panel is its least width: both tree tabs (120 wide each) show
// whole, with no scroll buttons over the second one's label.
TEST_F(LocalPlaybackTreeFilterTest, AtTheSmallestScreenBothTreeTabsShowWhole)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    Widget_LocalPlayback page;
    page.resize(1278, 630);
    page.show();
    QCoreApplication::processEvents();
    auto *tabs = page.findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    QTabBar *bar = tabs->tabBar();
    ASSERT_EQ(bar->count(), 2);
    EXPECT_GE(bar->width(), bar->sizeHint().width());
    for (int i = 0; i < bar->count(); ++i) {
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i)))
            << bar->tabText(i).toStdString() << " " << bar->tabRect(i).right() << " in " << bar->width();
    }
}

TEST_F(LocalPlaybackTreeFilterTest, WildcardTextFiltersTheDeviceTree)
{
    Widget_LocalPlayback page;
    BvTreeView *tree = page.treeView();
    // The tree shows the channels, not the devices alone.
    const QStringList all = shownChannels(tree->model());
    ASSERT_TRUE(all.contains(QStringLiteral("a0")) && all.contains(QStringLiteral("b3"))) << all.join(',').toStdString();

    const struct
    {
        const char *text;
        QStringList shown;
        QStringList hidden;
    } cases[] = {
        {"B?", {"b0", "b1", "b2", "b3"}, {"a0", "a1"}},
        {"*1", {"a1", "b1"}, {"a0", "b0", "b2"}},
        {"a0*", {"a0"}, {"a1", "b0"}},
    };
    for (const auto &c : cases) {
        page.filterEdit()->setText(QLatin1String(c.text));
        page.filterAction()->trigger();
        const QStringList shown = shownChannels(tree->model());
        for (const QString &n : c.shown)
            EXPECT_TRUE(shown.contains(n)) << c.text << " " << n.toStdString() << " in " << shown.join(',').toStdString();
        for (const QString &n : c.hidden)
            EXPECT_FALSE(shown.contains(n)) << c.text << " " << n.toStdString();
        const QModelIndex first = tree->model()->index(0, 0);
        EXPECT_TRUE(tree->isExpanded(first)) << c.text;
    }
    // An empty text shows the whole tree again.
    page.filterEdit()->clear();
    page.filterAction()->trigger();
    EXPECT_EQ(shownChannels(tree->model()), all);
}

}  // namespace
