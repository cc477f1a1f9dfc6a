// The account page, the account editor and the copy dialog, headless.
#include "UsersFixture.h"

#include "database/BvUser.h"
#include "database/BvChannelRightTable.h"
#include "database/bvPasswordHash.h"
#include "model/bvChannelData.h"
#include "model/bvDeviceRecord.h"
#include "model/bvNodeEnv.h"
#include "settings/BvAppSettings.h"
#include "shell/window/BvWindBase.h"
#include "shell/window/TitleBar.h"
#include "shell/Model_ServiceLocator.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "model/bvGroupData.h"
#include "userpages/AccountCheckBoxHeaderView.h"
#include "userpages/AccountCheckBoxTableView.h"
#include "users/BvChannelRightEnv.h"
#include "users/BvChannelRightStore.h"
#include "users/BvCurUserRight.h"
#include "users/BvUserDialogs.h"
#include "users/UserEditionFlags.h"
#include "userpages/Widget_Account_Add.h"
#include "userpages/Widget_Account_Copy.h"
#include "userpages/Widget_Account_Table.h"
#include "userpages/Widget_UserLogin.h"
#include "users/bvAccountTableModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/inputs/bvLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace accountpagestest_fixtures {

// Gives the text of the toast now up, or an empty string when there is no popup or it has no
// label. A test that expects a certain text then fails instead of crashing, and a test that
// expects a text to be absent also passes when no toast came.
QString pageToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

// Starting state for the page tests: three channels with the ids 200, 201 and 202, and the super
// user "admin" logged in at row 0. Users a test adds after that take the rows below, so a single
// added "bob" is found at row 1 once Init() has run.
class AccountPagesTest : public UsersChannelsTest
{
protected:
    // Names UsersTest's set-up directly, so a SetUp() in UsersChannelsTest itself is not run; the
    // channels are installed here instead. A failed login is a fatal failure in SetUp(), and
    // GoogleTest then skips the test body.
    void SetUp() override
    {
        UsersTest::SetUp();
        installChannels(200);
        addUser(QStringLiteral("admin"), QStringLiteral("adminpass1"), 0);
        users()->InitData();
        ASSERT_TRUE(users()->userlogin(QStringLiteral("admin"), QStringLiteral("adminpass1"), false, false, false));
    }
};

}  // namespace

using namespace accountpagestest_fixtures;

// Feeds one add-mode editor a row of inputs and compares the tip with the rule expected to refuse
// it, then types into the name field. bob is stored and Init() has run before the editor opens,
// since one row needs a name that is already taken.
TEST_F(AccountPagesTest, EditorChecksInputInOrder)
{
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    users()->Init();
    Widget_Account_Add add(true, nullptr, -1, nullptr);
    EXPECT_FALSE(add.currentPasswordAsked());
    EXPECT_FALSE(add.copyButton()->isVisibleTo(&add));

    // With everything empty the tip is 1323, not the 932 an empty name gets once the password
    // passes, which shows the password length being tested before the name. Seven characters
    // ("carlpas") are refused and nine ("carlpass1") get through to the later rules.
    struct Case
    {
        const char *name, *pwd, *confirm;
        int tip;
    } cases[] = {
        {"", "", "", 1323},                  // password length comes before the name
        {"carl", "carlpas", "carlpas", 1323},
        {"carl", "carlpass1", "carlpass2", 943},
        {"bob", "carlpass1", "carlpass1", 931},
        {"", "carlpass1", "carlpass1", 932},
    };
    // The same editor serves all the rows, so all three fields are set anew each time and the tip
    // has to replace the one left by the row before.
    for (const Case &c : cases) {
        add.nameEdit()->setText(QString::fromLatin1(c.name));
        add.newPwdEdit()->setText(QString::fromLatin1(c.pwd));
        add.confirmEdit()->setText(QString::fromLatin1(c.confirm));
        EXPECT_FALSE(add.checkInput()) << c.name << " " << c.pwd;
        EXPECT_EQ(add.tipLabel()->text(), T(c.tip)) << c.name << " " << c.pwd;
    }
    // Names take letters and digits only.
    add.nameEdit()->clear();
    add.nameEdit()->setFocus();
    // Sent as key presses because QLineEdit::setText() does not hold a text to a validator, while
    // typing does. The blank and the underscore are dropped, leaving "carl"; the accented letter
    // that follows is dropped too, and the final "1" makes "carl1".
    QTest::keyClicks(add.nameEdit(), QStringLiteral("ca rl_"));
    // Typed as a key with its text: QTest's key clicks take ASCII only.
    QTest::sendKeyEvent(QTest::Click, add.nameEdit(), Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier);
    QLineEdit plain;
    QTest::sendKeyEvent(QTest::Click, &plain, Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier);
    ASSERT_EQ(plain.text(), QStringLiteral("\u00e9"));  // the key does reach a field without rules
    QTest::keyClicks(add.nameEdit(), QStringLiteral("1"));
    EXPECT_EQ(add.nameEdit()->text(), QStringLiteral("carl1"));
}

// Follows limited rights from the boxes of the editor through the save to a login as the new user.
// In add mode everything starts ticked, so a click on a box or an unticked channel takes a right
// away.
TEST_F(AccountPagesTest, AddedUserWithLimitedRightsIsRefusedWhatTheRightsForbid)
{
    Widget_Account_Add add(true, nullptr, -1, nullptr);
    QSignalSpy done(&add, &Widget_DialogBase::doneRequest);
    EXPECT_EQ(add.selectAllBox()->checkState(), Qt::Checked);
    add.nameEdit()->setText(QStringLiteral("carl"));
    add.newPwdEdit()->setText(QStringLiteral("carlpass1"));
    add.confirmEdit()->setText(QStringLiteral("carlpass1"));
    // No device management, no log; live view only on CH1; no PTZ anywhere.
    add.rightBox(0)->click();
    add.rightBox(1)->click();
    EXPECT_EQ(add.selectAllBox()->checkState(), Qt::PartiallyChecked);
    add.channelItem(201)->setCheckState(0, Qt::Unchecked);
    add.channelItem(202)->setCheckState(0, Qt::Unchecked);
    // The channel tree shows one kind of right at a time, and the row of the kind list picks it:
    // row 0 is live view, row 1 is PTZ. The ticks removed from here on therefore leave the live
    // view choice alone.
    add.kindList()->setCurrentRow(1);
    for (quint64 id : {200, 201, 202})
        add.channelItem(id)->setCheckState(0, Qt::Unchecked);
    // Going back to row 0 checks that the editor kept the ticks of the kind it had left: 200 is
    // still ticked for live view and 201 is not, although both were unticked for PTZ in between.
    add.kindList()->setCurrentRow(0);
    EXPECT_EQ(add.channelItem(200)->checkState(0), Qt::Checked);
    EXPECT_EQ(add.channelItem(201)->checkState(0), Qt::Unchecked);
    add.OnBtnOk();
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(users()->checkuser(QStringLiteral("carl")));
    // A fatal check, because last() on an empty list is not allowed.
    ASSERT_FALSE(m_logRows.isEmpty());
    EXPECT_EQ(m_logRows.last(), qMakePair(BvUserLog::Row::AddUser, QStringLiteral("carl")));

    ASSERT_TRUE(users()->userlogin(QStringLiteral("carl"), QStringLiteral("carlpass1"), false, false, false));
    // Fetched after carl's login, so the answers are for carl and no longer for admin. Adding
    // users is refused too, though just boxes 0 and 1 were cleared, while playback was left
    // untouched and holds even for the third channel.
    const BvCurUserRight *r = Model_ServiceLocator::getCurUserRight();
    EXPECT_FALSE(r->isPermissionDevice());
    EXPECT_FALSE(r->isPermissionLogOP());
    EXPECT_TRUE(r->isPermissionAlrmConfig());
    EXPECT_FALSE(r->isPermissionAddUser());
    EXPECT_TRUE(r->isPermissionChannelLiveview(channels[0].get()));
    EXPECT_FALSE(r->isPermissionChannelLiveview(channels[1].get()));
    EXPECT_FALSE(r->isPermissionChannelPTZCtrl(channels[0].get()));
    EXPECT_TRUE(r->isPermissionChannelPlayback(channels[2].get()));
    // The stored password is put through verify() and not compared as text, since the table holds
    // a hash. The unique_ptr owns the record that stored() returns.
    std::unique_ptr<BvUser> carl(stored(QStringLiteral("carl")));
    EXPECT_TRUE(bvPasswordHash::verify(QStringLiteral("carlpass1"), carl->Password));
}

// Saves another user with the password fields left empty and one live view tick removed. The old
// password must still verify afterwards, and the removed tick must reach the store.
TEST_F(AccountPagesTest, ModifyingAnotherUserKeepsAnEmptyPasswordAsUnchanged)
{
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    users()->Init();
    const int row = 1;
    ASSERT_EQ(users()->GetUserByRow(row)->Name, QStringLiteral("bob"));
    Widget_Account_Add edit(false, users()->GetUserByRow(row), row, nullptr);
    QSignalSpy done(&edit, &Widget_DialogBase::doneRequest);
    EXPECT_FALSE(edit.currentPasswordAsked());
    EXPECT_TRUE(edit.newPwdEdit()->text().isEmpty());  // another user's password is never shown
    EXPECT_TRUE(edit.channelTree()->isEnabled());
    // bob has no rows yet: every channel starts granted.
    EXPECT_EQ(edit.channelItem(202)->checkState(0), Qt::Checked);
    edit.channelItem(202)->setCheckState(0, Qt::Unchecked);
    edit.OnBtnOk();
    ASSERT_EQ(done.count(), 1);
    // Pending database work is finished before the user and the rights are read back; otherwise
    // the read could still find the state from before the save.
    drainBase();
    std::unique_ptr<BvUser> bob(stored(QStringLiteral("bob")));
    EXPECT_TRUE(bvPasswordHash::verify(QStringLiteral("bobpass12"), bob->Password));
    const BvChannelRightMap rights = BvChannelRightStore::getChannelRights(bob.get());
    ASSERT_EQ(rights.size(), 3);  // saved although bob had no rows before
    // The tick was removed with kind row 0 showing, so channel 202 loses live view and keeps PTZ.
    EXPECT_FALSE(rights.value(202).LiveView);
    EXPECT_TRUE(rights.value(202).PTZControl);
}

TEST_F(AccountPagesTest, AChannelWithoutARowStaysWithoutRightsWhenTheUserIsSaved)
{
    // bob has rows for the first two channels; the third came while another user was logged in.
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    users()->Init();
    const int row = 1;
    BvUser *bob = users()->GetUserByRow(row);
    ASSERT_EQ(bob->Name, QStringLiteral("bob"));
    // Keyed by channel id. The default right grants all kinds, as the ticks on channel 201 show
    // below. Channel 202 is left out on purpose: a user with no rows at all starts with everything
    // granted, but one missing row among others has to read as no rights.
    BvChannelRightMap given;
    for (quint64 id : {200, 201}) {
        BvChannelRight r;
        r.initDefaultRight(bob->ID, qint64(id));
        given.insert(id, r);
    }
    BvChannelRightStore::InsertChannelRights(given);
    // The rows must be stored before the editor opens. If it found none for bob, it would take him
    // for a user without rows and tick channel 202 as well.
    drainBase();
    {
        Widget_Account_Add edit(false, bob, row, nullptr);
        // The row of the kind list equals the index of the kind, so the loop brings up each kind
        // in turn. Channel 201 is the counterpart that has a row.
        for (int kind = 0; kind < BvChannelRight::kKindCount; ++kind) {
            SCOPED_TRACE(kind);
            edit.kindList()->setCurrentRow(kind);
            EXPECT_EQ(edit.channelItem(201)->checkState(0), Qt::Checked);
            EXPECT_EQ(edit.channelItem(202)->checkState(0), Qt::Unchecked);
        }
        edit.kindList()->setCurrentRow(0);
        // Saved with nothing changed: the unticked channel must not come out of the save with
        // rights. The block then ends the editor before bob logs in.
        edit.OnBtnOk();
    }
    drainBase();
    ASSERT_TRUE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), false, false, false));
    const BvCurUserRight *r = Model_ServiceLocator::getCurUserRight();
    EXPECT_TRUE(r->isPermissionChannelPlayback(channels[1].get()));
    // The eight getters share one signature, which lets the braced list have a single element
    // type, and each is called through the member pointer. The playback check on channels[1] just
    // before shows that bob's rights did load, so the refusals are not those of an empty set.
    for (auto check : {&BvCurUserRight::isPermissionChannelLiveview, &BvCurUserRight::isPermissionChannelPTZCtrl,
                       &BvCurUserRight::isPermissionChannelPlayback, &BvCurUserRight::isPermissionChannelDownRecord,
                       &BvCurUserRight::isPermissionChannelCapture, &BvCurUserRight::isPermissionChannelRecord,
                       &BvCurUserRight::isPermissionChannelLocalRecordSchedule,
                       &BvCurUserRight::isPermissionChannelLocalplayBack})
        EXPECT_FALSE((r->*check)(channels[2].get()));
}

// admin is logged in and opens his own row, so the editor asks for the current password and locks
// what he could use to change his own rights.
TEST_F(AccountPagesTest, EditingOneselfNeedsTheCurrentPasswordAndLocksTheRights)
{
    Widget_Account_Add edit(false, users()->GetUserByRow(0), 0, nullptr);
    EXPECT_TRUE(edit.currentPasswordAsked());
    EXPECT_FALSE(edit.nameEdit()->isEnabled());  // the super user's name is fixed
    EXPECT_FALSE(edit.channelTree()->isEnabled());
    EXPECT_FALSE(edit.selectAllBox()->isEnabled());
    EXPECT_FALSE(edit.defaultButton()->isEnabled());
    edit.currentPwdEdit()->setText(QStringLiteral("wrongpass"));
    edit.newPwdEdit()->setText(QStringLiteral("adminpass2"));
    edit.confirmEdit()->setText(QStringLiteral("adminpass2"));
    // The new password and its confirmation are valid and equal here, so the refusal comes from
    // the wrong current password. They stay in their fields, and correcting that one entry is
    // enough for the save below.
    EXPECT_FALSE(edit.checkInput());
    EXPECT_EQ(edit.tipLabel()->text(), T(933));
    edit.currentPwdEdit()->setText(QStringLiteral("adminpass1"));
    edit.OnBtnOk();
    std::unique_ptr<BvUser> admin(stored(QStringLiteral("admin")));
    EXPECT_TRUE(bvPasswordHash::verify(QStringLiteral("adminpass2"), admin->Password));
}

// One page lives through the whole test: first under the super user, deleting with no row ticked
// and then with the ticked ones, and later under an ordinary user, when it has to follow the login
// without being rebuilt.
TEST_F(AccountPagesTest, PageGatesButtonsAndReportsDeletes)
{
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    addUser(QStringLiteral("carl"), QStringLiteral("carlpass1"));
    users()->Init();
    Widget_Account_Table page;
    page.resize(697, 444);
    page.show();
    EXPECT_TRUE(page.addButton()->isEnabled());
    EXPECT_TRUE(page.deleteButton()->isEnabled());
    int asked = 0;
    // Stands in for running a dialog, which would wait for a person. It counts the questions and
    // answers 0, which the page takes as consent to the delete.
    BvUserDialogs::setRunHook([&](Dialog_Base *) {
        ++asked;
        return 0;
    });
    // Nothing is ticked yet, so the page answers with a toast and puts no question.
    page.OnDelBtnClicked();
    EXPECT_EQ(pageToast(), T(938));
    EXPECT_EQ(asked, 0);

    // The header box checks every deletable row.
    AccountCheckBoxHeaderView *header = page.tableView()->getHeaderView();
    // The box is drawn inside the header and is no widget of its own, so the click goes to the
    // header's viewport at the centre of the box's hot zone.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->hotZone().center());
    EXPECT_EQ(header->checkState(), Qt::Checked);
    page.OnDelBtnClicked();
    // One question covers both ticked users, bob and carl. The super user's row is not deletable
    // and remains.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(users()->rowCount(), 1);  // only the super user is left

    // An ordinary user sees himself only, with Add and Delete off.
    addUser(QStringLiteral("dora"), QStringLiteral("dorapass1"));
    ASSERT_TRUE(users()->userlogin(QStringLiteral("dora"), QStringLiteral("dorapass1"), false, false, true));
    EXPECT_FALSE(page.addButton()->isEnabled());
    EXPECT_FALSE(page.deleteButton()->isEnabled());
    EXPECT_EQ(page.tableView()->model()->rowCount(), 1);
    EXPECT_EQ(page.tableView()->model()->columnCount(), 4);
}

// A user editing himself leaves the shared channel tree read-only while the editor runs; once
// the editor ends, however it ends, the page's Add and Edit leave the tree's items enabled.
TEST_F(AccountPagesTest, TheSharedTreeIsEnabledAgainWhenTheEditorEnds)
{
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    users()->Init();
    bvTreeModel shared;
    shared.InitRootChild(new bvGroupData);
    bvTreeServices::setTreeModel(&shared);
    // Reads the enabled flag of the tree's first top-level item, standing for whether the shared
    // tree can be used.
    const auto enabled = [&] { return bool(shared.flags(shared.index(0, 0)) & Qt::ItemIsEnabled); };
    Widget_Account_Table page;
    page.resize(697, 444);
    page.show();
    // Lets the layout settle, because the clicks below are worked out from the cell rectangles.
    QApplication::processEvents();
    // The Edit button of a user's row, where the page draws it.
    const auto clickEdit = [&](const QString &name) {
        AccountCheckBoxTableView *view = page.tableView();
        for (int row = 0; row < users()->rowCount(); ++row) {
            if (users()->GetUserByRow(row)->Name != name)
                continue;
            // Rows of the user list and of the table run alike, so the index found by name serves
            // for both. Column 3 holds the buttons.
            const QRect cell = view->visualRect(view->model()->index(row, 3));
            // Two buttons of 20 pixels with a gap of 3 are centred in the cell, and the point is
            // the middle of the left one. In a cell 100 wide and 40 high at the origin, x is (100
            // - 43) / 2 + 10 = 38 in whole numbers and y is (40 - 20) / 2 + 10 = 20.
            const QPoint edit(cell.x() + (cell.width() - 2 * 20 - 3) / 2 + 10, cell.y() + (cell.height() - 20) / 2 + 10);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, edit);
            return true;
        }
        return false;
    };
    const struct
    {
        const char *road;
        const char *editing;  // the row whose Edit is clicked; none: Add
        bool readOnlyMeanwhile;
        int ending;  // 0 saved, -1 closed by the title bar
    } cases[] = {
        {"Edit on his own row, closed", "admin", true, -1},
        {"Edit on his own row, saved", "admin", true, 0},
        {"Edit on another user's row", "bob", false, -1},
        {"Add", nullptr, false, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.road);
        int runs = 0;
        bool meanwhile = false;
        // Takes the place of the running editor, and so is the moment at which the tree's state
        // during editing can be seen; once it returns, the page enables the tree again. The
        // returned code is all the page learns about how the editor ended.
        BvUserDialogs::setRunHook([&](Dialog_Base *) {
            ++runs;
            meanwhile = !enabled();
            return c.ending;
        });
        if (c.editing)
            ASSERT_TRUE(clickEdit(QString::fromLatin1(c.editing)));
        else
            QTest::mouseClick(page.addButton(), Qt::LeftButton);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(meanwhile, c.readOnlyMeanwhile);
        EXPECT_TRUE(enabled()) << "the tree stays read-only after the editor";
    }
    // The hook refers to locals of the loop and the tree model stands on this test's stack, so
    // both globals are cleared before the test returns.
    BvUserDialogs::setRunHook(nullptr);
    bvTreeServices::setTreeModel(nullptr);
}

// First the dialog by itself with users made by hand, then the whole way from the editor's Copy
// button to the stored rights of the chosen user.
TEST_F(AccountPagesTest, CopyDialogOffersOtherUsersAndCopiesChosenRights)
{
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    addUser(QStringLiteral("carl"), QStringLiteral("carlpass1"));
    addUser(QStringLiteral("dora"), QStringLiteral("dorapass1"));
    users()->Init();

    BvUser source;
    source.Name = QStringLiteral("bob");
    // Owns the candidates, while the dialog gets plain pointers through the list; it is declared
    // outside the dialog's block and so outlives it.
    std::vector<std::unique_ptr<BvUser>> cands;
    QList<BvUser *> list;
    for (const char *n : {"bob", "carl", "dora"}) {
        cands.push_back(std::make_unique<BvUser>());
        cands.back()->Name = QLatin1String(n);
        list.append(cands.back().get());
    }
    {
        Widget_Account_Copy copy;
        copy.setSourceUser(&source);
        copy.getUserlist(list);
        // Three candidates leave two rows because the source is left out. The source and the first
        // candidate are separate objects that share a name, so comparing pointers would not have
        // dropped it.
        ASSERT_EQ(copy.table()->rowCount(), 2);
        copy.table()->item(0, 0)->setCheckState(Qt::Checked);
        copy.table()->item(1, 0)->setCheckState(Qt::Checked);
        QSignalSpy done(&copy, &Widget_DialogBase::doneRequest);
        copy.OnBtnSave();
        EXPECT_EQ(done.at(0).at(0).toInt(), 0);
        // Rows 0 and 1 have to lead back to the entries 1 and 2 of the list given in, as the
        // skipped source shifts the rows by one.
        EXPECT_EQ(copy.getChosenUsers(), (QList<BvUser *>{list.at(1), list.at(2)}));
    }

    // The editor copies bob's function and channel rights to carl (Copy exists in the edition
    // "DOVIX" only).
    const EditionEntry *dovix = Editions::find(QStringLiteral("DOVIX"));
    ASSERT_NE(dovix, nullptr);
    ASSERT_EQ(dovix->flag, EditionFlag::kDovix);
    BvAppSettings::instance()->edition[dovix->flag] = true;
    const int bobRow = 1;
    ASSERT_EQ(users()->GetUserByRow(bobRow)->Name, QStringLiteral("bob"));
    Widget_Account_Add edit(false, users()->GetUserByRow(bobRow), bobRow, nullptr);
    // The edition flag sits in settings shared by the process, so it is switched off again at
    // once. The button stays available, which shows that the editor reads the flag while it is
    // being built.
    BvAppSettings::instance()->edition[dovix->flag] = false;
    // isVisibleTo() tells whether the button would appear if the editor were shown; isVisible()
    // would be false here, as the editor is not shown.
    EXPECT_TRUE(edit.copyButton()->isVisibleTo(&edit));
    edit.rightBox(3)->click();  // no e-map
    // Plays the user in the copy dialog: finds carl by the name in column 1, ticks the box in
    // column 0 and saves. Another kind of dialog gets -1, so it does not count as confirmed.
    BvUserDialogs::setRunHook([](Dialog_Base *frame) {
        auto *copy = qobject_cast<Widget_Account_Copy *>(frame->getMainWidget());
        if (!copy)
            return -1;
        for (int r = 0; r < copy->table()->rowCount(); ++r) {
            if (copy->table()->item(r, 1)->text() == QStringLiteral("carl"))
                copy->table()->item(r, 0)->setCheckState(Qt::Checked);
        }
        copy->OnBtnSave();
        return 0;
    });
    // No OnBtnOk() comes before this, so carl loses the e-map right through the box as it stands
    // in the editor. Carl had no channel rows and receives all three; dora was not ticked and
    // keeps her rights.
    edit.OnBtnCopy();
    EXPECT_EQ(pageToast(), T(720));
    drainBase();
    std::unique_ptr<BvUser> carl(stored(QStringLiteral("carl")));
    EXPECT_FALSE(carl->EmapOP);
    EXPECT_TRUE(carl->DeviceOP);
    EXPECT_EQ(BvChannelRightStore::getChannelRights(carl.get()).size(), 3);
    std::unique_ptr<BvUser> dora(stored(QStringLiteral("dora")));
    EXPECT_TRUE(dora->EmapOP);
}

TEST_F(AccountPagesTest, TableSpansThePageAndColumnsFitTheirTexts)
{
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    addUser(QStringLiteral("a rather long user name"), QStringLiteral("longpass1"));
    users()->Init();
    Widget_Account_Table page;
    page.show();
    // Each width is checked for two things: the table reaches both margins of the page, and the
    // columns are wide enough for their texts while together filling the table.
    for (const int width : {697, 1000, 1600}) {
        page.resize(width, 600);
        QCoreApplication::processEvents();
        QTableView *table = page.tableView();
        const QRect inPage(table->mapTo(&page, QPoint(0, 0)), table->size());
        const QMargins margins = page.layout()->contentsMargins();
        EXPECT_EQ(inPage.left(), margins.left()) << width;
        // QRect::right() is the last pixel inside the rectangle, hence the 1 taken off. With a
        // page 697 wide and margins of 10, the table covers pixels 10 to 686, and 697 - 686 - 1
        // gives 10.
        EXPECT_EQ(page.width() - inPage.right() - 1, margins.right()) << width;

        // "Super Administrator" and the long name fit on one line, and so does every header.
        QHeaderView *header = table->horizontalHeader();
        QAbstractItemModel *model = table->model();
        const QFontMetrics headerFont(header->font());
        const QFontMetrics cellFont(table->font());
        int sum = 0;
        for (int c = 0; c < model->columnCount(); ++c) {
            // The width a column needs is that of its widest text, header or cell, each measured
            // in the font it is drawn with.
            int need = headerFont.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < model->rowCount(); ++r)
                need = qMax(need, cellFont.horizontalAdvance(model->data(model->index(r, c)).toString()));
            EXPECT_GE(header->sectionSize(c), need) << "width " << width << ", column " << c;
            sum += header->sectionSize(c);
        }
        // At least the viewport's width and not exactly it, as long texts may push the columns
        // beyond a narrow page.
        EXPECT_GE(sum, table->viewport()->width()) << "the columns fill the table at width " << width;
    }
}

TEST_F(AccountPagesTest, OrdinaryUserSwitchesUserFromTheTitleBar)
{
    // An ordinary user's list holds himself only; the switch counts every stored user.
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    users()->Init();
    ASSERT_TRUE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), false, false, false));
    ASSERT_EQ(users()->rowCount(), 1);

    BvWindBase window(nullptr, false);
    QAction *switchAct = nullptr;
    // The action is looked up by its displayed text, the same T(277) the title bar uses.
    for (QAction *a : window.titleBar()->findChildren<QAction *>()) {
        if (a->text() == T(277))
            switchAct = a;
    }
    ASSERT_NE(switchAct, nullptr);
    ASSERT_TRUE(switchAct->isVisible());
    QStringList shown;
    // Notes a dialog only if it holds the login widget. The list compared below therefore proves
    // that exactly one login dialog was opened, and the answer 0 ends it without anyone typing.
    BvUserDialogs::setRunHook([&shown](Dialog_Base *frame) {
        if (frame->findChild<Widget_UserLogin *>())
            shown << QStringLiteral("login");
        return 0;
    });
    switchAct->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("login")});
    EXPECT_NE(pageToast(), T(288));
}

TEST_F(AccountPagesTest, NewChannelsGiveTheCurrentUserRightsAtOnce)
{
    addUser(QStringLiteral("bob"), QStringLiteral("bobpass12"));
    users()->Init();
    ASSERT_TRUE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), false, false, false));
    // The same pointer is asked before and after the channel is added, so the grant has to reach
    // the rights object already in use and not just the one a later login loads.
    const BvCurUserRight *rights = Model_ServiceLocator::getCurUserRight();
    ASSERT_NE(rights, nullptr);
    ASSERT_EQ(rights->user()->Name, QStringLiteral("bob"));

    // Id 900 lies outside the fixture's channels, so bob has no right on it to begin with; without
    // that first refusal the later grant would prove nothing.
    bvChannelData added;
    added.m_id = 900;
    added.m_deviceID = 2;
    added.setTreeItemName(QStringLiteral("new"));
    ASSERT_FALSE(rights->isPermissionChannelLiveview(&added));

    // As adding a device does it from the GUI thread: a job on "base", the grant posted back.
    BvChannelRightTable::InsertForAddChannels(QList<bvChannelData *>{&added}, nullptr);
    // Waits on the right itself, because the grant arrives after the database job, by way of the
    // event loop.
    EXPECT_TRUE(waitFor([&] { return rights->isPermissionChannelLiveview(&added); }));
    EXPECT_TRUE(rights->isPermissionChannelPlayback(&added));
    // The rows are stored too, so the next login keeps them.
    ASSERT_TRUE(users()->userlogin(QStringLiteral("bob"), QStringLiteral("bobpass12"), false, false, false));
    EXPECT_TRUE(Model_ServiceLocator::getCurUserRight()->isPermissionChannelLiveview(&added));
}

namespace accountpagestest_fixtures {

// Two recorders with their own records, as the device registry hands them out.
class TwoRecorders : public NodeRegistry
{
public:
    bvDeviceRecord front, back;
    TwoRecorders()
    {
        front.ID = 1;
        front.Name = QStringLiteral("front");
        back.ID = 2;
        back.Name = QStringLiteral("back");
    }
    // Hands out the record's address under the type the interface asks for. It is a handle only:
    // it must be turned back into a bvDeviceRecord, as the view set in the test does, before a
    // field is read. Ids other than 1 and 2 give null.
    DeviceIteminfo *deviceById(quint64 id) override
    {
        bvDeviceRecord *r = id == 1 ? &front : id == 2 ? &back : nullptr;
        return reinterpret_cast<DeviceIteminfo *>(r);
    }
    DeviceIteminfo *deviceByGroup(quint64) override { return nullptr; }
};

}  // namespace accountpagestest_fixtures

// Devices name their channels alike: each channel stands under its own device, and a right given
// on one device's CH2 is not given on the other's.
TEST_F(AccountPagesTest, ChannelRightsStandUnderTheirDevices)
{
    TwoRecorders registry;
    // The registry is a local object and the overlay is global, so the overlay is taken down again
    // before the test ends, as is the view that turns the handles back into records.
    NodeRegistry::overlay(&registry);
    bvDeviceRecord::setView([](const DeviceIteminfo *d) { return reinterpret_cast<const bvDeviceRecord *>(d); });
    std::vector<std::unique_ptr<bvChannelData>> second;
    for (int i = 0; i < 3; ++i) {
        second.push_back(std::make_unique<bvChannelData>());
        // Ids and channel numbers count from 0 and names from 1: i = 1 gives id 301, channel
        // number 1 and the name "CH2", the same name as channel 201 on the other device.
        second.back()->m_id = 300 + i;
        second.back()->m_deviceID = 2;
        second.back()->m_chNo = quint64(i);
        second.back()->setTreeItemName(QStringLiteral("CH%1").arg(i + 1));
        // The environment gets plain pointers, and "second" remains the owner.
        env->own.append(second.back().get());
    }
    {
        Widget_Account_Add add(true, nullptr, -1, nullptr);
        QTreeWidgetItem *root = add.channelTree()->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->childCount(), 2);
        const struct
        {
            const char *device;
            quint64 firstId;
        } groups[] = {{"front", 200}, {"back", 300}};
        for (int g = 0; g < 2; ++g) {
            QTreeWidgetItem *device = root->child(g);
            EXPECT_EQ(device->text(0), QLatin1String(groups[g].device));
            ASSERT_EQ(device->childCount(), 3);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(device->child(i)->text(0), QStringLiteral("CH%1").arg(i + 1));
                // Comparing item pointers shows that the lookup by id ends at the item under the
                // right device, which equal names could not show: 301 must be the second child of
                // "back".
                EXPECT_EQ(add.channelItem(groups[g].firstId + quint64(i)), device->child(i));
            }
        }
        // Taking CH2 of "back" away leaves that device partly ticked, while CH2 of "front" keeps
        // its tick.
        add.channelItem(301)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(root->child(1)->checkState(0), Qt::PartiallyChecked);
        EXPECT_EQ(add.channelItem(201)->checkState(0), Qt::Checked);
        add.nameEdit()->setText(QStringLiteral("carl"));
        add.newPwdEdit()->setText(QStringLiteral("carlpass1"));
        add.confirmEdit()->setText(QStringLiteral("carlpass1"));
        add.OnBtnOk();
    }
    bvDeviceRecord::setView(nullptr);
    NodeRegistry::overlay(nullptr);
    ASSERT_TRUE(users()->userlogin(QStringLiteral("carl"), QStringLiteral("carlpass1"), false, false, false));
    const BvCurUserRight *r = Model_ServiceLocator::getCurUserRight();
    // After the login the stored rights are checked the same way: 201 granted, 301 refused, and
    // 300 granted, so the refusal is for one channel and not for its whole device.
    EXPECT_TRUE(r->isPermissionChannelLiveview(channels[1].get()));
    EXPECT_FALSE(r->isPermissionChannelLiveview(second[1].get()));
    EXPECT_TRUE(r->isPermissionChannelLiveview(second[0].get()));
    // Cuts the list back to the fixture's own three channels. The appended pointers would
    // otherwise outlive the objects, which go when "second" is destroyed at the end of the test.
    env->own.erase(env->own.begin() + 3, env->own.end());
}
