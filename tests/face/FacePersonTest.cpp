// The person details dialog and the person table of a device library: the fields as the
// library holds them (group names from the device's cached groups, found by device ID), the
// check order and header states of the table, and the painted check box and buttons.
#include "base/XmlLanguage.h"
#include "common/DeviceTestServices.h"
#include "devices/DeviceIteminfo.h"
#include "common/ThemeStyleSheet.h"
#include "faceui/AlarmGrpWidget.h"
#include "faceui/BvApplyToDeviceDelegate.h"
#include "faceui/BvFaceConfigDelegate.h"
#include "faceui/BvFaceConfigDeviceDialog.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "faceui/BvFaceConfigModel.h"
#include "faceui/BvFaceDetailinfoObj.h"
#include "attendance/BvPersonData.h"
#include "faceui/BvFaceConfigModels.h"

#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPixmap>
#include <QJsonArray>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <QHeaderView>

#include <gtest/gtest.h>

namespace face_person_test {

// Checks the person details dialog, the person list's model and delegate, the delete dialog and
// the group pop-up by calling them directly, with no device online. The fixture keeps a list of
// devices and serves it through the test's device services, so a dialog that looks a device up
// finds what add put there. Tests of the model and the pop-up need no devices and do without the
// fixture. Signals are collected in local lists, so that the number and order of reports count as
// well as their values. The last test paints the pop-up under the theme and compares pixels.
class FacePersonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bvtest::DeviceTestServices &s = bvtest::resetDeviceServices();
        // The lambda reads the list when it is called, so devices a test adds after SetUp are
        // found as well.
        s.allDevicesFn = [this] { return devices; };
        s.useRegistry();
    }
    // The services are reset and the registry port is taken out before the devices are deleted;
    // the other way round, a lookup could still reach freed devices. The cast picks the overload
    // of install that takes a registry port.
    void TearDown() override
    {
        bvtest::resetDeviceServices();
        DeviceObjectServices::install(static_cast<DeviceRegistryPort *>(nullptr));
        qDeleteAll(devices);
    }
    // The fixture owns the device and deletes it in TearDown, so tests use the returned pointer
    // without freeing it.
    DeviceIteminfo *add(qint64 id, const QMap<qint64, QJsonObject> &groups)
    {
        auto *d = new DeviceIteminfo(true, nullptr);
        d->ID = id;
        d->m_faceGroupMap = groups;
        devices << d;
        return d;
    }
    QList<DeviceIteminfo *> devices;
};

// Everything but device, group and sex is fixed. The age of 0 and the empty remark are edge
// values: the dialog must show "0" for the first and nothing for the second.
std::unique_ptr<BvPersonData> person(quint64 deviceId, int group, int sex)
{
    auto p = std::make_unique<BvPersonData>();
    p->Name = QStringLiteral("Ana Ruiz");
    p->GrpId = group;
    p->Sex = sex;
    p->Age = 0;
    p->Country = QStringLiteral("ES");
    p->Nation = QStringLiteral("n");
    p->NativePlace = QStringLiteral("Bilbao");
    p->IdCode = QStringLiteral("X123");
    p->Job = QStringLiteral("nurse");
    p->Phone = QStringLiteral("555");
    p->Email = QStringLiteral("a@b.c");
    p->Domicile = QStringLiteral("Calle 1");
    p->Remark = QString();
    p->DeviceID = int(deviceId);
    return p;
}

TEST_F(FacePersonTest, DetailsShowTheLibraryFieldsReadOnlyWithTheGroupOfTheDeviceFoundById)
{
    add(3, {{2, {{"Name", "Staff"}}}});
    // Group 2 exists on both devices under different names, so a dialog that took the name from
    // the wrong device would fail the check.
    add(9, {{2, {{"Name", "Other device's group"}}}});
    const struct {
        quint64 device;
        int group, sex;
        const char *groupShown;
        int sexText;
    } cases[] = {
        {3, 2, 1, "Staff", 1018},
        {3, 2, 0, "Staff", 1017},
        {3, 5, -1, "", 1017},    // a group the device's cache lacks
        {3, 2, 2, "Staff", 1017},
        {77, 2, 1, "", 1018},    // the device is gone from the list
    };
    for (const auto &c : cases) {
        const auto p = person(c.device, c.group, c.sex);
        BvFaceDetailinfoObj dlg(p.get());
        EXPECT_EQ(dlg.objectName(), "BvFaceDetailinfoObj");
        // An unknown group or a device no longer listed leaves just this field empty; the checks
        // below still expect the other fields filled.
        EXPECT_EQ(dlg.m_pLineGroupName->text(), QString::fromUtf8(c.groupShown)) << c.device << ' ' << c.group;
        // Only sex 1 gives text 1018. The values 0, -1 and 2 all give 1017, so an unset or unknown
        // value has no text of its own.
        EXPECT_EQ(dlg.m_pComboSexEditPage->text(), LoadStringFromID(c.sexText)) << c.sex;
        EXPECT_EQ(dlg.m_pLineName->text(), "Ana Ruiz");
        EXPECT_EQ(dlg.m_pLineAge->text(), "0");
        EXPECT_EQ(dlg.m_pLineNative->text(), "Bilbao");
        EXPECT_EQ(dlg.m_pLineIDcode->text(), "X123");
        EXPECT_EQ(dlg.m_pLineOccupation->text(), "nurse");
        EXPECT_EQ(dlg.m_pLineResidence->text(), "Calle 1");
        EXPECT_TRUE(dlg.m_pTextRemark->text().isEmpty());
        for (QLineEdit *e : dlg.findChildren<QLineEdit *>())
            EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    }
    const auto p = person(3, 2, 1);
    BvFaceDetailinfoObj dlg(p.get());
    EXPECT_EQ(dlg.m_labMname->text(), LoadStringFromID(761));
    EXPECT_EQ(dlg.m_labMremark->text(), LoadStringFromID(1044));
    EXPECT_EQ(dlg.m_labMidcode->minimumSize(), QSize(100, 25));
    // findChildren searches all levels, so a label added anywhere in the dialog changes this
    // count.
    EXPECT_EQ(dlg.findChildren<QLabel *>().size(), 13);
}

// Row, Id and the numbers in the texts agree, so a check on an Id also tells which row was handed
// out.
QList<QJsonObject> persons(int n)
{
    QList<QJsonObject> out;
    for (int i = 0; i < n; ++i)
        out << QJsonObject{{"Name", QString("p%1").arg(i)}, {"IdCode", QString("id%1").arg(i)}, {"Id", i}};
    return out;
}

TEST(FaceListModelTest, ChecksKeepTheirOrderAndTellTheHeaderNoneSomeOrAll)
{
    BvFaceConfigModel model;
    model.setInfo(persons(4));
    QList<int> states;
    QObject::connect(&model, &BvFaceConfigModel::checkStateToHeaderView, [&](int s) { states << s; });
    // The values are those of Qt::CheckState, 2 for checked and 0 for unchecked. The state sent to
    // the header uses the same scale, with 1 for some rows.
    auto check = [&](int row, int v) { model.setData(model.index(row, 0), v, BvFaceConfigModel::CheckRole); };
    check(3, 2);
    check(1, 2);
    check(2, 2);
    EXPECT_EQ(model.getChkLs(), (QList<int>{3, 1, 2}));
    check(1, 0);
    EXPECT_EQ(model.getChkLs(), (QList<int>{3, 2}));
    check(2, 2);  // twice checked is still one row, or "all" would come too early
    check(0, 2);
    check(1, 2);
    // One report per call, even for the repeated check of row 2. After the sixth call rows 3, 2
    // and 0 are checked, three of four, so still 1; row 1 makes it 2.
    EXPECT_EQ(states, (QList<int>{1, 1, 1, 1, 1, 1, 2}));
    EXPECT_TRUE(model.index(1, 0).data(BvFaceConfigModel::CheckRole).toBool());

    states.clear();
    // The header's own click comes in here. It replaces the checks with all rows in ascending
    // order, or none, and sends no state back, which keeps header and table from answering each
    // other.
    model.headerViewStateToTable(2);
    EXPECT_EQ(model.getChkLs(), (QList<int>{0, 1, 2, 3}));
    model.headerViewStateToTable(0);
    EXPECT_TRUE(model.getChkLs().isEmpty());
    EXPECT_TRUE(states.isEmpty());
    check(0, 2);
    check(0, 0);
    EXPECT_EQ(states, (QList<int>{1, 0}));
    model.updateHeaderView();
    EXPECT_EQ(states.last(), 0);

    // A shorter page: checked rows it no longer has are never handed out.
    model.headerViewStateToTable(2);
    model.setInfo(persons(2));
    EXPECT_EQ(model.getChkLs(), (QList<int>{0, 1}));
    // A row past the end gives an empty object, so asking for a row of an earlier, longer page
    // does no harm.
    EXPECT_TRUE(model.person(5).isEmpty());
    EXPECT_EQ(model.person(1).value("Id").toInt(), 1);
}

TEST(FaceListModelTest, ColumnsFlagsAndHeader)
{
    BvFaceConfigModel model;
    model.setInfo({QJsonObject{{"Name", "Ana"}, {"IdCode", "X1"}, {"Phone", "555"}}, QJsonObject{}});
    EXPECT_EQ(model.columnCount(), 5);
    const QStringList header{"No", "Name", "ID Code", "Phone Number", "Operation"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), header.at(c));
        // 132 is Qt::AlignCenter, 0x84. In the flags below, 33 is selectable (1) plus enabled
        // (32), and column 0 adds user-checkable (16), which makes 49.
        EXPECT_EQ(model.index(0, c).data(Qt::TextAlignmentRole).toInt(), 132);
        EXPECT_EQ(int(model.flags(model.index(0, c))), c == 0 ? 49 : 33);
    }
    // The first and last columns have no display text; they are the ones whose clicks the delegate
    // handles. The second, empty record must give empty text throughout.
    const QStringList first{"", "Ana", "X1", "555", ""};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(model.index(0, c).data().toString(), first.at(c));
        EXPECT_TRUE(model.index(1, c).data().toString().isEmpty());
    }
    EXPECT_EQ(int(model.flags(QModelIndex())), 0);
}

TEST(FaceListModelTest, DelegateTogglesChecksAndReportsButtonReleases)
{
    BvFaceConfigModel model;
    model.setInfo(persons(3));
    BvFaceConfigDelegate delegate;
    QSignalSpy edits(&delegate, &BvFaceConfigDelegate::EditInfo), dels(&delegate, &BvFaceConfigDelegate::DelInfo);
    QStyleOptionViewItem opt;
    opt.rect = QRect(0, 30, 120, 30);
    opt.state = QStyle::State_Enabled;
    // Hands the event to the delegate with no view in between and returns whether it was handled.
    // A move carries no button, as hovering does.
    auto send = [&](QEvent::Type t, QPoint at, int row, int col) {
        QMouseEvent e(t, at, t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        return delegate.editorEvent(&e, &model, opt, model.index(row, col));
    };
    const QPoint box = BvFaceConfigDelegate::checkRect(opt.rect).center();
    // The check toggles on the press and the release is left alone; if both acted, one click would
    // check and uncheck the row.
    EXPECT_TRUE(send(QEvent::MouseButtonPress, box, 1, 0));
    EXPECT_EQ(model.getChkLs(), QList<int>{1});
    EXPECT_FALSE(send(QEvent::MouseButtonRelease, box, 1, 0));
    // This point lies inside the cell but outside the box, so nothing toggles. The next press on
    // the box therefore finds the row still checked and clears it.
    EXPECT_FALSE(send(QEvent::MouseButtonPress, QPoint(118, 31), 1, 0));  // beside the box
    EXPECT_TRUE(send(QEvent::MouseButtonPress, box, 1, 0));
    EXPECT_TRUE(model.getChkLs().isEmpty());

    const QPoint edit = BvFaceConfigDelegate::buttonRect(opt.rect, 0).center();
    const QPoint del = BvFaceConfigDelegate::buttonRect(opt.rect, 1).center();
    // The cell is 30 high and starts at y 30; a 25 high button leaves 5 over, halved to 2 in whole
    // pixels, so its top is at 32.
    EXPECT_EQ(BvFaceConfigDelegate::buttonRect(opt.rect, 0), QRect(32, 32, 25, 25));
    // The steps run in order on one delegate, and the state is read after each. A button acts on
    // its release, so a press is returned as not handled. A state of -1 means that no button is
    // marked.
    const struct {
        QEvent::Type type;
        QPoint at;
        bool handled;
        int state;
    } steps[] = {
        {QEvent::MouseButtonPress, edit, false, 1},
        {QEvent::MouseButtonRelease, edit, true, -1},
        {QEvent::MouseButtonPress, del, false, -1},  // no pressed look for delete
        {QEvent::MouseButtonRelease, del, true, -1},
        {QEvent::MouseMove, del, true, 0},
        {QEvent::MouseMove, QPoint(5, 35), true, -1},
    };
    for (const auto &s : steps) {
        EXPECT_EQ(send(s.type, s.at, 2, 4), s.handled) << int(s.type);
        EXPECT_EQ(delegate.buttonState(), s.state) << int(s.type);
    }
    // Six events give exactly one report for each button, with the row as its first argument.
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).at(0).toInt(), 2);
    EXPECT_EQ(dels.count(), 1);
    EXPECT_EQ(dels.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(send(QEvent::MouseButtonRelease, edit, 2, 2));  // other columns are the view's
}

TEST_F(FacePersonTest, DeleteDialogSendsNothingWithoutAUsableDeviceAndBuildsItsRequest)
{
    // Added first but with the higher ID, so the device the dialog is opened for lands in row 1,
    // not row 0. That shows that the rows follow the ID and not the order of adding.
    DeviceIteminfo *here = add(2, {});
    here->SupportFaceOP = true;
    add(1, {})->SupportFaceOP = true;
    QList<int> toasts;
    // The hook is static and captures toasts by reference. It is cleared again further down, ahead
    // of the first ASSERT that could leave the test early.
    BvFaceConfigDeviceDialog::toastHook() = [&](int id) { toasts << id; };
    BvFaceConfigDeviceDialog dlg(nullptr, here);
    EXPECT_EQ(dlg.model()->getChkLs(), QList<int>{1});  // ascending ID, the opener's row checked
    // The device table draws its check boxes and state icons through a delegate of its own.
    EXPECT_TRUE(qobject_cast<BvApplyToDeviceDelegate *>(dlg.table()->itemDelegate()));
    EXPECT_EQ(dlg.table()->itemDelegate()->parent(), dlg.table());
    dlg.okButton()->click();
    // One entry per row: row 0 was not checked and stays empty, row 1 gets its reason. The result
    // is there as soon as the click returns, and nothing is left to wait for.
    EXPECT_EQ(dlg.results(), (QStringList{"", LoadStringFromID(13381)}));  // offline: cannot be reached
    EXPECT_EQ(toasts, QList<int>{485});
    // In the frame the pages put it in, each row's result can be read without scrolling the
    // table sideways.
    {
        auto *shown = new BvFaceConfigDeviceDialog(nullptr, here);
        Dialog_Base frame(shown, QStringLiteral("Delete"), nullptr, false, 0);
        frame.show();
        QHeaderView *head = shown->table()->horizontalHeader();
        // Measured after show, when the columns have their real widths: the left edge of column 3
        // plus 100 pixels must still lie within the visible table.
        EXPECT_LE(head->sectionViewportPosition(3) + 100, shown->table()->viewport()->width());
    }
    EXPECT_FALSE(dlg.waiting());
    // The header box: partly checked checks all, then a click unchecks all.
    dlg.headerCheckBox()->click();
    EXPECT_EQ(dlg.model()->getChkLs(), (QList<int>{0, 1}));
    EXPECT_EQ(dlg.headerCheckBox()->checkState(), Qt::Checked);
    dlg.headerCheckBox()->click();
    EXPECT_TRUE(dlg.model()->getChkLs().isEmpty());
    BvFaceConfigDeviceDialog::toastHook() = nullptr;

    // Count must match the length of FaceInfo. An empty list still gives a complete request, with
    // a count of 0 and an empty array.
    const struct {
        QList<QJsonObject> faces;
        int count;
    } cases[] = {
        {{}, 0},
        {{QJsonObject{{"Id", 7}, {"GrpId", 3}, {"Name", "x"}, {"Image1", "QUJD"}}}, 1},
    };
    for (const auto &c : cases) {
        const QJsonObject r = BvFaceConfigDeviceDialog::removeRequest(c.faces);
        const QJsonObject data = r.value("data").toObject();
        EXPECT_EQ(r.value("msgType").toString(), "AI_deleteFaces");
        EXPECT_EQ(data.value("MsgId").toString(), "FaceConfigDeviceDialog_Config_VMS");
        EXPECT_EQ(data.value("Count").toInt(), c.count);
        ASSERT_EQ(data.value("FaceInfo").toArray().size(), c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(data.value("FaceInfo").toArray().at(i).toObject(), c.faces.at(i)) << "each record unchanged";
    }
}

TEST(FaceGroupPopupTest, RowsChecksAndWhatAHideReports)
{
    const QJsonObject staff{{"Name", "Staff"}}, stranger{{"Name", "Stranger"}}, lower{{"Name", "stranger"}};
    // With skip set, a single group gets no row beside the all row: {4} gives none, and Staff once
    // skip is off. Rows come in ascending ID, so 4, 7, 2 are shown as 2, 4, 7. The name test minds
    // case: "stranger" gets its row though with is false.
    const struct {
        QMap<qint64, QJsonObject> groups;
        bool skip, with;
        QStringList rows;  // after the all row
    } cases[] = {
        {{}, true, false, {}},
        {{{4, staff}}, true, false, {}},
        {{{7, stranger}}, true, false, {}},
        {{{9, lower}, {2, staff}}, true, false, {"Staff", "stranger"}},
        {{{4, staff}, {7, stranger}, {2, staff}}, true, true, {"Staff", "Staff", "Stranger"}},
        {{{4, staff}}, false, false, {"Staff"}},
    };
    // One pop-up serves all cases, so each update must also remove the rows of the case before.
    AlarmGrpWidget popup;
    for (const auto &c : cases) {
        popup.updateAlarmGrpItem(c.groups, c.skip, false, c.with);
        QStringList rows;
        for (QListWidgetItem *r : popup.getItems())
            rows << r->text();
        EXPECT_EQ(rows.value(0), LoadStringFromID(230));
        EXPECT_EQ(rows.mid(1), c.rows);
    }

    popup.updateAlarmGrpItem({{1, QJsonObject{{"Name", "A"}}}, {2, QJsonObject{{"Name", "B"}}}}, true, false, false);
    QListWidget *l = popup.list();
    // The toggle has to come before the call: the handler works from the state the row already
    // has, as after a real click.
    auto click = [&](int row) {
        QListWidgetItem *r = l->item(row);
        r->setCheckState(r->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);  // the list's own toggle
        popup.OnListItemClicked(r);
    };
    click(1);
    EXPECT_EQ(l->item(0)->checkState(), Qt::Unchecked);
    click(2);
    // The second of two groups completes the set, so the all row checks itself.
    EXPECT_EQ(l->item(0)->checkState(), Qt::Checked);
    QList<QList<QListWidgetItem *>> reports;
    QObject::connect(&popup, &AlarmGrpWidget::clickedGroup, [&](QList<QListWidgetItem *> rows) { reports << rows; });
    popup.show();
    QCloseEvent close;
    QCoreApplication::sendEvent(&popup, &close);  // a close only hides
    EXPECT_FALSE(popup.isVisible());
    ASSERT_EQ(reports.size(), 1);
    // The report lists the checked rows in list order, and the all row is among them; a receiver
    // that wants groups only has to leave it out.
    EXPECT_EQ(reports.at(0), (QList<QListWidgetItem *>{l->item(0), l->item(1), l->item(2)}));
    click(1);
    EXPECT_EQ(l->item(0)->checkState(), Qt::Unchecked);
    click(0);  // the all row checks every row
    EXPECT_EQ(l->item(1)->checkState(), Qt::Checked);
    click(0);
    EXPECT_EQ(l->item(2)->checkState(), Qt::Unchecked);
    popup.show();
    popup.hide();
    // Any hide reports, not just a close, and an empty choice is reported as an empty list.
    EXPECT_TRUE(reports.last().isEmpty());

    popup.setCheckedItems({});
    QList<qint64> ids;
    popup.getCheckedItems(ids);
    EXPECT_TRUE(ids.isEmpty());
    popup.setCheckedItems({2, 99});
    popup.getCheckedItems(ids);
    // An ID without a row is not handed back: 2 and 99 go in, only 2 comes out.
    EXPECT_EQ(ids, QList<qint64>{2});
    EXPECT_EQ(l->item(0)->checkState(), Qt::Checked);  // as many ids as group rows
    // Rows handed back stay where they are.
    popup.haveItemList(popup.getItems());
    // The all row and two groups; handing the same rows back must not add them again.
    EXPECT_EQ(l->count(), 3);
    EXPECT_TRUE(popup.updateButton()->isHidden());
    popup.setItemStatus(true);
    // isHidden tells the button's own setting. isVisible would be false here in any case, as the
    // pop-up itself is hidden.
    EXPECT_FALSE(popup.updateButton()->isHidden());
    EXPECT_FALSE(popup.LabHaveText());
}

}  // namespace face_person_test

// Under the client's theme the pop-up the pages name "AlarmAttendance", its list, its update
// button and its status label show the theme's dark-green panel picture, not the near-black
// widget backgrounds.
TEST(FaceGroupPopupTheme, ThePopupItsListAndItsButtonStandOnThePanelPicture)
{
    // Declared first, so the theme is still in force while the pop-up is destroyed.
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    const QImage panel = QPixmap(QStringLiteral(":/png/res/darkgreen/png/playback/SearchConfig_bg.png")).toImage();
    ASSERT_FALSE(panel.isNull());
    AlarmGrpWidget popup;
    // The theme's rules match by object name and are applied when the widget is first shown, so
    // the name has to be set before that.
    popup.setObjectName(QStringLiteral("AlarmAttendance"));
    popup.updateAlarmGrpItem({{1, QJsonObject{{"Name", "A"}}}}, true, false, false);
    popup.setItemStatus(true);
    popup.setLabText(QStringLiteral("Updated."));
    popup.show();
    // Lets the pending layout and paint work run; the points below are computed from the widgets'
    // final sizes and positions.
    QApplication::processEvents();
    QListWidget *list = popup.list();
    QPushButton *button = popup.updateButton();
    QLabel *label = popup.statusLabel();
    const struct
    {
        const char *what;
        QWidget *widget;
        QPoint at;  // where neither words nor a picture lie
    } spots[] = {
        {"the pop-up between its button row and its list", &popup, QPoint(popup.width() / 2, list->y() - 3)},
        {"the list under its rows", list, QPoint(list->width() / 2, list->height() - 8)},
        {"the update button beside its picture", button, QPoint(3, 12)},
        // The label as the pop-up shows it, right of its words.
        {"the status label after its words", &popup, label->geometry().center() + QPoint(label->width() / 3, 0)},
    };
    for (const auto &s : spots) {
        SCOPED_TRACE(s.what);
        // The picture is stretched over the widget (a light top and a thin edge line).
        const QColor want = panel.scaled(s.widget->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(s.at);
        const QColor got = s.widget->grab().toImage().pixelColor(s.at);
        // The largest difference over the three colour channels. With a wanted 20, 60, 40 and a
        // painted 23, 55, 41 the differences are 3, 5 and 1, so off is 5 and passes; the margin of
        // 6 leaves room for rounding in the scaling.
        const int off = qMax(qAbs(got.red() - want.red()), qMax(qAbs(got.green() - want.green()), qAbs(got.blue() - want.blue())));
        EXPECT_LE(off, 6) << got.name().toStdString() << " where the panel is " << want.name().toStdString();
    }
}
