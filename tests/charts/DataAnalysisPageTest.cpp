// Page 19's host headless: its tabs and their stack pages, the selected look, the attendance
// entry and the one waiting dialog with its time-out.
#include "attendancerules/bvAttendanceDataAnalysis.h"
#include "dataanalysis/bvDataAnalysis.h"
#include "dataanalysis/bvDataAnalysisCross.h"
#include "dataanalysis/bvDataAnalysisFace.h"
#include "dataanalysis/bvDataAnalysisHeatMap.h"
#include "dataanalysis/bvIntelligentWidget.h"
#include "dataanalysis/StatsCheckDelegates.h"
#include "database/bvDbRows.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "model/bvTreeKinds.h"

#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "common/SettingsFileSupport.h"
#include "common/ShowsPicture.h"
#include "common/TestSupport.h"
#include "common/ThemeStyleSheet.h"
#include "common/TreeRows.h"
#include "faceui/BvFaceDevBtn.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QValidator>
#include <QtTest/QTest>

namespace data_analysis_page_test {

// Clicks through the five tabs and checks after each click that the stack index, the shown page
// and the selected look of the buttons agree. Tab numbers and stack indexes are separate
// numberings, so the table pairs them.
TEST(DataAnalysisPage, TabsShowTheirPages)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    bvDataAnalysis page;
    EXPECT_EQ(page.stack()->currentIndex(), 0);
    EXPECT_TRUE(page.tabButton(bvDataAnalysis::FaceTab)->property("selected").toBool());
    EXPECT_EQ(page.tabButton(bvDataAnalysis::CrossTab)->toolTip(), LoadStringFromID(1502));
    EXPECT_EQ(page.stack()->count(), 5);
    // A row with nullptr is checked by index alone. The rows end on the face tab because the quick
    // entry check after the loop expects index 0.
    const struct
    {
        int tab;
        int index;
        QWidget *shown;
    } cases[] = {{bvDataAnalysis::HeatMapTab, 2, page.heatMapPage()},
                 {bvDataAnalysis::CrossTab, 3, page.crossPage()},
                 {bvDataAnalysis::HumanVehicleTab, 1, nullptr},
                 {bvDataAnalysis::AttendanceTab, 4, page.attendancePage()},
                 {bvDataAnalysis::FaceTab, 0, nullptr}};
    for (const auto &c : cases) {
        page.tabButton(c.tab)->click();
        EXPECT_EQ(page.stack()->currentIndex(), c.index) << c.tab;
        if (c.shown) {
            EXPECT_EQ(page.stack()->currentWidget(), c.shown) << c.tab;
        }
        // Exactly one button may look selected: after a click on the heat map tab, that button
        // reads true and the other four read false.
        for (int b = 0; b < 5; ++b)
            EXPECT_EQ(page.tabButton(b)->property("selected").toBool(), b == c.tab) << c.tab << " " << b;
    }
    // The quick entry hands the device over and leaves the tab as it is.
    page.quickSetCurDevice(nullptr);
    EXPECT_EQ(page.stack()->currentIndex(), 0);
    page.onAttendanceBtnClicked();
    EXPECT_EQ(page.stack()->currentIndex(), 4);
    EXPECT_EQ(page.stack()->currentWidget()->objectName(), "m_pWidgetAttendance");
}

// Under the theme the five page buttons show their 48 x 48 pictures whole, and the attendance
// tab's page buttons show the theme's button face, their names on it.
TEST(DataAnalysisPage, TabButtonsUnderTheTheme)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    // Declared before the page, so it is destroyed after it and the theme outlives every widget it
    // styles.
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    bvDataAnalysis page;
    page.resize(1200, 800);
    // Layout and style sheet have taken effect once the page is shown; the sizes and pixels read
    // below depend on that.
    page.show();
    for (int b = 0; b < 5; ++b) {
        QPushButton *tab = page.tabButton(b);
        EXPECT_EQ(tab->size(), QSize(48, 48)) << b;
        // A pixmap icon is never scaled up by actualSize, so a 32 x 32 picture would answer 32 x
        // 32 here and fail.
        EXPECT_EQ(tab->icon().actualSize(QSize(48, 48)), QSize(48, 48)) << b << ": a picture as large as its button";
        EXPECT_TRUE(bvtest::drawsIconWhole(tab)) << b;
        // A tab not shown reads on the light face, not as a faint grey mark.
        if (b != bvDataAnalysis::FaceTab) {
            // Greys run from 0 (black) to 255 (white), so at least one pixel must be darker than
            // the middle. The face tab is left out because it is the selected one.
            EXPECT_LT(bvtest::darkestGrey(tab), 128) << b;
        }
    }
    page.onAttendanceBtnClicked();
    // Lets the pending layout and paint events of the newly shown page run before its buttons are
    // grabbed.
    QApplication::processEvents();
    auto *attendance = qobject_cast<bvAttendanceDataAnalysis *>(page.attendancePage());
    ASSERT_NE(attendance, nullptr);
    for (int b = 0; b < 2; ++b) {
        BvFaceDevBtn *button = attendance->pageButton(b);
        ASSERT_TRUE(button->isVisible()) << b;
        EXPECT_EQ(button->grab().toImage().pixelColor(2, 2), bvtest::kButtonFace) << b;
        // No pixel may be darker than the button face, which also means the name has to be drawn
        // in a colour at least as light as the face.
        EXPECT_GE(bvtest::darkestGrey(button), qGray(bvtest::kButtonFace.rgb())) << b << ": no dark box beside the name";
    }
}

// The face groups' sixteen colours; the third one is the edition's.
TEST(DataAnalysisPage, FaceGroupPaletteByEdition)
{
    bvtest::processSettingsFolder();
    BvAppSettings *settings = BvAppSettings::instance();
    ASSERT_NE(settings, nullptr);
    const struct
    {
        int flag;  // 0: none
        QColor third;
    } cases[] = {{0, QColor(133, 123, 255)}, {EditionFlag::kPaletteCyan, QColor(0, 255, 255)},
                 {EditionFlag::kPaletteGrey, QColor(200, 200, 200)}};  // with both flags set, grey
    // Flags set in one round stay on in the next, so the order of the rows matters: the last round
    // runs with cyan and grey both set and shows that grey wins. With the grey row first, the cyan
    // row would get (200, 200, 200).
    for (const auto &c : cases) {
        if (c.flag)
            settings->edition[c.flag] = true;
        // Asked for anew in each round, since the list has to follow the flags as they are now;
        // one kept from the first call would still hold (133, 123, 255).
        const QList<QColor> palette = bvDataAnalysisFace::groupPalette();
        // Stops the test on a wrong size, because at(9) and last() below must not reach past the
        // list.
        ASSERT_EQ(palette.size(), 16) << c.flag;
        EXPECT_EQ(palette.at(0), QColor(0, 51, 102));
        EXPECT_EQ(palette.at(2), c.third) << c.flag;
        EXPECT_EQ(palette.at(9), QColor(0, 204, 102));
        EXPECT_EQ(palette.last(), QColor(153, 102, 153));
    }
    // The settings object is shared by the whole process, so flags left on would change the third
    // colour for tests that run later.
    settings->edition[EditionFlag::kPaletteCyan] = false;
    settings->edition[EditionFlag::kPaletteGrey] = false;
}

// One dialog for two requests, closed by the first reply; a wait nobody ends closes by itself.
TEST(DataAnalysisPage, OneWaitingDialogWithItsTimeout)
{
    bvDataAnalysis page;
    bool shown = false, secondIgnored = false;
    // Queued before the request is emitted, because that emit returns only when the dialog has
    // ended. The zero timer fires inside the dialog's own event loop, the one moment when the open
    // dialog can be looked at.
    QTimer::singleShot(0, &page, [&] {
        shown = page.waitingDialog() != nullptr && page.waitTimer()->isActive() &&
                page.waitTimer()->interval() == bvDataAnalysis::kWaitMs;
        WaitingDialog *first = page.waitingDialog();
        // A second request while the first dialog is open. It has to return at once and leave the
        // same dialog in place.
        emit page.crossPage()->startWaitsig();
        secondIgnored = page.waitingDialog() == first;
        // What the time-out does.
        QMetaObject::invokeMethod(page.waitTimer(), "timeout");
    });
    emit page.crossPage()->startWaitsig();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(secondIgnored);
    EXPECT_EQ(page.waitingDialog(), nullptr);
    // The time-out was raised by hand, which does not stop a running QTimer, so an inactive timer
    // shows that the page stopped it itself.
    EXPECT_FALSE(page.waitTimer()->isActive());
    // A stop with no dialog open must do nothing. It also comes from the other page than the one
    // that asked, as both share one dialog.
    emit page.heatMapPage()->stopWaitsig();
    EXPECT_EQ(page.waitingDialog(), nullptr);
}

}  // namespace data_analysis_page_test

namespace data_analysis_page_test {

// The object type chooser: the "all" row and the type rows keep each other consistent and
// every click emits the whole choice.
TEST(DataAnalysisPage, ObjectTypeChooser)
{
    bvIntelligentWidget chooser;
    chooser.updateListItem({{"a", 1}, {"b", 2}, {"c", 3}});
    QListWidget *list = chooser.list();
    // Three types give four rows: row 0 is "all", and the types follow in rows 1 to 3.
    ASSERT_EQ(list->count(), 4);
    QList<QMap<QString, qint64>> emitted;
    QObject::connect(&chooser, &bvIntelligentWidget::clickedGroup, [&](QMap<QString, qint64> m) { emitted << m; });
    // Mimics a user's click: the check state changes first, then the handler is called. With
    // toggle false only the handler runs, as for a click on the text.
    auto click = [&](int row, bool toggle) {
        if (toggle)
            list->item(row)->setCheckState(list->item(row)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        chooser.OnListItemClicked(list->item(row));
    };
    // Row 0 starts checked, so this click unchecks it and the type rows with it, and the emitted
    // choice is empty.
    click(0, true);
    ASSERT_EQ(emitted.size(), 1);
    EXPECT_TRUE(emitted.last().isEmpty());
    click(0, true);
    // Four entries for three types: the "all" row is part of the choice too, under its own text
    // with the value -1.
    EXPECT_EQ(emitted.last().size(), 4);
    EXPECT_EQ(emitted.last().value(LoadStringFromID(230)), -1);
    click(2, true);
    // Unchecking "b" also clears "all", so the choice drops from four entries to two.
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(emitted.last(), (QMap<QString, qint64>{{"a", 1}, {"c", 3}}));
    click(2, true);
    // With "b" back every type is checked again, and "all" follows by itself.
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    // A click on a row's text changes nothing but still emits the choice.
    click(1, false);
    EXPECT_EQ(emitted.size(), 5);
    EXPECT_EQ(emitted.last().size(), 4);
    chooser.show();
    chooser.close();
    EXPECT_TRUE(chooser.isHidden());
    EXPECT_EQ(list->count(), 4);
}

// The cross-counting and heat-map tabs let a channel be dragged out of their tree, as the
// playback windows take it (kind 3 and the channel's ID, from this process's tree), with the
// 16 x 16 picture; a device row starts nothing.
TEST(DataAnalysisPage, AChannelIsDraggedOutOfTheCrossAndHeatMapTrees)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    // Declared before the two pages that are given its address, so it is destroyed after them.
    bvTreeModel tree;
    tree.hooks().toast = [](int) {};
    ASSERT_TRUE(bvtest::buildTree(
        tree, {bvtest::groupRow(1, "1", 0, 1), bvtest::groupRow(2, "2", 0, 2), bvtest::groupRow(10, "10", 1, 1)},
        {bvtest::channelRow(100, 10, 5, 0, "CH1"), bvtest::channelRow(101, 10, 5, 1, "CH2")}));
    // A recorder with the HTTP API: the analysis trees show its channels.
    tree.getGroupByGrpID(10)->m_bIsHttpDev = true;

    bvDataAnalysisHeatMap heat(nullptr, &tree);
    bvDataAnalysisCross cross(nullptr, &tree);
    const struct {
        const char *tab;
        QWidget *page;
        BvTreeView *view;
    } tabs[] = {{"heat map", &heat, heat.findChild<BvTreeView *>(QStringLiteral("m_pGrpTree"))},
                {"cross counting", &cross, cross.tree()}};
    for (const auto &t : tabs) {
        SCOPED_TRACE(t.tab);
        ASSERT_NE(t.view, nullptr);
        t.page->resize(1200, 800);
        t.page->show();
        // A row under a collapsed parent has no visible rectangle, so nothing could be pressed.
        t.view->expandAll();
        auto *proxy = qobject_cast<QSortFilterProxyModel *>(t.view->model());
        ASSERT_NE(proxy, nullptr);
        // Presses on the node's row, moves with the button held and returns the one drag the view
        // started, or null if there was none.
        const auto dragFrom = [&](bvItemData *node) -> QDrag * {
            // Deletes the drag left by the previous call. Otherwise findChildren would still find
            // it, and the device row would seem to have started a drag.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The view shows the proxy, so the tree's index has to be mapped first. A row the
            // proxy filters out maps to an invalid index and ends in the failure below.
            const QRect r = t.view->visualRect(proxy->mapFromSource(tree.getModelIndex(node)));
            if (!r.isValid()) {
                ADD_FAILURE() << "the row is not shown";
                return nullptr;
            }
            // Right of the check box: the press only marks where the drag starts.
            const QPoint at(r.right() - 5, r.center().y());
            QTest::mousePress(t.view->viewport(), Qt::LeftButton, {}, at);
            // A move names no button of its own and lists the held one. The 20 pixels exceed Qt's
            // default start distance of 10, below which a press is not yet a drag.
            QMouseEvent move(QEvent::MouseMove, at + QPoint(0, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(t.view->viewport(), &move);
            // The ended drag lives until the event loop deletes it.
            const QList<QDrag *> drags = t.view->findChildren<QDrag *>();
            QTest::mouseRelease(t.view->viewport(), Qt::LeftButton, {}, at + QPoint(0, 20));
            return drags.size() == 1 ? drags.first() : nullptr;
        };
        QDrag *drag = dragFrom(tree.getChForID(101));
        ASSERT_NE(drag, nullptr);
        qint32 kind = 0;
        quint64 id = 0;
        EXPECT_TRUE(BvTreeView::readDragPayload(drag->mimeData(), drag->source(), &kind, &id));
        EXPECT_EQ(drag->source(), t.view);
        EXPECT_EQ(kind, BvTreeView::kDragChannel);
        EXPECT_EQ(id, 101u);
        EXPECT_EQ(drag->pixmap().size(), QSize(16, 16));
        // Comes last because this call deletes the channel's drag on entry; the pointer must not
        // be used after it.
        EXPECT_EQ(dragFrom(tree.getGroupByGrpID(10)), nullptr) << "a device row is not dragged here";
        t.page->hide();
    }
}

// The heat map's hour boxes take the hours 0 to 23 as typed, nothing else.
TEST(DataAnalysisPage, HourBoxesTakeOnlyTheHoursOfADay)
{
    bvDataAnalysisHeatMap page;
    const struct
    {
        const char *typed;
        bool taken;
    } cases[] = {{"0", true}, {"9", true}, {"17", true}, {"23", true}, {"24", false}, {"99", false},
                 {"05", false}, {"-1", false}, {"abc", false}, {"1a", false}};
    for (bvBaseLineEdit *box : {page.startHour(), page.endHour()}) {
        ASSERT_NE(box->validator(), nullptr);
        for (const auto &c : cases) {
            // The validator takes text and position by reference and may change them, so each case
            // gets fresh ones.
            QString text = QString::fromLatin1(c.typed);
            int pos = 0;
            // Only Acceptable counts as taken; an Intermediate answer is a refusal here.
            EXPECT_EQ(box->validator()->validate(text, pos) == QValidator::Acceptable, c.taken) << c.typed;
        }
        // Typed key by key, "24" stops at "2".
        box->clear();
        // A line edit drops a key when the validator calls the result Invalid. "2" may still
        // become 20 to 23 and stays, while "24" must be Invalid, not just Intermediate, for the
        // "4" to be dropped.
        QTest::keyClicks(box, QStringLiteral("24"));
        EXPECT_EQ(box->text(), "2");
        box->clear();
        QTest::keyClicks(box, QStringLiteral("abc"));
        EXPECT_EQ(box->text(), "");
    }
}

// The statistics trees' check delegates: which events they take and what a press in the box
// writes to the page's role.
TEST(DataAnalysisPage, CheckDelegatesTakeTheirEventsAndToggleThePagesRole)
{
    enum Kind { Cross, Face };
    enum Act { LeftPress, LeftRelease, RightPress, PressBeside, Key };
    // States are Qt's check states: 0 unchecked, 1 partial, 2 checked. A partial box becomes
    // checked in the face tree but unchecked in the cross tree. The face delegate takes only left
    // presses and releases in the box, and the release changes nothing, so one click toggles once.
    // The cross delegate takes every event listed, yet only a left press in the box changes its
    // state.
    const struct
    {
        Kind kind;
        QVariant state;
        Act act;
        bool consumed;
        QVariant after;
    } cases[] = {
        {Face, 0, LeftPress, true, 2},         {Face, 1, LeftPress, true, 2},       {Face, 2, LeftPress, true, 0},
        {Face, 0, LeftRelease, true, 0},       {Face, 0, RightPress, false, 0},     {Face, 0, PressBeside, false, 0},
        {Face, 0, Key, false, 0},              {Cross, 0, LeftPress, true, 2},      {Cross, 1, LeftPress, true, 0},
        {Cross, 0, RightPress, true, 0},       {Cross, 0, PressBeside, true, 0},    {Cross, 0, Key, true, 0},
        {Cross, "UnShowCheckBox", LeftPress, true, "UnShowCheckBox"},
    };
    // Each case runs again on a disabled row, where no event may be taken and the state must stay
    // as it was.
    for (bool enabled : {true, false})
        for (const auto &c : cases) {
            SCOPED_TRACE(QString("%1 %2 %3 %4").arg(c.kind).arg(c.state.toString()).arg(c.act).arg(enabled).toStdString());
            const int role = c.kind == Face ? FaceStatisticsCheckRole : CrossCheckRole;
            QStandardItemModel model;
            auto *item = new QStandardItem(QStringLiteral("CH1"));
            item->setFlags(enabled ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
            item->setData(c.state, role);
            model.appendRow(item);
            QTreeView view;
            view.setModel(&model);
            view.resize(300, 200);
            view.show();
            // The view is given as parent because setItemDelegate does not take ownership.
            QAbstractItemDelegate *d = c.kind == Face ? static_cast<QAbstractItemDelegate *>(new BvFaceStatisticsDelegate(&view))
                                                      : new bvCrossDelegate(&view);
            view.setItemDelegate(d);
            const QModelIndex index = model.index(0, 0);
            QStyleOptionViewItem o;
            o.initFrom(&view);
            o.widget = &view;
            o.rect = view.visualRect(index);
            // Set in both rounds, so on a disabled row the refusal has to come from the item's
            // flags and not from the option.
            o.state |= QStyle::State_Enabled;
            QStyleOptionViewItem boxed(o);
            // The style gives a check box rectangle only when this feature is set. It is set on a
            // copy, so the delegate gets the plain option and has to find the box itself.
            boxed.features |= QStyleOptionViewItem::HasCheckIndicator;
            boxed.text = QStringLiteral("CH1");
            const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &boxed, &view);
            // Beside the box means 5 pixels left of the row's top right corner and 2 below it,
            // still inside the row.
            const QPoint at = c.act == PressBeside ? o.rect.topRight() - QPoint(5, -2) : box.center();
            const Qt::MouseButton button = c.act == RightPress ? Qt::RightButton : Qt::LeftButton;
            const QEvent::Type type = c.act == LeftRelease ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress;
            QMouseEvent mouse(type, at, button, button, Qt::NoModifier);
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
            QEvent *e = c.act == Key ? static_cast<QEvent *>(&key) : &mouse;
            EXPECT_EQ(d->editorEvent(e, &model, o, index), enabled && c.consumed);
            EXPECT_EQ(model.data(index, role), enabled ? c.after : c.state);
        }
}

}  // namespace data_analysis_page_test
