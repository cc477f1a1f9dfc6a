// The saved-view tree: its storage in "base", the model loaded from it, the name rules and the
// panel's flows, against a real database made from the run folder's template.
#include "../database/DatabaseFixture.h"

#include "base/XmlLanguage.h"
#include "database/BvTreeViewTable.h"
#include "database/DataBaseWrap.h"
#include "database/bvDbJobs.h"
#include "database/bvTreeItem.h"
#include "tree/BvChangeGroupName.h"
#include "tree/bvTreeViewModel.h"
#include "tree/previewtreelist.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "common/ThemeStyleSheet.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>

namespace savedviews {

// The lambda holds sql by reference, so the job must be over when sendQuery returns.
bool runSql(const QString &sql)
{
    return bvDbJobs::sendQuery(DataBaseWrap::getSqlDB(QStringLiteral("base")),
                               [&sql](QSqlQuery &q) { return q.exec(sql); });
}

// Window rows of one view as "window:channel:stream" in window order.
QStringList windowsOf(qint64 viewId)
{
    // The list is filled inside the job, and a failed query leaves it empty, which looks the same
    // as a view without windows.
    QStringList out;
    bvDbJobs::sendQuery(DataBaseWrap::getSqlDB(QStringLiteral("base")), [&](QSqlQuery &q) {
        if (!q.exec(QStringLiteral("SELECT VideoIndex, ChID, ChStream FROM TTreeChannel WHERE GroupID = %1 "
                                   "ORDER BY VideoIndex")
                        .arg(viewId)))
            return false;
        while (q.next())
            out << QStringLiteral("%1:%2:%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return true;
    });
    return out;
}

// Gives each test an open database and a way to put nodes straight into the tables, without the
// panel and its name rules.
class SavedViewStoreTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure here keeps the test body from running without a database.
        ASSERT_TRUE(openMain());
    }
    // Stores a node and its windows and returns it with its new ID. In these tests type 1 is a
    // group and 0 is a view. The fixture keeps ownership, so callers must not delete the result.
    bvTreeItem *store(const QString &name, qint64 parent, int type, ViewChMap chs = {})
    {
        auto *n = new bvTreeItem;
        n->Name = name;
        n->ParentID = parent;
        n->type = type;
        n->m_chs = chs;
        // The group row goes first: it gives the node its ID, and the window rows are written with
        // that ID as their GroupID.
        EXPECT_TRUE(table.addTreeGroup(*n));
        EXPECT_TRUE(table.addTreeViewChs(*n));
        owned.emplace_back(n);
        return n;
    }
    BvTreeViewTable table;
    // Keeps the stored nodes alive until the fixture goes, so a test can still read a node's ID
    // after its row has been deleted.
    std::vector<std::unique_ptr<bvTreeItem>> owned;
};

TEST_F(SavedViewStoreTest, TemplateHoldsTheTopGroup)
{
    std::unique_ptr<bvTreeItem> top;
    // The list holds plain pointers that the caller has to free, hence the unique_ptr. The size is
    // checked before first(), which needs a list that is not empty.
    const QList<bvTreeItem *> nodes = table.getTreegroup();
    ASSERT_EQ(nodes.size(), 1);
    top.reset(nodes.first());
    EXPECT_EQ(top->ID, 1);
    EXPECT_EQ(top->ParentID, 0);
    EXPECT_EQ(top->type, 1);
}

TEST_F(SavedViewStoreTest, WindowsInsertIsOneStatementInWindowOrder)
{
    bvTreeItem view;
    view.ID = 7;
    // The map is keyed by window and filled out of order (5, 0, 2), while the statement must list
    // 0, 2, 5. The columns put the channel before the window, so window 5 with channel 12 and
    // stream 1 becomes (7, 12, 5, 1).
    view.m_chs.insert(5, {12, 1});
    view.m_chs.insert(0, {10, 0});
    view.m_chs.insert(2, {11, 2});
    EXPECT_EQ(BvTreeViewTable::channelInsertText(view),
              QStringLiteral("INSERT INTO TTreeChannel (GroupID,ChID,VideoIndex,ChStream) VALUES"
                             "(7, 10, 0, 0),(7, 11, 2, 2),(7, 12, 5, 1)"));
    // The stored node gets an ID from the database, so the 7 above matters only for the text.
    bvTreeItem *stored = store(QStringLiteral("V"), 1, 0, view.m_chs);
    EXPECT_EQ(windowsOf(stored->ID), (QStringList{"0:10:0", "2:11:2", "5:12:1"}));
    ViewChMap back;
    ASSERT_TRUE(table.getTreeViewChs(back, stored->ID));
    EXPECT_EQ(back.keys(), (QList<qint64>{0, 2, 5}));
}

// An INSERT without value rows would not be valid SQL, so an empty map gives an empty text. The
// store helper has already checked that writing such a view reports success.
TEST_F(SavedViewStoreTest, ViewWithoutWindowsWritesNothingAndSucceeds)
{
    bvTreeItem *v = store(QStringLiteral("Empty"), 1, 0);
    EXPECT_TRUE(BvTreeViewTable::channelInsertText(*v).isEmpty());
    EXPECT_TRUE(windowsOf(v->ID).isEmpty());
}

TEST_F(SavedViewStoreTest, LaterRowOfAWindowWinsOnLoad)
{
    bvTreeItem *v = store(QStringLiteral("V"), 1, 0);
    // Two rows for window 1 of the same view, channel 3 and then channel 4. The map has one entry
    // per window, so the later row replaces the earlier one.
    ASSERT_TRUE(runSql(QStringLiteral("INSERT INTO TTreeChannel (GroupID,ChID,VideoIndex,ChStream) VALUES "
                                      "(%1, 3, 1, 0), (%1, 4, 1, 1)")
                           .arg(v->ID)));
    ViewChMap chs;
    ASSERT_TRUE(table.getTreeViewChs(chs, v->ID));
    ASSERT_EQ(chs.size(), 1);
    EXPECT_EQ(chs.value(1).ChID, 4u);
    // Loading one view and loading all views at once must settle the duplicate in the same way.
    EXPECT_EQ(table.getAllTreeViewChs().value(v->ID).value(1).ChID, 4u);
}

TEST_F(SavedViewStoreTest, FailedWindowInsertKeepsTheOldWindows)
{
    bvTreeItem *v = store(QStringLiteral("V"), 1, 0, ViewChMap{{0, {10, 0}}, {1, {11, 1}}});
    // The trigger makes the database refuse channel 999, so a replacement can fail after the old
    // windows would already have been removed.
    ASSERT_TRUE(runSql(QStringLiteral("CREATE TRIGGER refuse999 BEFORE INSERT ON TTreeChannel WHEN NEW.ChID = 999 "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // Window 0 with channel 20 would be accepted, window 3 is refused. Neither may remain: the old
    // rows 0:10:0 and 1:11:1 must be back, so removal and insert have to succeed or fail together.
    v->m_chs = ViewChMap{{0, {20, 0}}, {3, {999, 0}}};
    EXPECT_FALSE(table.modTreeViewChs(*v));
    EXPECT_EQ(windowsOf(v->ID), (QStringList{"0:10:0", "1:11:1"}));
    // A valid change right after the failed one shows that the connection can still be written to.
    v->m_chs = ViewChMap{{4, {21, 2}}};
    EXPECT_TRUE(table.modTreeViewChs(*v));
    EXPECT_EQ(windowsOf(v->ID), (QStringList{"4:21:2"}));
}

// The ID is the sign that a node has a row. A refused insert must return false and leave it at 0.
TEST_F(SavedViewStoreTest, FailedGroupInsertLeavesIdZero)
{
    ASSERT_TRUE(runSql(QStringLiteral("CREATE TRIGGER refuseBad BEFORE INSERT ON TTreeGroup WHEN NEW.Name = 'Bad' "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    bvTreeItem n;
    n.Name = QStringLiteral("Bad");
    n.ParentID = 1;
    EXPECT_FALSE(table.addTreeGroup(n));
    EXPECT_EQ(n.ID, 0);
}

TEST_F(SavedViewStoreTest, DeletingAGroupTakesEverythingBelowWithItsWindows)
{
    // The tree is root with A and C, A with B, and B with the view V. Deleting A has to reach V
    // two levels down and leave C alone.
    bvTreeItem *a = store(QStringLiteral("A"), 1, 1);
    bvTreeItem *b = store(QStringLiteral("B"), a->ID, 1);
    bvTreeItem *v = store(QStringLiteral("V"), b->ID, 0, ViewChMap{{0, {10, 0}}});
    bvTreeItem *c = store(QStringLiteral("C"), 1, 1);
    // A rename writes the node's Path back as read (empty for a node made in this run).
    b->Name = QStringLiteral("BB");
    // The rename comes before the delete, so the delete also has to find V below a row that was
    // written back.
    EXPECT_TRUE(table.modTreeGroup(*b));
    EXPECT_TRUE(table.delTreeGroup(a->ID));
    EXPECT_TRUE(table.delTreeGroup(123456));  // no such row: still true
    // The inner query fixes the order by ID, because group_concat joins the names in the order it
    // receives them.
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT group_concat(Name) FROM (SELECT Name FROM TTreeGroup ORDER BY ID)")),
              QStringLiteral("root,C"));
    EXPECT_TRUE(windowsOf(v->ID).isEmpty());
    EXPECT_NE(c->ID, 0);
}

// The name dialog's OK (75 wide) and Cancel (60 x 23) show their whole texts under the theme.
TEST(SavedViewNameDialog, ButtonsShowTheirWholeTextsUnderTheTheme)
{
    // Language and theme are set up before the dialog is made, so that the buttons are measured
    // with the real texts and style.
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    BvChangeGroupName dialog(QStringLiteral("front"));
    dialog.show();
    // Pending events are handled first, so the sizes read below are those of the shown dialog.
    QCoreApplication::processEvents();
    const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
    ASSERT_EQ(buttons.size(), 2);
    for (QPushButton *b : buttons) {
        // An empty text has no width and would pass the check below in a button of any size.
        ASSERT_FALSE(b->text().isEmpty());
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.rect = b->rect();
        opt.text = b->text();
        // The style gives the part of the button left for its contents once border and padding are
        // taken off. That part, and not the full width, has to hold the text.
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        EXPECT_GE(room.width(), b->fontMetrics().horizontalAdvance(b->text()))
            << b->text().toStdString() << " in " << b->width();
    }
}

TEST(SavedViewNode, ChildLookupsAndRemoval)
{
    bvTreeItem root;
    auto *a = new bvTreeItem;
    a->ID = 3;
    auto *b = new bvTreeItem;
    b->ID = 4;
    root.appendChild(a);
    root.appendChild(b);
    // Positions just outside the range, -1 and the child count, give null instead of a node.
    EXPECT_EQ(root.child(-1), nullptr);
    EXPECT_EQ(root.child(root.childCount()), nullptr);
    EXPECT_EQ(b->row(), 1);
    bvTreeItem loose;
    // A node without a parent reports row 0, the same as a first child, so row() alone does not
    // tell whether a node is placed.
    EXPECT_EQ(loose.row(), 0);
    loose.ID = 99;
    // Removing a node that is not a child must change nothing.
    root.killChild(&loose);
    EXPECT_EQ(root.childCount(), 2);
    root.killChild(a);
    EXPECT_EQ(root.childCount(), 1);
    // The remaining child moves up, so b goes from row 1 to row 0.
    EXPECT_EQ(root.child(0), b);
    delete a;  // killChild leaves the node to its caller
}

// The panel over a real database, with the name dialog answered by the test.
class SavedViewPanelTest : public SavedViewStoreTest
{
protected:
    void SetUp() override
    {
        SavedViewStoreTest::SetUp();
        // The runner takes the place of showing the dialog modally, so no test waits for a user.
        // It casts the main widget without a check, so it fits only dialogs that hold a
        // BvChangeGroupName.
        previewtreelist::setModalRunner([this](Dialog_Base *dlg) {
            auto *content = static_cast<BvChangeGroupName *>(dlg->getMainWidget());
            // Stays -1 until the dialog asks to be closed. If every name in the list is refused,
            // the panel therefore sees the same result as for a cancelled dialog.
            int result = -1;
            // The connection refers to the local result, so doneRequest must not be emitted after
            // the runner has returned.
            QObject::connect(content, &Widget_DialogBase::doneRequest, [&result](int r, QObject *) { result = r; });
            dialogsRun++;
            if (answers.isEmpty())
                return -1;  // closed with Escape or the title bar
            // Each dialog uses up one inner list. A refused name leaves the result as it was and
            // the next one is typed; an accepted name sets it to 1 and ends the loop.
            for (const QString &name : answers.takeFirst()) {
                content->edit()->setText(name);
                content->on_m_btnOk_clicked();
                refusals << content->lastRefusal();
                if (result == 1)
                    break;
            }
            return result;
        });
    }
    void TearDown() override
    {
        // The runner is static and refers to this fixture, so it must be removed before the
        // fixture goes. The panel is destroyed next, while its database is still there.
        previewtreelist::setModalRunner(nullptr);
        panel.reset();
        SavedViewStoreTest::TearDown();
    }
    // The panel reads the tree when it is made, so rows written with the store helper have to be
    // there before this call.
    void makePanel() { panel = std::make_unique<previewtreelist>(); }
    // Searches depth first and returns the first node with the name, or an invalid index if there
    // is none. Names have to be unique within a test for the result to be clear.
    QModelIndex indexOf(const QString &name, const QModelIndex &parent = QModelIndex()) const
    {
        const QAbstractItemModel *m = panel->model();
        for (int r = 0; r < m->rowCount(parent); ++r) {
            const QModelIndex i = m->index(r, 0, parent);
            if (i.data().toString() == name)
                return i;
            const QModelIndex below = indexOf(name, i);
            if (below.isValid())
                return below;
        }
        return QModelIndex();
    }
    // Right click on the node (or on empty space for an empty name), then the action.
    void act(const QString &on, QAction *(previewtreelist::*action)() const)
    {
        // The menu has to be prepared first, because that tells the panel which node the action is
        // for. A name that is not in the tree gives an invalid index and so acts like a click on
        // empty space.
        panel->prepareMenu(on.isEmpty() ? QModelIndex() : indexOf(on));
        (panel.get()->*action)()->trigger();
    }
    QList<QStringList> answers;  // per dialog: the names typed until one is taken
    // One entry for each name typed, over all dialogs; 0 stands for an accepted name.
    QList<int> refusals;
    // Counts every dialog that was run, also those closed without an answer.
    int dialogsRun = 0;
    std::unique_ptr<previewtreelist> panel;
};

TEST_F(SavedViewPanelTest, LoadsTheTreeWithItsWindows)
{
    bvTreeItem *a = store(QStringLiteral("A"), 1, 1);
    store(QStringLiteral("V"), a->ID, 0, ViewChMap{{0, {10, 0}}, {2, {11, 1}}});
    // No row has the ID 424242, so this group has no place in the tree.
    store(QStringLiteral("Orphan"), 424242, 1);
    makePanel();
    const QModelIndex v = indexOf(QStringLiteral("V"));
    ASSERT_TRUE(v.isValid());
    EXPECT_EQ(v.parent().data().toString(), QStringLiteral("A"));
    EXPECT_EQ(panel->treeModel()->nodeOf(v)->m_chs.keys(), (QList<qint64>{0, 2}));
    EXPECT_FALSE(indexOf(QStringLiteral("Orphan")).isValid());
    // The unplaced node still holds its name.
    EXPECT_TRUE(panel->treeModel()->nameList().contains(QStringLiteral("Orphan")));
}

// The top group and empty space allow only a new group. Another group allows everything, and a
// view can only be changed or deleted, since nothing can be put below it.
TEST_F(SavedViewPanelTest, MenuActionsFollowTheNodeUnderTheMouse)
{
    bvTreeItem *a = store(QStringLiteral("A"), 1, 1);
    store(QStringLiteral("V"), a->ID, 0);
    makePanel();
    struct Case
    {
        QString on;
        bool newView, newGroup, alter, del;
    } cases[] = {
        {QString(), false, true, false, false},
        {QStringLiteral("root"), false, true, false, false},
        {QStringLiteral("A"), true, true, true, true},
        {QStringLiteral("V"), false, false, true, true},
    };
    for (const Case &c : cases) {
        panel->prepareMenu(c.on.isEmpty() ? QModelIndex() : indexOf(c.on));
        EXPECT_EQ(panel->actionNewView()->isEnabled(), c.newView) << c.on.toStdString();
        EXPECT_EQ(panel->actionNewGroup()->isEnabled(), c.newGroup) << c.on.toStdString();
        EXPECT_EQ(panel->actionAlter()->isEnabled(), c.alter) << c.on.toStdString();
        EXPECT_EQ(panel->actionDelete()->isEnabled(), c.del) << c.on.toStdString();
    }
}

TEST_F(SavedViewPanelTest, NamesAreUniqueOverTheWholeTree)
{
    makePanel();
    // The first dialog makes "A". The second, opened on A, is refused twice, for the name in use
    // (1373) and for the empty name (1372), and then takes "B". With root that makes three rows.
    answers = {{QStringLiteral("A")}, {QStringLiteral("A"), QString(), QStringLiteral("B")}};
    act(QStringLiteral("root"), &previewtreelist::actionNewGroup);
    act(QStringLiteral("A"), &previewtreelist::actionNewGroup);
    EXPECT_EQ(refusals, (QList<int>{0, 1373, 1372, 0}));
    EXPECT_EQ(indexOf(QStringLiteral("B")).parent().data().toString(), QStringLiteral("A"));
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT count(*) FROM TTreeGroup")), QStringLiteral("3"));

    // A group keeps its own name; after "A" became "C", "A" is free and "C" is taken.
    answers = {{QStringLiteral("A")}, {QStringLiteral("C")}, {QStringLiteral("C"), QStringLiteral("A")}};
    refusals.clear();
    act(QStringLiteral("A"), &previewtreelist::actionAlter);
    act(QStringLiteral("A"), &previewtreelist::actionAlter);
    act(QStringLiteral("root"), &previewtreelist::actionNewGroup);
    // The zeros of the first two dialogs are A keeping its name and A becoming C. The third dialog
    // is refused "C" and then takes the freed "A".
    EXPECT_EQ(refusals, (QList<int>{0, 0, 1373, 0}));
    // Root has ID 1 and the first group made got 2, so this row is the renamed group and not the
    // new "A".
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT Name FROM TTreeGroup WHERE ID = 2")), QStringLiteral("C"));
    EXPECT_TRUE(indexOf(QStringLiteral("A")).isValid());
}

// No answers are set, so the runner reports a closed dialog. The count of 1 shows that the dialog
// did open and that nothing was stored because of the cancel.
TEST_F(SavedViewPanelTest, CancelledDialogCreatesNothing)
{
    makePanel();
    act(QString(), &previewtreelist::actionNewGroup);
    EXPECT_EQ(dialogsRun, 1);
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT count(*) FROM TTreeGroup")), QStringLiteral("1"));
    EXPECT_EQ(panel->treeModel()->nameList().size(), 1);
}

TEST_F(SavedViewPanelTest, GroupOnEmptySpaceGoesUnderTheTopGroup)
{
    // Without any row the model has no top node. The new group is still written with parent 1, but
    // the tree has nowhere to show it and stays empty.
    ASSERT_TRUE(runSql(QStringLiteral("DELETE FROM TTreeGroup")));
    makePanel();
    EXPECT_EQ(panel->model()->rowCount(), 0);
    answers = {{QStringLiteral("G")}};
    act(QString(), &previewtreelist::actionNewGroup);
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT ParentID FROM TTreeGroup WHERE Name = 'G'")), QStringLiteral("1"));
    EXPECT_EQ(panel->model()->rowCount(), 0);
}

TEST_F(SavedViewPanelTest, DeleteFreesTheNamesOfTheGroupAndItsDirectChildrenOnly)
{
    // A holds B and V, and B holds Deep. The tables lose all four, while the name list gives back
    // only A, B and V, so "Deep" still counts as taken in this panel.
    bvTreeItem *a = store(QStringLiteral("A"), 1, 1);
    bvTreeItem *b = store(QStringLiteral("B"), a->ID, 1);
    store(QStringLiteral("V"), a->ID, 0);
    store(QStringLiteral("Deep"), b->ID, 0);
    makePanel();
    act(QStringLiteral("A"), &previewtreelist::actionDelete);
    const TreeNameList &names = panel->treeModel()->nameList();
    EXPECT_FALSE(names.contains(QStringLiteral("A")));
    EXPECT_FALSE(names.contains(QStringLiteral("B")));
    EXPECT_FALSE(names.contains(QStringLiteral("V")));
    EXPECT_TRUE(names.contains(QStringLiteral("Deep")));
    EXPECT_FALSE(indexOf(QStringLiteral("A")).isValid());
    // The queued delete runs before the next blocking job of the connection.
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT count(*) FROM TTreeGroup")), QStringLiteral("1"));
}

TEST_F(SavedViewPanelTest, LiveWindowsBecomeAViewOfTheCurrentGroup)
{
    bvTreeItem *a = store(QStringLiteral("A"), 1, 1);
    store(QStringLiteral("V"), a->ID, 0);
    makePanel();
    // With a view as current node nothing is stored.
    panel->onTreeClicked(indexOf(QStringLiteral("V")));
    bvTreeItem item;
    item.ScreenIndex = 3;
    item.m_chs = ViewChMap{{0, {10, 0}}, {2, {11, 1}}, {5, {12, 2}}};
    // In these calls 2 saves the windows as a new view and 3 changes the current one. A view
    // cannot hold another view, so the request ends before a name is asked for.
    panel->addoralter(&item, 2);
    EXPECT_EQ(dialogsRun, 0);

    panel->onTreeClicked(indexOf(QStringLiteral("A")));
    answers = {{QStringLiteral("Live")}};
    panel->addoralter(&item, 2);
    const QModelIndex live = indexOf(QStringLiteral("Live"));
    ASSERT_TRUE(live.isValid());
    EXPECT_EQ(live.parent().data().toString(), QStringLiteral("A"));
    // The tree holds its own node; the sender's item is left as it was.
    EXPECT_NE(panel->treeModel()->nodeOf(live), &item);
    // Window numbers may have gaps: 0, 2 and 5 are stored as they are and not renumbered.
    EXPECT_EQ(windowsOf(panel->treeModel()->nodeOf(live)->ID), (QStringList{"0:10:0", "2:11:1", "5:12:2"}));
    // The query joins type and ScreenIndex into one text, so "03" means type 0, a view, with
    // ScreenIndex 3.
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT type || ScreenIndex FROM TTreeGroup WHERE Name = 'Live'")),
              QStringLiteral("03"));

    // A changed view replaces its windows.
    bvTreeItem *stored = panel->treeModel()->nodeOf(live);
    panel->onTreeClicked(live);
    bvTreeItem changed;
    // The list of answers is used up by now, so the new name can only come from the item itself.
    changed.Name = QStringLiteral("Live2");
    changed.ScreenIndex = 1;
    changed.m_chs = ViewChMap{{1, {13, 0}}};
    panel->addoralter(&changed, 3);
    // The three old windows are gone and only the new one is left; the change does not merge the
    // two sets.
    EXPECT_EQ(windowsOf(stored->ID), (QStringList{"1:13:0"}));
    EXPECT_TRUE(panel->treeModel()->nameList().contains(QStringLiteral("Live2")));
    EXPECT_FALSE(panel->treeModel()->nameList().contains(QStringLiteral("Live")));
}

// The group the user had chosen is deleted (its menu makes it the current node): the live
// windows saved next have no group to go in. They are refused with text 196, as with no group
// chosen, rather than stored under the deleted group, where the tree never shows them.
TEST_F(SavedViewPanelTest, LiveWindowsSavedAfterTheirGroupWasDeletedAreRefused)
{
    bvTreeItem *a = store(QStringLiteral("A"), 1, 1);
    store(QStringLiteral("B"), 1, 1);
    makePanel();
    panel->onTreeClicked(indexOf(QStringLiteral("A")));
    act(QStringLiteral("A"), &previewtreelist::actionDelete);
    // This blocking query runs after the queued delete, so the count is already without A and can
    // be compared with the one taken after the refused save.
    const QString rows = baseScalar(QStringLiteral("SELECT count(*) FROM TTreeGroup"));
    bvTreeItem item;
    item.ScreenIndex = 1;
    item.m_chs = ViewChMap{{0, {10, 0}}};
    // The answer must stay unused by the refused save. It is still there for the second save
    // below, which is why it is not set again.
    answers = {{QStringLiteral("Live")}};
    panel->addoralter(&item, 2);
    EXPECT_EQ(dialogsRun, 0) << "no name is asked for a view that has no group";
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT count(*) FROM TTreeGroup")), rows);
    // The node a still belongs to the fixture, so its ID can be read although its row is gone.
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT count(*) FROM TTreeGroup WHERE ParentID = %1").arg(a->ID)),
              QStringLiteral("0"));
    EXPECT_FALSE(panel->treeModel()->nameList().contains(QStringLiteral("Live")));

    // Choosing a group that is there saves them again.
    panel->onTreeClicked(indexOf(QStringLiteral("B")));
    panel->addoralter(&item, 2);
    const QModelIndex live = indexOf(QStringLiteral("Live"));
    ASSERT_TRUE(live.isValid());
    EXPECT_EQ(live.parent().data().toString(), QStringLiteral("B"));
}

TEST_F(SavedViewPanelTest, DoubleClickOpensViewsOnly)
{
    bvTreeItem *a = store(QStringLiteral("A"), 1, 1);
    store(QStringLiteral("V"), a->ID, 0);
    makePanel();
    QList<bvTreeItem *> opened;
    QObject::connect(panel.get(), &previewtreelist::openview, [&opened](bvTreeItem *n) { opened << n; });
    // The double click on the group must not emit openview, so the one entry in the list has to
    // come from the view.
    panel->onTreeDoubleClicked(indexOf(QStringLiteral("A")));
    panel->onTreeDoubleClicked(indexOf(QStringLiteral("V")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first()->Name, QStringLiteral("V"));
}

}  // namespace savedviews
