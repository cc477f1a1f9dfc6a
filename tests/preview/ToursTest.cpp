// View tours: the registry over "base", the name dialog, the tour list and page 8.
#include "ToursFixture.h"
#include "LivePageTestServices.h"

#include "DatabaseFixture.h"

#include "database/BvCruisePlanTable.h"
#include "database/BvViewTable.h"
#include "model/BvCruisePlan.h"
#include "model/BvView.h"
#include "preview/AddCruiseTaskDialog.h"
#include "preview/BvPreview.h"
#include "preview/BvPreview_form.h"
#include "common/NodeTestServices.h"
#include "preview/BvCruisePlanList.h"
#include "preview/BvCruisePlanListItem.h"
#include "preview/BvCruisePlanWidget.h"
#include "videowindow/BvCruiseTaskWidget.h"
#include "preview/BvModifyNameDialog.h"
#include "preview/CruiseSetting.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QRect>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tours_test {

// A red picture of the given size written into the folder; its path.
static QString redPicture(const QTemporaryDir &dir, const QString &name, QSize size)
{
    // Qt picks the file format from the name's suffix; with .png the red is stored without loss,
    // which the test that looks for pure red pixels needs.
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(img.save(path)) << path.toStdString();
    return path;
}

// Stores a tour row and views (name, layout, window -> channel ID) straight through the tables.
static qint64 storeTour(const QString &name, bool isDefault = false)
{
    BvCruisePlan p;
    p.Name = name;
    p.bDefault = isDefault;
    EXPECT_TRUE(BvCruisePlanTable().addCruisePlan(p));
    return p.ID;
}

// The map goes from window to channel ID and stream: {3, {1001, 0}} puts channel 1001 with stream
// 0 into window 3. A planId of -1 stores a view that belongs to no tour. No registry is told of
// these rows, so a test that wants them listed stores them before startRegistry().
static qint64 storeView(qint64 planId, const QString &name, int screen, const ViewChMap &chs)
{
    BvView v;
    v.Name = name;
    v.ScreenIndex = screen;
    v.Time = 10;
    v.CruisePlanID = planId;
    v.m_chs = chs;
    BvViewTable t;
    EXPECT_TRUE(t.addView(v));
    EXPECT_TRUE(t.addViewChs(v));
    return v.ID;
}

// Sends the event straight to the widget, so the handler, with any modal question it asks, has
// finished when this returns. A double click is sent alone, without the press and release that
// come before it on a real screen.
static void leftPress(QWidget *w, QEvent::Type type = QEvent::MouseButtonPress)
{
    const QPoint at(5, 5);
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The first start finds no tours and stores a default one, named with text 274 and "0". The second
// start finds one ordinary row and must take it as it is.
TEST_F(ToursTest, TheFirstStartMakesOneDefaultTourAndLaterStartsMakeNone)
{
    BvCruisePlans &plans = startRegistry();
    ASSERT_EQ(plans.plans().size(), 1);
    const BvCruisePlan *def = plans.plans().first();
    EXPECT_TRUE(def->bDefault);
    EXPECT_EQ(def->Name, NumberedTexts::text(274) + "0");
    EXPECT_GT(def->ID, 0);
    EXPECT_TRUE(def->m_views.isEmpty());
    EXPECT_EQ(rowCount("TCruisePlan WHERE bDefault = 1"), 1);

    // Rows present, none of them default (the default was deleted): none is made again.
    plans.delPlan(def->ID);
    storeTour("mine");
    // The delete may reach the database after delPlan() has returned. Without this wait the next
    // registry could still load the old default tour.
    ASSERT_TRUE(waitFor([] { return rowCount("TCruisePlan") == 1; }));
    startRegistry();
    ASSERT_EQ(registry->plans().size(), 1);
    EXPECT_EQ(registry->plans().first()->Name, "mine");
    EXPECT_FALSE(registry->plans().first()->bDefault);
}

// The views are stored in the order b, a, b, so the loader has to sort them to their tours by the
// tour ID: b gets b1 and b2, a gets a1. The view stored with tour -1 must turn up in neither.
TEST_F(ToursTest, ToursLoadInIdOrderWithTheirViewsAndChannels)
{
    const qint64 a = storeTour("a");
    const qint64 b = storeTour("b");
    const qint64 b1 = storeView(b, "b-first", 1, {{0, {1000, 1}}, {3, {1001, 0}}});
    const qint64 a1 = storeView(a, "a-first", 0, {{0, {2000, 2}}});
    const qint64 b2 = storeView(b, "b-second", 4, {});
    storeView(-1, "saved view, no tour", 0, {});

    BvCruisePlans &plans = startRegistry();
    ASSERT_EQ(plans.plans().size(), 2);
    EXPECT_EQ(plans.plans()[0]->ID, a);
    EXPECT_EQ(plans.plans()[1]->ID, b);
    const QList<BvView *> &bv = plans.plans()[1]->m_views;
    ASSERT_EQ(bv.size(), 2);
    EXPECT_EQ(bv[0]->ID, b1);
    EXPECT_EQ(bv[1]->ID, b2);
    EXPECT_EQ(bv[0]->m_chs.keys(), (QList<qint64>{0, 3}));
    EXPECT_EQ(bv[0]->m_chs[3].ChID, 1001u);
    EXPECT_EQ(bv[0]->m_chs[0].ViewChStream, 1u);
    EXPECT_EQ(bv[1]->ScreenIndex, 4);
    ASSERT_EQ(plans.plans()[0]->m_views.size(), 1);
    EXPECT_EQ(plans.plans()[0]->m_views[0]->ID, a1);
    EXPECT_EQ(plans.plans()[0]->m_views[0]->m_chs[0].ViewChStream, 2u);
}

TEST_F(ToursTest, AddRenameAndDeleteAreStoredAndAnnounced)
{
    BvCruisePlans &plans = startRegistry();
    // Connected after the registry has started, so the making of the default tour is not among the
    // signals counted below.
    QSignalSpy ops(&plans, &BvCruisePlans::planOPReq);
    auto *p = new BvCruisePlan;
    p->Name = "night";
    ASSERT_TRUE(plans.addPlan(p));
    storeView(p->ID, "v", 1, {{0, {1000, 1}}});
    // The listed tour is changed in place first; modPlan() then stores what it holds.
    p->Name = "night shift";
    EXPECT_TRUE(plans.modPlan(p));
    EXPECT_EQ(baseScalar(QString("SELECT Name FROM TCruisePlan WHERE ID = %1").arg(p->ID)), "night shift");

    // Copied out before the delete, so nothing reads p once the registry has dropped it.
    const qint64 id = p->ID;
    plans.delPlan(id);
    plans.delPlan(9999);  // no such tour: still announced, nothing listed changes
    ASSERT_EQ(ops.size(), 4);
    // A signal carries the tour ID, the name and the operation: 0 for added, 1 for renamed, 2 for
    // deleted. A delete carries an empty name.
    EXPECT_EQ(ops[0], (QList<QVariant>{id, "night", 0}));
    EXPECT_EQ(ops[1], (QList<QVariant>{id, "night shift", 1}));
    EXPECT_EQ(ops[2], (QList<QVariant>{id, QString(), 2}));
    EXPECT_EQ(ops[3], (QList<QVariant>{qint64(9999), QString(), 2}));
    EXPECT_EQ(plans.plans().size(), 1);
    // The view was written past the registry, which never listed it, so its row can only go by way
    // of the tour ID in the database. Both deletes may lag behind the call, hence the wait.
    EXPECT_TRUE(waitFor([id] {
        return rowCount(QString("TCruisePlan WHERE ID = %1").arg(id)) == 0
            && rowCount(QString("TView WHERE CruisePlanID = %1").arg(id)) == 0;
    }));
}

// Name dialog cases: what is typed, the toast, whether the dialog ended with 1.
struct NameCase
{
    const char *typed;
    // The number of the expected text; 0 means that no toast may appear.
    int toast;
    bool accepted;
};

// Names are compared exactly, with neither trimming nor folding of case: against the list "Tour",
// "Other" only "Tour" itself is taken. A refusal shows a toast and leaves the dialog open, so its
// result stays at the 0 set before the click.
TEST_F(ToursTest, TheNameDialogRefusesEmptyAndTakenNamesExactly)
{
    const NameCase cases[] = {
        {"", 287, false},
        {"Tour", 286, false},
        {"tour", 0, true},   // another letter case is another name
        {"  ", 0, true},     // blanks are a name
        {" Tour", 0, true},  // and count as part of it
        {"new", 0, true},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.typed);
        clearToast();
        auto *content = new BvModifyNameDialog();
        Dialog_Base dlg(content, "t");
        // The list holds the names already taken; the second argument is the text the edit starts
        // with.
        content->setNameList({"Tour", "Other"}, "start");
        EXPECT_EQ(content->nameEdit()->text(), "start");
        dlg.setResult(0);
        content->nameEdit()->setText(QString::fromUtf8(c.typed));
        content->okButton()->click();
        EXPECT_EQ(dlg.result(), c.accepted ? 1 : 0);
        EXPECT_EQ(lastToast(), c.toast ? NumberedTexts::text(c.toast) : QString());
        // The name comes back just as typed, blanks included, and also after a refusal.
        EXPECT_EQ(content->getName(), QString::fromUtf8(c.typed));
    }
    auto *content = new BvModifyNameDialog();
    Dialog_Base dlg(content, "t");
    content->cancelButton()->click();
    // Cancel ends with -1, so a caller can tell it from an accepted name (1).
    EXPECT_EQ(dlg.result(), -1);
}

TEST_F(ToursTest, TheListStartsWithTheDefaultTourWithoutCheckBox)
{
    startRegistry();
    CruiseSetting page;
    BvCruisePlanList *list = page.planList();
    ASSERT_EQ(list->count(), 1);
    BvCruisePlanListItem *row = list->rowWidget(0);
    EXPECT_TRUE(row->isDefault());
    // isHidden() reads the widget's own hide flag and so works before the page is shown;
    // isVisible() would be false for every widget here.
    EXPECT_TRUE(row->checkBox()->isHidden());
    EXPECT_EQ(page.titleLabel()->text(), NumberedTexts::text(274) + "0");
    EXPECT_FALSE(page.taskWidget()->addTile()->isHidden());

    // A left press makes the row current and names its tour.
    page.show();
    QCoreApplication::processEvents();
    QList<BvCruisePlan *> switched;
    QObject::connect(list, &BvCruisePlanList::switchCruisePlan, [&switched](BvCruisePlan *p) { switched << p; });
    // With no current row the press has a change to make; were row 0 still current, the switch
    // signal might not be sent.
    list->setCurrentRow(-1);
    leftPress(row);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(switched, QList<BvCruisePlan *>{registry->plans().first()});

    // Select-all with only the default tour: the box shows Checked, no row is checked.
    page.selectAllBox()->click();
    EXPECT_EQ(page.selectAllBox()->checkState(), Qt::Checked);
    EXPECT_FALSE(row->getCheckBoxState());

    // The modify button shows while the pointer is over the row.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(row, &enter);
    EXPECT_FALSE(row->modifyButton()->isHidden());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leave);
    EXPECT_TRUE(row->modifyButton()->isHidden());
}

// The default tour has no check box; its name still starts where the other tours' names do.
TEST_F(ToursTest, TheDefaultTourNameLinesUpWithTheOthers)
{
    // A stored default tour keeps the registry from making its own, and gives one row of each kind
    // to compare.
    storeTour("default", true);
    storeTour("one");
    startRegistry();
    CruiseSetting page;
    // The layout places the labels only once the page is shown and its events are handled; before
    // that x() says nothing.
    page.show();
    QCoreApplication::processEvents();
    BvCruisePlanList *list = page.planList();
    ASSERT_EQ(list->count(), 2);
    ASSERT_TRUE(list->rowWidget(0)->isDefault());
    EXPECT_EQ(list->rowWidget(0)->nameLabel()->x(), list->rowWidget(1)->nameLabel()->x());
    // Keeps the comparison above from passing when both names simply start at the left edge.
    EXPECT_GT(list->rowWidget(1)->nameLabel()->x(), 12);
}

TEST_F(ToursTest, AnInstallationWithoutToursShowsNoTitleAndNoAddTile)
{
    // A stored row keeps the registry from making a default tour; deleting that row then leaves
    // the list empty before the page is built.
    storeTour("gone");
    BvCruisePlans &plans = startRegistry();
    plans.delPlan(plans.plans().first()->ID);
    CruiseSetting page;
    EXPECT_EQ(page.planList()->count(), 0);
    EXPECT_TRUE(page.titleLabel()->text().isEmpty());
    EXPECT_TRUE(page.taskWidget()->addTile()->isHidden());
}

TEST_F(ToursTest, AddingAndRenamingToursGoThroughTheNameDialog)
{
    BvCruisePlans &plans = startRegistry();
    CruiseSetting page;
    BvCruisePlanList *list = page.planList();
    const QString def = NumberedTexts::text(274) + "0";

    // The three answers meet the three clicks below in this order: a refused name, an accepted one
    // and a cancel.
    answer(typeName(def));  // taken: the dialog stays, the test's answer ends it
    answer(typeName("Second"));
    answer(cancelName());
    page.addButton()->click();  // first question: refused and left open (result 0)
    page.addButton()->click();
    page.addButton()->click();
    // Only the second click added a tour, so the default and "Second" make two. The toast is still
    // the one from the first click, as the other two showed none.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(lastToast(), NumberedTexts::text(286));
    EXPECT_EQ(list->rowWidget(1)->nameLabel()->text(), "Second");
    EXPECT_EQ(plans.plans().size(), 2);
    EXPECT_EQ(list->currentRow(), 0);  // the new row is not made current
    EXPECT_EQ(rowCount("TCruisePlan WHERE Name = 'Second'"), 1);

    // A double click renames; an unchanged name stores nothing.
    QSignalSpy ops(&plans, &BvCruisePlans::planOPReq);
    // The tour's own name is typed again, so nothing may be announced; the spy was made after the
    // adding, so it starts at 0.
    answer(typeName("Second"));
    leftPress(list->rowWidget(1), QEvent::MouseButtonDblClick);
    EXPECT_EQ(ops.size(), 0);
    answer(typeName("Evening"));
    list->rowWidget(1)->modifyButton()->click();
    EXPECT_EQ(list->rowWidget(1)->nameLabel()->text(), "Evening");
    EXPECT_EQ(plans.plans()[1]->Name, "Evening");
    // Of the two renames only the one to "Evening" changed the name, hence a single signal.
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0][2].toInt(), BvCruisePlans::kOpRenamed);
}

// The dialog accepts the name and only the database update fails. The tour object, the row's label
// and the listeners of the registry must then all stay with the old name.
TEST_F(ToursTest, AFailedRenameKeepsTheOldNameEverywhere)
{
    BvCruisePlans &plans = startRegistry();
    CruiseSetting page;
    BvCruisePlanList *list = page.planList();
    const QString def = NumberedTexts::text(274) + "0";
    QSignalSpy ops(&plans, &BvCruisePlans::planOPReq);
    // The table goes away under the page: the update fails.
    baseScalar("ALTER TABLE TCruisePlan RENAME TO TCruisePlanGone");
    answer(typeName("Renamed"));
    leftPress(list->rowWidget(0), QEvent::MouseButtonDblClick);
    EXPECT_EQ(plans.plans().first()->Name, def);
    EXPECT_EQ(list->rowWidget(0)->nameLabel()->text(), def);
    EXPECT_EQ(ops.size(), 0);
    // Put back under its old name, so that whatever uses the database after this finds the table
    // again.
    baseScalar("ALTER TABLE TCruisePlanGone RENAME TO TCruisePlan");
}

TEST_F(ToursTest, CheckedToursAreDeletedUnlessOneOfThemPlays)
{
    storeTour("default", true);
    storeTour("one");
    storeTour("two");
    storeTour("three");
    BvCruisePlans &plans = startRegistry();
    CruiseSetting page;
    BvCruisePlanList *list = page.planList();
    ASSERT_EQ(list->count(), 4);

    // Select-all follows the three rows that have a check box: one checked gives Partially, three
    // give Checked, two give Partially again. The default tour has no box and does not hold it
    // back.
    list->rowWidget(1)->checkBox()->click();
    EXPECT_EQ(page.selectAllBox()->checkState(), Qt::PartiallyChecked);
    list->rowWidget(2)->checkBox()->click();
    list->rowWidget(3)->checkBox()->click();
    EXPECT_EQ(page.selectAllBox()->checkState(), Qt::Checked);
    list->rowWidget(3)->checkBox()->click();
    EXPECT_EQ(page.selectAllBox()->checkState(), Qt::PartiallyChecked);

    // "two" plays: nothing goes.
    BvPreview::m_allCruiseStrategy[plans.plans()[2]->ID] = true;
    // "one" and "two" are checked and only "two" plays, yet the delete is refused as a whole and
    // "one" stays as well.
    page.deleteButton()->click();
    EXPECT_EQ(lastToast(), NumberedTexts::text(1305));
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(plans.plans().size(), 4);

    BvPreview::m_allCruiseStrategy.clear();
    // The current row is "one", which is about to go, so the page has to move to another tour.
    list->setCurrentRow(1);
    page.deleteButton()->click();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->rowWidget(0)->nameLabel()->text(), "default");
    EXPECT_EQ(list->rowWidget(1)->nameLabel()->text(), "three");
    EXPECT_EQ(plans.plans().size(), 2);
    // The checked rows are gone and "three" was unchecked before, so neither the box nor the count
    // may keep anything from the deleted rows.
    EXPECT_EQ(page.selectAllBox()->checkState(), Qt::Unchecked);
    EXPECT_EQ(page.checkedCount(), 0);
    // The current row moved: the page shows a tour that still exists.
    EXPECT_TRUE(plans.plans().contains(page.taskWidget()->currentPlan()));
    EXPECT_TRUE(waitFor([] { return rowCount("TCruisePlan") == 2; }));

    // A playing tour is not renamed either.
    BvPreview::m_allCruiseStrategy[plans.plans()[1]->ID] = true;
    clearToast();
    // After the delete, index 1 is "three". No answer is queued, so a name dialog opening here
    // would fail the test.
    list->rowWidget(1)->modifyButton()->click();
    EXPECT_EQ(lastToast(), NumberedTexts::text(1305));
}

// The limit is checked when the add tile is pressed. At 16 views the press gives only a toast;
// once the edition flag raises the limit to 64, the same page with the same 16 tiles opens the
// editor.
TEST_F(ToursTest, ATourHoldsSixteenViewsOrSixtyFourInTheSorvikEdition)
{
    const qint64 id = storeTour("full", true);
    for (int i = 0; i < 16; ++i)
        storeView(id, QString("v%1").arg(i), 1, {});
    startRegistry();
    CruiseSetting page;
    BvCruisePlanWidget *tiles = page.taskWidget();
    ASSERT_EQ(tiles->viewTiles().size(), 16);
    leftPress(tiles->addTile());
    EXPECT_EQ(lastToast(), NumberedTexts::text(554));
    EXPECT_EQ(questions, 0);

    // The settings object is shared by the whole process, so the flag must be cleared again below.
    // Only EXPECT checks stand in between, which do not leave the test early.
    BvAppSettings::instance()->edition[EditionFlag::kSorvik] = true;
    EXPECT_EQ(BvCruisePlanWidget::viewLimit(), 64);
    answer([](Dialog_Base &) { return -1; });  // the editor opens; cancelled
    leftPress(tiles->addTile());
    BvAppSettings::instance()->edition[EditionFlag::kSorvik] = false;
    EXPECT_EQ(questions, 1);
    // The editor ended with -1, so no view was added.
    EXPECT_EQ(tiles->viewTiles().size(), 16);
}

// Covers the four ways to change the views: the add tile, a double click on a view, its modify
// button and its delete button. No answers are queued, so a dialog from one of them would fail the
// test.
TEST_F(ToursTest, APlayingTourRefusesEveryChangeOfItsViews)
{
    const qint64 id = storeTour("t", true);
    storeView(id, "v", 1, {});
    startRegistry();
    CruiseSetting page;
    BvCruisePlanWidget *tiles = page.taskWidget();
    BvPreview::m_allCruiseStrategy[id] = true;
    BvCruiseTaskWidget *tile = tiles->viewTiles().first();
    // The four actions give the same toast, so the text is cleared before each; otherwise an old
    // one would pass for a new refusal.
    auto refused = [&](const std::function<void()> &act) {
        clearToast();
        act();
        EXPECT_EQ(lastToast(), NumberedTexts::text(1305));
    };
    refused([&] { leftPress(tiles->addTile()); });
    refused([&] { leftPress(tile, QEvent::MouseButtonDblClick); });
    refused([&] { tile->modifyButton()->click(); });
    refused([&] { tile->deleteButton()->click(); });
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(tiles->viewTiles().size(), 1);

    // A disabled tile area ignores clicks altogether.
    BvPreview::m_allCruiseStrategy.clear();
    // The playing mark is cleared first, so it is not the lock that stops the click. Qt hands the
    // disabled state down to child widgets, and a disabled widget drops mouse events, even those
    // sent directly.
    tiles->setEnabled(false);
    leftPress(tiles->addTile());
    EXPECT_EQ(questions, 0);
}

TEST_F(ToursTest, DeletingAViewAsksAndKeepsTheOtherTilesInOrder)
{
    const qint64 id = storeTour("t", true);
    storeView(id, "v0", 1, {});
    const qint64 v1 = storeView(id, "v1", 1, {{0, {1000, 0}}});
    storeView(id, "v2", 1, {});
    BvCruisePlans &plans = startRegistry();
    CruiseSetting page;
    BvCruisePlanWidget *tiles = page.taskWidget();

    // A refused confirmation must leave all three tiles; the same click with a yes then removes
    // the middle one.
    answer(confirm(false));
    tiles->viewTiles()[1]->deleteButton()->click();
    EXPECT_EQ(tiles->viewTiles().size(), 3);

    answer(confirm(true));
    tiles->viewTiles()[1]->deleteButton()->click();
    ASSERT_EQ(tiles->viewTiles().size(), 2);
    // "v2" moves from index 2 to 1 in the tiles and in the tour's own list alike, so an index
    // taken before the delete no longer names the same view.
    EXPECT_EQ(tiles->viewTiles()[0]->nameLabel()->text(), "v0");
    EXPECT_EQ(tiles->viewTiles()[1]->nameLabel()->text(), "v2");
    EXPECT_EQ(tiles->viewTiles()[1]->toolTip(), "v2");
    ASSERT_EQ(plans.plans()[0]->m_views.size(), 2);
    EXPECT_EQ(plans.plans()[0]->m_views[1]->Name, "v2");
    EXPECT_TRUE(waitFor([v1] { return rowCount(QString("TView WHERE ID = %1").arg(v1)) == 0; }));
}

TEST_F(ToursTest, TilesShowTheirPictureAndBar)
{
    // The second argument decides whether the bottom bar shows. A picture that cannot be loaded
    // does no harm to the tile.
    BvCruiseTaskWidget bare(":/no/such/picture.png", false);
    EXPECT_TRUE(bare.bottomBar()->isHidden());
    QTemporaryDir d;
    const QString path = redPicture(d, "pic.png", QSize(40, 30));
    ASSERT_TRUE(QFileInfo::exists(path));
    BvCruiseTaskWidget tile(path, true);
    EXPECT_FALSE(tile.bottomBar()->isHidden());
    EXPECT_EQ(tile.pictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(40, 30));  // unscaled
    tile.setWidgetSize(QSize(165, 127), false);
    EXPECT_EQ(tile.pictureLabel()->size(), QSize(165, 127));
    tile.setLabDrawPic(path);
    // The picture is stretched to the full label without keeping its shape: 40 x 30 scaled in
    // proportion to a width of 165 would be only about 124 high, not 127.
    EXPECT_EQ(tile.pictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(165, 127));
    tile.setLabDrawPic(d.filePath("missing.png"));
    // A missing file clears the label; the earlier picture does not stay.
    EXPECT_TRUE(tile.pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    QSignalSpy req(&tile, &BvCruiseTaskWidget::ModifyOrDelReq);
    tile.modifyButton()->click();
    tile.deleteButton()->click();
    // Both buttons send the same signal; its first argument tells them apart, true for modify and
    // false for delete.
    ASSERT_EQ(req.size(), 2);
    EXPECT_TRUE(req[0][0].toBool());
    EXPECT_FALSE(req[1][0].toBool());
}

// A picture smaller than its tile (the add tile's plus sign) is drawn in the tile's middle.
TEST_F(ToursTest, APictureSmallerThanItsTileSitsInTheMiddle)
{
    QTemporaryDir d;
    const QString path = redPicture(d, "plus.png", QSize(24, 24));
    ASSERT_TRUE(QFileInfo::exists(path));
    BvCruiseTaskWidget tile(path, false);
    tile.setWidgetSize(QSize(165, 127), false);
    tile.show();
    // The tile must have its final size and layout before the picture is taken, or the offsets
    // measured below would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    const QImage shot = tile.pictureLabel()->grab().toImage();
    QRect red;
    // Unites all pure red pixels into one bounding rectangle. It starts out empty, and an empty
    // QRect united with a pixel is just that pixel.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == QColor(Qt::red))
                red |= QRect(x, y, 1, 1);
    // Exactly 24 x 24 shows that the picture was neither scaled nor cut off.
    ASSERT_EQ(red.size(), QSize(24, 24));
    const QPoint off = red.center() - QRect(QPoint(0, 0), shot.size()).center();
    // One pixel of play is needed, as the space left over is odd: 165 - 24 = 141 splits into 70
    // and 71. With 70 on the left the red spans 70 to 93 with its centre at 81, against 82 for the
    // label.
    EXPECT_LE(qAbs(off.x()), 1) << red.x();
    EXPECT_LE(qAbs(off.y()), 1) << red.y();
}

// Page 8 and the live page share the registry: what page 8 changes reaches the tour selector,
// and a tour the live page plays is locked on page 8.
TEST_F(ToursTest, ToursOfPage8ReachTheLivePageAndAPlayingTourIsLocked)
{
    startRegistry();
    liveTestServices().reset();    BvPreview::tourPlansSeam() = nullptr;
    const auto savedToast = BvPreview::toastSink();
    // Toasts of the live page are dropped, so the text that lastToast() reads further down is that
    // of page 8.
    BvPreview::toastSink() = [](int) {};
    bvtest::nodeServices().loginDeviceFn = [] { return nullptr; };
    {
        // The inner block destroys both pages before the services and the toast sink are put back,
        // and before TearDown() releases the registry they share.
        BvPreview live(liveTestServices(), nullptr);
        QComboBox *selector = live.form()->m_pComSwitch;
        // The default tour made by startRegistry() is the one entry; "Night" then comes in at
        // index 1 while the live page is already open.
        ASSERT_EQ(selector->count(), 1);
        CruiseSetting page;
        answer(typeName("Night"));
        page.addButton()->click();
        ASSERT_EQ(selector->count(), 2);
        EXPECT_EQ(selector->itemText(1), "Night");
        answer(typeName("Late night"));
        page.planList()->rowWidget(1)->modifyButton()->click();
        EXPECT_EQ(selector->itemText(1), "Late night");

        // A view added on page 8 is what the live page plays.
        page.planList()->setCurrentRow(1);
        // The answer has to be queued before the press on the add tile, which asks and gets it
        // within the same call. Only the name is filled in.
        answer(saveEditor([](AddCruiseTaskDialog &editor) { editor.nameEdit()->setText("door"); }));
        leftPress(page.taskWidget()->addTile());
        ASSERT_EQ(page.taskWidget()->viewTiles().size(), 1);
        selector->setCurrentIndex(1);
        // The same slot starts and stops: this call plays the tour selected above, the second one
        // ends it.
        live.OnSwitchBtnClick();
        ASSERT_TRUE(live.isTourRunning());
        clearToast();
        // Page 8 itself has not changed since the last press; the refusal comes from the tour now
        // playing on the live page.
        leftPress(page.taskWidget()->addTile());
        EXPECT_EQ(lastToast(), NumberedTexts::text(1305));
        live.OnSwitchBtnClick();
        EXPECT_FALSE(live.isTourRunning());

        // With the tour stopped the lock is gone, so the delete goes through and the selector
        // falls back to the default tour alone.
        page.planList()->rowWidget(1)->checkBox()->click();
        page.deleteButton()->click();
        EXPECT_EQ(selector->count(), 1);
    }
    liveTestServices().reset();    BvPreview::tourPlansSeam() = nullptr;
    BvPreview::toastSink() = savedToast;
}

}  // namespace tours_test
