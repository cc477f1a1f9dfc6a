// The live-view page over a tree of stored devices that are not logged in: a saved view puts
// its channels into their windows (a channel listed twice goes to its later window, an unknown
// ID is skipped), a double click in the tree puts the channel into the selected window, and the
// tree opens with the groups and channels of those devices shown.
#include "TreeFixture.h"
#include "LivePageTestServices.h"

#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "database/bvTreeItem.h"
#include "preview/BvPreview.h"
#include "preview/BvPreview_form.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/PreviewVideoFrame.h"
#include "tree/bvTreeServices.h"
#include "users/BvSession.h"

#include <QSortFilterProxyModel>
#include <QTreeView>

#include <memory>

class LivePageTreeTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        buildStandard();
        bvTreeServices::setTreeModel(model.get());
        BvSession::loginType = 0;
        BvVideoScreen::toastSink() = [this](const QString &t) { wallToasts << t; };
        BvVideoScreen::liveViewRight() = [](bvChannelData *) { return true; };
        savedToast = BvPreview::toastSink();
        BvPreview::toastSink() = [](int) {};
        page = std::make_unique<BvPreview>(liveTestServices(), nullptr);
        page->resize(1200, 800);
    }
    void TearDown() override
    {
        page.reset();
        BvPreview::toastSink() = savedToast;
        BvVideoScreen::toastSink() = nullptr;
        BvVideoScreen::liveViewRight() = nullptr;
        bvTreeServices::setTreeModel(nullptr);
        TreeTest::TearDown();
    }
    // The window of the page's wall that holds the channel, or -1.
    int windowOf(bvChannelData *c) const
    {
        const QList<PreviewVideoFrame *> &frames = page->videoScreen()->frames();
        for (int i = 0; i < frames.size(); ++i)
            if (frames.at(i)->channel() == c)
                return i;
        return -1;
    }

    std::unique_ptr<BvPreview> page;
    std::function<void(int)> savedToast;
    QStringList wallToasts;
};

TEST_F(LivePageTreeTest, SavedViewPutsEachChannelInItsWindowAndATwiceListedOneInTheLater)
{
    bvTreeItem view;
    view.type = bvTreeItem::View;
    view.ScreenIndex = 2;  // six windows
    view.m_chs.insert(0, ViewChInfo{1002, 0});
    view.m_chs.insert(2, ViewChInfo{1001, 0});
    view.m_chs.insert(5, ViewChInfo{1001, 1});
    view.m_chs.insert(4, ViewChInfo{99999, 0});  // a channel deleted since
    page->openViewDbClick(&view);
    EXPECT_EQ(page->curLayoutIndex(), 2);
    EXPECT_EQ(windowOf(ch(1001)), 5);
    EXPECT_EQ(windowOf(ch(1002)), 0);
    EXPECT_EQ(ch(1001)->m_streamType, 1u) << "the view's stream, kept in memory";
    EXPECT_EQ(page->videoScreen()->frames().at(4)->channel(), nullptr);
}

TEST_F(LivePageTreeTest, DoubleClickInTheTreePutsTheChannelIntoTheSelectedWindow)
{
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(page->form()->m_pGroupTree->model());
    ASSERT_NE(proxy, nullptr);
    page->switchScreenLayout(1);
    page->videoScreen()->setSelectedVideo(page->videoScreen()->frames().at(2));
    ch(1003)->m_nPreviewStatus = bvTreeKind::CH_ONLINE;
    page->OnTreeItemDbClick(proxy->mapFromSource(idx(ch(1003))));
    EXPECT_EQ(windowOf(ch(1003)), 2);
    // A group node is not a channel: nothing opens.
    page->videoScreen()->setSelectedVideo(page->videoScreen()->frames().at(3));
    page->OnTreeItemDbClick(proxy->mapFromSource(idx(grp(10))));
    EXPECT_EQ(page->videoScreen()->frames().at(3)->channel(), nullptr);
}

TEST_F(LivePageTreeTest, StreamTypeOfAChannelIsKeptWhenItsRowCannotBeWritten)
{
    // No "base" is open here: every write of a channel's row fails.
    QList<int> shown;
    BvPreview::toastSink() = [&shown](int id) { shown << id; };
    struct Case
    {
        quint64 stored;
        int wanted;
        QList<int> toasts;  // text of the failed write, none when nothing was to be written
    };
    const Case cases[] = {{0, 0, {}}, {0, 1, {242}}, {1, 2, {239}}, {2, 0, {237}}, {1, 1, {}}};
    for (const Case &c : cases) {
        shown.clear();
        ch(1001)->m_streamType = c.stored;
        if (c.wanted == 0)
            page->mainStream(ch(1001));
        else if (c.wanted == 1)
            page->subStream(ch(1001));
        else
            page->mobileStream(ch(1001));
        EXPECT_EQ(ch(1001)->m_streamType, c.stored) << "stored " << c.stored << " wanted " << c.wanted;
        EXPECT_EQ(shown, c.toasts) << "stored " << c.stored << " wanted " << c.wanted;
    }
}

// The page's tree at a start over stored devices that are not logged in: the device groups and
// their channels are shown, whether the page is made before the tree is built (the client's
// start, which builds it in slices afterwards) or over a tree already built.
class LivePageStartTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        bvTreeServices::setTreeModel(model.get());
        BvSession::loginType = 0;
        savedToast = BvPreview::toastSink();
        BvPreview::toastSink() = [](int) {};
    }
    void TearDown() override
    {
        page.reset();
        BvPreview::toastSink() = savedToast;
        bvTreeServices::setTreeModel(nullptr);
        TreeTest::TearDown();
    }
    void makePage()
    {
        page = std::make_unique<BvPreview>(liveTestServices(), nullptr);
        page->resize(1200, 800);
        page->show();
    }

    // The root and both device groups are open; a channel row is on screen.
    void expectShown()
    {
        ASSERT_TRUE(page);
        QTreeView *tree = page->form()->m_pGroupTree;
        auto *proxy = qobject_cast<QSortFilterProxyModel *>(tree->model());
        ASSERT_NE(proxy, nullptr);
        for (quint64 g : {1, 10, 20}) {
            const QModelIndex row = proxy->mapFromSource(idx(grp(g)));
            ASSERT_TRUE(row.isValid()) << "group " << g << " is not in the tree";
            EXPECT_TRUE(tree->isExpanded(row)) << grp(g)->itemName().toStdString() << " is collapsed";
        }
        const QModelIndex a0 = proxy->mapFromSource(idx(ch(1000)));
        EXPECT_FALSE(tree->visualRect(a0).isEmpty()) << "a channel of the away device is not shown";
    }

    std::unique_ptr<BvPreview> page;
    std::function<void(int)> savedToast;
};

TEST_F(LivePageStartTest, TreeBuiltAfterThePageShowsTheAwayDevicesAndTheirChannels)
{
    makePage();
    buildStandard();
    expectShown();
}

TEST_F(LivePageStartTest, TreeBuiltBeforeThePageShowsTheAwayDevicesAndTheirChannels)
{
    buildStandard();
    makePage();
    expectShown();
}
