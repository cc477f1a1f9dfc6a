// The live page's tree: which rows open which menu and how their entries are enabled, the move
// rules of custom groups and what a drop asks of the model, the payload of a drag to the wall,
// the in-place channel name editor with its 32-character limit, and the IP-channel test.
#include "LiveTreeFixture.h"

#include "../database/DatabaseFixture.h"
#include "base/MimeData.h"
#include "comm/BvDevParamWrap.h"
#include "preview/BvPreview.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "preview/BvPreviewModelDelege.h"
#include "widgets/menus/BvWidgetAction.h"
#include "videowindow/GroupTreeDrag.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

namespace live_tree_test {

// In each row the expected answer equals ch >= analogs, with channels counted from 0. With 8
// analog channels, channel 7 is analog and channel 8 is digital; with none, channel 0 is already
// digital. The device type and the total do not change the answer in these rows.
TEST(IsDigtalChannelTest, IpChannelsFollowTheAnalogOnes)
{
    const struct
    {
        int devType;
        uint channels, analogs;
        quint64 ch;
        bool digital;
    } cases[] = {
        {3, 8, 0, 0, true},    // an NVR: every channel
        {4, 1, 0, 0, true},    // an IP camera
        {3, 8, 8, 0, false},   // the analog count decides on an NVR too, as in the capability record
        {3, 8, 8, 8, true},
        {1, 8, 8, 5, false},   // all analog
        {1, 16, 8, 7, false},  // the last analog channel of a hybrid
        {1, 16, 8, 8, true},   // its first IP channel
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsDigtalChannel(c.devType, c.channels, c.analogs, c.ch), c.digital)
            << c.devType << " " << c.channels << " " << c.analogs << " " << c.ch;
    // The device as a whole counts as digital once it has channels beyond its analog ones: 8 of 8
    // gives false, 16 with 8 analog gives true, so a hybrid is digital too.
    EXPECT_FALSE(IsDigtalDev(1, 8, 8));
    EXPECT_TRUE(IsDigtalDev(1, 16, 8));
}

TEST_F(LiveTreeTest, RootsCustomGroupsAndOfflineRowsOpenNoMenu)
{
    makeTree();
    // The states are changed after the tree is built, so the menu has to look at them at the
    // moment of the click.
    grp(gb)->m_offline = 1;
    ch(a[2])->m_bOnline = false;
    for (bvItemData *node : {static_cast<bvItemData *>(grp(1)), static_cast<bvItemData *>(grp(2)),
                             static_cast<bvItemData *>(grp(mine)), static_cast<bvItemData *>(grp(gb)),
                             static_cast<bvItemData *>(ch(a[2]))})
        EXPECT_FALSE(rightClick(node)) << node->itemName().toStdString();
    EXPECT_TRUE(rightClick(grp(ga)));
    EXPECT_TRUE(tree->groupMenu()->isVisible());
    EXPECT_TRUE(rightClick(ch(a[1])));
    EXPECT_TRUE(tree->channelMenu()->isVisible());
}

// Main and sub stream for all by N channels, M on main, S on sub and B on battery.
TEST_F(LiveTreeTest, StreamForAllEntriesFollowTheGroupsStreams)
{
    BvDevParamWrap *w = caps(devA, 4);
    makeTree();
    const struct
    {
        // Only a selector: non-zero opens the menu on ga, zero on gc. It is not a group ID.
        quint64 group;
        int streams[4];
        bool battery3;
        bool mainAll, subAll;
    } cases[] = {
        {0, {0, 0, 0, 0}, false, false, true},  // a group without channels
        {1, {0, 0, 0, 0}, false, false, true},  // all on main
        {1, {1, 1, 1, 1}, false, true, false},  // all on sub
        {1, {0, 1, 1, 0}, true, true, true},    // S = 2 < N - B = 3
        {1, {0, 1, 1, 1}, true, true, false},   // S = 3 >= N - B
        {1, {0, 1, 1, 0}, false, true, true},   // mixed
        {1, {0, 1, 2, 2}, false, true, true},   // mobile streams count for neither
    };
    // Main for all is off when M = N, sub for all when S >= N - B. For {0, 1, 2, 2}, M = 1 and S =
    // 1 of N = 4, so both stay on. The group without channels is an exception: 0 >= 0 would turn
    // sub off, yet it is expected on.
    for (const auto &c : cases) {
        for (int n = 0; n < 4; ++n)
            ch(a[n])->m_streamType = quint64(c.streams[n]);
        // Written in both directions, so that the battery mark of one row does not carry over into
        // the next.
        w->m_chnStatus[3]->wirelessIpcType = c.battery3 ? 1 : 0;
        // The entries are brought up to date by the right click, so it has to come after the
        // streams and the battery mark are set.
        ASSERT_TRUE(rightClick(grp(c.group ? ga : gc)));
        EXPECT_EQ(tree->m_pMainStreamAll->isEnabled(), c.mainAll)
            << c.streams[0] << c.streams[1] << c.streams[2] << c.streams[3] << " battery " << c.battery3;
        EXPECT_EQ(tree->m_pSubStreamAll->isEnabled(), c.subAll)
            << c.streams[0] << c.streams[1] << c.streams[2] << c.streams[3] << " battery " << c.battery3;
    }
}

TEST_F(LiveTreeTest, TalkEntryByAbilityOwnTalkAndOtherTalks)
{
    BvDevParamWrap *w = caps(devA, 4);
    makeTree();
    ASSERT_TRUE(rightClick(grp(ga)));
    EXPECT_FALSE(tree->m_pTalk->isVisible()) << "no talk without the device's talk and audio";
    EXPECT_FALSE(tree->m_pChannelNames->isVisible()) << "names only for a device that is logged in";
    EXPECT_FALSE(tree->m_pManualAlarm->isVisible());

    // The login answer is filled in only after the first menu was checked. The same tree must then
    // show the talk entry at its next right click, without being built again.
    w->m_LoginRsp = QJsonObject{{"DualtalkShowTag", 1}, {"UserSetRight", 1 << 9}};
    const struct
    {
        bool ownTalk, pageTalk;
        const char *text;
        bool enabled;
    } cases[] = {
        {false, false, "T266", true},
        {true, false, "T273", true},
        {false, true, "T266", false},  // another device's talk is open
        {true, true, "T273", true},    // this device's own talk can always be stopped
    };
    // Only the address matters: a non-null m_pDevTalk stands for a talk that this device has open.
    int handle = 0;
    for (const auto &c : cases) {
        devA->m_pDevTalk = c.ownTalk ? &handle : nullptr;
        BvPreview::s_bOpenDevTalk = c.pageTalk;
        // The menu is opened again for each row, because the text and the enabled state are worked
        // out when it opens.
        ASSERT_TRUE(rightClick(grp(ga)));
        EXPECT_TRUE(tree->m_pTalk->isVisible());
        EXPECT_EQ(tree->m_pTalk->actionWidget()->label()->text(), QLatin1String(c.text));
        EXPECT_EQ(tree->m_pTalk->isEnabled(), c.enabled) << c.ownTalk << c.pageTalk;
    }
    // The pointer refers to a local variable that ends with this test, and s_bOpenDevTalk is
    // static, so a value left in either would reach code that runs later.
    devA->m_pDevTalk = nullptr;
    BvPreview::s_bOpenDevTalk = false;
}

TEST_F(LiveTreeTest, MobileDeviceSwitchOnlyInItsEditionAndDisabledUntilAnswered)
{
    makeTree();
    ASSERT_TRUE(rightClick(grp(ga)));
    EXPECT_FALSE(tree->m_pUsbSwitch->isVisible());
    // The action object exists even when the menu does not offer it, so its visibility alone does
    // not tell whether it was added. The list of the menu's actions does.
    EXPECT_FALSE(tree->groupMenu()->actions().contains(tree->m_pUsbSwitch));

    // The flag is set before a second makeTree(), so that the new tree is built under it. The
    // first tree was built without it.
    garrow = true;
    makeTree();
    ASSERT_TRUE(rightClick(grp(ga)));
    EXPECT_TRUE(tree->groupMenu()->actions().contains(tree->m_pUsbSwitch));
    EXPECT_TRUE(tree->m_pUsbSwitch->isVisible());
    EXPECT_FALSE(tree->m_pUsbSwitch->isEnabled()) << "no answer from a device that is not logged in";
    EXPECT_TRUE(tree->groupMenu()->actions().contains(tree->m_pPlayback)) << "normal login mode";
}

TEST_F(LiveTreeTest, ChannelMenuByStreamBatteryAndMobileStream)
{
    BvDevParamWrap *w = caps(devA, 4);
    makeTree();
    // The current stream's entry is disabled.
    for (int stream : {0, 1, 2}) {
        ch(a[1])->m_streamType = quint64(stream);
        ASSERT_TRUE(rightClick(ch(a[1])));
        EXPECT_TRUE(tree->m_pSubStream->isVisible());
        EXPECT_FALSE(tree->m_pMobileStream->isVisible()) << "the channel has no mobile stream";
        // Stream 2 is neither main nor sub, so both entries are enabled in that round even though
        // the mobile entry is hidden.
        EXPECT_EQ(tree->m_pMainStream->isEnabled(), stream != 0);
        EXPECT_EQ(tree->m_pSubStream->isEnabled(), stream != 1);
    }

    // A battery camera: main stream only, and the channel is set back to it.
    w->m_chnStatus[2]->wirelessIpcType = 1;
    // Starts on sub, so that the check for stream 0 below can only pass if opening the menu
    // changes the channel.
    ch(a[2])->m_streamType = 1;
    ASSERT_TRUE(rightClick(ch(a[2])));
    EXPECT_FALSE(tree->m_pSubStream->isVisible());
    EXPECT_FALSE(tree->m_pMobileStream->isVisible());
    EXPECT_TRUE(tree->m_pMainStream->isVisible());
    EXPECT_FALSE(tree->m_pMainStream->isEnabled());
    // Opening this menu has a side effect: it writes the main stream back into the channel before
    // any entry is chosen.
    EXPECT_EQ(ch(a[2])->m_streamType, 0u);

    // A device of the HTTP API reports the mobile stream per channel.
    w->m_isHttpApiDev = true;
    w->m_chnStatus[1]->abMobilestream = 1;
    // The loop above left this channel on stream 2, which would show the mobile entry disabled as
    // the stream in use.
    ch(a[1])->m_streamType = 0;
    ASSERT_TRUE(rightClick(ch(a[1])));
    EXPECT_TRUE(tree->m_pMobileStream->isVisible());
    EXPECT_TRUE(tree->m_pMobileStream->isEnabled());
    ch(a[1])->m_streamType = 2;
    ASSERT_TRUE(rightClick(ch(a[1])));
    EXPECT_FALSE(tree->m_pMobileStream->isEnabled()) << "the stream in use";
    EXPECT_TRUE(tree->m_pMainStream->isEnabled());
    EXPECT_TRUE(tree->m_pSubStream->isEnabled());
    // The channel's abMobilestream is still 1 here, so the factory type overrides what the device
    // reported.
    devA->FactoryType = 3;  // ONVIF: no mobile stream
    ASSERT_TRUE(rightClick(ch(a[1])));
    EXPECT_FALSE(tree->m_pMobileStream->isVisible());
}

TEST_F(LiveTreeTest, MoveRulesOfCustomGroups)
{
    const struct
    {
        quint64 target, dragged;
        // Groups and channels are found through separate lookups, grp() and ch(), so each ID needs
        // a flag that says which one to use.
        bool targetIsChannel, draggedIsChannel;
        PreviewTree::MoveRule rule;
        const char *what;
    } cases[] = {
        {b0copy, a0copy, true, true, PreviewTree::MoveAllowed, "channel next to a channel of its custom group"},
        {inner, twin, false, false, PreviewTree::MoveAllowed, "group into an empty custom group"},
        {mine, a0copy, false, true, PreviewTree::MoveAllowed, "channel onto its own group (the drop refuses)"},
        {a[1], a0copy, true, true, PreviewTree::MoveTargetNotCustom, "channel onto a device group's channel"},
        {b0copy, a[0], true, true, PreviewTree::MoveSourceNotCustom, "device channel into a custom group"},
        {mine, a[0], false, true, PreviewTree::MoveSourceNotCustom, "device channel onto a custom group"},
        {ga, a0copy, false, true, PreviewTree::MoveTargetNotCustom, "copy onto a device group"},
        {a0copy, inner, true, false, PreviewTree::MoveNotChannel, "group onto a channel"},
        {inner, outer, false, false, PreviewTree::MoveIgnored, "group into its own subgroup"},
        {outer, a0copy, false, true, PreviewTree::MoveMixedGroup, "channel into a group of subgroups"},
        {mine, inner, false, false, PreviewTree::MoveMixedGroup, "group into a group of channels"},
        {2, innerMine, false, false, PreviewTree::MoveSameName, "a second \"mine\" under the custom root"},
        {2, 1, false, false, PreviewTree::MoveSourceNotCustom, "the devices root"},
    };
    for (const auto &c : cases) {
        // grp() and ch() return different pointer types. The cast on one branch gives the
        // conditional expression their common base type.
        bvItemData *t = c.targetIsChannel ? static_cast<bvItemData *>(ch(c.target)) : grp(c.target);
        bvItemData *x = c.draggedIsChannel ? static_cast<bvItemData *>(ch(c.dragged)) : grp(c.dragged);
        // Stops at an ID that finds no node, before idx() is called with a null pointer.
        ASSERT_TRUE(t && x) << c.what;
        // The target comes first and the dragged row second. Swapping them changes the answer:
        // outer onto inner is ignored, because inner lies inside outer.
        EXPECT_EQ(PreviewTree::moveRule(idx(t), idx(x)), c.rule) << c.what;
    }
}

TEST_F(LiveTreeTest, DropAsksTheModelOnlyForAnAllowedMoveOfThisTree)
{
    makeTree();
    // Here the dragged row comes first and the target second, the reverse of moveRule(). The
    // result tells whether the tree asked for a move.
    EXPECT_TRUE(dragInside(grp(twin), grp(inner), tree.get()));
    EXPECT_TRUE(dragInside(ch(a0copy), ch(b0copy), tree.get()));
    EXPECT_FALSE(dragInside(ch(a0copy), grp(mine), tree.get())) << "already in that group";
    EXPECT_FALSE(dragInside(ch(a0copy), ch(a[1]), tree.get())) << "into a device group";
    EXPECT_FALSE(dragInside(grp(outer), grp(inner), tree.get())) << "into its own subgroup";
    EXPECT_FALSE(dragInside(grp(innerMine), grp(2), tree.get())) << "same name";

    // A drag from elsewhere, even with a payload that looks like ours, never moves anything.
    QWidget other;
    // The same two rows were accepted above with the tree as source, so the source alone makes the
    // difference here.
    EXPECT_FALSE(dragInside(grp(twin), grp(inner), &other));
    EXPECT_FALSE(dragInside(grp(twin), grp(inner), nullptr));
    QMimeData foreign;
    foreign.setData(QLatin1String(GroupTreeDrag::kFormat), QByteArray(24, '\1'));
    EXPECT_FALSE(dragInside(grp(twin), grp(inner), nullptr, &foreign));

    // The move itself is the model's: connected, the group lands under its new parent.
    QObject::connect(tree.get(), &PreviewTree::dragInModReq, model.get(), &bvTreeModel::dragInModRes);
    // The same drop as the first one in this test, now with the model listening, so the request
    // really changes the parent.
    ASSERT_TRUE(dragInside(grp(twin), grp(inner), tree.get()));
    EXPECT_EQ(grp(twin)->parentItem(), grp(inner));
    expectConsistent();
}

TEST_F(LiveTreeTest, DragToTheWallCarriesKindAndIdOfThisProcess)
{
    makeTree();
    const struct
    {
        bvItemData *node;
        int drags;
        int kind;
    } cases[] = {
        {grp(1), 1, bvTreeKind::DeviceRoot},
        {grp(2), 0, -1},  // the custom-groups root does not drag
        {grp(ga), 1, bvTreeKind::Group},
        {grp(mine), 1, bvTreeKind::Group},
        {ch(a[3]), 1, bvTreeKind::Channel},
    };
    for (const auto &c : cases) {
        tree->drags = 0;
        // Both records are cleared for each row, so a row that starts no drag cannot pass or fail
        // on what an earlier row left.
        tree->dragKind = -1;
        const QPoint from = rowCentre(c.node);
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, from);
        // Two pixels beyond the distance at which Qt takes a press and move for a drag; a shorter
        // move would still count as a click.
        const QPoint to = from + QPoint(QApplication::startDragDistance() + 2, 0);
        // A move event names no button of its own. The held left button goes into the buttons
        // argument, and without it this would be a hover.
        QMouseEvent move(QEvent::MouseMove, to, tree->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, to);
        EXPECT_EQ(tree->drags, c.drags) << c.node->itemName().toStdString();
        if (c.drags) {
            EXPECT_TRUE(tree->dragOurs);
            EXPECT_EQ(tree->dragKind, c.kind);
            EXPECT_EQ(tree->dragId, c.node->m_id);
        }
    }
    // The wall's reader takes only payloads made here.
    std::unique_ptr<QMimeData> ours(PreviewTree::dragData(idx(ch(a[0]))));
    ASSERT_TRUE(ours);
    EXPECT_TRUE(MimeData<GroupTreeDrag>::of(ours.get(), QLatin1String(GroupTreeDrag::kFormat)));
    QMimeData copy;
    copy.setData(QLatin1String(GroupTreeDrag::kFormat), ours->data(QLatin1String(GroupTreeDrag::kFormat)));
    // The format name and the bytes are the same as in the accepted payload, so equal bytes are
    // not enough: a payload rebuilt from them is refused.
    EXPECT_FALSE(MimeData<GroupTreeDrag>::of(&copy, QLatin1String(GroupTreeDrag::kFormat)));
    EXPECT_FALSE(PreviewTree::dragData(QModelIndex()));
}

TEST_F(LiveTreeTest, HoverMarksTheRowAndShowsThePointingHandUntilTheMouseLeaves)
{
    makeTree();
    auto moveTo = [this](bvItemData *node) {
        const QPoint at = rowCentre(node);
        // No button is held, so the view sees a hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, at, tree->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
    };
    moveTo(ch(a[1]));
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    // The role has three states: false on a hovered channel, true on a hovered group, and no valid
    // value on a row that is not hovered. Code that reads it must check isValid() before the
    // value.
    EXPECT_EQ(model->data(idx(ch(a[1])), PictureDragMarkDRole), QVariant(false)) << "a channel gets the button";
    moveTo(grp(ga));
    EXPECT_EQ(model->data(idx(grp(ga)), PictureDragMarkDRole), QVariant(true)) << "a group does not";
    EXPECT_FALSE(model->data(idx(ch(a[1])), PictureDragMarkDRole).isValid()) << "one hovered row";
    moveTo(ch(a[2]));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tree.get(), &leave);
    // Three rows were entered but the tree was left once. If each move pushed its own override
    // cursor, some would remain here.
    EXPECT_FALSE(QApplication::overrideCursor()) << "the arrow again: nothing left on the cursor stack";
    EXPECT_FALSE(model->data(idx(ch(a[2])), PictureDragMarkDRole).isValid());
}

TEST_F(LiveTreeTest, EditButtonOpensTheNameEditorOnChannelsOnlyAndTakes32Characters)
{
    makeTree();
    auto releaseOnButton = [this](bvItemData *node) {
        // The button's place is worked out from the row's rectangle alone, so a group row can be
        // clicked at the same spot although it has no button.
        const QRect button = BvPreviewModelDelege::editButtonRect(tree->visualRect(viewIndex(node)));
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, button.center());
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, button.center());
    };
    releaseOnButton(grp(ga));
    EXPECT_FALSE(tree->isPersistentEditorOpen(viewIndex(grp(ga))));
    // Elsewhere on a channel row opens nothing either.
    const QPoint onName = tree->visualRect(viewIndex(ch(a[1]))).topLeft() + QPoint(40, 5);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, onName);
    EXPECT_FALSE(tree->isPersistentEditorOpen(viewIndex(ch(a[1]))));

    // Measured before the editor opens, for the comparison after it has closed.
    const int rowHeight = tree->visualRect(viewIndex(ch(a[1]))).height();
    releaseOnButton(ch(a[1]));
    ASSERT_TRUE(tree->isPersistentEditorOpen(viewIndex(ch(a[1]))));
    EXPECT_EQ(tree->editIndex(), viewIndex(ch(a[1])));
    auto *edit = qobject_cast<QLineEdit *>(tree->indexWidget(viewIndex(ch(a[1]))));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("a1"));
    // Typing then replaces "a1". Without the selection the new text would be added to the old name
    // and the limit would cut it elsewhere.
    edit->selectAll();
    const QString typed = QStringLiteral("Loading bay north gate camera number 7");
    // Makes sure the limit is really reached: the text has 38 characters, and the first 32 end in
    // "camera nu".
    ASSERT_GT(typed.size(), 32);
    QTest::keyClicks(edit, typed);
    EXPECT_EQ(edit->text(), typed.left(32));
    QTest::keyClick(edit, Qt::Key_Return);
    // Lets queued events run before the test looks whether the editor has closed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(tree->isPersistentEditorOpen(viewIndex(ch(a[1])))) << "storing the name closes the editor";
    EXPECT_EQ(tree->visualRect(viewIndex(ch(a[1]))).height(), rowHeight) << "and the row is as tall as before";
    EXPECT_EQ(ch(a[1])->itemName(), typed.left(32));
    // The table must hold the same shortened name as the tree's node, so the limit applies to what
    // is stored and not just to what is shown.
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT Name FROM TGroupChannel WHERE ID = %1").arg(a[1])), typed.left(32));
}

TEST_F(LiveTreeTest, DelegateDrawsTheDropLineAboveOrBelowAndTheButtonOnlyWhenAsked)
{
    makeTree();
    // Calls the delegate directly on a white image of 300 x 30, so the pixels depend on the marks
    // and the row and not on the view's own painting.
    auto paintRow = [this](BvPreviewModelDelege &d, bvItemData *node) {
        QImage img(300, 30, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QStyleOptionViewItem opt;
        opt.rect = img.rect();
        d.paint(&p, opt, viewIndex(node));
        return img;
    };
    BvPreviewModelDelege without(false);
    // Looks at one pixel in the middle column. In an image 30 high the line above the row is at y
    // = 0 and the line below it at y = 29.
    auto black = [](const QImage &img, int y) { return img.pixelColor(150, y) == QColor(Qt::black); };

    model->setPictureMark(PictureDragMarkCRole, idx(ch(b0copy)), false);
    QImage img = paintRow(without, ch(b0copy));
    EXPECT_TRUE(black(img, 29)) << "below the target";
    EXPECT_FALSE(black(img, 0));
    model->setPictureMark(PictureDragMarkCRole, idx(ch(b0copy)), true);
    img = paintRow(without, ch(b0copy));
    EXPECT_TRUE(black(img, 0)) << "above the target";
    EXPECT_FALSE(black(paintRow(without, ch(a0copy)), 29)) << "only the target row";

    // The tour-view editor's delegate draws no button on the hovered channel row.
    model->setPictureMark(PictureDragMarkCRole, QModelIndex(), false);
    const QRect button = BvPreviewModelDelege::editButtonRect(QRect(0, 0, 300, 30));
    // A square as high as the row at its right end: x = 300 - 30 = 270.
    EXPECT_EQ(button, QRect(270, 0, 30, 30));
    // Taken after the drop mark was cleared with an invalid index, so no drop line is in either of
    // the two pictures compared.
    const QImage plain = paintRow(without, ch(b0copy)).copy(button);
    model->setPictureMark(PictureDragMarkDRole, idx(ch(b0copy)), false);
    // The mark is false, the value a hovered channel gets, so only the delegate's constructor
    // argument keeps the button away. Comparing whole pixels would show any trace of it.
    EXPECT_EQ(paintRow(without, ch(b0copy)).copy(button), plain);
}

}  // namespace live_tree_test
