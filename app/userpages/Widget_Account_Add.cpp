/*
 * Edits one user record together with its rights per channel, either for a new user or for an
 * existing one. The form is built, filled and only then connected. The channel tree shows one kind
 * of right at a time: m_rights holds the flags of all kinds, CheckChannelRights moves the ticks
 * into it and SetChannelRights moves them back out. OK validates the input, writes it to the user,
 * stores the user row and then the rights. Copying puts the same function rights and channel
 * rights on other users.
 */
#include "userpages/Widget_Account_Add.h"

#include "base/XmlLanguage.h"
#include "database/BvUser.h"
#include "database/bvPasswordHash.h"
#include "model/bvChannelData.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "users/BvSession.h"
#include "users/BvChannelRightEnv.h"
#include "users/BvChannelRightStore.h"
#include "users/BvPasswordRules.h"
#include "users/BvUserDialogs.h"
#include "users/BvUserLog.h"
#include "users/UserEditionFlags.h"
#include "userpages/Widget_Account_Copy.h"
#include "widgets/inputs/Widget_CipherStrength.h"
#include "users/bvAccountTableModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/inputs/bvLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegExpValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The function-right boxes: object name, text id and the flag of the user they stand for.
struct RightBox
{
    const char *name;
    int textId;
    bool BvUser::*flag;
};

// The position in this table is also the index into m_boxes. Creating, labelling, loading, saving
// and copying the boxes all run over it, so a new right needs a row here and a matching
// kRightBoxes.
const RightBox kBoxes[Widget_Account_Add::kRightBoxes] = {
    {"m_pChkDevice", 1378, &BvUser::DeviceOP},
    {"m_pChkLogOP", 915, &BvUser::LogOP},
    {"m_pChkAlarmConfig", 917, &BvUser::AlarmConfig},
    {"m_pChkEmapOP", 918, &BvUser::EmapOP},
    {"m_pChkAttendanceOP", 1747, &BvUser::AttendanceOP},
    {"m_pChkTopologyOP", 1851, &BvUser::TopologyOP},
    {"m_pChkAISearchOP", 1677, &BvUser::AISearchOP},
    {"m_pChkDataAnalyzeOP", 1678, &BvUser::DataAnalyzeOP},
    {"m_pChkAISceneOP", 1679, &BvUser::AISceneOP},
    {"m_pChkAIConfigOP", 1523, &BvUser::AIConfigOP},
    {"m_pChkRecordOP", 916, &BvUser::LocalRecScheOP},
};
// Index of the LocalRecScheOP row. Its box is hidden but still loaded, counted and saved like the
// others, so it also has a say in whether the select-all box is fully checked.
constexpr int kHiddenBox = 10;

// Indexed by the kind of right; the list rows are added in this order, so a row number is the kind
// number that flag() and setFlag() take.
const int kKindTexts[BvChannelRight::kKindCount] = {925, 926, 30, 207, 927, 928, 1126, 930};
constexpr int kChannelIdRole = Qt::UserRole + 1;

}  // namespace

// Without a user it makes an empty one, which m_newUser owns until the account list accepts it;
// m_user points to the record in both cases. Init needs the widgets of buildForm, and connecting
// last keeps the filling of the form from running the slots.
Widget_Account_Add::Widget_Account_Add(bool isAdd, BvUser *user, int row, QWidget *parent)
    : Widget_DialogBase(parent), m_isAdd(isAdd), m_user(user), m_row(row)
{
    if (!m_user) {
        m_newUser = std::make_unique<BvUser>(nullptr);
        m_user = m_newUser.get();
    }
    buildForm();
    Init();
    CreatConnection();
    if (!UserEditionFlag::isSet(EditionFlag::kAnyUserNameChars)) {
        // Letters and digits only: "user2" can be typed, "user 2" cannot.
        m_pEdtUserName->setValidator(new QRegExpValidator(
            QRegExp(QStringLiteral("^[A-Za-z0-9]+$"), Qt::CaseSensitive), m_pEdtUserName));
    }
}

// Defined here, where BvUser is a complete type, as the unique_ptr must be able to delete it.
Widget_Account_Add::~Widget_Account_Add() = default;

// Creates and places the widgets without their texts, which Init sets.
void Widget_Account_Add::buildForm()
{
    setMinimumWidth(560);
    resize(560, 619);
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto pwdEdit = [this](const char *name) {
        auto *e = new bvLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setEchoMode(QLineEdit::Password);
        e->setMinimumSize(180, 35);
        return e;
    };
    m_pLabRole = label("m_pLabRole");
    m_pLabRoleRight = label("m_pLabRoleRight");
    m_pLabUserName = label("m_pLabUserName");
    m_pEdtUserName = new bvBaseLineEdit(this);
    m_pEdtUserName->setObjectName(QStringLiteral("m_pEdtUserName"));
    m_pEdtUserName->setMaxLength(32);
    m_pEdtUserName->setMinimumSize(180, 35);
    m_pLabCurPwd = label("m_pLabCurPwd");
    m_pEdtCurPwd = pwdEdit("m_pEdtCurPwd");
    m_pLabNewPwd = label("m_pLabNewPwd");
    m_pEdtNewPwd = pwdEdit("m_pEdtNewPwd");
    m_pWidgetCipherStrength = new Widget_CipherStrength(this);
    m_pLabConfirm = label("m_pLabConfirm");
    m_pEdtConfirm = pwdEdit("m_pEdtConfirm");
    m_pLabTips = label("LabelRedTip");
    grid->addWidget(m_pLabRole, 0, 0);
    grid->addWidget(m_pLabRoleRight, 0, 1);
    grid->addWidget(m_pLabUserName, 1, 0);
    grid->addWidget(m_pEdtUserName, 1, 1);
    grid->addWidget(m_pLabCurPwd, 2, 0);
    grid->addWidget(m_pEdtCurPwd, 2, 1);
    grid->addWidget(m_pLabNewPwd, 3, 0);
    grid->addWidget(m_pEdtNewPwd, 3, 1);
    grid->addWidget(m_pWidgetCipherStrength, 4, 1);
    grid->addWidget(m_pLabConfirm, 5, 0);
    grid->addWidget(m_pEdtConfirm, 5, 1);
    grid->addWidget(m_pLabTips, 6, 0, 1, 2);
    v->addLayout(grid);

    m_pLabBase = label("m_pLabBase");
    v->addWidget(m_pLabBase);
    auto *boxes = new QGridLayout;
    m_pChkAll = new QCheckBox(this);
    m_pChkAll->setObjectName(QStringLiteral("ChkAlarm"));
    m_pChkAll->setTristate(true);
    boxes->addWidget(m_pChkAll, 1, 0, 1, 3);
    for (int i = 0; i < kRightBoxes; ++i) {
        m_boxes[i] = new QCheckBox(this);
        m_boxes[i]->setObjectName(QStringLiteral("ChkAlarm"));
        // The boxes share one object name, so the name from the table is kept in a property.
        m_boxes[i]->setProperty("formName", QLatin1String(kBoxes[i].name));
        // Three boxes to a row below the select-all box: index 7 goes to row 4, column 1.
        boxes->addWidget(m_boxes[i], 2 + i / 3, i % 3);
    }
    v->addLayout(boxes);

    auto *rights = new QHBoxLayout;
    auto *kinds = new QVBoxLayout;
    m_pLabChRights = label("m_pLabChRights");
    m_pListRights = new QListWidget(this);
    m_pListRights->setObjectName(QStringLiteral("m_pListRights"));
    kinds->addWidget(m_pLabChRights);
    kinds->addWidget(m_pListRights);
    auto *tree = new QVBoxLayout;
    m_pLabChannels = label("m_pLabChannels");
    m_pTreeGroup = new QTreeWidget(this);
    m_pTreeGroup->setObjectName(QStringLiteral("m_pTreeGroup"));
    tree->addWidget(m_pLabChannels);
    tree->addWidget(m_pTreeGroup);
    rights->addLayout(kinds);
    rights->addLayout(tree, 1);
    v->addLayout(rights, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pBtnCopy = new QPushButton(this);
    m_pBtnDefault = new QPushButton(this);
    m_pBtnOk = new QPushButton(this);
    for (QPushButton *b : {m_pBtnCopy, m_pBtnDefault, m_pBtnOk}) {
        b->setObjectName(QStringLiteral("tablebtn"));
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
}

void Widget_Account_Add::Init()
{
    m_pLabRole->setText(LoadStringFromID(908));
    m_pLabUserName->setText(LoadStringFromID(909));
    m_pLabCurPwd->setText(LoadStringFromID(910));
    m_pLabNewPwd->setText(LoadStringFromID(911));
    m_pLabConfirm->setText(LoadStringFromID(912));
    m_pLabBase->setText(LoadStringFromID(913));
    m_pLabChRights->setText(LoadStringFromID(920));
    m_pLabChannels->setText(LoadStringFromID(921));
    m_pChkAll->setText(LoadStringFromID(795));
    for (int i = 0; i < kRightBoxes; ++i)
        m_boxes[i]->setText(LoadStringFromID(kBoxes[i].textId));
    m_pBtnCopy->setText(LoadStringFromID(756));
    m_pBtnDefault->setText(LoadStringFromID(922));
    m_pBtnOk->setText(LoadStringFromID(754));

    const BvUser *cur = BvSession::curUser();
    bool editingSelf = false;
    if (m_isAdd) {
        m_pLabRoleRight->setText(LoadStringFromID(923));
        m_askCurrentPwd = false;
        m_pLabNewPwd->setText(LoadStringFromID(177));
        // A new user starts with every function right ticked.
        OnChkAllClicked(true);
    } else {
        for (int i = 0; i < kRightBoxes; ++i) {
            if (m_user->*(kBoxes[i].flag)) {
                m_boxes[i]->setChecked(true);
                // setChecked does not emit clicked, so the count behind the select-all box is
                // brought up to date by hand.
                OnChkRight(true);
            }
        }
        m_pEdtUserName->setText(m_user->Name);
        const bool other = !cur || m_user->Name != cur->Name;
        // A user whose Type is not 0 has to give the current password only when editing himself;
        // with nobody logged in, the edited user counts as another. For Type 0 the password is
        // asked for whoever edits, and the name is fixed.
        if (m_user->Type != 0) {
            m_pLabRoleRight->setText(LoadStringFromID(923));
            m_askCurrentPwd = !other;
        } else {
            m_pLabRoleRight->setText(LoadStringFromID(924));
            m_pEdtUserName->setEnabled(false);
            m_askCurrentPwd = true;
        }
        editingSelf = cur && cur->ID == m_user->ID;
    }
    m_pLabCurPwd->setVisible(m_askCurrentPwd);
    m_pEdtCurPwd->setVisible(m_askCurrentPwd);
    // A user editing himself can change his name, where the field is enabled, and his password,
    // but not his rights: the boxes, the default button and the tree are locked.
    if (editingSelf) {
        SetAllChkEnabled(false);
        m_pBtnDefault->setEnabled(false);
    }

    for (int k = 0; k < BvChannelRight::kKindCount; ++k)
        m_pListRights->addItem(LoadStringFromID(kKindTexts[k]));
    m_pListRights->setCurrentRow(0);

    buildTree();
    setTreeEnabled(!editingSelf);
    // A user editing himself leaves the shared tree read-only too; the account page enables it
    // again when the editor ends.
    if (bvTreeModel *shared = bvTreeServices::treeModel())
        shared->SetItemDisable(editingSelf);
    // For a new user the map stays empty, which makes SetChannelRights below start from the
    // default rights.
    if (!m_isAdd)
        m_rights = BvChannelRightStore::getChannelRights(m_user);
    SetChannelRights();

    m_boxes[kHiddenBox]->hide();
    m_pBtnCopy->setVisible(!m_isAdd && UserEditionFlag::isSet(EditionFlag::kDovix));
}

// Boxes are connected through clicked rather than toggled, so setChecked calls from code do not
// reach OnChkRight and cannot count a box twice.
void Widget_Account_Add::CreatConnection()
{
    for (QCheckBox *b : m_boxes)
        connect(b, &QCheckBox::clicked, this, &Widget_Account_Add::OnChkRight);
    connect(m_pChkAll, &QCheckBox::clicked, this, [this] {
        // A click on a partly checked box checks everything.
        OnChkAllClicked(m_checkedCount != kRightBoxes);
    });
    connect(m_pEdtNewPwd, &bvLineEdit::pwdChanged, m_pWidgetCipherStrength,
            &Widget_CipherStrength::onPasswordEditTextChange);
    connect(m_pBtnOk, &QPushButton::clicked, this, &Widget_Account_Add::OnBtnOk);
    connect(m_pBtnDefault, &QPushButton::clicked, this, &Widget_Account_Add::OnBtnDefault);
    connect(m_pBtnCopy, &QPushButton::clicked, this, &Widget_Account_Add::OnBtnCopy);
    connect(m_pListRights, &QListWidget::currentItemChanged, this, &Widget_Account_Add::OnListItemChanged);
}

// Builds root, device and channel levels, and fills m_channelIds and m_channelItems, on which the
// rights methods rely. It therefore has to run before SetChannelRights.
void Widget_Account_Add::buildTree()
{
    m_pTreeGroup->setFocusPolicy(Qt::NoFocus);
    m_pTreeGroup->setIconSize(QSize(16, 16));
    m_pTreeGroup->setHeaderHidden(true);
    m_pTreeGroup->header()->setStretchLastSection(true);
    m_root = new QTreeWidgetItem(m_pTreeGroup, QStringList(LoadStringFromID(921)));
    m_root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    // Channels stand under their device: devices number their channels alike, so "CH2" alone
    // does not say which camera a right is for.
    QHash<quint64, QTreeWidgetItem *> devices;
    for (bvChannelData *c : BvChannelRightEnv::current()->deviceChannels()) {
        // A channel ID listed twice gets one item only, since the rights are keyed by that ID.
        if (!c || m_channelItems.contains(c->m_id))
            continue;
        // A reference into the hash: a device seen for the first time yields a null pointer, and
        // the item made below is stored through it.
        QTreeWidgetItem *&device = devices[c->m_deviceID];
        if (!device) {
            const QString name = c->getDeviceName();
            device = new QTreeWidgetItem(m_root, QStringList(name.isEmpty() ? QString::number(c->m_deviceID) : name));
            // Root and device items take their state from their children, and a click on them
            // passes down; only channel items are read when saving.
            device->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        }
        auto *item = new QTreeWidgetItem(device, QStringList(c->itemName()));
        item->setData(0, kChannelIdRole, QVariant::fromValue<qulonglong>(c->m_id));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Qt draws a check box only for an item that has a check state, so it is set even for
        // unchecked.
        item->setCheckState(0, Qt::Unchecked);
        m_channelIds.append(c->m_id);
        m_channelItems.insert(c->m_id, item);
    }
    m_pTreeGroup->expandAll();
}

void Widget_Account_Add::setTreeEnabled(bool enabled)
{
    m_pTreeGroup->setEnabled(enabled);
}

// The channels found when the tree was built, in tree order; devices added later are not among
// them.
QList<quint64> Widget_Account_Add::keptChannels() const { return m_channelIds; }

// Returns nullptr for a channel outside the tree. m_rights may hold such channels from the store,
// so callers test the result.
QTreeWidgetItem *Widget_Account_Add::channelItem(quint64 channelId) const { return m_channelItems.value(channelId); }

void Widget_Account_Add::SetAllChkEnabled(bool enabled)
{
    m_pChkAll->setEnabled(enabled);
    for (QCheckBox *b : m_boxes)
        b->setEnabled(enabled);
    m_pBtnCopy->setEnabled(enabled);
}

// Sets the boxes and the count together; OnChkRight counts up and down from this number and would
// go wrong if one were changed without the other.
void Widget_Account_Add::OnChkAllClicked(bool checked)
{
    m_pChkAll->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    for (QCheckBox *b : m_boxes)
        b->setChecked(checked);
    m_checkedCount = checked ? kRightBoxes : 0;
}

// Keeps a running count instead of reading the boxes, so it must be called once for each change.
// With 11 boxes, ticking the last one takes the count from 10 to 11 and checks the select-all box;
// unticking one goes back to 10 and shows it partly checked.
void Widget_Account_Add::OnChkRight(bool checked)
{
    m_checkedCount += checked ? 1 : -1;
    m_checkedCount = qBound(0, m_checkedCount, int(kRightBoxes));
    if (m_checkedCount == kRightBoxes)
        m_pChkAll->setCheckState(Qt::Checked);
    else if (m_checkedCount == 0)
        m_pChkAll->setCheckState(Qt::Unchecked);
    else
        m_pChkAll->setCheckState(Qt::PartiallyChecked);
}

// Shows the flags of the kind in m_kind. An empty map means that no rights exist yet, as for a new
// user or one without stored rows: each channel is then ticked and gets a default row. Once
// filled, the map takes the first branch on later calls.
void Widget_Account_Add::SetChannelRights()
{
    if (!m_rights.isEmpty()) {
        // A channel the user has no row for grants him nothing: it shows unchecked on every
        // kind and, as saving creates the missing rows, is saved with only what is ticked.
        for (quint64 id : keptChannels()) {
            if (m_rights.contains(id))
                continue;
            BvChannelRight none;
            none.UserID = m_user->ID;
            none.GroupChannelID = qint64(id);
            for (int k = 0; k < BvChannelRight::kKindCount; ++k)
                none.setFlag(k, false);
            m_rights.insert(id, none);
        }
        for (auto it = m_rights.constBegin(); it != m_rights.constEnd(); ++it) {
            if (QTreeWidgetItem *item = channelItem(it.key()))
                item->setCheckState(0, it->flag(m_kind) ? Qt::Checked : Qt::Unchecked);
        }
        return;
    }
    for (quint64 id : keptChannels()) {
        if (QTreeWidgetItem *item = channelItem(id))
            item->setCheckState(0, Qt::Checked);
        BvChannelRight r;
        r.initDefaultRight(m_user->ID, qint64(id));
        m_rights.insert(id, r);
    }
}

// Stores the ticks on screen under the kind in m_kind and leaves the other kinds of each row
// alone. A row that is missing or carries another UserID is started afresh from the defaults, so
// the map must already bear the ID of m_user or earlier choices are lost.
void Widget_Account_Add::CheckChannelRights()
{
    for (quint64 id : keptChannels()) {
        BvChannelRight r;
        auto it = m_rights.constFind(id);
        if (it != m_rights.constEnd() && it->UserID == m_user->ID)
            r = *it;
        else
            r.initDefaultRight(m_user->ID, qint64(id));
        const QTreeWidgetItem *item = channelItem(id);
        r.setFlag(m_kind, item && item->checkState(0) == Qt::Checked);
        m_rights.insert(id, r);
    }
}

// The order matters: the ticks belong to the old kind until they are stored. Going from row 0 to
// row 2 saves them as flag 0, sets m_kind to 2 and then shows flag 2.
void Widget_Account_Add::OnListItemChanged(QListWidgetItem *cur, QListWidgetItem *)
{
    if (!cur || !m_root)
        return;
    CheckChannelRights();
    m_kind = qBound(0, m_pListRights->row(cur), BvChannelRight::kKindCount - 1);
    SetChannelRights();
}

// Shows the first problem in the red line and returns false. The user record is written only after
// the checks have passed, so a refused input leaves it unchanged.
bool Widget_Account_Add::checkInput()
{
    const QString name = m_pEdtUserName->text();
    const QString pwd = m_pEdtNewPwd->text();
    const QString confirm = m_pEdtConfirm->text();
    // Modify mode: empty new-password fields keep the stored password.
    const bool changePwd = m_isAdd || !pwd.isEmpty() || !confirm.isEmpty();
    // One filled field is enough: an empty new password with something in the confirmation is
    // checked, not taken for "keep the old one".
    if (changePwd) {
        const BvPasswordRules::Verdict v = BvPasswordRules::check(pwd, confirm);
        if (v != BvPasswordRules::Verdict::Ok) {
            m_pLabTips->setText(BvPasswordRules::message(v, 943));
            return false;
        }
    }
    bvAccountTableModel *users = BvSession::users();
    // An unchanged name is not looked up, since the user's own entry would be reported as taken.
    if (name != m_user->Name && users && users->checkuser(name)) {
        m_pLabTips->setText(LoadStringFromID(931));
        return false;
    }
    if (name.isEmpty()) {
        m_pLabTips->setText(LoadStringFromID(932));
        return false;
    }
    // Has to come before setPlainPassword, which replaces the stored password that this compares
    // with.
    if (m_askCurrentPwd && !bvPasswordHash::verify(m_pEdtCurPwd->text(), m_user->Password)) {
        m_pLabTips->setText(LoadStringFromID(933));
        return false;
    }
    if (changePwd && !m_user->setPlainPassword(pwd)) {
        m_pLabTips->setText(LoadStringFromID(141));
        return false;
    }
    m_user->Name = name;
    for (int i = 0; i < kRightBoxes; ++i)
        m_user->*(kBoxes[i].flag) = m_boxes[i]->isChecked();
    m_pLabTips->clear();
    return true;
}

// Stores the user first and the rights after it. On a failure the form stays open with a message;
// doneRequest is emitted only when the user row was accepted.
void Widget_Account_Add::OnBtnOk()
{
    if (!checkInput())
        return;
    bvAccountTableModel *users = BvSession::users();
    if (!users) {
        m_pLabTips->setText(LoadStringFromID(141));
        return;
    }
    if (m_isAdd) {
        // No rights rows and no success without the user row itself.
        if (!users->addUser(m_user)) {
            m_pLabTips->setText(LoadStringFromID(141));
            return;
        }
        m_newUser.release();  // the list owns it now
        // The map was filled before the user was added. Its rows take the user's present ID before
        // CheckChannelRights, which would otherwise replace them with defaults and drop the
        // choices made for the other kinds.
        for (BvChannelRight &r : m_rights)
            r.UserID = m_user->ID;
        CheckChannelRights();
        BvChannelRightStore::InsertChannelRights(m_rights);
        BvUserLog::AddUserAccountOperation(m_user->Name);
    } else {
        if (!users->ModifyUserInfo(m_row, m_user)) {
            m_pLabTips->setText(LoadStringFromID(141));
            return;
        }
        // The kind on screen has not been stored since the last change of the list row, so its
        // ticks are collected before saving.
        CheckChannelRights();
        BvChannelRightStore::setChannelRights(m_rights);
        BvUserLog::ModifyUserAccountOperation(m_user->Name);
    }
    emit doneRequest(0, nullptr);
}

// Resets the boxes and all kinds of right for each row, not just the kind on screen. Name and
// password fields stay as they are, and nothing is stored until OK.
void Widget_Account_Add::OnBtnDefault()
{
    OnChkAllClicked(true);
    for (auto it = m_rights.begin(); it != m_rights.end(); ++it)
        it->initDefaultRight(it->UserID, it->GroupChannelID);
    for (quint64 id : keptChannels()) {
        if (QTreeWidgetItem *item = channelItem(id))
            item->setCheckState(0, Qt::Checked);
    }
}

// Takes the function rights from the boxes as they stand, so changes not yet saved are copied too.
void Widget_Account_Add::copyUserInfo(BvUser *user)
{
    for (int i = 0; i < kRightBoxes; ++i)
        user->*(kBoxes[i].flag) = m_boxes[i]->isChecked();
}

// Fills rights with copies of the rows under the target user's ID, dropping what it held before.
// Rows with UserID 0 are left out, and m_rights itself is not changed.
void Widget_Account_Add::CopyChannelRights(BvUser *user, BvChannelRightMap &rights)
{
    rights.clear();
    for (auto it = m_rights.constBegin(); it != m_rights.constEnd(); ++it) {
        if (it->UserID == 0)
            continue;
        BvChannelRight r = *it;
        r.UserID = user->ID;
        rights.insert(it.key(), r);
    }
}

// Gives the function and channel rights of this form to the users chosen in a second dialog; their
// names and passwords are not touched here.
void Widget_Account_Add::OnBtnCopy()
{
    bvAccountTableModel *users = BvSession::users();
    if (!users)
        return;
    // Owns the records that getUserList hands out, so those not chosen are deleted on every way
    // out. Being declared before the frame, it also outlives the dialog that works with the same
    // pointers.
    std::vector<std::unique_ptr<BvUser>> candidates;
    QList<BvUser *> list;
    for (BvUser *u : users->getUserList()) {
        candidates.emplace_back(u);
        list.append(u);
    }
    auto *copy = new Widget_Account_Copy(nullptr);
    copy->setSourceUser(m_user);
    copy->getUserlist(list);
    Dialog_Base frame(copy, LoadStringFromID(756), this);
    frame.setWindowStaysOnTopHint(true);
    // Here 0 is the result that goes on; any other leaves without a change.
    if (BvUserDialogs::run(&frame) != 0)
        return;
    for (BvUser *u : copy->getChosenUsers()) {
        copyUserInfo(u);
        // Ownership is given up before the call below, or the record would be deleted a second
        // time when candidates goes.
        for (auto &owned : candidates) {
            if (owned.get() == u)
                owned.release();  // the list takes the record
        }
        users->ModifyCopyUserInfo(u);
        BvChannelRightMap rights;
        CopyChannelRights(u, rights);
        BvChannelRightStore::setChannelRights(rights);
        BvUserLog::ModifyUserAccountOperation(u->Name);
    }
    Msg() << LoadStringFromID(720);
}
