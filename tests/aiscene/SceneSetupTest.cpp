// The set-up page's tables (models, delegates, headers) and the alarm linkage dialog, headless,
// under a language whose texts differ from the device's words and whose unit text is longer
// than one character.
#include "SceneTestSupport.h"

#include "aiscene/bvScenePopupWidget.h"
#include "aiscenepage/bvSceneAlarmWidget.h"
#include "aiscenepage/bvSceneSetup.h"
#include "aiscenepage/bvSceneSetupDelegates.h"
#include "aiscenepage/bvSceneSetupModels.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "common/TestSupport.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace scene_setup_test {

using namespace scene_setup;
using scene_test::json;

// Words put in place of the shipped texts. They differ from the device's own words, so a text that
// was left untranslated, or sent back translated, shows up. The unit has several characters and
// starts with a space, which catches code that cuts a fixed length off the end.
const QString kCh = QStringLiteral("Kanal"), kLocal = QStringLiteral("Lokal"), kUnit = QStringLiteral(" Sek."),
              kOff = QStringLiteral("Aus"), kPerson = QStringLiteral("Mensch"), kVehicle = QStringLiteral("Fahrzeug"),
              kMotion = QStringLiteral("Bewegung"), kGroup = QStringLiteral("Gruppe");

// Fixture that loads a changed language before each test and offers fill(), which brings a set-up
// page to a known state through the same calls a device's replies would make. The tests then work
// on the page's models, delegates, headers and dialogs.
class SceneSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shipped texts with the ones these tables translate replaced.
        CXmlLanguage base;
        // The shipped file is read into a separate object, so the language in use stays untouched
        // until the changed file is complete.
        base.ReadXml(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        QStringList s = base.strings;
        const QPair<int, QString> changed[] = {{1573, kCh},     {1660, kLocal},  {1587, kUnit},   {70, kOff},
                                               {1661, kPerson}, {1627, kVehicle}, {146, kMotion}, {1648, kGroup}};
        // Text ids are positions in this list, so the replaced words stand exactly where the
        // shipped ones did. The list has to reach at least to 1661, the highest id changed.
        for (const auto &c : changed)
            s[c.first] = c.second;
        QFile f(dir.filePath("lang.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?><strings>");
        // All the texts are written, in order, because leaving one out would shift the ids of
        // those after it. Escaping keeps characters such as & and < from breaking the XML.
        for (const QString &t : s)
            f.write("<string>" + t.toHtmlEscaped().toUtf8() + "</string>");
        f.write("</strings>");
        // Closing flushes the file; the loader below opens it by name and would otherwise find it
        // incomplete.
        f.close();
        InitXmlLanguage(f.fileName());
        // Checks that the changed file was really loaded and that the unit's leading space
        // survived the parsing.
        ASSERT_EQ(LoadStringFromID(1587), kUnit);
    }
    // The language is shared by the whole process, so the shipped one is put back for the tests
    // that follow.
    void TearDown() override { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }

    // Four channels in the range (as a recorder lists them), two groups.
    void fill(bvSceneSetup &setup)
    {
        // The range lists CH1, CH2, CH5 and CH9, which are four entries but not the first four
        // channels. CH1 is given outputs in four forms, and Bike is an alarm type the tables have
        // no word for.
        setup.analysisRange(json(R"({"data":{
            "channel_info":{"items":{"CH1":{"items":{"chn_alarm_out":{"items":{"items":["Local->1","Local_CH1","IP_CH2","Alarm1"]}}}},
                                     "CH2":{"items":{}},"CH5":{"items":{}},"CH9":{"items":{}}}},
            "group_info":{"items":{"Group1":{"items":{"alarm_type":{"items":["Person","Motion","Bike"]}}},
                                   "Group2":{"items":{"alarm_type":{"items":["Person","Vehicle"]}}}}}}})"));
        // The values hold CH1 to CH3, so CH3 has values without being in the range. CH2 is in the
        // second group, Group1 has an end time of two parts instead of three, and Group2 has the
        // unknown type Bike.
        setup.analysisValue(json(R"({"data":{"adSwitch":false,"ad_displayMode":false,"ad_seqTime":5,
            "channel_info":{
              "CH1":{"channel_switch":false,"channel_group":-1,"channel_capacity":7,"chn_set_enable":true,
                     "chn_buzzer":"20","chn_latch_time":"40","chn_alarm_out":["Local_CH1"]},
              "CH2":{"channel_switch":false,"channel_group":1,"chn_set_enable":false},
              "CH3":{"channel_switch":true,"channel_group":-1,"channel_capacity":3}},
            "group_info":{
              "Group1":{"group_switch":true,"group_capacity":9,"start_time":"08:00:00","end_time":"8:00","alarm_type":"Motion"},
              "Group2":{"group_switch":false,"start_time":"07:30:00","end_time":"19:00:00","alarm_type":"Bike",
                        "grp_buzzer":"0","grp_latch_time":"10","grp_alarm_out":[]}}}})"));
        device.DevType = 0;  // names its channels "CH%1"
        setup.setCurDevice(&device);
        setup.updateInterface();
    }

    QTemporaryDir dir;
    // Kept in the fixture because the page is handed a pointer to it; the pages are local to the
    // tests and so are gone before it.
    DeviceIteminfo device{true, nullptr};
};

TEST_F(SceneSetupTest, AlarmLinkageReadsItsNumbersBackWhateverTheUnitText)
{
    struct Case
    {
        const char *in;
        // The cases give what the device sends, what the box shows and what is read back. A value
        // that is not among the choices falls back to the first one: a buzzer time of 30 becomes
        // off, or 0, and a latch time of 30 becomes 10. An empty value stays empty.
        QString shown, back;
    } buzzer[] = {{"0", kOff, "0"}, {"20", "20" + kUnit, "20"}, {"60", "60" + kUnit, "60"}, {"30", kOff, "0"}, {"", "", ""}},
      latch[] = {{"20", "20" + kUnit, "20"}, {"30", "10" + kUnit, "10"}, {"", "", ""}};
    for (const Case &c : buzzer) {
        // A new widget per case, so that the choices filled in for one value cannot carry over to
        // the empty one.
        bvSceneAlarmWidget w;
        w.setBuzzer(c.in);
        EXPECT_EQ(w.buzzerBox()->currentText(), c.shown) << c.in;
        EXPECT_EQ(w.getBuzzer(), c.back) << c.in;
        // An empty value leaves the box without choices, so the count is 0 and not 5.
        EXPECT_EQ(w.buzzerBox()->count(), *c.in ? 5 : 0);
    }
    for (const Case &c : latch) {
        bvSceneAlarmWidget w;
        w.setLatchTime(c.in);
        EXPECT_EQ(w.latchTimeBox()->currentText(), c.shown) << c.in;
        EXPECT_EQ(w.getLatchTime(), c.back) << c.in;
    }
    bvSceneAlarmWidget w;
    w.setBuzzer("10");
    // Entry 3 is the 40 second choice, picked after the device's 10 was set, so the answer has to
    // come from the box and not from the value passed in.
    w.buzzerBox()->setCurrentIndex(3);
    EXPECT_EQ(w.getBuzzer(), "40") << "the operator's pick";
}

TEST_F(SceneSetupTest, AlarmLinkageChoosesOutputsInTheCheckList)
{
    bvSceneAlarmWidget w;
    // The second list is what can be chosen, the third what is chosen already.
    w.setAlarmOut(QString(), {kLocal + "->1", kLocal + "->2", kCh + "3"}, {kLocal + "->2"});
    w.show();
    w.alarmOutButton()->click();
    bvScenePopupWidget *popup = w.popup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->selectAll()->isHidden());
    // Below the button (give or take the popup window's frame).
    EXPECT_LE((popup->pos() - w.alarmOutButton()->mapToGlobal(QPoint(0, w.alarmOutButton()->height())))
                  .manhattanLength(),
              4);
    ASSERT_EQ(popup->boxes().size(), 3);
    // The list is sorted with local outputs first, so box 1 is the second local output and box 2
    // the channel.
    EXPECT_TRUE(popup->boxes()[1]->isChecked());
    popup->boxes()[2]->setChecked(true);
    popup->boxes()[0]->setChecked(true);
    // The output set at the start stays in front, and new ones are added at the end as they are
    // checked, whatever their place in the sorted list.
    EXPECT_EQ(w.getAlarmOut(), (QStringList{kLocal + "->2", kCh + "3", kLocal + "->1"})) << "in the order checked";
    popup->boxes()[1]->setChecked(false);
    // Twice the same answer changes nothing.
    emit popup->sendCboxReq(QString(), kCh + "3", Qt::Checked);
    emit popup->sendCboxReq(QString(), kLocal + "->2", Qt::Unchecked);
    emit popup->sendCboxReq(QString(), kCh + "3", Qt::PartiallyChecked);
    EXPECT_EQ(w.getAlarmOut(), (QStringList{kCh + "3", kLocal + "->1"}));
    popup->hide();
}

TEST_F(SceneSetupTest, DeviceTextsAreShownInTheUserLanguageAndWrittenBack)
{
    struct Case
    {
        // The pairs are checked in both directions, since a text shown translated has to go back
        // to the device in its own word. Local_CH1 has just its first part translated, while the
        // CH of IP_CH2 is; names of no known form pass unchanged.
        QString device, shown;
    } outputs[] = {{"Local->1", kLocal + "->1"},
                   {"Local_CH1", kLocal + "_CH1"},
                   {"IP_CH2", "IP_" + kCh + "2"},
                   {"Alarm1", "Alarm1"}};
    for (const Case &c : outputs) {
        EXPECT_EQ(outputShown(c.device), c.shown);
        EXPECT_EQ(outputStored(c.shown), c.device);
    }
    const Case types[] = {{"Person", kPerson}, {"Vehicle", kVehicle}, {"Motion", kMotion}, {"Bike", "Bike"}};
    for (const Case &c : types) {
        EXPECT_EQ(typeShown(c.device), c.shown);
        EXPECT_EQ(typeStored(c.shown), c.device);
    }
}

TEST_F(SceneSetupTest, ChannelRowsStandForTheFirstChannelsWhateverTheRangeLists)
{
    bvSceneSetup setup;
    fill(setup);
    bvSceneChannelModel *m = setup.channelModel();
    // The number of rows is that of the range's entries, while a row's channel comes from the
    // device and the row number.
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->index(2, 0).data().toString(), kCh + "3");
    EXPECT_EQ(m->index(2, 2).data(ValueRole).toInt(), 3) << "row 3 is CH3 though the range lists CH5";
    EXPECT_EQ(m->index(3, 2).data(ValueRole).toInt(), 0) << "CH4 is in neither map";
    // The role's value is compared as a number, so the cell's alignment has to be given in a form
    // that converts to int.
    EXPECT_EQ(m->index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // CH1 is in no group, so its switch may be used; CH2 in the next line is in group 1 and may
    // not.
    EXPECT_TRUE(m->index(0, 1).data(EnableRole).toBool());
    EXPECT_FALSE(m->index(1, 1).data(EnableRole).toBool()) << "a channel in a group";
    EXPECT_FALSE(m->index(1, 4).data(EnableRole).toBool());
    // The alarm cell has no single value. The buzzer, the latch time, the chosen outputs and the
    // offered ones are each read through a role of their own.
    EXPECT_EQ(m->index(0, 4).data(ValueRole).toString(), "20");
    EXPECT_EQ(m->index(0, 4).data(LatchRole).toString(), "40");
    EXPECT_EQ(m->index(0, 4).data(OutputsRole).toStringList(), QStringList{kLocal + "_CH1"});
    EXPECT_EQ(m->index(0, 4).data(OfferedRole).toStringList(),
              (QStringList{kLocal + "->1", kLocal + "_CH1", "IP_" + kCh + "2", "Alarm1"}));
    EXPECT_FALSE(m->index(0, 0).data(ValueRole).isValid());

    // The model takes the shown names and stores the device's, so the map below holds Local->1 and
    // IP_CH2 without a translated word.
    ASSERT_TRUE(m->setData(m->index(0, 4), QStringList{kLocal + "->1", "IP_" + kCh + "2"}, OutputsRole));
    EXPECT_EQ(m->m_valueMap["CH1"]["chn_alarm_out"].toJsonArray(), (QJsonArray{"Local->1", "IP_CH2"}));
    QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
    // Column 3 holds a button and takes no value.
    EXPECT_FALSE(m->setData(m->index(0, 3), true, EnableRole));
    EXPECT_EQ(changed.count(), 1) << "also a refused write says the cell changed";

    // A write to a row that neither map holds creates it.
    ASSERT_TRUE(m->setData(m->index(3, 2), 12, ValueRole));
    EXPECT_EQ(m->m_valueMap["CH4"]["channel_capacity"].toInt(), 12);
    EXPECT_EQ(m->rowCount(), 5);

    // All on: only channels in no group follow.
    m->changeEnableStateSlot(true);
    EXPECT_TRUE(m->m_valueMap["CH1"]["channel_switch"].toBool());
    EXPECT_FALSE(m->m_valueMap["CH2"]["channel_switch"].toBool());

    // Group membership by the shown name; unknown names and half states change nothing.
    changed.clear();
    // No row is named 7, so nothing is written and no cell is reported as changed.
    m->setGroupChannel("0", kCh + "7", Qt::Checked);
    EXPECT_EQ(changed.count(), 0);
    // The name is known here, so the cell is reported, but a half state is no answer and the
    // stored group stays at -1.
    m->setGroupChannel("0", kCh + "1", Qt::PartiallyChecked);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m->m_valueMap["CH1"]["channel_group"].toInt(), -1);
    m->setGroupChannel("0", kCh + "1", Qt::Checked);
    EXPECT_EQ(m->m_valueMap["CH1"]["channel_group"].toInt(), 0);

    // Without a device the table shows and takes nothing.
    setup.setCurDevice(nullptr);
    EXPECT_FALSE(m->index(0, 0).data().isValid());
    EXPECT_FALSE(m->setData(m->index(0, 2), 5, ValueRole));
}

TEST_F(SceneSetupTest, GroupTypesAreOfferedAsTheDeviceListsThemAndSetForAll)
{
    bvSceneSetup setup;
    fill(setup);
    bvSceneGroupModel *m = setup.groupModel();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(1, 0).data().toString(), kGroup + "2");
    EXPECT_EQ(m->index(0, 6).data(ValueRole).toString(), kMotion);
    // In the type column this role carries the list of choices and not a yes or no.
    EXPECT_EQ(m->index(0, 6).data(EnableRole).toStringList(), (QStringList{kPerson, kMotion})) << "unknown types left out";
    // A type that has no translation is still shown when it is the group's current value, so the
    // cell does not hide what the device has.
    EXPECT_EQ(m->index(1, 6).data(ValueRole).toString(), "Bike");
    struct Case
    {
        // Motion is written although Group2's range does not list it: setData() stores what it is
        // given, and keeping to the offered types is left to the editor and the header's menu.
        QString shown, stored;
    } cases[] = {{kMotion, "Motion"}, {kPerson, "Person"}, {kVehicle, "Vehicle"}, {"Bike", "Bike"}};
    for (const Case &c : cases) {
        ASSERT_TRUE(m->setData(m->index(1, 6), c.shown, ValueRole));
        EXPECT_EQ(m->m_valueMap["Group2"]["alarm_type"].toString(), c.stored);
    }
    // From the header's menus: only groups offering the type take it.
    QList<QAction *> types = setup.groupHeader()->typeMenu()->actions();
    // The menu joins the types of both groups without repeats: Motion, Person and Vehicle. Bike is
    // left out here too.
    ASSERT_EQ(types.size(), 3);
    EXPECT_EQ(types[0]->text(), kMotion);
    EXPECT_EQ(types[1]->text(), kPerson);
    EXPECT_EQ(types[2]->text(), LoadStringFromID(1007));
    // Group2 alone offers Vehicle. Group1 has to keep Motion, or it would be given a type that its
    // device range does not allow.
    types[2]->trigger();
    EXPECT_EQ(m->m_valueMap["Group1"]["alarm_type"].toString(), "Motion");
    EXPECT_EQ(m->m_valueMap["Group2"]["alarm_type"].toString(), "Vehicle");
    // The second entry switches all groups off; Group1 was on in the filled data, so the change is
    // visible.
    setup.groupHeader()->switchMenu()->actions()[1]->trigger();
    EXPECT_FALSE(m->m_valueMap["Group1"]["group_switch"].toBool());
    setup.channelHeader()->menu()->actions()[0]->trigger();
    EXPECT_TRUE(setup.channelModel()->m_valueMap["CH3"]["channel_switch"].toBool());
}

TEST_F(SceneSetupTest, TheTablesEditInPlaceAndTheirButtonsFollowTheRow)
{
    bvSceneSetup setup;
    setup.resize(1000, 700);
    setup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&setup));
    fill(setup);
    QTableView *ch = setup.channelTable(), *gr = setup.groupTable();
    bvSceneChannelModel *cm = setup.channelModel();
    // Gives a cell's centre in viewport coordinates, where the mouse events are sent. It is worked
    // out anew at each use because the layout can change between them.
    const auto centre = [](QTableView *t, int r, int c) { return t->visualRect(t->model()->index(r, c)).center(); };

    // Switches: any button toggles a free channel; a grouped one does not move.
    QTest::mousePress(ch->viewport(), Qt::RightButton, {}, centre(ch, 0, 1));
    EXPECT_TRUE(cm->m_valueMap["CH1"]["channel_switch"].toBool());
    QTest::mousePress(ch->viewport(), Qt::LeftButton, {}, centre(ch, 1, 1));
    EXPECT_FALSE(cm->m_valueMap["CH2"]["channel_switch"].toBool());

    // Buttons: the release inside the square of an allowed row clicks.
    QSignalSpy rule(setup.channelDelegate(), &bvSceneChannelDelegate::channelCCSetupSig);
    QSignalSpy alarm(setup.channelDelegate(), &bvSceneChannelDelegate::channelCCAlarmSig);
    QTest::mousePress(ch->viewport(), Qt::LeftButton, {}, centre(ch, 0, 3));
    // The state is 1 while the button is held and 2 after the release, also when the release
    // misses the button.
    EXPECT_EQ(setup.channelDelegate()->mouseState(), 1);
    QTest::mouseRelease(ch->viewport(), Qt::LeftButton, {}, centre(ch, 0, 3) + QPoint(20, 0));
    EXPECT_EQ(setup.channelDelegate()->mouseState(), 2);
    EXPECT_EQ(rule.count(), 0) << "released outside the button";
    // CH2 is in a group, so the same press and release that would work on CH1 send nothing.
    QTest::mousePress(ch->viewport(), Qt::LeftButton, {}, centre(ch, 1, 3));
    QTest::mouseRelease(ch->viewport(), Qt::LeftButton, {}, centre(ch, 1, 3));
    EXPECT_EQ(rule.count(), 0) << "the row may not be set up";
    // Buttons answer to the left mouse button, unlike the switches above.
    QTest::mouseRelease(ch->viewport(), Qt::RightButton, {}, centre(ch, 0, 4));
    EXPECT_EQ(alarm.count(), 0);

    // The capacity spin box writes back through the view's commit.
    auto *spin = qobject_cast<QSpinBox *>(ch->indexWidget(cm->index(0, 2)));
    // The cells with values keep an open editor, which indexWidget() returns. Painted cells have
    // none.
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), 7);
    EXPECT_EQ(spin->minimum(), 1);
    spin->setValue(33);
    // Changing the spin box alone does not reach the model. The delegate is called directly here
    // in place of the view's commit.
    ch->itemDelegate()->setModelData(spin, cm, cm->index(0, 2));
    EXPECT_EQ(cm->m_valueMap["CH1"]["channel_capacity"].toInt(), 33);
    EXPECT_EQ(ch->indexWidget(cm->index(0, 1)), nullptr) << "the switch is painted, not an editor";

    // Group editors: a time that is not three parts leaves the editor; the type offers the row's.
    bvSceneGroupModel *gm = setup.groupModel();
    auto *start = qobject_cast<QTimeEdit *>(gr->indexWidget(gm->index(0, 4)));
    auto *end = qobject_cast<QTimeEdit *>(gr->indexWidget(gm->index(0, 5)));
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->time(), QTime(8, 0, 0));
    const QTime before = end->time();
    // The stored text is 8:00, two parts instead of three. Loading it must not change the time the
    // editor holds.
    gr->itemDelegate()->setEditorData(end, gm->index(0, 5));
    EXPECT_EQ(end->time(), before);
    end->setTime(QTime(21, 0, 0));
    gr->itemDelegate()->setModelData(end, gm, gm->index(0, 5));
    EXPECT_EQ(gm->m_valueMap["Group1"]["end_time"].toString(), "21:00:00");
    auto *type = qobject_cast<BvXPComboBox *>(gr->indexWidget(gm->index(0, 6)));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->currentText(), kMotion);
    // Two of Group1's three types are offered, since Bike has no word.
    EXPECT_EQ(type->count(), 2);
    auto *sw = qobject_cast<QCheckBox *>(gr->indexWidget(gm->index(1, 2)));
    ASSERT_NE(sw, nullptr);
    sw->setChecked(true);
    gr->itemDelegate()->setModelData(sw, gm, gm->index(1, 2));
    EXPECT_TRUE(gm->m_valueMap["Group2"]["group_switch"].toBool());

    // The add-camera picture (24 x 24) opens the group's check list on the press, anywhere in
    // its box and not beside it.
    EXPECT_EQ(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("model/ch_sceneSetup"), true)).size(), QSize(24, 24));
    QSignalSpy add(setup.groupDelegate(), &bvSceneGroupDelegate::groupAddCamera);
    const QRect cell = gr->visualRect(gm->index(1, 1));
    // The picture is drawn in the middle of the cell, so half of the remaining width and height
    // gives its top left corner.
    const QPoint box = cell.topLeft() + QPoint((cell.width() - 24) / 2, (cell.height() - 24) / 2);
    // The box covers 0 to 23 across, so 25 is just past its right edge.
    QTest::mousePress(gr->viewport(), Qt::LeftButton, {}, box + QPoint(25, 12));
    QTest::mouseRelease(gr->viewport(), Qt::LeftButton, {}, box + QPoint(25, 12));
    EXPECT_EQ(add.count(), 0) << "beside the picture";
    // Near the upper right corner but inside. The press alone is sent, because it and not the
    // release opens the list.
    QTest::mousePress(gr->viewport(), Qt::LeftButton, {}, box + QPoint(22, 2));
    ASSERT_EQ(add.count(), 1);
    EXPECT_EQ(add.first().at(0).toInt(), 1);
    EXPECT_TRUE(setup.popup()->isVisible());
    QStringList offered;
    for (QCheckBox *b : setup.popup()->boxes())
        offered << b->text();
    // CH1 was switched on by the press above and CH3 is on in the filled data, which leaves CH2, a
    // member of this group.
    EXPECT_EQ(offered, (QStringList{kCh + "2"})) << "switched-on channels are not offered";
    setup.popup()->boxes()[0]->setChecked(false);
    // Taking the channel out of the group stores -1 at once, and its own switch becomes usable
    // again.
    EXPECT_EQ(cm->m_valueMap["CH2"]["channel_group"].toInt(), -1);
    EXPECT_TRUE(cm->index(1, 1).data(EnableRole).toBool());
    setup.popup()->hide();

    // As the operator edits: type into the group's capacity, then press Apply, which takes the
    // focus and so commits the editor.
    setup.activateWindow();
    // A widget takes the keyboard focus only in the active window, and the commit being tested
    // depends on the focus leaving the editor.
    QApplication::setActiveWindow(&setup);
    auto *capacity = qobject_cast<QSpinBox *>(gr->indexWidget(gm->index(1, 3)));
    ASSERT_NE(capacity, nullptr);
    capacity->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return capacity->hasFocus(); }, 2000));
    // Selecting the old number makes the typed 42 replace it instead of being added to its digits.
    capacity->selectAll();
    QTest::keyClicks(capacity, "42");
    // No commit is called by hand here: the loss of focus has to carry the number into the model,
    // or Apply would send the old one.
    setup.applyButton()->setFocus();
    EXPECT_EQ(gm->m_valueMap["Group2"]["group_capacity"].toInt(), 42);

    // What Apply sends carries the edits in the device's forms.
    QJsonObject body;
    // The body is built while the editors are still open, so it shows that the models and not the
    // widgets' last states hold the edits.
    ASSERT_TRUE(setup.buildSetBody(body));
    const QJsonObject data = body["data"].toObject();
    EXPECT_EQ(data["channel_info"].toObject()["CH1"].toObject()["channel_capacity"].toInt(), 33);
    EXPECT_EQ(data["group_info"].toObject()["Group1"].toObject()["alarm_type"].toString(), "Motion");
    EXPECT_EQ(data["group_info"].toObject()["Group1"].toObject()["end_time"].toString(), "21:00:00");
    EXPECT_EQ(data["group_info"].toObject()["Group2"].toObject()["group_capacity"].toInt(), 42);
}

TEST_F(SceneSetupTest, HeaderMenusOpenOnlyFromTheirArrows)
{
    bvSceneSetup setup;
    setup.resize(1000, 700);
    setup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&setup));
    fill(setup);
    sceneChannelHeaderView *h = setup.channelHeader();
    // Paints the header at once, so that the arrow's rectangle is known before the clicks are
    // aimed at it.
    h->repaint();
    ASSERT_TRUE(h->arrowRect().isValid());
    QSignalSpy all(h, &sceneChannelHeaderView::changeEnableStateSig);
    // A title outside the arrow, and a section without one, do nothing (no menu opens).
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 2, h->height() / 2));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2));
    EXPECT_EQ(all.count(), 0);
    bool opened = false;
    // The press on the arrow does not return while the menu is open. The timer has to be set
    // before it, so that it fires inside the menu's own event loop, where it picks an entry and
    // closes the menu.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Comparing with the header's own menu makes sure that it is this one that opened and not
        // some other popup.
        opened = menu == h->menu();
        if (menu)
            menu->actions().value(1)->trigger(), menu->hide();
    });
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, h->arrowRect().center());
    EXPECT_TRUE(opened);
    ASSERT_EQ(all.count(), 1);
    // The second entry is all off, so the signal carries false.
    EXPECT_FALSE(all.first().at(0).toBool());
    // CH3 was on in the filled data, so the signal has reached the model.
    EXPECT_FALSE(setup.channelModel()->m_valueMap["CH3"]["channel_switch"].toBool());
}

TEST_F(SceneSetupTest, AlarmLinkageDialogsWriteTheirValuesBackHoweverTheyClose)
{
    bvSceneSetup setup;
    fill(setup);
    struct Case
    {
        bool group;
        int row;
        QString title;
        // Channels and groups use the same dialog but store under different keys, so each case
        // names the keys and the entry its values have to end up in.
        const char *buzzerKey, *latchKey, *outKey, *entry;
    } cases[] = {{false, 0, kCh + "1", "chn_buzzer", "chn_latch_time", "chn_alarm_out", "CH1"},
                 {true, 1, kGroup + "2", "grp_buzzer", "grp_latch_time", "grp_alarm_out", "Group2"}};
    for (const Case &c : cases) {
        QString title;
        // The slots below open a modal dialog and return when it closes, so the operator's part is
        // queued beforehand and runs while the dialog is up. The captured locals stay valid
        // because the slot is still running then.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            auto *w = qobject_cast<bvSceneAlarmWidget *>(dialog->getMainWidget());
            ASSERT_NE(w, nullptr);
            // Entry 4 of the buzzer box is 60 seconds and entry 1 of the latch box is 20, both
            // different from what the filled data holds.
            w->buzzerBox()->setCurrentIndex(4);
            w->latchTimeBox()->setCurrentIndex(1);
            // Stands for checking the box in the list without opening it. The name is the
            // translated one, so the stored Local->1 below also shows the way back to the device's
            // word.
            emit w->popup()->sendCboxReq(QString(), kLocal + "->1", Qt::Checked);
            dialog->reject();  // the close button's way out
        });
        if (c.group)
            setup.groupAlarmSetupSlot(c.row);
        else
            setup.channelCCAlarmSlot(c.row);
        const auto &values = c.group ? setup.groupModel()->m_valueMap : setup.channelModel()->m_valueMap;
        EXPECT_EQ(values[c.entry][c.buzzerKey].toString(), "60");
        EXPECT_EQ(values[c.entry][c.latchKey].toString(), "20");
        // New outputs go to the end: CH1 already has Local_CH1 in front of it, while Group2 starts
        // with none.
        EXPECT_EQ(values[c.entry][c.outKey].toJsonArray().last().toString(), "Local->1");
        EXPECT_EQ(title, c.title);
    }
}

}  // namespace scene_setup_test
