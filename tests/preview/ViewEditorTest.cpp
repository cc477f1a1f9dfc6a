// The tour-view editor and its screen of frames: layouts, drops, swaps, menu, save and cancel.
#include "ToursFixture.h"

#include "database/BvTreeViewTable.h"
#include "database/BvViewTable.h"
#include "model/BvCruisePlan.h"
#include "model/BvView.h"
#include "database/bvTreeItem.h"
#include "preview/AddCruiseTaskDialog.h"
#include "preview/BvCruisePlanWidget.h"
#include "videowindow/BvCruiseTaskWidget.h"
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "preview/BvViewFrame.h"
#include "preview/BvViewScreen.h"
#include "widgets/menus/BvWidgetAction.h"
#include "preview/CruiseSetting.h"
#include "preview/CruiseTaskTree.h"
#include "videowindow/GroupTreeDrag.h"
#include "preview/PreviewViewEditor.h"
#include "tree/previewtreelist.h"
#include "base/MimeData.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include "DatabaseFixture.h"
#include "common/NodeTestServices.h"
#include "common/ThemeStyleSheet.h"
#include "widgets/buttons/SSToolButton.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QImage>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace view_editor_test {

// Drops, payloads and frame bindings; the tree is the test's to build.
class ViewEditorBase : public ToursTest
{
protected:
    static BvVideoScreenLayout &layout(int index) { return *BvVideoScreenLayoutManager::instance()->getLayout(index); }
    // A drop as the tree (or another program) would make it, delivered to a widget.
    static bool drop(QWidget *on, QMimeData *data, QPoint at = QPoint(2, 2))
    {
        // Qt delivers a drop only to the widget that accepted the drag's entry.
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QCoreApplication::sendEvent(on, &enter);
        if (!enter.isAccepted()) {
            delete data;
            return false;
        }
        QDropEvent e(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        e.ignore();
        QCoreApplication::sendEvent(on, &e);
        delete data;
        return e.isAccepted();
    }
    static QMimeData *treeDrag(int kind, quint64 id)
    {
        GroupTreeDrag d;
        d.kind = kind;
        d.id = id;
        return new MimeData<GroupTreeDrag>(d, GroupTreeDrag::kFormat);
    }
    static QMimeData *frameDrag(quint64 screen, int index)
    {
        return new MimeData<ViewChDrag>(ViewChDrag{screen, index}, ViewChDrag::kFormat);
    }
    // The serial a screen's frames carry in their drags, read from a drag they start.
    static quint64 serialOf(BvViewScreen &s);
    static QList<quint64> boundIds(const BvViewScreen &s)
    {
        QList<quint64> ids;
        for (BvViewFrame *f : s.frames())
            ids << (f->channel() ? f->channel()->m_id : 0);
        return ids;
    }
};

// Frames drop onto frames of their own screen only; the screen's serial is what a frame's drag
// carries, so a test finds it by offering candidates until one is accepted.
// The usual tree: devices 100 and 200 with four channels each, custom group 30.
class ViewEditorTest : public ViewEditorBase
{
protected:
    void SetUp() override
    {
        ViewEditorBase::SetUp();
        buildStandard();
    }
};

class LargeGroupTest : public ViewEditorBase
{
};

quint64 ViewEditorBase::serialOf(BvViewScreen &s)
{
    for (quint64 serial = 1; serial < 10000; ++serial) {
        QMimeData *d = frameDrag(serial, 0);
        QDragEnterEvent e(QPoint(1, 1), Qt::MoveAction, d, Qt::LeftButton, Qt::NoModifier);
        e.ignore();
        QCoreApplication::sendEvent(s.frames().first(), &e);
        delete d;
        if (e.isAccepted())
            return serial;
    }
    return 0;
}

TEST_F(ViewEditorTest, TheAutomaticLayoutTakesTheCataloguesOwnCounts)
{
    const std::pair<int, int> cases[] = {{1, 0}, {4, 1}, {5, 2}, {20, 13}, {48, 16}, {49, 17},
                                         {60, 17}, {64, 17}, {65, 18}, {100, 18}, {128, 18}, {500, 18}};
    for (auto c : cases)
        EXPECT_EQ(AddCruiseTaskDialog::layoutForCount(c.first), c.second) << c.first << " channels";
}

TEST_F(LargeGroupTest, AGroupOfTwentyDroppedOnFourWindowsGetsLayoutThirteen)
{
    addDevice(300, 40, "nvr", 3, 21);
    QVector<bvChannelRow> chs;
    for (int n = 0; n < 21; ++n)
        chs << channel(4000 + n, 40, 300, n, QString("n%1").arg(n));
    build({group(1, "root", 0), group(2, "customgroup", 0, 2), group(40, "nvr", 1)}, chs);
    noRight.insert(ch(4020));
    BvView view;
    view.ScreenIndex = 1;
    AddCruiseTaskDialog editor(&view);
    EXPECT_TRUE(drop(editor.screen(), treeDrag(bvTreeKind::Group, 40)));
    EXPECT_EQ(lastToast(), NumberedTexts::text(282) + "n20 " + NumberedTexts::text(183));
    EXPECT_EQ(editor.currentLayout(), 13);  // 20 permitted channels: 22 windows
    EXPECT_EQ(editor.screen()->shownCount(), 22);
    ViewChMap chsShown;
    editor.screen()->getChInfos(chsShown);
    EXPECT_EQ(chsShown.size(), 20);
    EXPECT_EQ(chsShown[19].ChID, 4019u);
}

TEST_F(ViewEditorTest, ASmallerLayoutHidesFramesWithTheirChannelsAndSavesOnlyItsWindows)
{
    BvView view;
    view.Name = "v";
    view.Time = 10;
    view.ScreenIndex = 4;  // 9 windows
    for (int w = 0; w < 4; ++w)
        view.m_chs[w * 2] = ViewChInfo{quint64(1000 + w), 1};  // windows 0, 2, 4, 6
    AddCruiseTaskDialog editor(&view);
    BvViewScreen *s = editor.screen();
    EXPECT_FALSE(editor.isChanged());
    editor.switchScreenLayout(1);  // 4 windows
    EXPECT_EQ(s->shownCount(), 4);
    for (int i = 4; i < 9; ++i)
        EXPECT_TRUE(s->frames()[i]->isHidden()) << i;
    EXPECT_EQ(s->frames()[4]->channel(), ch(1002));
    ViewChMap shown;
    s->getChInfos(shown);
    EXPECT_EQ(shown.keys(), (QList<qint64>{0, 2}));
    editor.switchScreenLayout(4);
    shown.clear();
    s->getChInfos(shown);
    EXPECT_EQ(shown.keys(), (QList<qint64>{0, 2, 4, 6}));

    editor.switchScreenLayout(1);
    editor.saveButton()->click();
    EXPECT_EQ(view.ScreenIndex, 1);
    EXPECT_EQ(view.m_chs.keys(), (QList<qint64>{0, 2}));
    EXPECT_EQ(view.m_chs[2].ChID, 1001u);
}

TEST_F(ViewEditorTest, FramesSwapMoveAndUnbind)
{
    BvViewScreen s;
    s.setLayout(layout(1));
    s.setChInofs({{ch(1000), 0}, {ch(1001), 1}});
    const quint64 serial = serialOf(s);
    ASSERT_NE(serial, 0u);

    EXPECT_TRUE(drop(s.frames()[1], frameDrag(serial, 0)));  // swap
    EXPECT_EQ(boundIds(s), (QList<quint64>{1001, 1000, 0, 0}));
    EXPECT_TRUE(drop(s.frames()[3], frameDrag(serial, 0)));  // onto an empty frame: moves
    EXPECT_EQ(boundIds(s), (QList<quint64>{0, 1000, 0, 1001}));
    EXPECT_EQ(s.frames()[0]->label()->text(), NumberedTexts::text(1134));

    // Refused: another screen's frame, an index out of range, a payload another program made,
    // a drop of the frame on itself.
    BvViewScreen other;
    other.setLayout(layout(1));
    const quint64 otherSerial = serialOf(other);
    EXPECT_FALSE(drop(s.frames()[0], frameDrag(otherSerial, 3)));
    drop(s.frames()[0], frameDrag(serial, 99));
    auto *foreign = new QMimeData;
    foreign->setData("view-ch", QByteArray(8, '\1'));
    EXPECT_FALSE(drop(s.frames()[0], foreign));
    EXPECT_TRUE(drop(s.frames()[3], frameDrag(serial, 3)));
    EXPECT_EQ(boundIds(s), (QList<quint64>{0, 1000, 0, 1001}));

    // Unbind the selected frame, then everything, hidden frames included.
    s.setSelectedFrame(s.frames()[1]);
    s.OnUnbindClick();
    EXPECT_EQ(boundIds(s), (QList<quint64>{0, 0, 0, 1001}));
    s.setLayout(layout(0));
    s.OnUnbindAllClick();
    EXPECT_EQ(boundIds(s), (QList<quint64>{0, 0, 0, 0}));
}

TEST_F(ViewEditorTest, TreeDropsBindChannelsWhereTheRulesSay)
{
    BvViewScreen s;
    s.resize(400, 400);
    s.setLayout(layout(1));
    s.show();
    QSignalSpy layoutReq(&s, &BvViewScreen::ChangeScreenLayoutRequest);

    // Nothing selected, between frames: the first free frame, which becomes selected.
    EXPECT_TRUE(drop(&s, treeDrag(bvTreeKind::Channel, 1000), QPoint(0, 0)));
    EXPECT_EQ(boundIds(s), (QList<quint64>{1000, 0, 0, 0}));
    EXPECT_EQ(s.selectedFrame(), s.frames()[0]);
    // On a frame: that frame; a channel bound elsewhere moves there.
    const QPoint onThird = s.frames()[3]->geometry().center();
    EXPECT_TRUE(drop(&s, treeDrag(bvTreeKind::Channel, 1000), onThird));
    EXPECT_EQ(boundIds(s), (QList<quint64>{0, 0, 0, 1000}));

    // Unknown IDs, a channel without device, other node kinds and foreign payloads bind nothing.
    drop(&s, treeDrag(bvTreeKind::Channel, 123456));
    drop(&s, treeDrag(bvTreeKind::Group, 123456));
    drop(&s, treeDrag(bvTreeKind::DeviceRoot, 1));
    auto *foreign = new QMimeData;
    foreign->setData(GroupTreeDrag::kFormat, QByteArray(16, '\0'));
    EXPECT_FALSE(drop(&s, foreign));
    EXPECT_EQ(boundIds(s), (QList<quint64>{0, 0, 0, 1000}));
    EXPECT_EQ(layoutReq.size(), 0);

    // Without the right: text 183, nothing bound.
    noRight.insert(ch(1001));
    drop(&s, treeDrag(bvTreeKind::Channel, 1001));
    EXPECT_EQ(lastToast(), NumberedTexts::text(183));

    // A group: its permitted channels fill the free frames; the request counts bound frames.
    s.setSelectedFrame(nullptr);
    noRight.clear();
    drop(&s, treeDrag(bvTreeKind::Group, 10));
    EXPECT_EQ(boundIds(s), (QList<quint64>{1001, 1002, 1003, 1000}));
    EXPECT_EQ(s.selectedFrame(), nullptr);
    drop(&s, treeDrag(bvTreeKind::Group, 10));  // all bound: nothing new, still asks
    ASSERT_EQ(layoutReq.size(), 2);
    EXPECT_EQ(layoutReq[1][0].toInt(), 4);
}

TEST_F(ViewEditorTest, MoreThan128ChannelsStopAtTheLastFrame)
{
    QList<bvChannelData *> many;
    for (int i = 0; i < 130; ++i) {
        auto *c = new bvChannelData;
        c->m_id = 90000 + i;
        many << c;
    }
    {
        BvViewScreen s;
        s.setLayout(layout(0));
        QSignalSpy req(&s, &BvViewScreen::ChangeScreenLayoutRequest);
        s.openChannels(many, -1, true);
        EXPECT_EQ(s.frames().size(), 128);
        EXPECT_EQ(s.frames().last()->channel(), many[127]);
        ASSERT_EQ(req.size(), 1);
        EXPECT_EQ(req[0][0].toInt(), 128);
        s.openChannels({}, 16, true);  // a layout index counts its windows instead
        EXPECT_EQ(req[1][0].toInt(), 48);
    }
    qDeleteAll(many);
}

TEST_F(ViewEditorTest, TheMenuOffersTheStreamsTheSelectedChannelIsNotOn)
{
    BvViewScreen s;
    s.resize(400, 400);
    s.setLayout(layout(1));
    s.show();
    s.setChInofs({{ch(1000), 0}});
    ch(1000)->m_streamType = 1;
    auto rightPress = [&](BvViewFrame *f) {
        const QPoint at = f->rect().center();
        QMouseEvent e(QEvent::MouseButtonPress, at, f->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(f, &e);
        s.menu()->hide();
    };
    rightPress(s.frames()[0]);
    EXPECT_EQ(s.selectedFrame(), s.frames()[0]);
    EXPECT_TRUE(s.mainAction()->isEnabled());
    EXPECT_FALSE(s.subAction()->isEnabled());
    EXPECT_TRUE(s.mobileAction()->isEnabled());
    s.mobileAction()->trigger();
    EXPECT_EQ(ch(1000)->m_streamType, 2u);
    EXPECT_EQ(s.frames()[0]->label()->text(), NumberedTexts::text(563));  // "T563" has no placeholders

    rightPress(s.frames()[1]);  // no channel: the stream entries are off, unbind does nothing
    EXPECT_FALSE(s.mainAction()->isEnabled());
    EXPECT_FALSE(s.subAction()->isEnabled());
    EXPECT_FALSE(s.mobileAction()->isEnabled());
    EXPECT_TRUE(s.unbindAction()->isEnabled());
    s.unbindAction()->trigger();
    EXPECT_EQ(s.frames()[0]->channel(), ch(1000));
}

TEST_F(ViewEditorTest, SaveChecksNameAndTimeInTourMode)
{
    struct Case
    {
        const char *name;
        const char *time;
        int toast;
    };
    const Case cases[] = {{"", "10", 550}, {"taken", "10", 286}, {"new", "", 551}, {"new", "0", 1385}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.toast);
        BvView view;
        view.ScreenIndex = 1;
        auto *editor = new AddCruiseTaskDialog(&view);
        Dialog_Base dlg(editor, "t");
        editor->setTaskNames({"taken"});
        editor->nameEdit()->setText(c.name);
        editor->timeEdit()->setText(c.time);
        dlg.setResult(0);
        editor->saveButton()->click();
        EXPECT_EQ(lastToast(), NumberedTexts::text(c.toast));
        EXPECT_EQ(dlg.result(), 0);
    }
    // A short time is typed (intermediate for the validator) and saved.
    BvView view;
    view.ScreenIndex = 4;
    view.m_chs[5] = ViewChInfo{1003, 0};
    view.m_chs[7] = ViewChInfo{777777, 0};  // no longer in the tree: dropped on save
    AddCruiseTaskDialog *editor = new AddCruiseTaskDialog(&view);
    Dialog_Base dlg(editor, "t");
    editor->setTaskNames({"Taken"});
    editor->nameEdit()->setText("taken");
    editor->timeEdit()->setText("3");
    editor->saveButton()->click();
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(dlg.resultObject(), &view);
    EXPECT_EQ(view.Name, "taken");
    EXPECT_EQ(view.Time, 3);
    EXPECT_EQ(view.m_chs.keys(), (QList<qint64>{5}));
}

TEST_F(ViewEditorTest, CancelAsksOnlyWhenSomethingChanged)
{
    BvView view;
    view.Name = "v";
    view.Time = 10;
    view.ScreenIndex = 1;
    view.m_chs[0] = ViewChInfo{1000, 1};
    view.m_chs[2] = ViewChInfo{1001, 0};
    {
        auto *editor = new AddCruiseTaskDialog(&view);
        Dialog_Base dlg(editor, "t");
        editor->cancelButton()->click();
        EXPECT_EQ(dlg.result(), -1);
        EXPECT_EQ(questions, 0);
    }
    {
        // Every channel moved by one window counts as unchanged.
        auto *editor = new AddCruiseTaskDialog(&view);
        Dialog_Base dlg(editor, "t");
        BvViewScreen *s = editor->screen();
        s->OnUnbindAllClick();
        s->setChInofs({{ch(1000), 1}, {ch(1001), 3}});
        EXPECT_FALSE(editor->isChanged());
        // A changed stream, time or layout is a change.
        ch(1001)->m_streamType = 1;
        EXPECT_TRUE(editor->isChanged());
        ch(1001)->m_streamType = 0;
        editor->timeEdit()->setText("11");
        EXPECT_TRUE(editor->isChanged());
        answer(confirm(false));
        dlg.setResult(0);
        editor->cancelButton()->click();
        EXPECT_EQ(dlg.result(), 0);  // kept open
        answer(confirm(true));
        editor->cancelButton()->click();
        EXPECT_EQ(dlg.result(), -1);
    }
    EXPECT_EQ(view.Time, 10);  // cancelling writes nothing
}

TEST_F(ViewEditorTest, StreamForAllSetsAGroupsOwnChannels)
{
    BvView view;
    view.ScreenIndex = 1;
    view.m_chs[0] = ViewChInfo{1000, 1};
    AddCruiseTaskDialog editor(&view);
    CruiseTaskTree *tree = editor.tree();
    auto select = [&](bvItemData *node) {
        auto *proxy = static_cast<QSortFilterProxyModel *>(tree->model());
        tree->setCurrentIndex(proxy->mapFromSource(idx(node)));
    };
    select(grp(10));
    editor.mainStreamAll();
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(ch(1000 + n)->m_streamType, 0u) << n;
    EXPECT_EQ(editor.screen()->frames()[0]->label()->text(), NumberedTexts::text(563));
    select(grp(30));  // a custom group holds copies: nothing changes
    const quint64 copyStream = ch(3000)->m_streamType;
    editor.subStreamAll();
    EXPECT_EQ(ch(1000)->m_streamType, 0u);
    EXPECT_EQ(ch(3000)->m_streamType, copyStream);

    // The menu rule: all on main refuses main; all but battery channels on sub refuses sub.
    bool mainOn = true, subOn = true;
    CruiseTaskTree::streamEntryStates({ch(1000), ch(1001)}, &mainOn, &subOn);
    EXPECT_FALSE(mainOn);
    EXPECT_TRUE(subOn);
    ch(1001)->m_streamType = 1;
    CruiseTaskTree::streamEntryStates({ch(1000), ch(1001)}, &mainOn, &subOn);
    EXPECT_TRUE(mainOn);
    EXPECT_TRUE(subOn);
    ch(1000)->m_streamType = 1;
    CruiseTaskTree::streamEntryStates({ch(1000), ch(1001)}, &mainOn, &subOn);
    EXPECT_TRUE(mainOn);
    EXPECT_FALSE(subOn);
}

TEST_F(ViewEditorTest, AViewAddedThroughTheEditorIsStoredAndPlayedLast)
{
    BvCruisePlans &plans = startRegistry();
    CruiseSetting page;
    BvCruisePlanWidget *tiles = page.taskWidget();
    answer(saveEditor([](AddCruiseTaskDialog &editor) {
        EXPECT_EQ(editor.timeEdit()->text(), "10");
        EXPECT_EQ(editor.currentLayout(), 1);
        editor.nameEdit()->setText("entrance");
        drop(editor.screen(), treeDrag(bvTreeKind::Channel, 1002));
    }));
    answer([](Dialog_Base &) { return -1; });  // a second view, cancelled
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(3, 3), QPoint(3, 3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tiles->addTile(), &press);
    QCoreApplication::sendEvent(tiles->addTile(), &press);
    ASSERT_EQ(tiles->viewTiles().size(), 1);
    EXPECT_EQ(tiles->viewTiles()[0]->nameLabel()->text(), "entrance");
    BvCruisePlan *plan = plans.plans().first();
    ASSERT_EQ(plan->m_views.size(), 1);
    const BvView *v = plan->m_views.last();
    EXPECT_EQ(v->CruisePlanID, plan->ID);
    EXPECT_EQ(rowCount(QString("TView WHERE CruisePlanID = %1 AND Name = 'entrance' AND Time = 10").arg(plan->ID)), 1);
    EXPECT_EQ(rowCount(QString("TViewChannel WHERE ViewID = %1 AND ChID = 1002 AND VideoIndex = 0").arg(v->ID)), 1);

    // Editing: the stored row and the tile follow; the tour keeps the same view object.
    answer(saveEditor([](AddCruiseTaskDialog &editor) {
        EXPECT_EQ(editor.nameEdit()->text(), "entrance");
        editor.nameEdit()->setText("gate");
        editor.switchScreenLayout(0);
    }));
    tiles->viewTiles()[0]->modifyButton()->click();
    EXPECT_EQ(plan->m_views.last(), v);
    EXPECT_EQ(v->Name, "gate");
    EXPECT_EQ(v->ScreenIndex, 0);
    EXPECT_EQ(tiles->viewTiles()[0]->nameLabel()->text(), "gate");
    EXPECT_EQ(rowCount(QString("TView WHERE ID = %1 AND Name = 'gate' AND ScreenIndex = 0").arg(v->ID)), 1);
}

TEST_F(ViewEditorTest, PlainModeInformsNewAndExistingPreviewGroups)
{
    struct Case
    {
        const char *oldName;
        const char *typed;
        int informType;  // 0: refused with text 1373
    };
    const Case cases[] = {{"", "side", 1}, {"", "back", 0}, {"front", "front", 3}, {"front", "back", 0}, {"front", "side", 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        clearToast();
        BvView view;
        view.Name = c.oldName;
        view.Time = 7;
        view.ScreenIndex = 1;
        view.m_namesInUse = QStringList{"front", "back"};
        auto *editor = new AddCruiseTaskDialog(&view);
        Dialog_Base dlg(editor, "t");
        editor->setisCruiset();
        EXPECT_TRUE(editor->timeEdit()->isHidden());
        QList<QPair<QString, int>> inform;
        QObject::connect(editor, &AddCruiseTaskDialog::sigInform,
                         [&inform](bvTreeItem *us, int type) { inform << qMakePair(us->Name, type); });
        editor->nameEdit()->setText(c.typed);
        dlg.setResult(0);
        editor->saveButton()->click();
        if (c.informType == 0) {
            EXPECT_EQ(lastToast(), NumberedTexts::text(1373));
            EXPECT_EQ(inform.size(), 0);
            EXPECT_EQ(dlg.result(), 0);
            continue;
        }
        ASSERT_EQ(inform.size(), 1);
        EXPECT_EQ(inform[0], qMakePair(QString(c.typed), c.informType));
        EXPECT_EQ(dlg.result(), 1);
        EXPECT_EQ(view.Time, 7);  // the hidden time is carried through
    }
}

// The live page's saved-view panel makes its views in this editor: a view saved there is
// stored under the group it was made on.
TEST_F(ViewEditorTest, TheSavedViewPanelStoresAViewMadeInTheEditor)
{
    bvTreeItem group;
    group.Name = QStringLiteral("Lobby");
    group.ParentID = 1;
    group.type = bvTreeItem::Group;
    ASSERT_TRUE(BvTreeViewTable().addTreeGroup(group));
    PreviewViewEditor::install();
    int runs = 0;
    QString typed = QStringLiteral("hall");
    CruiseSetting::modalRunner() = [&runs, &typed](Dialog_Base &dlg) {
        ++runs;
        auto *editor = static_cast<AddCruiseTaskDialog *>(dlg.getMainWidget());
        EXPECT_TRUE(editor->timeEdit()->isHidden());  // plain mode
        editor->nameEdit()->setText(typed);
        editor->saveButton()->click();
        return dlg.result();
    };
    {
        previewtreelist panel;
        const QAbstractItemModel *m = panel.model();
        const QModelIndex lobby = m->index(0, 0, m->index(0, 0));
        ASSERT_EQ(lobby.data().toString(), QStringLiteral("Lobby"));
        panel.prepareMenu(lobby);
        panel.actionNewView()->trigger();
        EXPECT_EQ(runs, 1);
        ASSERT_EQ(m->rowCount(lobby), 1);
        EXPECT_EQ(m->index(0, 0, lobby).data().toString(), QStringLiteral("hall"));
        // Names are unique over the whole tree: a new view, or a view given a new name, may not
        // take a group's or another view's name.
        for (const char *taken : {"Lobby", "hall"}) {
            typed = QLatin1String(taken);
            clearToast();
            panel.prepareMenu(lobby);
            panel.actionNewView()->trigger();
            EXPECT_EQ(lastToast(), NumberedTexts::text(1373)) << taken;
        }
        EXPECT_EQ(m->rowCount(lobby), 1);
        panel.prepareMenu(m->index(0, 0, lobby));
        typed = QStringLiteral("Lobby");
        clearToast();
        panel.actionAlter()->trigger();
        EXPECT_EQ(lastToast(), NumberedTexts::text(1373));
        EXPECT_EQ(m->index(0, 0, lobby).data().toString(), QStringLiteral("hall"));
        // The menu's entries are the icon-and-text rows of every context menu, 240 by 35.
        for (QAction *a : {panel.actionNewView(), panel.actionNewGroup(), panel.actionAlter(), panel.actionDelete()}) {
            auto *entry = qobject_cast<BvWidgetAction *>(a);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->actionWidget()->iconButton()->size(), QSize(35, 35));
            EXPECT_EQ(entry->actionWidget()->label()->size(), QSize(205, 35));
        }
    }
    CruiseSetting::modalRunner() = nullptr;
    previewtreelist::setViewEditor(nullptr);
    EXPECT_EQ(rowCount(QString("TTreeGroup WHERE Name = 'hall' AND ParentID = %1").arg(group.ID)), 1);
}

TEST_F(ViewEditorTest, TheTreeMenuOpensOnlyOnGroupsThatAreOnline)
{
    BvView view;
    view.ScreenIndex = 1;
    AddCruiseTaskDialog editor(&view);
    editor.resize(1024, 768);
    editor.show();
    CruiseTaskTree *tree = editor.tree();
    tree->expandAll();
    QCoreApplication::processEvents();
    auto *proxy = static_cast<QSortFilterProxyModel *>(tree->model());
    auto menuOn = [&](bvItemData *node) {
        tree->menu()->hide();
        const QPoint at = tree->visualRect(proxy->mapFromSource(idx(node))).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree->viewport(), &e);
        return tree->menu()->isVisible();
    };
    grp(10)->m_offline = 1;
    EXPECT_FALSE(menuOn(grp(10)));
    EXPECT_FALSE(menuOn(ch(1000)));
    grp(10)->m_offline = 0;
    for (int n = 0; n < 4; ++n)
        ch(1000 + n)->m_streamType = 0;
    EXPECT_TRUE(menuOn(grp(10)));
    EXPECT_FALSE(tree->m_pMainAll->isEnabled());
    EXPECT_TRUE(tree->m_pSubAll->isEnabled());
    tree->menu()->hide();
}

// The theme draws the editor's buttons grey with light words (dark while hovered, set in by a
// pixel while pressed) and its tool bar and tree as panels of the theme (no white box in the dark
// editor); widgets of the same names on other pages keep the theme's general background.
TEST_F(ViewEditorTest, TheThemeDrawsTheEditorsButtonsBarAndTree)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    BvView view;
    view.ScreenIndex = 1;
    AddCruiseTaskDialog editor(&view);
    QFrame otherBar;
    otherBar.setObjectName(QStringLiteral("m_pFramCtr"));
    otherBar.resize(80, 40);
    editor.resize(1200, 800);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto *bar = editor.findChild<QFrame *>(QStringLiteral("m_pFramCtr"));
    ASSERT_NE(bar, nullptr);
    const QColor panel(0x1a, 0x25, 0x2e);
    EXPECT_EQ(bar->grab().toImage().pixelColor(10, bar->height() / 2), panel);
    QWidget *treeArea = editor.tree()->viewport();
    EXPECT_EQ(treeArea->grab().toImage().pixelColor(treeArea->width() - 4, treeArea->height() - 4), panel);
    EXPECT_NE(otherBar.grab().toImage().pixelColor(10, 20), panel) << "scoped to the editor";
    // The tree's names are the theme's light words on its panel.
    EXPECT_EQ(editor.tree()->palette().color(QPalette::Text), QColor(0xd7, 0xdd, 0xe2));
    // The bar's labels show its panel face, not a box of their own.
    const QImage barShot = bar->grab().toImage();
    for (QLabel *label : bar->findChildren<QLabel *>()) {
        SCOPED_TRACE(label->text().toStdString());
        const QRect r = label->geometry();
        EXPECT_EQ(barShot.pixelColor(r.topLeft() + QPoint(1, 1)), panel);
        EXPECT_EQ(barShot.pixelColor(r.bottomRight() - QPoint(1, 1)), panel);
    }

    // The screen's windows say what they hold in white on their dark face.
    auto *frameLabel = editor.findChild<BvViewFrame *>()->findChild<QLabel *>();
    ASSERT_NE(frameLabel, nullptr);
    EXPECT_EQ(frameLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(frameLabel->grab().toImage().pixelColor(1, 1), QColor(0x25, 0x2b, 0x33));

    for (QToolButton *b : {editor.saveButton(), editor.cancelButton()}) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_EQ(b->objectName(), QStringLiteral("CruisePlanBtn"));
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(0xf6, 0xf7, 0xf8));
        const QPoint face(4, b->height() / 2);
        EXPECT_EQ(b->grab().toImage().pixelColor(face), QColor(0x9f, 0x9f, 0x9f));
        b->setAttribute(Qt::WA_UnderMouse, true);
        EXPECT_EQ(b->grab().toImage().pixelColor(face), QColor(0x33, 0x33, 0x33));
        b->setAttribute(Qt::WA_UnderMouse, false);
        const QColor edge = b->grab().toImage().pixelColor(0, b->height() / 2);
        b->setDown(true);
        EXPECT_NE(b->grab().toImage().pixelColor(0, b->height() / 2), edge) << "set in while pressed";
        b->setDown(false);
    }

    // A tour's tile has a light blue border that turns grey under the pointer.
    BvCruiseTaskWidget tile(QString(), true);
    tile.resize(165, 127);
    tile.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    const QPoint edge(0, tile.height() / 2);
    EXPECT_EQ(tile.grab().toImage().pixelColor(edge), QColor(0x9f, 0xc3, 0xd6));
    tile.setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_EQ(tile.grab().toImage().pixelColor(edge), QColor(0x80, 0x80, 0x80));
}

// In the dark theme the nodes carry light words; the editor's light tree still writes its names
// dark, so they read (the row's pixels right of its icon hold the tree's dark text colour).
TEST_F(ViewEditorTest, TheEditorsTreeWritesNodeNamesDarkUnderTheDarkTheme)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    bvtest::NodeTestServices &env = bvtest::nodeServices();
    env.lightItemTextFn = [] { return true; };
    BvView view;
    view.ScreenIndex = 1;
    AddCruiseTaskDialog editor(&view);
    editor.resize(1200, 800);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    CruiseTaskTree *tree = editor.tree();
    tree->expandAll();
    QCoreApplication::processEvents();
    const QModelIndex first = tree->model()->index(0, 0);
    ASSERT_TRUE(first.isValid());
    ASSERT_EQ(first.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white)) << "the nodes' light words";
    const QRect row = tree->visualRect(first);
    const QImage shot = tree->viewport()->grab().toImage();
    int darkest = 255;
    for (int x = row.left() + tree->iconSize().width() + 24; x < row.right(); ++x)
        for (int y = row.top(); y <= row.bottom(); ++y)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    EXPECT_LT(darkest, 0x80) << "the name is drawn dark on the light face";
    bvtest::resetNodeServices();
}

}  // namespace view_editor_test
