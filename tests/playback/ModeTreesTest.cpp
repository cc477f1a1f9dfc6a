// The page's picture and tag trees over a real tree model: each ticks channels in its own role,
// so a picture or tag search never takes the video tree's channels; the left stack follows the
// mode, a double-click folds groups only, the filters narrow their own tree.
#include "TreeFixture.h"

#include "playback/BvPlayBackModelDelege.h"
#include "videowindow/PlaybackEnv.h"
#include "playback/Widget_Playback.h"
#include "videowindow/Widget_Playback_Video.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeServices.h"
#include "model/bvTreeKinds.h"
#include "widgets/calendar/BvCalendar.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"

#include <QLineEdit>
#include <QTest>
#include <QSortFilterProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QAction>

#include <memory>

namespace {

struct PlaybackModeTreesTest : TreeTest
{
    void SetUp() override
    {
        TreeTest::SetUp();
        buildStandard();
        if (HasFatalFailure())
            return;
        bvTreeServices::setTreeModel(model.get());
        PlaybackEnv::seams().toast = [this](int id) { toasts << id; };
        page = std::make_unique<Widget_Playback>();
        page->resize(1280, 800);
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        PlaybackEnv::seams() = PlaybackEnv::Seams();
        bvTreeServices::setTreeModel(nullptr);
        TreeTest::TearDown();
    }
    // The button a filter field shows for its magnifier action.
    static QToolButton *magnifierOf(QLineEdit *edit, QAction *magnifier)
    {
        for (QToolButton *b : edit->findChildren<QToolButton *>())
            if (b->defaultAction() == magnifier)
                return b;
        return nullptr;
    }
    // The row of this node in a page tree.
    static QModelIndex rowOf(BvTreeView *tree, const QModelIndex &source)
    {
        auto *proxy = qobject_cast<QSortFilterProxyModel *>(tree->model());
        return proxy ? proxy->mapFromSource(source) : QModelIndex();
    }
    void tick(BvTreeView *tree, quint64 channelId)
    {
        const QModelIndex row = rowOf(tree, idx(ch(channelId)));
        ASSERT_TRUE(row.isValid()) << channelId;
        ASSERT_TRUE(tree->model()->setData(row, Qt::Checked, Qt::CheckStateRole));
    }
    std::unique_ptr<Widget_Playback> page;
};

TEST_F(PlaybackModeTreesTest, EachModeTicksItsOwnChannels)
{
    BvTreeView *pictures = page->pictureTree();
    BvTreeView *tags = page->tagTree();
    ASSERT_TRUE(pictures && tags && page->pictureCalendar());
    EXPECT_EQ(qobject_cast<BvPlayBackModelDelege *>(pictures->itemDelegate())->kind(), 0);
    EXPECT_EQ(qobject_cast<BvPlayBackModelDelege *>(tags->itemDelegate())->kind(), 2);
    EXPECT_EQ(qobject_cast<BvPlayBackModelDelege *>(page->tree()->itemDelegate())->kind(), 1);

    tick(page->tree(), 1000);
    tick(pictures, 1001);
    tick(pictures, 1003);
    tick(tags, 2003);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(page->checkedChannels(), QList<bvChannelData *>{ch(1000)});
    EXPECT_EQ(page->pictureChannels(), (QList<bvChannelData *>{ch(1001), ch(1003)}));
    EXPECT_EQ(page->tagChannels(), QList<bvChannelData *>{ch(2003)});
    // The trees paint their own role: the video tick is not the picture tree's.
    EXPECT_EQ(rowOf(pictures, idx(ch(1000))).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(rowOf(pictures, idx(ch(1001))).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(rowOf(tags, idx(ch(2003))).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Unticked again, the picture search has no device: the video tree's channel is not taken.
    for (quint64 id : {quint64(1001), quint64(1003)}) {
        const QModelIndex row = rowOf(pictures, idx(ch(id)));
        ASSERT_TRUE(pictures->model()->setData(row, Qt::Unchecked, Qt::CheckStateRole));
    }
    EXPECT_TRUE(page->pictureChannels().isEmpty());
    page->setMode(Widget_Playback::PictureMode);
    toasts.clear();
    page->searchButton()->click();
    EXPECT_EQ(toasts, QList<int>{1225});

    // A device without stored pictures says so before any right on its channels is looked at.
    QStringList texts;
    PlaybackEnv::seams().toastText = [&texts](const QString &t) { texts << t; };
    PlaybackEnv::seams().playbackRight = [](bvChannelData *) { return false; };
    tick(pictures, 1001);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(ch(1001)->getDevice(), nullptr);
    ASSERT_FALSE(ch(1001)->getDevice()->m_bPicPlayBack);
    toasts.clear();
    page->searchButton()->click();
    EXPECT_EQ(toasts, QList<int>{1226});
    EXPECT_TRUE(texts.isEmpty()) << texts.value(0).toStdString();
}

TEST_F(PlaybackModeTreesTest, TheLeftSideFollowsTheModeAndTheTreesFoldAndFilter)
{
    QStackedWidget *stack = page->treeStack();
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->count(), 3);
    EXPECT_TRUE(page->tree()->isVisible());
    for (int mode : {int(Widget_Playback::PictureMode), int(Widget_Playback::TagMode), int(Widget_Playback::VideoMode)}) {
        page->setMode(mode);
        EXPECT_EQ(stack->currentIndex(), mode);
        // Only picture mode offers the search settings.
        EXPECT_EQ(page->searchConfigButton()->isVisible(), mode == Widget_Playback::PictureMode) << mode;
        EXPECT_EQ(page->searchConfigLabel()->isVisible(), mode == Widget_Playback::PictureMode) << mode;
    }
    page->setMode(Widget_Playback::PictureMode);
    EXPECT_TRUE(page->pictureTree()->isVisible());
    EXPECT_TRUE(page->pictureCalendar()->isVisible());
    EXPECT_FALSE(page->tree()->isVisible());

    BvTreeView *pictures = page->pictureTree();
    const QModelIndex group = rowOf(pictures, idx(grp(10)));
    const QModelIndex channel = rowOf(pictures, idx(ch(1000)));
    ASSERT_TRUE(group.isValid() && channel.isValid());
    const bool was = pictures->isExpanded(group);
    page->onImageDoubleClicked(group);
    EXPECT_NE(pictures->isExpanded(group), was);
    page->onImageDoubleClicked(group);
    EXPECT_EQ(pictures->isExpanded(group), was);
    page->onImageDoubleClicked(channel);  // a channel row: nothing to fold
    EXPECT_EQ(pictures->isExpanded(group), was);

    // The video tree has a filter box of its own too, over its tree as the other modes have theirs.
    BvTreeView *tags = page->tagTree();
    page->setMode(Widget_Playback::VideoMode);
    ASSERT_NE(page->videoFilter(), nullptr);
    EXPECT_TRUE(page->videoFilter()->isVisible());
    EXPECT_EQ(page->videoFilter()->parentWidget(), page->tree()->parentWidget());
    EXPECT_LT(page->videoFilter()->y(), page->tree()->y());

    // Each filter narrows its own tree when its magnifier is clicked; typing alone does not, and
    // a cleared field shows every row again at the next click.
    const struct
    {
        int mode;
        QLineEdit *edit;
        QAction *magnifier;
        BvTreeView *tree;
        const char *text;
        quint64 hidden, kept;
    } cases[] = {
        {Widget_Playback::PictureMode, page->pictureFilter(), page->pictureFilterAction(), pictures, "b2", 1000, 2002},
        {Widget_Playback::TagMode, page->tagFilter(), page->tagFilterAction(), tags, "a*", 2002, 1001},
        {Widget_Playback::VideoMode, page->videoFilter(), page->videoFilterAction(), page->tree(), "B2", 1000, 2002},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        page->setMode(c.mode);
        ASSERT_TRUE(c.edit && c.magnifier);
        QToolButton *button = magnifierOf(c.edit, c.magnifier);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::keyClicks(c.edit, QString::fromLatin1(c.text));
        EXPECT_TRUE(rowOf(c.tree, idx(ch(c.hidden))).isValid()) << "filtered while typing";
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(rowOf(c.tree, idx(ch(c.hidden))).isValid());
        EXPECT_TRUE(rowOf(c.tree, idx(ch(c.kept))).isValid());
        for (BvTreeView *other : {pictures, tags, page->tree()}) {
            if (other != c.tree) {
                EXPECT_TRUE(rowOf(other, idx(ch(c.hidden))).isValid()) << "another tree filtered";
            }
        }
        c.edit->clear();
        EXPECT_FALSE(rowOf(c.tree, idx(ch(c.hidden))).isValid()) << "the filter waits for its magnifier";
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(rowOf(c.tree, idx(ch(c.hidden))).isValid());
    }
}

// Selecting a window that holds a channel makes that channel the video tree's current row.
TEST_F(PlaybackModeTreesTest, SelectingAWindowShowsItsChannelInTheTree)
{
    page->window(1)->setChannel(ch(2002));
    page->window(0)->setChannel(ch(1001));
    for (const auto &c : {std::make_pair(1, 2002), std::make_pair(0, 1001)}) {
        page->window(c.first)->setSelected(true);
        EXPECT_EQ(page->tree()->currentIndex(), rowOf(page->tree(), idx(ch(quint64(c.second))))) << c.second;
    }
}

// A dropped device whose channels the user may not all play names the refused ones in one
// English sentence, the blanks between its words included.
TEST_F(PlaybackModeTreesTest, RefusedChannelsOfADroppedDeviceReadAsOneSentence)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    QStringList texts;
    PlaybackEnv::seams().toastText = [&](const QString &t) { texts << t; };
    struct Case
    {
        QList<quint64> refused;
        const char *toast;
    } cases[] = {
        {{1001}, "Channel a1 No permission."},
        {{1001, 1002}, "Some channels No permission."},
    };
    for (const Case &c : cases) {
        texts.clear();
        PlaybackEnv::seams().playbackRight = [&](bvChannelData *channel) { return !c.refused.contains(channel->m_id); };
        page->openDragDevResp(grp(10));
        EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(), c.toast);
    }
    UnInitXmlLanguage();
}


// A real double-click folds a group once (the view's own folding would undo the page's) and
// leaves a channel row alone, in the video tree and in the picture tree.
TEST_F(PlaybackModeTreesTest, ADoubleClickOnAGroupFoldsItOnce)
{
    for (int mode : {int(Widget_Playback::VideoMode), int(Widget_Playback::PictureMode)}) {
        SCOPED_TRACE(mode);
        page->setMode(mode);
        BvTreeView *tree = mode == Widget_Playback::VideoMode ? page->tree() : page->pictureTree();
        ASSERT_TRUE(tree->isVisible());
        const QModelIndex group = rowOf(tree, idx(grp(10)));
        ASSERT_TRUE(group.isValid());
        tree->expandAll();
        tree->scrollTo(group);
        ASSERT_TRUE(bvtest::waitUntil([&] { return tree->visualRect(group).isValid(); }, 5000));
        auto doubleClick = [tree](const QModelIndex &row) {
            // As a window system delivers it: press, release, double-click, release.
            const QPoint at = tree->visualRect(row).center();
            QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        };
        doubleClick(group);
        EXPECT_FALSE(tree->isExpanded(group));
        doubleClick(group);
        EXPECT_TRUE(tree->isExpanded(group));
        const QModelIndex channel = rowOf(tree, idx(ch(1000)));
        ASSERT_TRUE(channel.isValid());
        doubleClick(channel);
        EXPECT_TRUE(tree->isExpanded(group));
    }
}

}  // namespace
