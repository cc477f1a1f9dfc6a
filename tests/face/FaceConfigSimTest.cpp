// The face configuration pages against two simulated AI devices over their HTTP APIs, headless:
// the group library (list, add with its generated name, rename, remove), a person saved to both
// devices (the group created where it is missing, a refusal shown on its device's row), the
// member editor paging 30 persons, editing, moving and deleting them, a channel's recognition
// model switched and read back, and a window torn down while its request is out.
#include "FaceSimFixture.h"

#include "common/ThemeStyleSheet.h"

#include "faceconfig/BvFaceConfig.h"
#include "faceconfig/BvSelectFaceGroupDialog.h"
#include "faceconfig/FaceConfigEnv.h"
#include "faceconfig/bvChangeGroupFace.h"
#include "faceconfig/bvRecognition.h"
#include "faceui/BvApplyToDeviceDelegate.h"
#include "faceui/BvFaceConfigAddFaceDialog.h"
#include "faceui/BvFaceConfigDelegates.h"
#include "faceui/BvFaceConfigDeviceDialog.h"
#include "faceui/FaceItemInfo.h"
#include "faceui/BvComparePicWidget.h"
#include "faceui/BvFaceConfigModels.h"
#include "faceui/BvPersonGrid.h"
#include "faceui/FaceLibraryRules.h"
#include "faceui/BvRepeatVisitorsFaceImage.h"
#include "faceui/AddOptionDialog.h"
#include "faceui/bvPicSelwidget.h"
#include "face/PreViewFaceListItem.h"
#include "widgets/buttons/SSToolButton.h"
#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace face_client_sim_test {

// Drives the face configuration widgets without a user: a case starts one or two simulated
// devices, lists them in `mine`, opens a window, an editor or a dialog, and acts through its
// buttons, fields and slots. The requests travel over real sockets, so a case first waits for a
// condition and then checks row texts, toasts and the lines the simulator printed. Modal steps
// such as file choosers, confirmations and nested dialogs go through replaceable functions shared
// by the whole process; SetUp points a first set at this fixture, cases add their own, and
// TearDown puts defaults back. A device has to be in `mine` before a page is opened, and toast
// lists are cleared just before the action under test.
class FaceConfigSimTest : public FaceClientSimTest
{
protected:
    void SetUp() override
    {
        FaceClientSimTest::SetUp();
        // The pages' own texts: a row's result is told from an empty one.
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        // Page toasts go into the same list that the base fixture's cases check, so a case sees
        // the ids in the order they were raised. Toasts put together from several texts go to
        // `toastTexts` instead; a case about an outcome may have to look at both lists.
        FaceConfigEnv::seams().toast = [this](int id) { toasts.append(id); };
        FaceConfigEnv::seams().toastText = [this](const QString &text, bool) { toastTexts.append(text); };
        BvFaceConfigAddFaceDialog::seams().toastText = [this](const QString &text) { toastTexts.append(text); };
        // The list is read at the moment a page asks for it, not now: `mine` is still empty here,
        // and a device that a case adds later is found all the same.
        FaceConfigEnv::seams().devices = [this] { return mine; };
        // The shared face dialogs find the devices through the registry.
        bvtest::deviceServices().allDevicesFn = [this] { return mine; };
        bvtest::deviceServices().useRegistry();
        // An editor that the tab opens is handed to the fixture, which becomes its owner. It joins
        // the editors made by editorOf(), so TearDown destroys both kinds at the same early point.
        bvRecognition::editorHost() = [this](bvChangeGroupFace *e, const QString &) { editors.emplace_back(e); };
        ASSERT_TRUE(dir.isValid());
        // A real PNG of 300 by 360 pixels. It has to be a picture by content and not just by name,
        // because the pages look into the file before they send it; the cases with "notes.png" and
        // "broken.png" show what happens otherwise.
        picture = dir.filePath("head.png");
        QImage img(300, 360, QImage::Format_RGB32);
        img.fill(Qt::darkYellow);
        ASSERT_TRUE(img.save(picture, "PNG"));
    }
    // The order matters. Editors and window go first, while the devices they point to and the
    // functions they may call as they close are still there. Then the functions capturing this
    // fixture are dropped, then the device lookup, and the base fixture comes last.
    void TearDown() override
    {
        editors.clear();
        window.reset();
        bvRecognition::editorHost() = nullptr;
        // Assigning a newly made Seams throws away whatever a case put in. Some of those lambdas
        // refer to the case's local variables, which no longer exist here, so this also covers a
        // case that an ASSERT ended halfway.
        BvFaceConfigAddFaceDialog::seams() = BvFaceConfigAddFaceDialog::Seams();
        FaceConfigEnv::seams() = FaceConfigEnv::Seams();
        bvPicSelwidget::seams() = bvPicSelwidget::Seams();
        bvtest::deviceServices().allDevicesFn = nullptr;  // the devices go next
        UnInitXmlLanguage();
        FaceClientSimTest::TearDown();
    }
    // An AI device over the HTTP API, logged in, with its own face client.
    DeviceIteminfo *aiDevice(bvtest::DevSim &sim, qint64 id, const char *name, QStringList args = {})
    {
        // `args` is a copy, so the caller's list stays as it was. The channel count is appended
        // after the caller's own arguments, which gives a device made here four channels; the
        // recognition model case counts on four rows.
        DeviceIteminfo *d = webDevice(sim, args << "--channels" << "4");
        if (!d)
            return nullptr;
        d->ID = id;
        d->Name = QString::fromLatin1(name);
        // The login state is set by hand, because the pages look at it before they send: a listed
        // device that is not logged in gets text 13381 in its row instead of a request, as the
        // "east" device of later cases shows.
        d->SupportFaceOP = true;
        d->m_bLogined = true;
        d->m_nLoginStatus = 1;
        // The cases add their devices in the order of their Ids, and the rows of the apply tables
        // are expected in that order: the first device made is row 0.
        mine << d;
        return d;
    }
    bvRecognition *openTab()
    {
        // The new window is built before the old one is destroyed. The tab returned belongs to
        // `window`, so a pointer from an earlier call is dead after the next one; loadGroups()
        // makes such a call too.
        window = std::make_unique<BvFaceConfig>();
        return qobject_cast<bvRecognition *>(window->page(0));
    }
    static void choose(bvRecognition *tab, DeviceIteminfo *d)
    {
        // The device is found by its displayed name and the tab's slot is called directly. A name
        // that is not listed does nothing and a name listed twice is chosen twice, so the devices
        // of a case need different names.
        for (int i = 0; i < tab->deviceList()->count(); ++i)
            if (tab->deviceList()->item(i)->text() == d->Name)
                tab->OnSingleClicked(tab->deviceList()->item(i));
    }
    static QStringList groupNames(bvRecognition *tab)
    {
        // Names come in table order, and a group without "Name" gives an empty string. Callers use
        // value(n), which gives an empty string beyond the end, so a missing row fails the
        // comparison and does not stop the run.
        QStringList out;
        for (const QJsonObject &g : tab->groupTable()->GetCurGroupsInfo())
            out << g.value("Name").toString();
        return out;
    }
    // Whether the simulator printed a line holding text (the client's requests go out meanwhile).
    bool saw(bvtest::DevSim &sim, const QString &text)
    {
        // Each poll reads the simulator's lines from the start. A line printed before the call
        // therefore counts as well: a true result says that the request came at some time, not
        // that it came just now.
        return waitFor([&] {
            for (const QString &l : sim.lines())
                if (l.contains(text))
                    return true;
            return false;
        }, 10000);
    }
    // A picture of the window for a trial under a real display (BV_SHOTS_DIR set).
    static void shot(QWidget *w, const char *name)
    {
        // Without the variable nothing is written. The local `dir` hides the fixture's temporary
        // folder of the same name. The folder named by the variable has to exist, since saving a
        // picture does not create it and a failed save is not reported.
        const QString dir = qEnvironmentVariable("BV_SHOTS_DIR");
        if (!dir.isEmpty())
            w->window()->grab().save(dir + '/' + QLatin1String(name) + ".png");
    }
    // This is true at once when nothing is out, so it belongs after the call that starts the
    // request. It says that the wait is over, not that the request succeeded; rows, toasts or a
    // second reading have to show that.
    bool settled(bvRecognition *tab) { return waitFor([&] { return !tab->waiting(); }, 30000); }
    bool settled(bvChangeGroupFace *e) { return waitFor([&] { return !e->waiting(); }, 30000); }
    bvChangeGroupFace *editorOf(DeviceIteminfo *d, qint64 group)
    {
        // The vector holds pointers, so when it grows the editors themselves stay where they are
        // and earlier results of this function remain valid until `editors` is cleared. Setting
        // the group starts the loading: the editor is already waiting when it is returned.
        editors.emplace_back(new bvChangeGroupFace(nullptr, d));
        editors.back()->setGroupId(group);
        return editors.back().get();
    }
    QStringList results(bvChangeGroupFace *e)
    {
        // One text per device row, in row order. A row that took no part in the save has an empty
        // text, and one whose answer is still out holds a progress text such as "Adding face".
        QStringList out;
        for (const ApplyToDevice &r : e->applyModel()->rowsList())
            out << r.result;
        return out;
    }
    // The devices' groups as a page lists them.
    void loadGroups(DeviceIteminfo *d)
    {
        // Listing the groups through a page is what fills the device's m_faceGroupMap, from which
        // the cases look up group Ids by name. An ASSERT in here leaves this helper only; the
        // calling case goes on. The window opened here stays open and replaces the one before.
        bvRecognition *tab = openTab();
        tab->showPage(1);
        choose(tab, d);
        ASSERT_TRUE(settled(tab));
    }

    // The extra-faces strip of the first person of group 1, once its person is shown (the add
    // tile alone); null when any step does not settle.
    bvPicSelwidget *firstPersonsStrip(DeviceIteminfo *d, bvChangeGroupFace **editor = nullptr)
    {
        loadGroups(d);
        bvChangeGroupFace *e = editorOf(d, 1);
        // Failures come back as null because an ASSERT can stand only in a function returning
        // void. The caller has to check the result itself.
        if (!settled(e) || !waitFor([&] { return !e->grid()->tiles().isEmpty(); }))
            return nullptr;
        // The signal a clicked tile sends. The editor then shows the person and asks the device
        // for the extra faces, which is why the strip has to be waited for.
        emit e->grid()->showinfo(e->grid()->tiles().at(0)->person());
        bvPicSelwidget *strip = e->extraFaces();
        // One tile is the add tile alone. A person who already has extra faces never reaches this
        // count, and the helper then returns null after the wait.
        if (!waitFor([&] { return strip->extraTiles().size() == 1; }))
            return nullptr;
        if (editor)
            *editor = e;
        return strip;
    }

    // A new person with the test picture, name and age, saved to every device of the table.
    void saveNewPerson(bvChangeGroupFace *e, const char *name, const char *age)
    {
        // The picture and the fields have to be in place before the save, which refuses a person
        // without a picture or a name. The value 2 is Qt::Checked, sent as the header's box would
        // send it, and ticks the device rows. The helper returns while the requests are still out;
        // the caller waits.
        e->setPictureFile(picture);
        e->nameField()->setText(QString::fromLatin1(name));
        e->ageField()->setText(QString::fromLatin1(age));
        emit e->headerViewStateChange(2);
        e->OnBtnSaveClick();
    }

    // The simulators are declared before the window and the editors, so C++ destroys them after
    // those. Most cases use north as the device whose page is open and south as the second one.
    bvtest::DevSim north, south;
    // The pointers are not owned through this list. A case that makes a device with plain new has
    // to take it out of here and delete it itself.
    QList<DeviceIteminfo *> mine;
    QStringList toastTexts;  // toasts made of several texts
    std::unique_ptr<BvFaceConfig> window;
    std::vector<std::unique_ptr<bvChangeGroupFace>> editors;
    QTemporaryDir dir;
    QString picture;
};

// Rows 0 to 3 hold the four groups a simulated device starts with, so row 4 is the first group
// added. The case keeps one tab throughout, and each step builds on the rows left by the step
// before.
TEST_F(FaceConfigSimTest, GroupsAreListedAddedRenamedAndRemoved)
{
    DeviceIteminfo *d = aiDevice(north, 11, "north");
    ASSERT_TRUE(d);
    bvRecognition *tab = openTab();
    tab->showPage(1);
    choose(tab, d);
    ASSERT_TRUE(settled(tab));
    EXPECT_EQ(groupNames(tab), (QStringList{"Allow list", "Block list", "VIP", "Stranger"}));
    EXPECT_EQ(d->m_faceGroupMap.size(), 4);
    tab->addButton()->click();
    ASSERT_TRUE(settled(tab));
    // With four groups listed the generated name is "Group 5"; with five listed the next one is
    // "Group 6". settled() covers the add and the listing that follows it, so the new row can be
    // read straight away.
    EXPECT_EQ(groupNames(tab).value(4), "Group 5");
    tab->addButton()->click();
    ASSERT_TRUE(settled(tab));
    EXPECT_EQ(groupNames(tab).value(5), "Group 6");
    // Rename through the row's editor and flip the policy, then save and read back.
    BvFaceGroupsConfigModel *m = tab->groupTable();
    // The name lives in a line edit placed in the cell of column 1, so a rename has to go through
    // that widget. The policy has no such editor here and is set through the model's role, at
    // column 0 of the same row.
    auto *name = qobject_cast<QLineEdit *>(tab->groupView()->indexWidget(m->index(4, 1)));
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->hasSelectedText()) << "a row's name must not look selected";
    name->setText("Staff");
    m->setData(m->index(4, 0), 1, BvFaceGroupsConfigModel::PolicyRole);
    toasts.clear();
    tab->saveGroupsButton()->click();
    ASSERT_TRUE(settled(tab));
    EXPECT_EQ(toasts, QList<int>{1281});
    // After a save the table shows the typed values whether the device took them or not. Only this
    // second reading puts the device's own values into the table, so the two checks below speak
    // for the device.
    tab->GetFaceGroupsInfo();
    ASSERT_TRUE(settled(tab));
    EXPECT_EQ(groupNames(tab).value(4), "Staff");
    EXPECT_EQ(m->data(m->index(4, 0), BvFaceGroupsConfigModel::PolicyRole).toInt(), 1);
    // The Id is read from row 5, which is "Group 6" at this point, and not worked out from the row
    // number. Afterwards "Staff" in row 4 has to be still there, which shows that the right group
    // went.
    tab->DeleteFaceGroupInfo(int(m->data(m->index(5, 0), BvFaceGroupsConfigModel::IdRole).toLongLong()));
    ASSERT_TRUE(settled(tab));
    EXPECT_EQ(groupNames(tab), (QStringList{"Allow list", "Block list", "VIP", "Stranger", "Staff"}));
    // The stranger group cannot go: the refusal says so and the page is free again.
    toasts.clear();
    tab->DeleteFaceGroupInfo(4);
    ASSERT_TRUE(settled(tab));
    EXPECT_EQ(toasts, QList<int>{1528});
    EXPECT_TRUE(north.waitFor("face-library", 1, 5000, "action=remove-group"));
}

// "Operation succeeded." answers the user's own action: opening the page, its button or a device
// choice only lists the groups; Refresh, an add and a removal that the device took say it.
TEST_F(FaceConfigSimTest, TheGroupListSaysSucceededOnlyAfterTheUsersAction)
{
    DeviceIteminfo *d = aiDevice(north, 11, "north");
    ASSERT_TRUE(d);
    bvRecognition *tab = openTab();
    toasts.clear();
    tab->showPage(1);
    choose(tab, d);
    ASSERT_TRUE(settled(tab));
    ASSERT_EQ(groupNames(tab).size(), 4);
    // Going to the other page and back through the page button is a second way to make the tab
    // list the groups. It has to stay as silent as the first listing.
    tab->showPage(0);
    ASSERT_TRUE(settled(tab));
    tab->pageButton(1)->click();
    ASSERT_TRUE(settled(tab));
    ASSERT_EQ(groupNames(tab).size(), 4);
    EXPECT_FALSE(toasts.contains(212)) << "no action was taken";
    // The cases run in this order on one tab and depend on it: refresh leaves four groups, add
    // makes five, and remove takes row 4, which exists only because of the add, back to four.
    const struct
    {
        const char *action;
        std::function<void()> act;
        int groups;
    } cases[] = {
        {"refresh", [&] { tab->refreshGroupsButton()->click(); }, 4},
        {"add", [&] { tab->addButton()->click(); }, 5},
        {"remove",
         [&] {
             BvFaceGroupsConfigModel *m = tab->groupTable();
             tab->DeleteFaceGroupInfo(int(m->data(m->index(4, 0), BvFaceGroupsConfigModel::IdRole).toLongLong()));
         },
         4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        toasts.clear();
        c.act();
        ASSERT_TRUE(settled(tab));
        EXPECT_EQ(groupNames(tab).size(), c.groups);
        // The list has to hold the id exactly once. An add and a removal both lead to a new
        // listing, and that listing must not say it a second time.
        EXPECT_EQ(toasts, QList<int>{212});
    }
    // A device chosen after a refresh lists its groups silently again.
    toasts.clear();
    choose(tab, d);
    ASSERT_TRUE(settled(tab));
    EXPECT_FALSE(toasts.contains(212));
}

// The same steps run against one device that writes its group flags as numbers and one that writes
// them as booleans. The form is fixed when a simulator starts, so two simulators are needed.
TEST_F(FaceConfigSimTest, GroupFlagsAreReadAndSavedAsNumbersOrAsBooleans)
{
    const struct { bvtest::DevSim *sim; const char *form; } cases[] = {{&north, "numbers"}, {&south, "booleans"}};
    for (const auto &c : cases) {
        const char *form = c.form;
        SCOPED_TRACE(form);
        // The comparison counts as 0 or 1, so north gets Id 11 and south Id 12. The form doubles
        // as the device's name, which lets choose() find the right one in the second round, when
        // both are listed.
        DeviceIteminfo *d = aiDevice(*c.sim, 11 + (c.sim == &south), form, {"--ai-group-flags", form});
        ASSERT_TRUE(d);
        bvRecognition *tab = openTab();
        tab->showPage(1);
        choose(tab, d);
        ASSERT_TRUE(settled(tab));
        BvFaceGroupsConfigModel *m = tab->groupTable();
        ASSERT_EQ(m->rowCount(), 4);
        // toInt() turns a boolean true into 1 as well, so the same expected numbers hold for both
        // forms. What tells the forms apart is the type of the JSON value, checked further down.
        const auto flag = [&](int row, int role) { return m->data(m->index(row, 0), role).toInt(); };
        EXPECT_EQ(flag(0, BvFaceGroupsConfigModel::EnabledRole), 1);
        EXPECT_EQ(flag(0, BvFaceGroupsConfigModel::CanDelRole), 1);
        EXPECT_EQ(flag(3, BvFaceGroupsConfigModel::CanDelRole), 0) << "the stranger group stays";
        // Switched off and saved: the device keeps it off, in its own form.
        m->setData(m->index(0, 4), false, BvFaceGroupsConfigModel::EnabledRole);
        // The edit has to keep the JSON type the device uses: false for the device with booleans,
        // a number for the other one. The check looks at what the table would send, before the
        // save.
        EXPECT_EQ(m->GetCurGroupsInfo().first().value("Enabled").isBool(), QByteArray(form) == "booleans");
        tab->saveGroupsButton()->click();
        ASSERT_TRUE(settled(tab));
        tab->GetFaceGroupsInfo();
        ASSERT_TRUE(settled(tab));
        // Row 0 now comes from the device and is off. Row 1 was not touched and has to be still
        // on, so the save changed one group and not the whole list.
        EXPECT_EQ(flag(0, BvFaceGroupsConfigModel::EnabledRole), 0);
        EXPECT_EQ(flag(1, BvFaceGroupsConfigModel::EnabledRole), 1);
        // The next round opens its own tab; `tab` and `m` of this round are gone from here on.
        window.reset();
    }
}

// A person goes from north's editor to both devices, while the group "Staff" exists on north
// alone. The save then has to do more on south: create the group, learn its Id there, and only
// then add the person.
TEST_F(FaceConfigSimTest, APersonIsSavedToTwoDevicesCreatingTheGroupWhereItIsMissing)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north");
    DeviceIteminfo *b = aiDevice(south, 12, "south");
    ASSERT_TRUE(a && b);
    // The group is added through the client, past the pages, so north's cached groups do not hold
    // it yet. That is why loadGroups() has to follow before the Id is looked up.
    ask(a, "/API/AI/FDGroup/Add", envelope("AI_addGroup", {{"MsgId", "FaceID_config_VMS"}, {"Group", QJsonArray{QJsonObject{{"Name", "Staff"}}}}}));
    loadGroups(a);
    const qint64 staff = FaceLibraryRules::groupIdByName(a->m_faceGroupMap, "Staff");
    // Ids 1 to 4 belong to the groups present from the start, and a name that is not found gives
    // -1. An Id above 4 therefore shows that the new group was really found.
    ASSERT_GT(staff, 4);
    bvChangeGroupFace *e = editorOf(a, staff);
    ASSERT_TRUE(settled(e));
    EXPECT_EQ(e->faceCount(), 0);
    // No picture, then no name: nothing goes out.
    toasts.clear();
    e->OnBtnSaveClick();
    e->setPictureFile(picture);
    e->OnBtnSaveClick();
    // The picture is checked before the name: the first press has neither and gives 1315, the
    // second has the picture and gives 1316. A press stops at the first thing it misses, since
    // each gave one toast.
    EXPECT_EQ(toasts, (QList<int>{1315, 1316}));
    e->nameField()->setText("Ada");
    e->ageField()->setText("36");
    emit e->headerViewStateChange(2);
    e->OnBtnSaveClick();
    ASSERT_TRUE(settled(e));
    EXPECT_EQ(results(e), (QStringList{LoadStringFromID(1847), LoadStringFromID(1847)}));
    EXPECT_TRUE(south.waitFor("face-library", 1, 5000, "action=add-group"));
    EXPECT_TRUE(south.waitFor("face-library", 1, 5000, "action=add-person"));
    EXPECT_TRUE(north.waitFor("face-library", 1, 5000, "action=add-person"));
    // South's groups were never listed by a page in this case. If its cache knows "Staff" now, it
    // was the save that put the new group in; the search below needs that Id.
    EXPECT_NE(FaceLibraryRules::groupIdByName(b->m_faceGroupMap, "Staff"), -1);
    // The result of the wait is ignored on purpose of the next line: the ASSERT on the tile count
    // reports the number actually found when the wait runs out.
    waitFor([&] { return e->grid()->tiles().size() == 1; });
    ASSERT_EQ(e->grid()->tiles().size(), 1);
    EXPECT_TRUE(e->grid()->tiles().at(0)->hasPicture());
    // South is asked directly, by its own Id for "Staff". The row text alone would not show
    // whether the person landed in the new group or in one with north's Id.
    const QJsonObject found = ask(b, "/API/AI/AddedFaces/Search",
                                  envelope("AI_searchAddedFaces", {{"MsgId", "FaceID_config_VMS"}, {"FaceInfo", QJsonArray{QJsonObject{
                                                                                       {"GrpId", FaceLibraryRules::groupIdByName(b->m_faceGroupMap, "Staff")}}}}}));
    EXPECT_EQ(found.value("Count").toInt(), 1);
}

// South refuses the message that adds faces and answers others, so the save gets as far as the add
// on both devices. Each row has to tell its own outcome, and the refusal must not keep the editor
// waiting.
TEST_F(FaceConfigSimTest, ARefusalIsShownOnItsDeviceAndReleasesThePage)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north");
    DeviceIteminfo *b = aiDevice(south, 12, "south", {"--ai-refuse", "AI_addFaces"});
    ASSERT_TRUE(a && b);
    loadGroups(a);
    // Group 3 exists on both devices from the start, so no group has to be created and the refused
    // add is the one step that can fail.
    bvChangeGroupFace *e = editorOf(a, 3);  // VIP
    ASSERT_TRUE(settled(e));
    saveNewPerson(e, "Bo", "41");
    ASSERT_TRUE(settled(e));
    EXPECT_EQ(results(e), (QStringList{LoadStringFromID(1847), "Failed to add"}));
    // A picture of the wrong type is refused before anything is sent.
    const QString text = dir.filePath("notes.png");
    // The name ends in .png but the content is plain text. The refusal therefore shows that the
    // type is judged by what is in the file and not by its name.
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    toasts.clear();
    e->setPictureFile(text);
    EXPECT_EQ(toasts, QList<int>{FaceLibraryRules::kTextWrongType});
}

// Two devices answer at different times, the slower one after a failure has already ended the
// wait. The late answer still has to reach its own row, in the person dialog and in the member
// editor.
TEST_F(FaceConfigSimTest, AFailureOfOneDeviceLeavesTheOthersLaterAnswersToTheirRows)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north");
    DeviceIteminfo *b = aiDevice(south, 12, "south");
    ASSERT_TRUE(a && b);
    loadGroups(a);
    loadGroups(b);
    BvFaceConfigAddFaceDialog::seams().toast = [this](int id) { toasts.append(id); };
    // With the value 0 as the source, the dialog takes its picture from pickFiles. Both choosers
    // would open a modal window otherwise, and the case would stand still.
    BvFaceConfigAddFaceDialog::seams().pictureSource = [] { return 0; };
    const QString file = picture;
    BvFaceConfigAddFaceDialog::seams().pickFiles = [file] { return QStringList{file}; };
    const auto rows = [](BvFaceConfigAddFaceDialog *d) {
        QStringList out;
        for (const ApplyToDevice &r : d->applyModel()->rowsList())
            out << r.result;
        return out.join('|').toStdString();
    };
    // North answers late; south fails at once, which ends the wait first.
    ASSERT_TRUE(north.control("ai-fault late=2"));
    ASSERT_TRUE(south.control("ai-fault http500"));
    {
        // The dialog lives in a block of its own, so it is destroyed before the member editor
        // saves to the same two devices. Mode 0 adds a person; mode 1, used in a later case, edits
        // one.
        BvFaceConfigAddFaceDialog add(nullptr, a);
        add.mode = 0;
        add.OnBtnChangeHeadClick();
        add.nameField()->setText("Cy");
        add.ageField()->setText("29");
        add.groupBox()->setCurrentText("VIP");
        add.headerCheckBox()->click();
        add.saveButton()->click();
        // South's failure ends the wait while north's answer is still out, so both rows read
        // "Adding face" at this moment. North's row changes afterwards, with the dialog no longer
        // waiting, and south's row must not take that answer.
        ASSERT_TRUE(waitFor([&] { return !add.waiting(); }, 30000));
        EXPECT_EQ(rows(&add), "Adding face|Adding face");
        EXPECT_TRUE(waitFor([&] { return rows(&add) == (LoadStringFromID(1847) + "|Adding face").toStdString(); }, 10000)) << rows(&add);
    }
    // The member editor's own save: the failing device's row says so, the other's answer lands.
    bvChangeGroupFace *e = editorOf(a, 3);  // VIP
    ASSERT_TRUE(settled(e));
    saveNewPerson(e, "Di", "33");
    // Waiting for settled() would not do here, since the wait may end with the first failure. The
    // condition is the final text of both rows.
    EXPECT_TRUE(waitFor([&] { return results(e) == QStringList{LoadStringFromID(1847), "Failed to add"}; }, 10000))
        << results(e).join("|").toStdString();
    BvFaceConfigAddFaceDialog::seams() = BvFaceConfigAddFaceDialog::Seams();
}

// A request that cannot even be sent fails inside the call that sends it. The case checks that
// such a device gets its row text, starts no wait, and is named in the final toast beside a device
// that did answer.
TEST_F(FaceConfigSimTest, ADeviceWhoseRequestCannotLeaveFailsItsRowHoldsNoWaitAndIsNamedInTheOutcome)
{
    // West has no HTTP API and its face channel never opened: nothing can reach it. It comes
    // first, so its part of a save ends before the other device is asked.
    DeviceIteminfo *w = device(1, "123456");
    w->ID = 10;
    w->Name = QStringLiteral("west");
    w->SupportFaceOP = true;
    w->m_bLogined = true;
    w->m_nLoginStatus = 1;
    w->m_IsHttps = 2;
    // West gets a face client of its own, but there is no simulator behind it. The ASSERT on
    // faceParamSession() below makes sure of the premise: with an open session the request would
    // leave and the case would test something else.
    w->m_pFaceOperate = DeviceObjectServices::faces().makeFaceClient(w);
    mine << w;
    DeviceIteminfo *a = aiDevice(north, 11, "north");
    ASSERT_TRUE(a);
    ASSERT_FALSE(w->faceParamSession());
    loadGroups(a);
    BvFaceConfigAddFaceDialog::seams().toast = [this](int id) { toasts.append(id); };
    BvFaceConfigAddFaceDialog::seams().pictureSource = [] { return 0; };
    const QString file = picture;
    BvFaceConfigAddFaceDialog::seams().pickFiles = [file] { return QStringList{file}; };
    const QString added = LoadStringFromID(1847);
    // With west alone the plain text 1019 is enough and `texts` stays empty. With two devices the
    // toast is put together, for instance text 1019 followed by " west: Failed to add; north: "
    // and north's own result, and no plain id is raised.
    const struct {
        const char *what;
        bool withNorth;
        QStringList rows;  // west, north
        QList<int> toasts;
        QStringList texts;
    } cases[] = {
        {"west alone", false, {"Failed to add", ""}, {1019}, {}},
        {"west and north", true, {"Failed to add", added}, {}, {LoadStringFromID(1019) + " west: Failed to add; north: " + added}},
    };
    const auto check = [](BvApplyToDeviceModel *m, bool withNorth) {
        m->setData(m->index(0, 0), 2, BvApplyToDeviceModel::CheckRole);
        // North's row has to be unticked explicitly, not just left alone: it is the device the
        // editor was opened for, and that row is ticked from the start. The values 2 and 0 are
        // Qt::Checked and Qt::Unchecked.
        m->setData(m->index(1, 0), withNorth ? 2 : 0, BvApplyToDeviceModel::CheckRole);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The member editor's save.
        bvChangeGroupFace *e = editorOf(a, 3);  // VIP
        ASSERT_TRUE(settled(e));
        e->setPictureFile(picture);
        e->nameField()->setText("Flo");
        e->ageField()->setText("27");
        check(e->applyModel(), c.withNorth);
        toasts.clear();
        toastTexts.clear();
        e->OnBtnSaveClick();
        // A wait only while north's request is out.
        EXPECT_EQ(e->waiting(), c.withNorth);
        // Both conditions are needed. A wait can end while another device's answer is still out,
        // and a row still reading "Adding face" has no result to compare yet.
        ASSERT_TRUE(waitFor([&] { return !e->waiting() && !results(e).contains("Adding face"); }, 30000));
        EXPECT_EQ(results(e), c.rows);
        EXPECT_EQ(toasts, c.toasts);
        EXPECT_EQ(toastTexts, c.texts);

        // The person dialog's save, the same way.
        BvFaceConfigAddFaceDialog add(nullptr, a);
        add.mode = 0;
        add.OnBtnChangeHeadClick();
        add.nameField()->setText("Gus");
        add.ageField()->setText("44");
        add.groupBox()->setCurrentText("VIP");
        check(add.applyModel(), c.withNorth);
        toasts.clear();
        toastTexts.clear();
        add.saveButton()->click();
        // Checked straight after the click, before any event is handled. For west alone the
        // failure is already known, so no wait may have been left behind; with north ticked, its
        // request keeps the dialog waiting.
        EXPECT_EQ(add.waiting(), c.withNorth);
        ASSERT_TRUE(waitFor([&] {
            for (const ApplyToDevice &r : add.applyModel()->rowsList())
                if (r.result == "Adding face")
                    return false;
            return !add.waiting();
        }, 30000));
        QStringList rows;
        for (const ApplyToDevice &r : add.applyModel()->rowsList())
            rows << r.result;
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(toasts, c.toasts);
        EXPECT_EQ(toastTexts, c.texts);
    }
}

// South takes the request and stays connected, but no answer ever comes. What ends its row is the
// client's own time limit, and that has to work for two saves running at the same time.
TEST_F(FaceConfigSimTest, ADeviceThatTakesTheSaveButNeverAnswersFailsItsRowOnceTheRequestsTimeIsOver)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north");
    // channelDevice() fills in less than aiDevice() does, so the Id, the name and the face flag
    // are set here, and the device is put into `mine` by hand. Without that the pages would not
    // list it.
    DeviceIteminfo *c = channelDevice(south, {});  // no HTTP API: its face channel carries the save
    ASSERT_TRUE(a && c);
    c->ID = 12;
    c->Name = QStringLiteral("south");
    c->SupportFaceOP = true;
    mine << c;
    loadGroups(a);
    // The channel stays open but answers nothing from now on.
    ASSERT_TRUE(south.control("alarm-param mute=1"));
    BvFaceConfigAddFaceDialog::seams().toast = [this](int id) { toasts.append(id); };
    BvFaceConfigAddFaceDialog::seams().pictureSource = [] { return 0; };
    const QString file = picture;
    BvFaceConfigAddFaceDialog::seams().pickFiles = [file] { return QStringList{file}; };
    // The member editor's save and the person dialog's, side by side.
    bvChangeGroupFace *e = editorOf(a, 3);  // VIP
    ASSERT_TRUE(settled(e));
    BvFaceConfigAddFaceDialog add(nullptr, a);
    add.mode = 0;
    add.OnBtnChangeHeadClick();
    add.nameField()->setText("Ivy");
    add.ageField()->setText("31");
    add.groupBox()->setCurrentText("VIP");
    add.headerCheckBox()->click();
    // Cleared once before both saves, because both outcomes are expected in the list at the end.
    toastTexts.clear();
    saveNewPerson(e, "Hal", "38");
    add.saveButton()->click();
    // Two lines with the message show that both saves reached the device. The failures below
    // therefore come from the missing answer and not from a request that never left.
    EXPECT_TRUE(south.waitFor("alarm-param-json", 2, 10000, "AI_addFaces"));
    const QString added = LoadStringFromID(1847);
    const auto rows = [](BvApplyToDeviceModel *m) {
        QStringList out;
        for (const ApplyToDevice &r : m->rowsList())
            out << r.result;
        return out;
    };
    // The limit is the client's own timeout in milliseconds with 15 seconds on top, so it follows
    // when that constant changes. A fixed number could run out before the client gives up.
    ASSERT_TRUE(waitFor([&] { return rows(e->applyModel()).value(1) == "Failed to add" && rows(add.applyModel()).value(1) == "Failed to add"; },
                        FaceOperateObj::kRequestTimeoutSec * 1000 + 15000))
        << rows(e->applyModel()).join("|").toStdString() << " / " << rows(add.applyModel()).join("|").toStdString();
    EXPECT_EQ(rows(e->applyModel()), (QStringList{added, "Failed to add"}));
    EXPECT_EQ(rows(add.applyModel()), (QStringList{added, "Failed to add"}));
    EXPECT_FALSE(e->waiting());
    EXPECT_FALSE(add.waiting());
    // Both saves went to the same devices with the same results, so the two toasts are equal and
    // it does not matter which of the widgets finished first.
    const QString outcome = LoadStringFromID(1019) + " north: " + added + "; south: Failed to add";
    EXPECT_EQ(toastTexts, (QStringList{outcome, outcome}));
}

// One long run over north's group 1, in which the face count goes from 42 to 41 by a move, to 39
// by deleting two, and to 38 by deleting one. An editor on south stays open all the while to show
// that it hears nothing of it.
TEST_F(FaceConfigSimTest, MembersArePagedEditedMovedAndDeleted)
{
    // The argument puts 40 persons on top of the two the group has anyway. At 30 to a page, 42
    // faces make two pages, the second with 12 tiles.
    DeviceIteminfo *a = aiDevice(north, 11, "north", {"--ai-library", "40"});
    DeviceIteminfo *b = aiDevice(south, 12, "south");
    ASSERT_TRUE(a && b);
    loadGroups(a);
    loadGroups(b);
    bvChangeGroupFace *e = editorOf(a, 1);
    // Both editors show group 1, so the Id cannot tell their answers apart; the device has to. An
    // editor that went by the group alone would take north's persons or counts.
    bvChangeGroupFace *other = editorOf(b, 1);  // the same group Id on another device
    ASSERT_TRUE(settled(e) && settled(other));
    ASSERT_TRUE(waitFor([&] { return e->grid()->tiles().size() == 30 && other->grid()->tiles().size() == 2; }));
    EXPECT_EQ(e->faceCount(), 42);
    EXPECT_EQ(e->pageCount(), 2);
    EXPECT_EQ(other->faceCount(), 2);
    for (BvPersonTile *t : e->grid()->tiles())
        EXPECT_TRUE(t->hasPicture());
    e->pagerButton(2)->click();
    ASSERT_TRUE(waitFor([&] { return e->grid()->tiles().size() == 12; }));
    // Pages count from 0, so 1 is the second page. A further press of the same button has to leave
    // it there.
    EXPECT_EQ(e->currentPage(), 1);
    e->pagerButton(2)->click();  // no page beyond the last
    EXPECT_EQ(e->currentPage(), 1);
    e->pagerButton(0)->click();
    ASSERT_TRUE(waitFor([&] { return e->grid()->tiles().size() == 30; }));

    // Edit the first person on its own device only.
    const QJsonObject first = e->grid()->tiles().at(0)->person();
    emit e->grid()->showinfo(first);
    EXPECT_TRUE(e->editMode());
    e->nameField()->setText("Renamed");
    e->OnBtnSaveClick();
    ASSERT_TRUE(settled(e));
    EXPECT_EQ(results(e).value(0), LoadStringFromID(1013));
    EXPECT_TRUE(north.waitFor("face-library", 1, 5000, "action=modify-person"));
    // The new name is read from the device by the person's Id, since the editor would show the
    // typed name anyway.
    const QJsonObject read = ask(a, "/API/AI/AddedFaces/GetById",
                                 envelope("AI_getAddedFacesById", {{"MsgId", "FaceID_config_VMS"}, {"FacesId", QJsonArray{first.value("Id")}}}));
    EXPECT_EQ(read.value("FaceInfo").toArray().at(0).toObject().value("Name").toString(), "Renamed");

    // Move it to VIP.
    FaceConfigEnv::seams().runDialog = [](QWidget *content, const QString &) {
        // This stands in for the modal frame. It gets the dialog as its content, works it, deletes
        // it and returns its result. Deleting is part of the job, as the content has no other
        // owner here, and -1 is returned if the dialog never reported one.
        auto *dlg = qobject_cast<BvSelectFaceGroupDialog *>(content);
        int r = -1;
        if (dlg) {
            dlg->groups()->setCurrentIndex(dlg->groups()->findText("VIP"));
            // The connection comes before the button's slot, because the result is returned right
            // after the call: the signal has to arrive during moveToclicked(), or `r` stays at -1.
            QObject::connect(dlg, &BvSelectFaceGroupDialog::doneRequest, [&r](int v, QObject *) { r = v; });
            dlg->moveToclicked();
        }
        delete content;
        return r;
    };
    ASSERT_TRUE(waitFor([&] { return e->grid()->tiles().size() == 30; }));
    e->MoveToFaceInfoSlot(first);
    // The count is read again from the device after the move, so 41 shows that the person left the
    // group. The line with group=3 then shows where it went.
    ASSERT_TRUE(waitFor([&] { return e->faceCount() == 41 && !e->waiting(); }));
    EXPECT_TRUE(north.waitFor("face-library", 1, 5000, "action=move-person group=3"));

    // Delete two checked persons (through the delete dialog, on this device only), then one
    // from its tile.
    FaceConfigEnv::seams().runDialog = [this](QWidget *content, const QString &title) {
        auto *dlg = qobject_cast<BvFaceConfigDeviceDialog *>(content);
        EXPECT_TRUE(dlg);
        EXPECT_EQ(title, LoadStringFromID(54));
        if (dlg) {
            EXPECT_EQ(dlg->model()->getChkLs(), QList<int>{0});
            dlg->okButton()->click();
            // The loop handles events inside the opener's own call, as a modal dialog would.
            // Without it the dialog would be deleted with its answer still out, and the row could
            // not be compared.
            waitFor([&] { return !dlg->waiting(); }, 30000);
            EXPECT_EQ(dlg->results().value(0), "Delete complete");
        }
        delete content;
        return 1;
    };
    ASSERT_TRUE(waitFor([&] { return e->grid()->tiles().size() == 30; }));
    e->grid()->tiles().at(0)->setChecked(true);
    e->grid()->tiles().at(1)->setChecked(true);
    // Two ticked tiles out of 30 leave the box half ticked. selectedFaces() is what the deletion
    // works on, so its size has to be 2 before the button is used.
    EXPECT_EQ(e->checkAll()->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(e->selectedFaces().size(), 2);
    e->OnDeleteBtnClick();
    ASSERT_TRUE(waitFor([&] { return e->faceCount() == 39 && !e->waiting(); }));
    // The tiles are built anew after each change. Waiting for 30 of them again keeps the next step
    // from using a tile of the old page.
    ASSERT_TRUE(waitFor([&] { return e->grid()->tiles().size() == 30; }));
    e->DeleteFaceInfoSlot(e->grid()->tiles().at(0)->person());
    ASSERT_TRUE(waitFor([&] { return e->faceCount() == 38 && !e->waiting(); }));
    toasts.clear();
    // The ticks went with the deleted tiles and nothing was ticked since, so the button has
    // nothing to delete and answers with a toast alone.
    e->OnDeleteBtnClick();
    EXPECT_EQ(toasts, QList<int>{1311});
    // The other device's editor saw none of it.
    EXPECT_EQ(other->faceCount(), 2);
}

// The edges of paging: no person, exactly 30, and 31. A wrong rounding would give 30 persons a
// second, empty page, or leave the last page asking for a full 30 when there is one person left.
TEST_F(FaceConfigSimTest, PagesFollowTheGroupsCountAndTheLastPageAsksForWhatIsLeft)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north", {"--ai-library", "28"});  // group 1: 30 persons
    ASSERT_TRUE(a);
    loadGroups(a);
    QFile head(picture);
    ASSERT_TRUE(head.open(QIODevice::ReadOnly));
    // The picture is needed as base64 text, because the extra person is added below through the
    // client directly and not through an editor that would read the file.
    const QString image = QString::fromLatin1(head.readAll().toBase64());
    ask(a, "/API/AI/FDGroup/Add", envelope("AI_addGroup", {{"MsgId", "FaceID_config_VMS"}, {"Group", QJsonArray{QJsonObject{{"Name", "Empty"}}}}}));
    loadGroups(a);
    const qint64 empty = FaceLibraryRules::groupIdByName(a->m_faceGroupMap, "Empty");
    ASSERT_GT(empty, 4);
    // The third case builds on the second: the group holds 30 persons until one is added, so the
    // order counts. An empty group has 0 pages, yet its label still reads "/1".
    const struct {
        const char *what;
        qint64 group;
        bool addOne;  // one more person in the group first
        int faces, pages;
        const char *label;
        int lastTiles;
    } cases[] = {
        {"empty group", empty, false, 0, 0, "/1", 0},
        {"exactly one page", 1, false, 30, 1, "/1", 30},
        {"one person over", 1, true, 31, 2, "/2", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // One editor at a time, as the modal page has it: an earlier case's editor hears the
        // same device's answers and would answer the next search's count with its own page.
        editors.clear();
        QCoreApplication::processEvents();
        if (c.addOne)
            ask(a, "/API/AI/Faces/Add",
                envelope("AI_addFaces", {{"MsgId", "FaceID_config_VMS"},
                                         {"FaceInfo", QJsonArray{QJsonObject{{"Name", "Extra"}, {"GrpId", c.group}, {"Image1", image}}}}}));
        bvChangeGroupFace *e = editorOf(a, c.group);
        ASSERT_TRUE(settled(e));
        // The first page shows at most 30 tiles: for 31 faces the smaller number is 30, for an
        // empty group it is 0. In that last case the tile count is right from the start, so the
        // wait flag is what tells that the answer came.
        ASSERT_TRUE(waitFor([&] { return e->grid()->tiles().size() == qMin(c.faces, 30) && !e->waiting(); }))
            << e->faceCount() << " " << e->grid()->tiles().size();
        EXPECT_EQ(e->faceCount(), c.faces);
        EXPECT_EQ(e->pageCount(), c.pages);
        EXPECT_EQ(e->pageLabel()->text(), c.label);
        EXPECT_EQ(e->pageField()->text(), "1");
        if (c.faces == 30) {
            // The select-all box follows the tiles: all, some, none.
            for (BvPersonTile *t : e->grid()->tiles())
                t->setChecked(true);
            EXPECT_EQ(e->checkAll()->checkState(), Qt::Checked);
            e->grid()->tiles().at(0)->setChecked(false);
            EXPECT_EQ(e->checkAll()->checkState(), Qt::PartiallyChecked);
            for (BvPersonTile *t : e->grid()->tiles())
                t->setChecked(false);
            EXPECT_EQ(e->checkAll()->checkState(), Qt::Unchecked);
            EXPECT_TRUE(e->selectedFaces().isEmpty());
        }
        // The space after the message name is part of the search. Without it the longer
        // AI_getAddedFacesById would be counted too, and the comparison below would no longer
        // speak about page requests.
        const int pageAsks = north.count("ai-request", "msg=AI_getAddedFaces ");
        // Button 3 goes to the last page. With 31 faces that is page 1, counted from 0, and the
        // request there has to ask for 31 - 30 = 1 person, which is what the line with count=1
        // checks.
        e->pagerButton(3)->click();
        if (c.pages < 2) {
            EXPECT_EQ(e->currentPage(), 0);
            EXPECT_FALSE(e->waiting());  // nothing was sent
            EXPECT_EQ(north.count("ai-request", "msg=AI_getAddedFaces "), pageAsks);
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return e->grid()->tiles().size() == c.lastTiles && !e->waiting(); }));
        EXPECT_EQ(e->pageField()->text(), QString::number(c.pages));
        EXPECT_TRUE(north.waitFor("ai-request", 1, 5000, QStringLiteral("msg=AI_getAddedFaces count=%1").arg(c.lastTiles)));
    }
}

// The fault decides what north answers, and the answer decides whether the editor counts the
// change as done. Done means that the form empties and the group is read again; not done leaves
// the person in the form.
TEST_F(FaceConfigSimTest, ARemovalOrMoveSendsTheTilesFaceWholeAndFollowsItsResult)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north", {"--ai-library", "10"});
    ASSERT_TRUE(a);
    loadGroups(a);
    FaceConfigEnv::seams().runDialog = [](QWidget *content, const QString &) {
        int r = -1;
        if (auto *dlg = qobject_cast<BvSelectFaceGroupDialog *>(content)) {
            dlg->groups()->setCurrentIndex(dlg->groups()->findText("VIP"));
            QObject::connect(dlg, &BvSelectFaceGroupDialog::doneRequest, [&r](int v, QObject *) { r = v; });
            dlg->moveToclicked();
        }
        delete content;
        return r;
    };
    bvChangeGroupFace *e = editorOf(a, 1);
    // The result may be a list or a plain number. One non-zero entry in the list is a failure, as
    // in [0,5]. An empty list counts as not done for a removal but as done for a move, and it
    // raises no toast in either case.
    const struct {
        const char *what;
        const char *fault;
        bool move;
        QList<int> toasts;
        bool done;  // the form empties and the group is read again
    } cases[] = {
        {"removed", "none", false, {}, true},
        {"one of two refused", "result=[0,5]", false, {1549}, false},
        {"removal without results", "result=[]", false, {}, false},
        {"moved", "none", true, {}, true},
        {"move refused as a number", "result=5", true, {1550}, false},
        {"move without results", "result=[]", true, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(settled(e));
        ASSERT_TRUE(waitFor([&] { return !e->grid()->tiles().isEmpty() && !e->waiting(); }));
        const QJsonObject face = e->grid()->tiles().at(0)->person();
        // Taken before the person is shown, so that the wait below sees the request made for this
        // person. Earlier rounds have left such lines in the log already.
        const int extraAsks = north.count("ai-request", "msg=AI_getExtraFaces");
        emit e->grid()->showinfo(face);
        ASSERT_TRUE(e->editMode());
        // The person's extra faces are answered before the fault applies.
        ASSERT_TRUE(waitFor([&] { return north.count("ai-request", "msg=AI_getExtraFaces") > extraAsks; }));
        ASSERT_TRUE(north.control(QStringLiteral("ai-fault %1").arg(c.fault)));
        const char *action = c.move ? "action=move-person" : "action=remove-person";
        const int before = north.count("face-library", action);
        // The spy is in place before the change is sent, so the reply cannot be missed. Waiting
        // for the reply itself is needed here, because the editor's wait flag is one of the things
        // under test and differs from case to case.
        QSignalSpy replies(a, &DeviceIteminfo::sendHttpObjSigChangeGroup);
        toasts.clear();
        if (c.move)
            e->MoveToFaceInfoSlot(face);
        else
            e->DeleteFaceInfoSlot(face);
        ASSERT_TRUE(waitFor([&] { return !replies.isEmpty(); }, 30000));
        // The reply has been handled: a reload is out only when the change counted as done.
        EXPECT_EQ(e->waiting(), c.done);
        EXPECT_EQ(toasts, c.toasts);
        EXPECT_EQ(e->editMode(), !c.done);
        ASSERT_TRUE(north.control("ai-fault none"));
        // The line is printed in the refused cases as well, so the count goes up by one each time.
        // Two lines would mean that one press sent the change twice.
        ASSERT_EQ(north.count("face-library", action), before + 1);
        // The device received the face as it listed it, picture and all.
        const QString line = north.lines().filter(action).last();
        // The member name has to follow "=" or a comma and end at a comma or at the end of the
        // line. That keeps "Id" from being found inside "GrpId", so a line listing GrpId without
        // Id fails.
        for (const char *member : {"Id", "GrpId", "Name", "Image1"})
            EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("[=,]%1(,|$)").arg(QLatin1String(member))))) << member;
        // A refused change leaves the editor with its old tiles. Reading the group again gives the
        // next round tiles that match the device, and the round waits for them at its start.
        if (!c.done)
            e->OnRefreshBtnClick();  // the next case starts from what the device holds
    }
}

// Three kinds of device in one save: north over HTTP, south over its face channel, and one that
// was never logged in. The second part repeats a failing save to see that its message does not
// multiply.
TEST_F(FaceConfigSimTest, ASaveReachesAChannelDeviceSkipsAnUnusableRowAndSaysAFailureOnce)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north");
    DeviceIteminfo *c = channelDevice(south, {});  // no HTTP API: the face client carries it all
    ASSERT_TRUE(a && c);
    c->ID = 12;
    c->Name = QStringLiteral("south");
    c->SupportFaceOP = true;
    // This device has no simulator and no login. It is put into `mine` last, so its text is
    // expected in the third row.
    DeviceIteminfo *off = device(1, "123456");  // never logged in
    off->ID = 13;
    off->Name = QStringLiteral("east");
    off->SupportFaceOP = true;
    mine << c << off;
    loadGroups(a);
    bvChangeGroupFace *e = editorOf(a, 3);  // VIP
    ASSERT_TRUE(settled(e));
    saveNewPerson(e, "Eve", "52");
    ASSERT_TRUE(waitFor([&] { return !e->waiting() && !results(e).contains("Adding face"); }, 30000)) << results(e).join("|").toStdString();
    // East is offline: its row says that it cannot be reached, not that it lacks face operations.
    EXPECT_EQ(results(e), (QStringList{LoadStringFromID(1847), LoadStringFromID(1847), LoadStringFromID(13381)}));
    // The channel device's groups came with its link: the person went straight into its VIP.
    // The simulator's line may come after the answer reached the page.
    EXPECT_TRUE(south.waitFor("ai-request", 1, 10000, "road=channel msg=AI_addFaces"));
    // The wait above is content with one line or more; the exact count shows that the person was
    // sent once. No group message may appear either, because VIP was already known for this
    // device.
    EXPECT_EQ(south.count("ai-request", "road=channel msg=AI_addFaces"), 1);
    EXPECT_EQ(south.count("ai-request", "msg=AI_addGroup"), 0);

    // A device whose request fails says so once per save, however often Save was pressed.
    ASSERT_TRUE(north.control("ai-fault http500"));
    // The form still holds the person, so Save can simply be pressed again. If a press left
    // something behind that also reacts to the failure, the second round would show text 229
    // twice.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        toasts.clear();
        e->OnBtnSaveClick();
        ASSERT_TRUE(waitFor([&] { return !e->waiting() && !results(e).contains("Adding face"); }, 30000));
        EXPECT_EQ(toasts.count(229), 1);
        EXPECT_EQ(results(e).value(0), "Failed to add");
    }
}

// An edit is a modification only where the person is known to be: on the editor's own device and
// in the group shown. Elsewhere the person is added, to the group of the same name, whatever Id
// that group has there.
TEST_F(FaceConfigSimTest, AnEditModifiesOnlyTheGroupShownAndAddsByGroupNameElsewhere)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north");
    DeviceIteminfo *b = aiDevice(south, 12, "south");
    ASSERT_TRUE(a && b);
    // "Staff" has another Id on each device.
    const auto addGroup = [this](DeviceIteminfo *d, const char *name) {
        ask(d, "/API/AI/FDGroup/Add", envelope("AI_addGroup", {{"MsgId", "FaceID_config_VMS"}, {"Group", QJsonArray{QJsonObject{{"Name", name}}}}}));
    };
    // "Filler" takes an Id on north before "Staff" does, so "Staff" ends up with different Ids on
    // the two devices. The ASSERT_NE below guards this: with equal Ids the case could not tell a
    // lookup by name from north's Id sent to south.
    addGroup(a, "Filler");
    addGroup(a, "Staff");
    addGroup(b, "Staff");
    loadGroups(a);
    loadGroups(b);
    const qint64 staffA = FaceLibraryRules::groupIdByName(a->m_faceGroupMap, "Staff");
    const qint64 staffB = FaceLibraryRules::groupIdByName(b->m_faceGroupMap, "Staff");
    ASSERT_NE(staffA, staffB);
    bvChangeGroupFace *e = editorOf(a, 1);
    // The first case keeps the group shown, so north modifies and south adds. The second picks
    // another group, and then north adds too, under its own Id for "Staff", while south uses its
    // different one.
    const struct {
        const char *what;
        const char *group;  // chosen in the group box
        QString own, other;  // what each device did
        QStringList rows;    // and what its row says
    } cases[] = {
        {"the group shown", "Allow list", "action=modify-person group=1", "action=add-person group=1",
         {LoadStringFromID(1013), LoadStringFromID(1847)}},
        {"another group", "Staff", QStringLiteral("action=add-person group=%1").arg(staffA),
         QStringLiteral("action=add-person group=%1").arg(staffB), {LoadStringFromID(1847), LoadStringFromID(1847)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(settled(e));
        ASSERT_TRUE(waitFor([&] { return !e->grid()->tiles().isEmpty() && !e->waiting(); }));
        emit e->grid()->showinfo(e->grid()->tiles().at(0)->person());
        e->groupBox()->setCurrentText(QString::fromLatin1(c.group));
        emit e->headerViewStateChange(2);
        // The simulators' logs go on across both rounds, so the counts taken here are the starting
        // point. After the save each device has to show exactly one line more of its kind.
        const int own = north.count("face-library", c.own), other = south.count("face-library", c.other);
        e->OnBtnSaveClick();
        // Right after the press both rows speak of editing, even for the device that will add the
        // person. The row tells what was really done once the answer is there.
        EXPECT_EQ(results(e), (QStringList{"Editing face", "Editing face"}));
        ASSERT_TRUE(waitFor([&] { return !e->waiting() && !results(e).contains("Editing face"); }, 30000));
        EXPECT_EQ(results(e), c.rows);
        // The simulators' lines may come after the answers reached the page.
        EXPECT_TRUE(north.waitFor("face-library", own + 1, 10000, c.own));
        EXPECT_TRUE(south.waitFor("face-library", other + 1, 10000, c.other));
        EXPECT_EQ(north.count("face-library", c.own), own + 1);
        EXPECT_EQ(south.count("face-library", c.other), other + 1);
    }
}

// A save reads the page again, which could lose the user's place. The case edits a person in the
// fourth tile of the second page and expects the page, the person in the form and the visible
// result to stay.
TEST_F(FaceConfigSimTest, AnEditOnTheSecondPageStaysThereSaysSoAndShowsWhatWasSaved)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north", {"--ai-library", "40"});
    ASSERT_TRUE(a);
    loadGroups(a);
    bvtest::ScopedThemeStyleSheet theme;
    bvChangeGroupFace *e = editorOf(a, 1);
    // The editor is given a size and shown, because the check of the result cell further down is
    // about geometry, and that means something only once the widget is laid out.
    e->resize(1238, 1020);
    e->show();
    ASSERT_TRUE(settled(e));
    ASSERT_TRUE(waitFor([&] { return e->grid()->tiles().size() == 30; }));
    e->pagerButton(2)->click();
    ASSERT_TRUE(waitFor([&] { return e->grid()->tiles().size() == 12; }));
    const QJsonObject person = e->grid()->tiles().at(3)->person();
    emit e->grid()->showinfo(person);
    shot(e, "member-editor-page2-person");
    e->nameField()->setText("Edited");
    e->phoneField()->setText("555-0100");
    toasts.clear();
    e->OnBtnSaveClick();
    // Three things have to come together: the request is over, the page has its 12 tiles again,
    // and the person in the form is the newly read one. Any one of them alone may be true before
    // the reload has finished.
    ASSERT_TRUE(waitFor([&] { return !e->waiting() && e->grid()->tiles().size() == 12 && e->currentFace().value("Name") == "Edited"; },
                        30000));
    // The page, the person and the outcome all stay in view.
    EXPECT_EQ(e->currentPage(), 1);
    EXPECT_EQ(e->grid()->tiles().at(3)->person().value("Id"), person.value("Id"));
    EXPECT_TRUE(e->editMode());
    EXPECT_EQ(e->nameField()->text(), "Edited");
    EXPECT_EQ(e->currentFace().value("Phone").toString(), "555-0100");
    EXPECT_EQ(toasts, QList<int>{1013});
    EXPECT_EQ(results(e).value(0), LoadStringFromID(1013));
    // Column 3 holds the result text. Its rectangle has to touch the visible part of the table, so
    // the user can see the outcome without scrolling.
    const QRect cell = e->deviceTable()->visualRect(e->applyModel()->index(0, 3));
    EXPECT_TRUE(e->deviceTable()->viewport()->rect().intersects(cell));
    shot(e, "member-editor-saved");

    // A refusal says so in the same place.
    ASSERT_TRUE(north.control("ai-fault http500"));
    toasts.clear();
    e->OnBtnSaveClick();
    // Checked with contains() and not with the whole list, since a failed request may raise
    // further texts beside the page's own.
    ASSERT_TRUE(waitFor([&] { return toasts.contains(1020); }, 30000)) << toasts.size();
    EXPECT_EQ(results(e).value(0), "Failed to Edit");
}

// The only steps here are those of a user: a mouse click on a tile, typed keys, and a click on
// Save. South is listed but not ticked, and has to stay out of it completely.
TEST_F(FaceConfigSimTest, TheFormsSaveButtonModifiesTheClickedPersonAndItsRowSaysModified)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north", {"--ai-library", "40"});
    DeviceIteminfo *b = aiDevice(south, 12, "south");
    ASSERT_TRUE(a && b);
    loadGroups(a);
    bvtest::ScopedThemeStyleSheet theme;
    bvChangeGroupFace *e = editorOf(a, 1);
    e->resize(1238, 900);
    e->show();
    ASSERT_TRUE(settled(e));
    ASSERT_TRUE(waitFor([&] { return e->grid()->tiles().size() == 30 && !e->waiting(); }));
    // As a user does it: a click on a tile, an occupation typed, the form's own Save; the own
    // device's row is checked from the start, nothing else is touched.
    BvPersonTile *tile = e->grid()->tiles().at(2);
    const QJsonObject person = tile->person();
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    ASSERT_TRUE(e->editMode());
    EXPECT_EQ(e->currentFace().value("Id"), person.value("Id"));
    // No case code ticked a row. The editor ticked its own device, row 0, when it opened, and the
    // save relies on that.
    EXPECT_EQ(e->applyModel()->getChkLs(), QList<int>{0});
    // Whether the middle of the result cell lies in the visible part of the form. The point is
    // first in the table's coordinates and is then carried over to the scroll area's viewport,
    // which has to be a parent of the table for mapTo() to work.
    const auto rowInSight = [e] {
        const QRect row = e->deviceTable()->visualRect(e->applyModel()->index(0, 3));
        const QPoint at = e->deviceTable()->viewport()->mapTo(e->formScroll()->viewport(), row.center());
        return e->formScroll()->viewport()->rect().contains(at);
    };
    // The strip changes the height of the form when its answer comes. The position of the row is
    // worth measuring only after that, and after the events that lay the form out again.
    ASSERT_TRUE(waitFor([&] { return e->extraFaces()->extraTiles().size() == 1; }));
    QCoreApplication::processEvents();
    // This is the premise of the last check. If the row were in sight already, finding it there
    // after the save would not show that the save scrolled to it.
    EXPECT_FALSE(rowInSight()) << "the extra faces push the table out of the form's view";
    e->occupationField()->setFocus();
    QTest::keyClicks(e->occupationField(), "Engineer");
    const int modified = north.count("face-library", "action=modify-person");
    toasts.clear();
    QTest::mouseClick(e->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !e->waiting() && results(e).value(0) == LoadStringFromID(1013); }, 30000))
        << results(e).join("|").toStdString();
    EXPECT_EQ(results(e), (QStringList{LoadStringFromID(1013), ""}));
    EXPECT_EQ(toasts, QList<int>{1013});
    EXPECT_TRUE(north.waitFor("face-library", modified + 1, 10000, "action=modify-person"));
    const QJsonObject read = ask(a, "/API/AI/AddedFaces/GetById",
                                 envelope("AI_getAddedFacesById", {{"MsgId", "FaceID_config_VMS"}, {"FacesId", QJsonArray{person.value("Id")}}}));
    EXPECT_EQ(read.value("FaceInfo").toArray().at(0).toObject().value("Job").toString(), "Engineer");
    // Any library action at all on south would contain "action=", so a count of 0 covers adding,
    // changing and creating a group in one check.
    EXPECT_EQ(south.count("face-library", "action="), 0);
    // The row that says so is brought into sight.
    EXPECT_TRUE(rowInSight());
    shot(e, "member-editor-form-saved");
}

// Channels 0, 1 and 3 have model FR-A and channel 2 has FR-B, and channels of two models are never
// on together. The case switches between them once by the button and once through the table.
TEST_F(FaceConfigSimTest, AChannelsModelIsSwitchedAndReadBack)
{
    DeviceIteminfo *d = aiDevice(north, 11, "north", {"--ai-models", "FR-A,FR-A,FR-B,FR-A"});
    ASSERT_TRUE(d);
    bvRecognition *tab = openTab();
    choose(tab, d);
    ASSERT_TRUE(settled(tab));
    ASSERT_EQ(tab->modelTable()->rowCount(), 4);
    EXPECT_FALSE(tab->autoSelect()->isHidden());
    // The states are read from the table's rows at each call, so the same lambda serves before and
    // after a save and after a new reading.
    auto states = [&] {
        QVector<bool> s;
        for (const auto &c : tab->modelTable()->rows())
            s << c->enable_face_recognition;
        return s;
    };
    EXPECT_EQ(states(), (QVector<bool>{true, false, false, false}));
    // This is the channel with FR-B. Switching it on takes channel 0 off: from on, off, off, off
    // to off, off, on, off.
    tab->modelDelegate()->m_btnList.at(2).btn->setBtnStatus(true);
    EXPECT_EQ(states(), (QVector<bool>{false, false, true, false}));
    toasts.clear();
    tab->saveModelsButton()->click();
    ASSERT_TRUE(settled(tab));
    EXPECT_EQ(toasts, QList<int>{1281});
    // Reads the channels from the device again, so the next comparison is about what was saved and
    // not about what the table still held.
    tab->StartAddInfo();
    ASSERT_TRUE(settled(tab));
    EXPECT_EQ(states(), (QVector<bool>{false, false, true, false}));
    // A change made through the table obeys the same rule: one model is sent, and kept.
    tab->modelTable()->setEnabled(0, true);
    // Switching on channel 0 through the table brings in channels 1 and 3, which share its model
    // FR-A, and drops channel 2 with FR-B. Saved and read back, the same four states are expected.
    EXPECT_EQ(states(), (QVector<bool>{true, true, false, true}));
    tab->OnBtnSaveClick();
    ASSERT_TRUE(settled(tab));
    tab->StartAddInfo();
    ASSERT_TRUE(settled(tab));
    EXPECT_EQ(states(), (QVector<bool>{true, true, false, true}));
}

// Widgets are destroyed here while their answers are still on the way. The waits that follow let
// the event loop deliver those answers, so one that still went to a destroyed tab or editor would
// show itself in this case.
TEST_F(FaceConfigSimTest, AWindowTornDownWhileWaitingStopsItsRequests)
{
    DeviceIteminfo *d = aiDevice(north, 11, "north");
    ASSERT_TRUE(d);
    bvRecognition *tab = openTab();
    choose(tab, d);
    // The tab has to be waiting at this point. If nothing were out, destroying the window would
    // test nothing; the same holds for the editor further down.
    EXPECT_TRUE(tab->waiting());
    window.reset();
    // The message is sent because the window goes, and the simulator has to receive it even though
    // the tab that asked is no longer there.
    EXPECT_TRUE(saw(north, "msg=AI_stopSearchSnapedFaces"));
    // The model answer that was still out reaches nobody; an editor closed mid-chain neither.
    EXPECT_TRUE(saw(north, "msg=AI_getModel"));
    bvChangeGroupFace *e = editorOf(d, 1);
    EXPECT_TRUE(e->waiting());
    editors.clear();
    // A later editor's answers come after the closed one's: by then nothing went astray.
    bvChangeGroupFace *next = editorOf(d, 2);
    // Waiting for this editor gives the closed one's answers time to come in first. It also shows
    // that the device's client still works after a receiver has gone.
    ASSERT_TRUE(settled(next));
    toasts.removeAll(1314);  // the device's groups were never listed: each editor says so
    EXPECT_TRUE(toasts.isEmpty());
}

// One strip goes through declining, adding, deleting and picking too many files. `shown` collects
// its toasts and `asked` its questions, and both are checked in the order in which the steps add
// to them.
TEST_F(FaceConfigSimTest, ExtraFacesAreAddedAndRemovedFromThePersonsStrip)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north", {"--ai-library", "3"});
    ASSERT_TRUE(a);
    bvChangeGroupFace *e = nullptr;
    bvPicSelwidget *strip = firstPersonsStrip(a, &e);
    // No extra faces yet: the add tile alone, arrows off.
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->extraTiles().at(0), strip->addTile());
    EXPECT_FALSE(strip->forwardButton()->isEnabled());

    const QString corrupt = dir.filePath("broken.png");
    {
        QFile f(corrupt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file starts with the PNG signature, so it passes as the right type, but no picture
        // can be read from the rest. It is refused with the text for an unreadable picture, unlike
        // a text file with a .png name, which is refused for its type.
        f.write("\x89PNG\r\n\x1a\n not really");
    }
    QList<int> shown;  // text ids toasted by the strip (0: the fixed 30-pictures text)
    QList<int> asked;
    // The confirm lambda holds this by reference, so setting it to true later changes the answer
    // to the next question without installing the lambda again.
    bool yes = false;
    bvPicSelwidget::seams().chooseSource = [] { return int(AddOptionDialog::LocalFile); };
    bvPicSelwidget::seams().pickFiles = [&] { return QStringList{picture, corrupt}; };
    bvPicSelwidget::seams().confirm = [&](int id) { asked << id; return yes; };
    bvPicSelwidget::seams().toast = [&](int id, const QString &, bool) { shown << id; };

    // Declined: nothing goes out, the strip stays.
    strip->OnPicIsClickReq(-1);
    EXPECT_EQ(asked, QList<int>{bvPicSelwidget::kTextAskAdd});
    // Declining has to empty the list of pictures to send. What stayed in it would go out with the
    // next choice.
    EXPECT_TRUE(strip->m_AddPicList.isEmpty());
    shown.clear();

    // Accepted: the readable picture goes, the corrupt one is refused before sending.
    yes = true;
    strip->OnPicIsClickReq(-1);
    // The refusal of the corrupt file comes first, since it is found before anything is sent. Text
    // 1429 follows only when the device has taken the good picture, hence its place at index 1.
    EXPECT_EQ(shown.value(0), int(FaceLibraryRules::kTextUnreadable));
    ASSERT_TRUE(waitFor([&] { return e->extraFaceList().size() == 1 && strip->extraTiles().size() == 2; }));
    EXPECT_EQ(shown.value(1), 1429);
    EXPECT_TRUE(strip->m_AddPicList.isEmpty());
    // Faces come before the add tile: with one face, index 0 is the face and index 1 the add tile.
    BvRepeatVisitorsFaceImage *face = strip->extraTiles().at(0);
    EXPECT_TRUE(face->picture()->hasPicture());
    EXPECT_FALSE(face->deleteButton()->isHidden());

    // Removed from its delete button: the device drops it, the strip is rebuilt and the wait ends.
    face->deleteButton()->click();
    EXPECT_EQ(asked.last(), int(bvPicSelwidget::kTextAskDelete));
    // All three conditions belong to the end of a deletion: the editor's list is empty, the strip
    // is back to the add tile, and the strip no longer waits. The device is then asked directly
    // and has to count 0.
    ASSERT_TRUE(waitFor([&] { return e->extraFaceList().isEmpty() && strip->extraTiles().size() == 1 && !strip->isWaiting(); }));
    EXPECT_EQ(shown.last(), 1428);
    const QJsonObject left = ask(a, "/API/AI/ExtraFaces/Get",
                                 envelope("AI_getExtraFaces", {{"MsgId", "FaceID_extra_VMS"}, {"FaceId", e->grid()->tiles().at(0)->person().value("Id")}}));
    EXPECT_EQ(left.value("Count").toInt(), 0);

    // Too many files: the 30-pictures toast, nothing sent.
    bvPicSelwidget::seams().pickFiles = [&] { QStringList many; for (int i = 0; i < 31; ++i) many << picture; return many; };
    strip->OnPicIsClickReq(-1);
    EXPECT_EQ(shown.last(), 0);
    // The three questions are the declined addition, the accepted one and the deletion. The 31
    // files added none, so the limit of 30 is checked before the user is asked.
    EXPECT_EQ(asked.size(), 3);
}

// A cancelled choice, or an addition refused by the device or lost with it, leaves the add tile usable.
TEST_F(FaceConfigSimTest, ACancelledOrFailedAdditionOfExtraFacesLeavesTheAddTileUsable)
{
    enum class Fault { Refused, DeviceGone };
    // Each fault has a simulator of its own, because the second round stops its simulator for
    // good. The lambdas hold the round's local variables by reference and are therefore installed
    // anew in each round.
    const struct
    {
        Fault fault;
        bvtest::DevSim *sim;
        qint64 id;
    } cases[] = {{Fault::Refused, &north, 21}, {Fault::DeviceGone, &south, 22}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault == Fault::Refused ? "refused" : "device gone");
        DeviceIteminfo *a = aiDevice(*c.sim, c.id, c.fault == Fault::Refused ? "north" : "south", {"--ai-library", "3"});
        ASSERT_TRUE(a);
        bvPicSelwidget *strip = firstPersonsStrip(a);
        ASSERT_TRUE(strip);
        QList<int> shown;
        int picked = 0;
        QStringList files;  // none first: the chooser cancelled
        bvPicSelwidget::seams().chooseSource = [] { return int(AddOptionDialog::LocalFile); };
        bvPicSelwidget::seams().pickFiles = [&] { ++picked; return files; };
        bvPicSelwidget::seams().confirm = [](int) { return true; };
        bvPicSelwidget::seams().toast = [&](int id, const QString &, bool) { shown << id; };
        // A left press without its release, which the modal chooser takes.
        const auto pressAddTile = [&] {
            // Sent straight to the tile, as a press without a release. The chooser opens within
            // the press, so when sendEvent() returns the choice has already been made and `picked`
            // has gone up.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(strip->addTile(), &press);
        };
        pressAddTile();
        EXPECT_EQ(picked, 1);
        // No release will come to end the pressed look, so the tile has to drop it by itself after
        // the chooser has closed.
        EXPECT_FALSE(strip->addTile()->property("pressed").toBool());
        files = QStringList{picture};

        if (c.fault == Fault::Refused)
            ASSERT_TRUE(c.sim->control("ai-refuse AI_addExtraFaces"));
        else
            c.sim->stop();
        pressAddTile();
        EXPECT_EQ(picked, 2);
        ASSERT_FALSE(strip->addTile()->clickable);  // shut while the addition is out
        // The two faults report in different places. A refusal is the strip's own toast and lands
        // in `shown`; a lost device is reported by the face client and lands in the fixture's
        // `toasts`.
        if (c.fault == Fault::Refused)
            ASSERT_TRUE(waitFor([&] { return shown.contains(1430); }));
        else
            ASSERT_TRUE(waitFor([&] { return toasts.contains(FaceOperateObj::kFailureText); }, 30000));
        // The tile was shut when the addition went out, and the failure has to open it again. A
        // tile left shut would take no further press, which the last part of the refused round
        // tries out.
        ASSERT_TRUE(waitFor([&] { return strip->addTile()->clickable; }));
        EXPECT_FALSE(shown.contains(1429));
        if (c.fault == Fault::DeviceGone)
            continue;

        // Picked again once the device takes it: it goes and is shown.
        ASSERT_TRUE(c.sim->control("ai-refuse none"));
        pressAddTile();
        EXPECT_EQ(picked, 3);
        ASSERT_TRUE(waitFor([&] { return shown.contains(1429) && strip->extraTiles().size() == 2; }));
    }
}

// Two faces are deleted on a device that agrees, one that refuses and one that is offline. The
// three rows have to end with three different texts, and the dialog has to stay free for another
// try.
TEST_F(FaceConfigSimTest, CheckedPersonsAreDeletedOnTwoDevicesAndARefusalShowsOnItsRow)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north");
    DeviceIteminfo *b = aiDevice(south, 12, "south", {"--ai-refuse", "AI_deleteFaces"});
    ASSERT_TRUE(a && b);
    // Made with plain new and known to this case alone, so the end of the case takes it out of
    // `mine` and deletes it. The order there matters: the list must not hand out a device that is
    // gone.
    auto *offline = new DeviceIteminfo(true, nullptr);  // listed, never logged in
    offline->ID = 13;
    offline->Name = QStringLiteral("east");
    offline->SupportFaceOP = true;
    mine << offline;
    BvFaceConfigDeviceDialog::toastHook() = [this](int id) { toasts.append(id); };
    const QString deleting = LoadStringFromID(1848);
    {
        BvFaceConfigDeviceDialog dlg(nullptr, a);
        // The faces lie in two different groups, and the removal from north prints two lines, one
        // for each. That is the number checked after the dialog is done.
        dlg.m_listFaces = {QJsonObject{{"Id", 1}, {"GrpId", 1}, {"Image1", "AAAA"}}, QJsonObject{{"Id", 2}, {"GrpId", 2}}};
        EXPECT_EQ(dlg.model()->getChkLs(), QList<int>{0});  // the opener's device
        dlg.headerCheckBox()->click();                      // partly checked: all
        EXPECT_EQ(dlg.model()->getChkLs(), (QList<int>{0, 1, 2}));
        toasts.clear();
        dlg.okButton()->click();
        dlg.okButton()->click();  // a second press while both answer asks nobody again
        EXPECT_TRUE(dlg.waiting());
        // East has its text straight away because nothing is sent to it, while the other two rows
        // still say that the deletion is running. The second press above has changed none of this.
        EXPECT_EQ(dlg.results(), (QStringList{deleting, deleting, LoadStringFromID(13381)}));
        ASSERT_TRUE(waitFor([&] { return !dlg.waiting(); }, 30000));
        EXPECT_EQ(dlg.results(), (QStringList{"Delete complete", "Delete failed", LoadStringFromID(13381)}));
        EXPECT_EQ(toasts, QList<int>{1425});
    }
    EXPECT_TRUE(north.waitFor("face-library", 2, 5000, "action=remove-person"));
    EXPECT_TRUE(south.waitFor("face-library", 1, 5000, "action=refused"));
    const QJsonObject left = ask(a, "/API/AI/AddedFaces/Search",
                                 envelope("AI_searchAddedFaces", {{"MsgId", "FaceID_config_VMS"},
                                                                  {"FaceInfo", QJsonArray{QJsonObject{{"GrpId", 1}}}}}));
    const QJsonObject kept = ask(b, "/API/AI/AddedFaces/Search",
                                 envelope("AI_searchAddedFaces", {{"MsgId", "FaceID_config_VMS"},
                                                                   {"FaceInfo", QJsonArray{QJsonObject{{"GrpId", 1}}}}}));
    // Both simulators start with the same persons in group 1. North lost the one with Id 1 and
    // south lost nothing, so north's count plus one has to equal south's.
    EXPECT_EQ(left.value("Count").toInt() + 1, kept.value("Count").toInt());
    // The searches went out after the removals, so every removal has printed its line by now.
    EXPECT_EQ(north.lines().filter("action=remove-person").size(), 2);
    // This hook points into the fixture and is not among the things TearDown resets, so the case
    // clears it. The same goes for the hooks of the person dialog in later cases.
    BvFaceConfigDeviceDialog::toastHook() = nullptr;
    mine.removeAll(offline);
    delete offline;
}

// When every ticked device has done the deletion, the dialog reports the result 1 by itself. In
// real use its frame closes then; here the dialog stays alive, so a further press can be tried.
TEST_F(FaceConfigSimTest, ADeletionDoneOnEveryDeviceEndsTheDialogAndIsNeverSentAgain)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north");
    DeviceIteminfo *b = aiDevice(south, 12, "south");
    ASSERT_TRUE(a && b);
    BvFaceConfigDeviceDialog::toastHook() = [this](int id) { toasts.append(id); };
    toasts.clear();
    BvFaceConfigDeviceDialog dlg(nullptr, a);
    dlg.m_listFaces = {QJsonObject{{"Id", 1}, {"GrpId", 1}}};
    QList<int> done;
    QObject::connect(&dlg, &Widget_DialogBase::doneRequest, [&done](int r, QObject *) { done << r; });
    dlg.headerCheckBox()->click();
    dlg.okButton()->click();
    ASSERT_TRUE(waitFor([&] { return done.count() > 0; }, 30000));
    EXPECT_EQ(done.first(), 1);
    EXPECT_EQ(dlg.results(), (QStringList{"Delete complete", "Delete complete"}));
    // Another press (the frame already gone in real use) asks nobody and changes nothing.
    dlg.okButton()->click();
    EXPECT_FALSE(dlg.waiting());
    // A search answered after any removal: their lines are printed by now.
    ask(a, "/API/AI/AddedFaces/Search",
        envelope("AI_searchAddedFaces", {{"MsgId", "FaceID_config_VMS"}, {"FaceInfo", QJsonArray{QJsonObject{{"GrpId", 1}}}}}));
    ask(b, "/API/AI/AddedFaces/Search",
        envelope("AI_searchAddedFaces", {{"MsgId", "FaceID_config_VMS"}, {"FaceInfo", QJsonArray{QJsonObject{{"GrpId", 1}}}}}));
    // Exactly one line on each device. Had the extra press sent the removal again, the lines would
    // be here by now, as the searches above were answered after it.
    EXPECT_EQ(north.lines().filter("action=remove-person").size(), 1);
    EXPECT_EQ(south.lines().filter("action=remove-person").size(), 1);
    EXPECT_EQ(dlg.results(), (QStringList{"Delete complete", "Delete complete"}));
    // The dialog may report its end once only. A second report would reach an opener that has
    // finished with it.
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(toasts.isEmpty());
    BvFaceConfigDeviceDialog::toastHook() = nullptr;
}

// One dialog class in three uses: changing a person, showing details with a nested change, and
// adding a captured face. doneRequest with 1 is the sign of success, and a refusal raises a toast
// and leaves the dialog open.
TEST_F(FaceConfigSimTest, ThePersonDialogModifiesAddsAndReportsARefusal)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north");
    DeviceIteminfo *b = aiDevice(south, 12, "south", {"--ai-refuse", "AI_addFaces"});
    ASSERT_TRUE(a && b);
    FaceItemInfo::toastHook() = [this](int id) { toasts.append(id); };
    QFile head(picture);
    ASSERT_TRUE(head.open(QIODevice::ReadOnly));
    const QString snapped = QString::fromLatin1(head.readAll().toBase64());

    // Modify: the person's details come from the device; OK changes them there.
    {
        // Only the two Ids are given. The name has to come from the device, so waiting for "Person
        // 1" also makes sure that the answer does not overwrite what the case types next.
        FaceItemInfo dlg(FaceItemInfo::Modify, a, QJsonObject{{"Id", 1}, {"GrpId", 1}});
        QList<int> done;
        QObject::connect(&dlg, &FaceItemInfo::doneRequest, [&](int r, QObject *) { done << r; });
        dlg.InitModifyWidget();
        ASSERT_TRUE(waitFor([&] { return dlg.m_EdtName->text() == "Person 1"; }));
        dlg.m_EdtName->setText("Renamed");
        dlg.m_BtnOK->click();
        ASSERT_TRUE(waitFor([&] { return !done.isEmpty(); }));
        EXPECT_EQ(done, QList<int>{1});
    }
    EXPECT_TRUE(north.waitFor("face-library", 1, 5000, "action=modify-person"));
    const QJsonObject read = ask(a, "/API/AI/AddedFaces/GetById",
                                 envelope("AI_getAddedFacesById", {{"MsgId", "FaceID_config_VMS"}, {"FacesId", QJsonArray{1}}}));
    EXPECT_EQ(read.value("FaceInfo").toArray().at(0).toObject().value("Name").toString(), "Renamed");

    // Details of the matched face, then Modify from there: the nested dialog's success closes
    // only the nested dialog; the details dialog reads the person again.
    {
        FaceItemInfo details(FaceItemInfo::FaceDetails, a, QJsonObject{{"Id", 1}, {"GrpId", 1}, {"Type", 0}});
        QList<int> closed;
        QObject::connect(&details, &FaceItemInfo::doneRequest, [&](int r, QObject *) { closed << r; });
        details.InitShowInfoWidget(true);
        ASSERT_TRUE(waitFor([&] { return details.m_EdtName->text() == "Renamed"; }));
        // The current frame function is kept and put back after the block, since the replacement
        // refers to variables of this block.
        const auto frame = FaceItemInfo::runFrame();
        FaceItemInfo::runFrame() = [&](QWidget *content, const QString &title) {
            auto *nested = qobject_cast<FaceItemInfo *>(content);
            int r = -1;
            EXPECT_EQ(title, LoadStringFromID(768));
            if (nested) {
                QObject::connect(nested, &FaceItemInfo::doneRequest, [&r](int v, QObject *) { r = v; });
                // The nested dialog loads the person too. Typing before its answer is there would
                // let the loaded name replace the typed one.
                waitFor([&] { return nested->m_EdtName->text() == "Renamed"; });
                nested->m_EdtName->setText("Twice renamed");
                nested->m_BtnOK->click();
                // The frame may return only when the nested dialog has reported its result,
                // because the result is the return value and the content is deleted before that.
                waitFor([&] { return r != -1; });
            }
            delete content;
            return r;
        };
        toasts.clear();
        const int extraAsked = north.count("ai-request", "msg=AI_getExtraFaces");
        details.m_BtnModify->click();
        // The click returns after the nested dialog has come and gone, so the toast can be checked
        // at once. The new reading by the details dialog is still to come, hence the wait for the
        // name.
        EXPECT_EQ(toasts, QList<int>{1013});
        ASSERT_TRUE(waitFor([&] { return details.m_EdtName->text() == "Twice renamed"; }));
        // The details read the person's extra faces again too (the nested dialog asked once).
        EXPECT_TRUE(waitFor([&] { return north.count("ai-request", "msg=AI_getExtraFaces") >= extraAsked + 2; }))
            << north.count("ai-request", "msg=AI_getExtraFaces") - extraAsked;
        EXPECT_TRUE(closed.isEmpty());
        FaceItemInfo::runFrame() = frame;
    }

    // Add the snapped face to a group; the same on a device that refuses shows text 1019.
    for (DeviceIteminfo *d : {a, b}) {
        FaceItemInfo dlg(FaceItemInfo::AddTo, d, QJsonObject{{"Chn", 0}, {"Image2", snapped}, {"Type", 0}});
        QList<int> done;
        QObject::connect(&dlg, &FaceItemInfo::doneRequest, [&](int r, QObject *) { done << r; });
        // The 3 selects the group, as the line with group=3 at the end confirms. The face has no
        // Id yet, since it is a capture and not a stored person.
        dlg.InitAddToWidget(3);
        dlg.m_EdtName->setText("Visitor");
        toasts.clear();
        dlg.m_BtnOK->click();
        // Success and refusal show in different places, so either one ends the wait. The branches
        // then check that just the right one happened.
        ASSERT_TRUE(waitFor([&] { return !done.isEmpty() || !toasts.isEmpty(); }));
        if (d == a) {
            EXPECT_EQ(done, QList<int>{1});
        } else {
            EXPECT_TRUE(done.isEmpty());
            EXPECT_EQ(toasts, QList<int>{1019});
        }
    }
    EXPECT_TRUE(north.waitFor("face-library", 1, 5000, "action=add-person group=3"));
    FaceItemInfo::toastHook() = nullptr;
}

// The device's "Sex" is the sex box's index: 0 and 1 show their entries and go back as the box
// then holds them (changed by the user or not); any other value shows no entry, rather than a sex
// the device never gave, and a modification of something else sends it back as it was.
TEST_F(FaceConfigSimTest, ThePersonDialogShowsTheDevicesSexAsTheBoxIndex)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north");
    ASSERT_TRUE(a);
    FaceItemInfo::toastHook() = [this](int id) { toasts.append(id); };
    QFile head(picture);
    ASSERT_TRUE(head.open(QIODevice::ReadOnly));
    const QString png = QString::fromLatin1(head.readAll().toBase64());
    // Reads person 1 from the device again at each call, so a round compares what was stored and
    // not what the dialog still shows.
    const auto stored = [&] {
        const QJsonObject read = ask(a, "/API/AI/AddedFaces/GetById",
                                     envelope("AI_getAddedFacesById", {{"MsgId", "FaceID_config_VMS"}, {"FacesId", QJsonArray{1}}}));
        return read.value("FaceInfo").toArray().at(0).toObject();
    };
    // Examples: 2 shows no entry and goes back as 2 when another field is changed; 7 shows no
    // entry either, but goes back as 1 once the user picks the second entry; 1 with the first
    // entry picked goes back as 0.
    const struct {
        int onDevice;
        int shown;   // the box's index, -1 none
        int chosen;  // what the user picks before OK, -1 nothing
        int sent;
    } cases[] = {{0, 0, -1, 0}, {1, 1, -1, 1}, {1, 1, 0, 0}, {2, -1, -1, 2}, {-1, -1, -1, -1}, {7, -1, 1, 1}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("Sex %1, chosen %2").arg(c.onDevice).arg(c.chosen).toStdString());
        // The name differs in every round. Waiting for it in the dialog shows that the data just
        // set has arrived, and not the person of the round before.
        const QString name = QStringLiteral("Person %1").arg(++n);
        const QJsonObject set = ask(a, "/API/AI/Faces/Modify",
                                    envelope("AI_modifyFaces", {{"MsgId", "FaceID_config_VMS"}, {"count", 1},
                                                                {"FaceInfo", QJsonArray{QJsonObject{
                                                                     {"Id", 1}, {"GrpId", 1}, {"Name", name},
                                                                     {"Sex", c.onDevice}, {"Image1", png}}}}}));
        // The default of -1 makes a missing result fail the check as well; reading it as 0 would
        // pass for a success.
        ASSERT_EQ(set.value("Result").toArray().at(0).toInt(-1), 0);
        FaceItemInfo dlg(FaceItemInfo::Modify, a, QJsonObject{{"Id", 1}, {"GrpId", 1}});
        QList<int> done;
        QObject::connect(&dlg, &FaceItemInfo::doneRequest, [&](int r, QObject *) { done << r; });
        dlg.InitModifyWidget();
        ASSERT_TRUE(waitFor([&] { return dlg.m_EdtName->text() == name; }));
        EXPECT_EQ(dlg.m_ComSex->currentIndex(), c.shown);
        // The entries' texts have consecutive ids: index 0 is text 1017 and index 1 is text 1018.
        // With no entry chosen the box shows an empty text.
        EXPECT_EQ(dlg.m_ComSex->currentText(), c.shown < 0 ? QString() : LoadStringFromID(1017 + c.shown));
        if (c.chosen >= 0)
            dlg.m_ComSex->setCurrentIndex(c.chosen);
        // A change in another field, different in each round. Finding it on the device shows that
        // the save went through, so an unchanged "Sex" was really sent back and not merely left
        // alone by a save that failed.
        const QString phone = QStringLiteral("555-%1").arg(n);
        dlg.m_EdtPhoneNum->setText(phone);
        dlg.m_BtnOK->click();
        ASSERT_TRUE(waitFor([&] { return !done.isEmpty(); }));
        EXPECT_EQ(done, QList<int>{1});
        const QJsonObject after = stored();
        EXPECT_EQ(after.value("Phone").toString(), phone);
        // -1 is one of the stored values here, so it cannot stand for a missing member. The
        // default -100 is outside the table and fails in every round.
        EXPECT_EQ(after.value("Sex").toInt(-100), c.sent);
    }
    FaceItemInfo::toastHook() = nullptr;
}

TEST_F(FaceConfigSimTest, ThePersonDialogAddsAndRemovesExtraFacesAndTakesAPickedMainPicture)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north", {"--control"});
    ASSERT_TRUE(a);
    QFile head(picture);
    ASSERT_TRUE(head.open(QIODevice::ReadOnly));
    const QString png = QString::fromLatin1(head.readAll().toBase64());
    QStringList texts;
    FaceItemInfo::textToastHook() = [&](const QString &t) { texts << t; };
    FaceItemInfo::toastHook() = [this](int id) { toasts.append(id); };
    // The two pictures come in the two shapes a choice can have: one carries "Image1", the other
    // "FaceImage" with its flag. Both have to be added, which gives the count of 2 below.
    QList<QJsonObject> picks{QJsonObject{{"Id", -1}, {"Image1", png}}, QJsonObject{{"FaceImage", png}, {"bFaceImage", true}}};
    // The hook reads `picks` when it is called, so assigning a new list later is enough to change
    // what the next press gets.
    FaceItemInfo::pickHook() = [&](DeviceIteminfo *) { return picks; };

    FaceItemInfo dlg(FaceItemInfo::Modify, a, QJsonObject{{"Id", 2}, {"GrpId", 2}});
    dlg.InitModifyWidget();
    ASSERT_TRUE(waitFor([&] { return dlg.m_EdtName->text() == "Person 2"; }));
    EXPECT_TRUE(dlg.m_BtnRemove->isHidden());  // no extra faces yet
    dlg.m_BtnAddImg->click();
    ASSERT_TRUE(waitFor([&] { return dlg.m_WidgetImage->count() == 2; }));
    EXPECT_FALSE(dlg.m_BtnRemove->isHidden());
    EXPECT_TRUE(texts.isEmpty());

    // A refused addition says how many failed; the strip shows what the device holds.
    ASSERT_TRUE(north.control("ai-refuse AI_addExtraFaces"));
    picks = {QJsonObject{{"Id", -1}, {"Image1", png}}};
    dlg.m_BtnAddImg->click();
    ASSERT_TRUE(waitFor([&] { return !texts.isEmpty(); }));
    EXPECT_EQ(texts, QStringList{"Failed to add, 1 failed"});
    ASSERT_TRUE(north.control("ai-refuse none"));

    // The person's pictures come unchecked; the checked ones go (all of them here), and the
    // remove button with the last one.
    ASSERT_TRUE(waitFor([&] { return dlg.m_WidgetImage->count() == 2; }));
    EXPECT_TRUE(dlg.m_WidgetImage->getSelPic(true).isEmpty());
    dlg.m_WidgetImage->setAllPicChkStates(true);
    dlg.m_BtnRemove->click();
    ASSERT_TRUE(waitFor([&] { return dlg.m_WidgetImage->count() == 0; }));
    EXPECT_TRUE(dlg.m_BtnRemove->isHidden());
    EXPECT_TRUE(north.waitFor("face-library", 1, 5000, "action=refused"));

    // Browse with two pictures: the save takes the first.
    picks = {QJsonObject{{"Id", -1}, {"Image1", png}}, QJsonObject{{"FaceImage", "QUJD"}}};
    dlg.m_BtnBroswer->click();
    // personToSend() is what a save would send, so the picked picture can be checked without
    // saving. The second picture differs from the first, which makes a wrong choice visible.
    EXPECT_EQ(dlg.personToSend().value("Image1").toString(), png);
    FaceItemInfo::pickHook() = nullptr;
    FaceItemInfo::textToastHook() = nullptr;
    FaceItemInfo::toastHook() = nullptr;
}

}  // namespace face_client_sim_test

namespace face_client_sim_test {

// The dialog is used in four ways in turn: adding to two devices, editing from a tile, saving to
// one device with the table hidden, and taking a capture. "Staff" with the person added first is
// what the second and third parts work on.
TEST_F(FaceConfigSimTest, ThePersonDialogAddsToTwoDevicesEditsFromATileAndServesOneDevice)
{
    DeviceIteminfo *a = aiDevice(north, 11, "north");
    DeviceIteminfo *b = aiDevice(south, 12, "south", {"--ai-refuse", "AI_addFaces"});
    ASSERT_TRUE(a && b);
    ask(a, "/API/AI/FDGroup/Add", envelope("AI_addGroup", {{"MsgId", "FaceID_config_VMS"}, {"Group", QJsonArray{QJsonObject{{"Name", "Staff"}}}}}));
    loadGroups(a);
    loadGroups(b);
    BvFaceConfigAddFaceDialog::seams().toast = [this](int id) { toasts.append(id); };
    BvFaceConfigAddFaceDialog::seams().pictureSource = [] { return 0; };
    QStringList files;
    // `files` is held by reference and starts empty, which stands for a chooser closed without a
    // file. Filling it later gives the next press a picture.
    BvFaceConfigAddFaceDialog::seams().pickFiles = [&files] { return files; };

    // Add: the groups less the stranger group; a picture and a name first; both devices.
    auto add = std::make_unique<BvFaceConfigAddFaceDialog>(nullptr, a);
    add->mode = 0;
    QStringList groups;
    for (int i = 0; i < add->groupBox()->count(); ++i)
        groups << add->groupBox()->itemText(i);
    EXPECT_EQ(groups, (QStringList{"Allow list", "Block list", "VIP", "Staff"}));
    toasts.clear();
    add->saveButton()->click();
    add->OnBtnChangeHeadClick();  // the chooser gave no file
    files = QStringList{picture};
    add->OnBtnChangeHeadClick();
    add->saveButton()->click();
    // The three ids follow the steps: 1315 for a save without a picture, 1280 for the chooser
    // without a file, 1316 for a save with a picture but no name. The successful choice in between
    // raises nothing.
    EXPECT_EQ(toasts, (QList<int>{1315, 1280, 1316}));
    EXPECT_TRUE(add->headPicture()->hasPicture());
    add->nameField()->setText("Ada");
    add->ageField()->setText("36");
    add->groupBox()->setCurrentText("Staff");
    // One row, that of the opener's device, is ticked already, so a click on the header box ticks
    // the rest instead of clearing them, and both rows count as chosen.
    add->headerCheckBox()->click();
    EXPECT_EQ(add->applyModel()->getChkLs().size(), 2);
    EXPECT_TRUE(qobject_cast<BvApplyToDeviceDelegate *>(add->deviceTable()->itemDelegate()));
    add->saveButton()->click();
    EXPECT_TRUE(add->waiting());
    ASSERT_TRUE(waitFor([&] {
        const auto &rows = add->applyModel()->rowsList();
        return rows.size() == 2 && rows.at(0).result == LoadStringFromID(1847) && rows.at(1).result == "Failed to add";
    }, 30000));
    EXPECT_FALSE(add->waiting());
    // Once every device answered the outcome is said (one refused), not only in the far column:
    // the failure first, then what each device did.
    EXPECT_TRUE(waitFor([&] { return !toastTexts.isEmpty(); })) << toasts.size();
    EXPECT_EQ(toastTexts.value(0), LoadStringFromID(1019) + " north: " + LoadStringFromID(1847) + "; south: Failed to add");
    EXPECT_FALSE(toasts.contains(1014));
    EXPECT_TRUE(north.waitFor("face-library", 1, 5000, "action=add-person"));
    EXPECT_TRUE(south.waitFor("face-library", 1, 5000, "action=add-group"));
    // The group was made on south before the person was refused, and it stays. It has to be in the
    // cache, so that a further save finds it by name and does not create it again.
    EXPECT_NE(FaceLibraryRules::groupIdByName(b->m_faceGroupMap, "Staff"), -1) << "the created group is cached";
    EXPECT_EQ(add->getFaceObject().value("Name").toString(), "Ada");
    add.reset();

    // Edit from the member editor's tile: the dialog modifies the person on its own device.
    const qint64 staff = FaceLibraryRules::groupIdByName(a->m_faceGroupMap, "Staff");
    bvChangeGroupFace *e = editorOf(a, staff);
    ASSERT_TRUE(waitFor([&] { return e->grid()->tiles().size() == 1; }));
    const QJsonObject ada = e->grid()->tiles().at(0)->person();
    QString title;
    // Stands in for the modal frame, as in the editor's other cases: it works the dialog, deletes
    // it and returns. The reference to `title` is good because ChangeFaceInfoSlot() comes back
    // only after this has run.
    FaceConfigEnv::seams().runDialog = [&](QWidget *content, const QString &t) {
        title = t;
        auto *dlg = qobject_cast<BvFaceConfigAddFaceDialog *>(content);
        if (dlg) {
            EXPECT_EQ(dlg->mode, 1);
            EXPECT_EQ(dlg->nameField()->text(), "Ada");
            EXPECT_EQ(dlg->groupBox()->currentText(), "Staff");
            dlg->nameField()->setText("Ada L");
            // Shown at its own size, the device table is narrower than its columns.
            dlg->show();
            QApplication::processEvents();
            QTableView *table = dlg->deviceTable();
            EXPECT_GT(table->horizontalScrollBar()->maximum(), 0);
            toasts.clear();
            dlg->saveButton()->click();
            waitFor([&] { return !dlg->waiting(); }, 30000);
            // An edit says it modified, not that it added.
            EXPECT_EQ(dlg->applyModel()->rowsList().value(0).result, LoadStringFromID(1013));
            EXPECT_TRUE(waitFor([&] { return toasts.contains(1013); })) << toasts.size();
            // The save leaves the table with its tick boxes and names in view, for the next one.
            EXPECT_EQ(table->horizontalScrollBar()->value(), 0);
            EXPECT_EQ(table->horizontalHeader()->sectionViewportPosition(0), 0);
            // Column 0 has to start at the left edge, and at least 100 pixels of column 1 have to
            // fit into view. A table left scrolled to the result column would fail both.
            EXPECT_LE(table->horizontalHeader()->sectionViewportPosition(1) + 100, table->viewport()->width());
        }
        delete content;
        return -1;
    };
    e->ChangeFaceInfoSlot(ada);
    EXPECT_EQ(title, LoadStringFromID(1010));
    EXPECT_TRUE(north.waitFor("face-library", 1, 5000, "action=modify-person"));
    const QJsonObject read = ask(a, "/API/AI/AddedFaces/GetById",
                                 envelope("AI_getAddedFacesById", {{"MsgId", "FaceID_config_VMS"}, {"FacesId", QJsonArray{ada.value("Id")}}}));
    EXPECT_EQ(read.value("FaceInfo").toArray().at(0).toObject().value("Name").toString(), "Ada L");

    // One device only (table hidden): the frame ends with 1 and the opener reads what was sent.
    BvFaceConfigAddFaceDialog single(nullptr, a);
    // With the table hidden there is no choice of devices: the save goes to the device the dialog
    // was made for, and success ends the dialog with 1. The data is loaded before the mode is set
    // to editing.
    single.setTablehide();
    single.initDataByObj(read.value("FaceInfo").toArray().at(0).toObject());
    single.mode = 1;
    EXPECT_TRUE(single.deviceTable()->isHidden());
    QList<int> ended;
    QObject::connect(&single, &Widget_DialogBase::doneRequest, [&ended](int r, QObject *) { ended << r; });
    single.saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }, 30000));
    EXPECT_EQ(ended, QList<int>{1});
    // What an opener gets to update its own list: the Id of the person, the group and the picture.
    // All three have to be there even though the case changed no field.
    const QJsonObject sent = single.getFaceObject();
    EXPECT_EQ(sent.value("Id"), ada.value("Id"));
    EXPECT_EQ(sent.value("GrpId").toVariant().toLongLong(), staff);
    EXPECT_FALSE(sent.value("Image1").toString().isEmpty());

    // A device capture: "Image1" only when "bFaceImage" is false; exactly one snapshot; the
    // engine type back to 0 on every way out.
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString png = QString::fromLatin1(f.readAll().toBase64());
    // The flag says which member holds the picture. Without it or with true it is "FaceImage",
    // with false it is "Image1". The short string marks the member that must not be used, and the
    // last row has the flag at false with no "Image1", so nothing can be taken.
    const struct { QJsonObject snap; bool taken; } picks[] = {
        {QJsonObject{{"FaceImage", png}}, true},
        {QJsonObject{{"bFaceImage", true}, {"FaceImage", png}, {"Image1", "eA=="}}, true},
        {QJsonObject{{"bFaceImage", false}, {"FaceImage", "eA=="}, {"Image1", png}}, true},
        {QJsonObject{{"bFaceImage", false}, {"FaceImage", png}}, false},
    };
    int engineSeen = -1;
    for (const auto &c : picks) {
        BvFaceConfigAddFaceDialog::seams().pickCaptures = [&](DeviceIteminfo *, QList<QJsonObject> &out) {
            // The engine type is static and shared by the face clients. It has to be 1 while the
            // captures are being picked, which can be seen only from in here, and 0 again after
            // the call.
            engineSeen = FaceOperateObj::s_EngineType;
            out << c.snap;
            return true;
        };
        QList<QJsonObject> got;
        EXPECT_EQ(single.selPicByDevCapture(got), c.taken);
        EXPECT_EQ(got.size(), c.taken ? 1 : 0);
        EXPECT_EQ(engineSeen, 1);
        EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
    }
    toasts.clear();
    BvFaceConfigAddFaceDialog::seams().pickCaptures = [&](DeviceIteminfo *, QList<QJsonObject> &out) {
        out << QJsonObject{{"FaceImage", png}} << QJsonObject{{"FaceImage", png}};
        return true;
    };
    QList<QJsonObject> two;
    // Two captures are one too many: the call fails, raises a toast and still sets the engine type
    // back. A cancelled choice, tried next, counts as success with an empty list.
    EXPECT_FALSE(single.selPicByDevCapture(two));
    EXPECT_EQ(toasts, QList<int>{1280});
    EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
    BvFaceConfigAddFaceDialog::seams().pickCaptures = [](DeviceIteminfo *, QList<QJsonObject> &) { return false; };
    EXPECT_TRUE(single.selPicByDevCapture(two)) << "a cancel is no failure";
    EXPECT_TRUE(two.isEmpty());
}

// Checks the input rules of three fields without a device, a simulator or the fixture. It
// therefore silences the toasts itself and puts the defaults back at its end.
TEST(FacePersonDialogTest, AgePhoneAndIdCodeRules)
{
    BvFaceConfigAddFaceDialog::seams().toast = [](int) {};
    BvFaceConfigAddFaceDialog dlg(nullptr, nullptr);
    // The age goes up to 255 and takes digits only: 255 passes, 256 does not. The phone and the Id
    // code take any digits, so "0123456789" is too much for an age but right for them, and "12a"
    // is wrong for all three.
    const struct { const char *text; bool age; bool digits; } cases[] = {
        {"7", true, true}, {"36", true, true}, {"255", true, true}, {"256", false, true},
        {"1000", false, true}, {"12a", false, false}, {"0123456789", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // validate() takes the text by reference and may change it, so each field gets a fresh
        // copy.
        QString t = QString::fromLatin1(c.text);
        int pos = 0;
        // For the age it is enough that the text is not Invalid, which means it can be typed. The
        // other two have to be Acceptable, that is complete as they stand.
        EXPECT_EQ(dlg.ageField()->validator()->validate(t, pos) != QValidator::Invalid, c.age);
        t = QString::fromLatin1(c.text);
        EXPECT_EQ(dlg.phoneField()->validator()->validate(t, pos) == QValidator::Acceptable, c.digits);
        t = QString::fromLatin1(c.text);
        EXPECT_EQ(dlg.idCodeField()->validator()->validate(t, pos) == QValidator::Acceptable, c.digits);
    }
    BvFaceConfigAddFaceDialog::seams() = BvFaceConfigAddFaceDialog::Seams();
}

}  // namespace face_client_sim_test
