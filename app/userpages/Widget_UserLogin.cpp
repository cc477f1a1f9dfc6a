/*
 * Shows the login dialog, with one page for local accounts and one for a device, in a frameless
 * window that can be dragged. Choosing or typing an account name loads that user as m_candidate,
 * and FillPassword then brings the name, password field and remember box into line with it. The
 * login button or Return sends control to the handler of the visible page. For an account, the
 * handler uses either the remembered password or the typed one, depending on m_pwdRetyped, and
 * ends the dialog through doneRequest. The constructor's order of build, texts, connections and
 * initial selection must be kept.
 */
#include "userpages/Widget_UserLogin.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/BvDevForCMSLogin.h"
#include "database/BvUser.h"
#include "database/BvUserTable.h"
#include "devices/DeviceIteminfo.h"
#include "devices/Httparam.h"
#include "settings/BvAppSettings.h"
#include "users/BvSession.h"
#include "userpages/BvComboBox.h"
#include "userpages/BvComboBoxItem.h"
#include "users/BvUserDialogs.h"
#include "users/UserEditionFlags.h"
#include "userpages/UserLoginFlow.h"
#include "userpages/Widget_ResetPwd.h"
#include "users/bvAccountTableModel.h"
#include "utils/TypedOver.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/inputs/bvLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QIcon svgIcon(const char *name)
{
    return QIcon(ResFun::GetSvgResUrlByName(QLatin1String(name), true));
}

QIcon pngIcon(const char *name)
{
    return QIcon(ResFun::GetPngResUrlByName(QLatin1String(name), true));
}

}  // namespace

// The steps depend on each other. InitText needs the widgets from buildForm; CreateConnect needs
// the timers made here and the eye actions made in InitText; Init comes last because it relies on
// the connected index signal to load the selected user.
Widget_UserLogin::Widget_UserLogin(QWidget *parent, bool switchUserMode)
    : Widget_DialogBase(parent), m_switchUserMode(switchUserMode)
{
    buildForm();
    // Without a window frame there is no title bar to drag, which is why the mouse handlers below
    // report movements themselves.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    BvUserTable table;
    // The users go into m_owned as well as m_allUsers; the second list holds plain pointers to the
    // same objects and must not outlive the first.
    for (BvUser *u : table.getAllUsers()) {
        m_owned.emplace_back(u);
        m_allUsers.append(u);
    }
    // This user belongs to the session and is not added to m_owned. Init uses its name to find the
    // row to select.
    m_candidate = BvSession::curUser();
    // The entries of env are callables that may be unset, so each is tested before the call and a
    // missing one gives a null pointer.
    const DeviceLoginEnv &env = DeviceLoginEnv::get();
    m_history = env.history ? env.history() : nullptr;
    m_loginDev = env.loginDevice ? env.loginDevice() : nullptr;
    // The timers are only prepared here, not started. Polling repeats every 500 ms, the lock tick
    // every second and the agent retry every 20 seconds, while the login timeout fires once after
    // 60 seconds.
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(500);
    m_loginTimer = new QTimer(this);
    m_loginTimer->setInterval(60000);
    m_loginTimer->setSingleShot(true);
    m_lockTimer = new QTimer(this);
    m_lockTimer->setInterval(1000);
    m_agentTimer = new QTimer(this);
    m_agentTimer->setInterval(20000);
    InitText();
    CreateConnect();
    Init();
}

Widget_UserLogin::~Widget_UserLogin()
{
    if (m_lockTimer->isActive()) {
        qDebug() << "~Widget_UserLogin" << "----:" << "stop";
        m_lockTimer->stop();
    }
    stopGetP2P();
    // The Stop request is sent only if an agent was set up during the life of the dialog.
    if (m_agent)
        m_agent->post_http(agentBaseUrl() + QStringLiteral("/Stop"), QJsonObject(), &m_loginContext, 0);
}

// Puts the logo and page buttons on the left and the stacked pages on the right. The page numbers
// follow from the order of addWidget and are used as bare numbers elsewhere: 0 account, 1 device,
// 2 a blank page on which loginResponse does nothing.
void Widget_UserLogin::buildForm()
{
    setMinimumSize(720, 480);
    setMaximumHeight(480);
    resize(720, 480);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    m_loginFrame = new QFrame(this);
    m_loginFrame->setObjectName(QStringLiteral("LoginFrame"));
    m_loginFrame->setMinimumWidth(240);
    auto *left = new QVBoxLayout(m_loginFrame);
    left->setContentsMargins(0, 0, 0, 12);
    m_pLabLogo = new QLabel(m_loginFrame);
    m_pLabLogo->setObjectName(QStringLiteral("m_pLabLogo"));
    m_pLabLogo->setMinimumSize(240, 128);
    m_LBtnAcountLogin = new QPushButton(m_loginFrame);
    m_LBtnAcountLogin->setMinimumSize(172, 40);
    m_LBtnDeviceLogin = new QPushButton(m_loginFrame);
    m_LBtnDeviceLogin->setMinimumSize(172, 40);
    m_caption = new QLabel(m_loginFrame);
    m_caption->setObjectName(QStringLiteral("label"));
    m_caption->setStyleSheet(QStringLiteral("font:bold 12px;\ncolor:white;"));
    m_caption->setAlignment(Qt::AlignCenter);
    left->addWidget(m_pLabLogo);
    left->addWidget(m_LBtnAcountLogin, 0, Qt::AlignHCenter);
    left->addWidget(m_LBtnDeviceLogin, 0, Qt::AlignHCenter);
    left->addStretch();
    left->addWidget(m_caption);
    grid->addWidget(m_loginFrame, 0, 0);

    auto *right = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    top->addStretch();
    m_pBtnClose = new SSToolButton(this);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setFixedSize(40, 40);
    m_pBtnClose->setIconSize(QSize(40, 40));
    m_pBtnClose->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("login/Close"), true, QStringLiteral("png")),
                                3, 40, 6, 0);
    top->addWidget(m_pBtnClose);
    right->addLayout(top);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("loginStackedWidget"));
    m_stack->addWidget(buildAccountPage());
    m_stack->addWidget(buildDevicePage());
    auto *changePage = new QWidget;
    changePage->setObjectName(QStringLiteral("page"));
    m_stack->addWidget(changePage);
    right->addWidget(m_stack);
    grid->addLayout(right, 0, 1);
}

// Creates the account page without a parent; the stack takes it over in buildForm. The texts,
// icons and most style names are set later in InitText.
QWidget *Widget_UserLogin::buildAccountPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setSpacing(25);
    v->setContentsMargins(100, 0, 100, 45);
    m_LabAccountLogin = new QLabel(page);
    m_LabAccountLogin->setFont(QFont(QStringLiteral("Arial"), 12));
    m_LabAccountLogin->setAlignment(Qt::AlignCenter);
    m_EdtAccountName = new BvComboBox(page);
    m_EdtAccountName->setObjectName(QStringLiteral("m_EdtAccountName"));
    m_EdtAccountName->setMinimumSize(280, 46);
    m_EdtAccountName->setDuplicatesEnabled(true);
    m_EdtAccountPwd = new bvLineEdit(page);
    m_EdtAccountPwd->setObjectName(QStringLiteral("m_EdtAccountPwd"));
    m_EdtAccountPwd->setMinimumSize(280, 46);
    m_pLabTips = new QLabel(page);
    m_pLabTips->setWordWrap(true);
    m_pChkRememberPwd = new QCheckBox(page);
    m_pChkAutoLogin = new QCheckBox(page);
    m_pBtnAccountLogin = new QPushButton(page);
    m_pBtnAccountLogin->setMinimumSize(280, 36);
    m_LabForgotPwd = new QLabel(page);
    m_LabForgotPwd->setAlignment(Qt::AlignCenter);
    m_LabForgotPwd->setTextFormat(Qt::RichText);
    auto *pwdBox = new QVBoxLayout;
    pwdBox->setSpacing(2);
    pwdBox->addWidget(m_EdtAccountPwd);
    pwdBox->addWidget(m_pLabTips);
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_pChkRememberPwd);
    checks->addWidget(m_pChkAutoLogin);
    v->addWidget(m_LabAccountLogin);
    v->addWidget(m_EdtAccountName);
    v->addLayout(pwdBox);
    v->addLayout(checks);
    v->addWidget(m_pBtnAccountLogin);
    v->addWidget(m_LabForgotPwd);
    return page;
}

// Creates the device page. Two object names differ from their members: m_EdtDeviceAddress is
// called m_EdtDeviceIP and m_EdtDeviceUser is called m_EdtDeviceName, so a style rule or a search
// by name must use those strings.
QWidget *Widget_UserLogin::buildDevicePage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(100, 0, 100, 45);
    m_LabDeviceLogin = new QLabel(page);
    m_LabDeviceLogin->setObjectName(QStringLiteral("m_LabDeviceLogin"));
    m_LabDeviceLogin->setAlignment(Qt::AlignCenter);
    m_EdtDeviceAddress = new BvComboBox(page);
    m_EdtDeviceAddress->setObjectName(QStringLiteral("m_EdtDeviceIP"));
    m_EdtDeviceAddress->setMinimumSize(280, 42);
    m_EdtDeviceAddress->setDuplicatesEnabled(true);
    m_EdtDevicePort = new bvBaseLineEdit(page);
    m_EdtDevicePort->setObjectName(QStringLiteral("m_EdtDevicePort"));
    m_EdtDevicePort->setMinimumSize(280, 42);
    m_EdtDeviceUser = new bvBaseLineEdit(page);
    m_EdtDeviceUser->setObjectName(QStringLiteral("m_EdtDeviceName"));
    m_EdtDeviceUser->setMinimumSize(280, 42);
    m_EdtDevicePwd = new bvLineEdit(page);
    m_EdtDevicePwd->setObjectName(QStringLiteral("m_EdtDevicePwd"));
    m_EdtDevicePwd->setMinimumSize(280, 42);
    m_pChkRemeber = new QCheckBox(page);
    m_pLabDeviceTips = new QLabel(page);
    m_pLabDeviceTips->setWordWrap(true);
    m_pBtnDeviceLogin = new QPushButton(page);
    m_pBtnDeviceLogin->setMinimumSize(280, 36);
    m_pLabRecoverPwd = new QLabel(page);
    m_pLabRecoverPwd->setObjectName(QStringLiteral("m_pLabRecoverPwd"));
    m_pLabRecoverPwd->setAlignment(Qt::AlignCenter);
    m_pLabRecoverPwd->setTextFormat(Qt::RichText);
    auto *fields = new QVBoxLayout;
    fields->setSpacing(20);
    // The casts give the list a single element type; with four different widget classes the
    // compiler could not deduce one for the loop.
    for (QWidget *w : {static_cast<QWidget *>(m_EdtDeviceAddress), static_cast<QWidget *>(m_EdtDevicePort),
                       static_cast<QWidget *>(m_EdtDeviceUser), static_cast<QWidget *>(m_EdtDevicePwd)})
        fields->addWidget(w);
    auto *rest = new QVBoxLayout;
    rest->setSpacing(8);
    for (QWidget *w : {static_cast<QWidget *>(m_pChkRemeber), static_cast<QWidget *>(m_pLabDeviceTips),
                       static_cast<QWidget *>(m_pBtnDeviceLogin), static_cast<QWidget *>(m_pLabRecoverPwd)})
        rest->addWidget(w);
    v->addWidget(m_LabDeviceLogin);
    v->addStretch();
    v->addLayout(fields);
    v->addLayout(rest);
    v->addStretch();
    return page;
}

void Widget_UserLogin::InitText()
{
    m_LBtnAcountLogin->setText(LoadStringFromID(969));
    m_LBtnDeviceLogin->setText(LoadStringFromID(970));
    m_LabAccountLogin->setText(LoadStringFromID(969));
    m_LabDeviceLogin->setText(LoadStringFromID(970));
    m_pChkRememberPwd->setText(LoadStringFromID(971));
    m_pChkRemeber->setText(LoadStringFromID(971));
    m_pChkAutoLogin->setText(LoadStringFromID(972));
    m_pBtnAccountLogin->setText(LoadStringFromID(973));
    m_pBtnDeviceLogin->setText(LoadStringFromID(973));
    m_caption->setText(LoadStringFromID(UserEditionFlag::isSet(EditionFlag::kLoginCaption1300) ? 1300 : 974));
    // Either of the two flags is enough to hide the caption, whichever text was chosen above.
    if (UserEditionFlag::isSet(EditionFlag::kLoginNoCaption) || UserEditionFlag::isSet(EditionFlag::kLoginNoCaption2))
        m_caption->hide();

    // Several widgets share an object name, so a single style rule covers each group. A search by
    // one of these names cannot tell the account widget from the device widget.
    m_pChkRememberPwd->setObjectName(QStringLiteral("HeadercheckBox"));
    m_pChkAutoLogin->setObjectName(QStringLiteral("HeadercheckBox"));
    m_pLabTips->setObjectName(QStringLiteral("LabelRedTip"));
    m_pLabDeviceTips->setObjectName(QStringLiteral("LabelRedTip"));
    m_pBtnAccountLogin->setObjectName(QStringLiteral("LoginBtn"));
    m_pBtnDeviceLogin->setObjectName(QStringLiteral("LoginBtn"));
    m_LBtnAcountLogin->setObjectName(QStringLiteral("LBtnLogin"));
    m_LBtnDeviceLogin->setObjectName(QStringLiteral("LBtnLogin"));
    m_LabAccountLogin->setObjectName(QStringLiteral("LabLogin"));
    m_LabDeviceLogin->setObjectName(QStringLiteral("LabLogin"));

    // With local accounts off, the dialog opens on the device page and hides both page buttons, so
    // the user cannot change over. Switch-user mode hides them too, but leaves the choice of the
    // first page to the local setting.
    const bool local = UserLoginFlow::localAccountsOn();
    m_LBtnAcountLogin->setVisible(!m_switchUserMode && local);
    m_LBtnDeviceLogin->setVisible(!m_switchUserMode && local);
    m_stack->setCurrentIndex(local ? 0 : 1);

    // The account eye is created hidden and not yet attached to its field; OnAccountPwdEdit
    // attaches it at the first edit. The device eye is attached to its field straight away.
    m_accountEye = new QAction(pngIcon("login/Invisible"), QString(), this);
    m_accountEye->setVisible(false);
    m_deviceEye = new QAction(pngIcon("login/Invisible"), QString(), this);
    m_EdtDevicePwd->addAction(m_deviceEye, QLineEdit::TrailingPosition);
    m_EdtAccountPwd->addAction(svgIcon("login/Password"), QLineEdit::LeadingPosition);
    m_EdtAccountName->lineEdit()->addAction(svgIcon("login/User"), QLineEdit::LeadingPosition);
    m_EdtDeviceAddress->lineEdit()->addAction(svgIcon("login/Device"), QLineEdit::LeadingPosition);
    m_EdtDevicePort->addAction(svgIcon("login/Port"), QLineEdit::LeadingPosition);

    m_EdtAccountPwd->setEchoMode(QLineEdit::Password);
    m_EdtDevicePwd->setEchoMode(QLineEdit::Password);
    m_EdtAccountName->lineEdit()->setPlaceholderText(LoadStringFromID(303));
    m_EdtDeviceUser->setPlaceholderText(LoadStringFromID(303));
    m_EdtAccountPwd->setPlaceholderText(LoadStringFromID(177));
    m_EdtDevicePwd->setPlaceholderText(LoadStringFromID(177));
    m_EdtDeviceAddress->lineEdit()->setPlaceholderText(LoadStringFromID(65));
    m_EdtDevicePort->setPlaceholderText(LoadStringFromID(775));

    const bool orange = UserEditionFlag::isSet(EditionFlag::kLoginOrangeLink);
    if (orange) {
        const QString grey = QStringLiteral("background-color:rgb(236, 236, 236);");
        m_EdtAccountName->setStyleSheet(grey);
        m_EdtAccountPwd->setStyleSheet(grey);
    }
    // The dark link flag wins when both flags are set; the orange flag then changes only the field
    // backgrounds above.
    const QString linkColour = UserEditionFlag::isSet(EditionFlag::kLoginDarkLink) ? QStringLiteral("#1b2026")
                               : orange                                             ? QStringLiteral("#FA4616")
                                                                                    : QStringLiteral("#981b2f");
    // The target #reset leads nowhere; the label just emits linkActivated when it is clicked. The
    // style hides the underline.
    const QString link = QStringLiteral("<style>a{text-decoration:none;}</style><a href=\"#reset\" "
                                        "style=\"color:%1;\">%2</a>");
    // The label shows rich text, so the translated string is escaped: a < in it appears as a
    // character instead of starting a tag. Both values are passed to one arg call, which means a
    // %1 inside the text is not replaced.
    m_LabForgotPwd->setText(link.arg(linkColour, LoadStringFromID(975).toHtmlEscaped()));
    m_pLabRecoverPwd->setText(link.arg(linkColour, LoadStringFromID(1915).toHtmlEscaped()));
    m_pLabRecoverPwd->hide();
    // The port field takes numbers up to 65535, the highest TCP port. It can still be left empty,
    // which the validator treats as unfinished input.
    m_EdtDevicePort->setValidator(new QIntValidator(0, 65535, m_EdtDevicePort));
    m_EdtDeviceUser->addAction(svgIcon("login/User"), QLineEdit::LeadingPosition);
    m_EdtDevicePwd->addAction(svgIcon("login/Password"), QLineEdit::LeadingPosition);
    m_pLabLogo->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("login/Logo"), true)));
    if (UserEditionFlag::isSet(EditionFlag::kLoginNoLogos))
        m_pLabLogo->hide();
    // Only these two fields are watched; eventFilter uses them to steer the Tab key from a name to
    // its password.
    m_EdtAccountName->lineEdit()->installEventFilter(this);
    m_EdtDeviceUser->installEventFilter(this);
}

// Needs the timers and eye actions to exist already. Both login buttons lead to loginResponse and
// both eyes to ShowpassWord, which find out for themselves which page or field is meant.
void Widget_UserLogin::CreateConnect()
{
    connect(m_pBtnAccountLogin, &QPushButton::clicked, this, &Widget_UserLogin::loginResponse);
    connect(m_pBtnDeviceLogin, &QPushButton::clicked, this, &Widget_UserLogin::loginResponse);
    connect(m_pBtnClose, &QAbstractButton::clicked, this, &Widget_UserLogin::cancelResponse);
    connect(m_LabForgotPwd, &QLabel::linkActivated, this, &Widget_UserLogin::openUrl);
    connect(m_LBtnAcountLogin, &QPushButton::clicked, this, &Widget_UserLogin::OnLoginTypeChange);
    connect(m_LBtnDeviceLogin, &QPushButton::clicked, this, &Widget_UserLogin::OnLoginTypeChange);
    connect(m_accountEye, &QAction::triggered, this, &Widget_UserLogin::ShowpassWord);
    connect(m_deviceEye, &QAction::triggered, this, &Widget_UserLogin::ShowpassWord);
    // textEdited reports typing only, so the setText calls in FillPassword and OnAccountPwdEdit do
    // not call these slots again.
    connect(m_EdtAccountName->lineEdit(), &QLineEdit::textEdited, this, &Widget_UserLogin::OnAccountNameChange);
    connect(m_EdtAccountPwd, &QLineEdit::textEdited, this, &Widget_UserLogin::OnAccountPwdEdit);
    connect(m_EdtAccountName, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_UserLogin::OnUserComboxIndexChange);
    connect(m_EdtAccountName, &BvComboBox::removeItemReq, this, &Widget_UserLogin::removeItemRspForUser);
    // Logging in automatically needs a remembered password, so ticking this box ticks the other as
    // well.
    connect(m_pChkAutoLogin, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_pChkRememberPwd->setChecked(true);
    });
    connect(m_EdtDeviceAddress, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_UserLogin::OnDevComboxIndexChange);
    connect(m_EdtDeviceAddress, &BvComboBox::removeItemReq, this, &Widget_UserLogin::removeItemRspForDev);
    // textChanged is used here rather than textEdited, so the recovery link also disappears when
    // the address is changed by code, such as by picking another entry.
    connect(m_EdtDeviceAddress->lineEdit(), &QLineEdit::textChanged, m_pLabRecoverPwd, &QWidget::hide);
    connect(m_EdtDevicePwd, &QLineEdit::textEdited, this, &Widget_UserLogin::OnDevicePwdChange);
    connect(m_pLabRecoverPwd, &QLabel::linkActivated, this, &Widget_UserLogin::OnRecoverPwdClicked);
    connect(m_pollTimer, &QTimer::timeout, this, &Widget_UserLogin::OnTimeOut);
    connect(m_loginTimer, &QTimer::timeout, this, [this] { OnLoginTimeOut(false); });
    connect(m_lockTimer, &QTimer::timeout, this, &Widget_UserLogin::onLockTick);
    connect(m_agentTimer, &QTimer::timeout, this, &Widget_UserLogin::onAgentRetry);
}

void Widget_UserLogin::Init()
{
    InitDevicePage();
    FillPassword();
    int selected = 0;
    {
        // Signals are blocked while the list is filled, because a combo box may select its first
        // item by itself and would load a user for it. Each item gets its list index as data,
        // which OnUserComboxIndexChange reads back.
        QSignalBlocker block(m_EdtAccountName);
        for (int i = 0; i < m_allUsers.size(); ++i) {
            // A session user who is not in the list leaves selected at 0, the first account.
            m_EdtAccountName->insertItem(m_allUsers.at(i)->Name, i, false);
            if (m_candidate && m_allUsers.at(i)->Name == m_candidate->Name)
                selected = i;
        }
    }
    // With no accounts there is nothing to select; the page keeps what FillPassword has set above.
    if (m_allUsers.isEmpty())
        return;
    // Going through -1 makes sure the index really changes. If row 0 were already current, setting
    // it again would emit no signal and the user would not be loaded.
    m_EdtAccountName->setCurrentIndex(-1);
    m_EdtAccountName->setCurrentIndex(selected);
}

// The name is chosen already (the last user, or the last device's address), so typing goes to
// the password of the page the dialog shows.
void Widget_UserLogin::setDefaultFouce()
{
    if (m_stack->currentIndex() == 1)
        m_EdtDevicePwd->setFocus();
    else
        m_EdtAccountPwd->setFocus();
}

// Only ever switches to the device page; false leaves the page chosen in InitText.
void Widget_UserLogin::lastLoginByDevice(bool byDevice)
{
    if (byDevice)
        m_stack->setCurrentIndex(1);
}

bool Widget_UserLogin::IsAutoLogin() const
{
    return m_candidate && m_candidate->AutoLogin;
}

// Takes over the given user and makes it the candidate. Earlier candidates stay in m_owned as
// well, so pointers to them remain valid while the dialog lives. Null is allowed and means that no
// account matches.
void Widget_UserLogin::setCandidate(BvUser *user)
{
    if (user)
        m_owned.emplace_back(user);
    m_candidate = user;
}

void Widget_UserLogin::OnUserComboxIndexChange(int index)
{
    // An index without an item, such as the -1 set in Init, gives an empty name and leaves the
    // candidate as it is.
    BvComboBoxItem *item = m_EdtAccountName->itemAt(index);
    const QString name = item ? m_EdtAccountName->itemTextAt(item->getItemData()) : QString();
    if (name.isEmpty())
        return;
    BvUserTable table;
    // The user is read from the table again instead of being taken from m_allUsers, so changes
    // made since the dialog opened are seen.
    setCandidate(table.getUser(name));
    FillPassword();
}

// Runs for each typed or deleted character. As long as the text matches no account the candidate
// is null, and FillPassword empties the password field.
void Widget_UserLogin::OnAccountNameChange(const QString &text)
{
    m_pLabTips->clear();
    BvUserTable table;
    setCandidate(text.isEmpty() ? nullptr : table.getUser(text));
    FillPassword();
}

QString Widget_UserLogin::rememberedPlaceholder() const
{
    // The remembered password itself is never kept: the field shows a stand-in of its length.
    const int n = m_candidate ? qBound(8, int(m_candidate->PwdLength), 32) : 8;
    return QString(n, QLatin1Char('*'));
}

void Widget_UserLogin::FillPassword()
{
    if (!m_candidate) {
        m_pChkRememberPwd->setChecked(false);
        m_EdtAccountPwd->clear();
        return;
    }
    QLineEdit *nameEdit = m_EdtAccountName->lineEdit();
    // Writes the account's own spelling of the name into the field when the two differ. setText
    // moves the cursor to the end, so its position is put back, limited to the name: position 7 in
    // a name of 5 characters becomes 5.
    if (nameEdit->text() != m_candidate->Name) {
        const int pos = nameEdit->cursorPosition();
        nameEdit->setText(m_candidate->Name);
        nameEdit->setCursorPosition(qMin(pos, m_candidate->Name.size()));
    }
    // The stars in the field are not the password, so the echo mode is set back to hidden, the eye
    // is hidden and m_pwdRetyped is cleared. From here until the first edit the login uses the
    // remembered password.
    if (m_candidate->RememberPwd) {
        m_pChkRememberPwd->setChecked(true);
        m_EdtAccountPwd->setText(rememberedPlaceholder());
        m_EdtAccountPwd->setEchoMode(QLineEdit::Password);
        m_accountEye->setIcon(pngIcon("login/Invisible"));
        m_accountEye->setVisible(false);
        m_pwdRetyped = false;
    } else {
        m_pChkRememberPwd->setChecked(false);
        m_EdtAccountPwd->clear();
    }
}

bool Widget_UserLogin::holdsRememberedPassword() const
{
    return m_candidate && m_candidate->RememberPwd && !m_pwdRetyped;
}

void Widget_UserLogin::OnAccountPwdEdit(const QString &text)
{
    if (!m_candidate)
        return;
    if (!m_pwdRetyped && m_candidate->RememberPwd) {
        // A remembered password is never edited in place, only replaced.
        m_pwdRetyped = true;
        m_EdtAccountPwd->setText(bvTypedOver(rememberedPlaceholder(), text));
    }
    if (!m_EdtAccountPwd->actions().contains(m_accountEye))
        m_EdtAccountPwd->addAction(m_accountEye, QLineEdit::TrailingPosition);
    m_accountEye->setVisible(true);
}

// Serves both eyes and tells them apart by the sender. Called directly, without a sender, it works
// on the account field. An echo mode other than Password or Normal is left alone.
void Widget_UserLogin::ShowpassWord()
{
    auto *action = qobject_cast<QAction *>(sender());
    QLineEdit *field = action == m_deviceEye ? static_cast<QLineEdit *>(m_EdtDevicePwd) : m_EdtAccountPwd;
    if (!action)
        action = m_accountEye;
    if (field->echoMode() == QLineEdit::Password) {
        field->setEchoMode(QLineEdit::Normal);
        action->setIcon(pngIcon("login/Visible"));
    } else if (field->echoMode() == QLineEdit::Normal) {
        field->setEchoMode(QLineEdit::Password);
        action->setIcon(pngIcon("login/Invisible"));
    }
}

void Widget_UserLogin::loginResponse()
{
    if (m_stack->currentIndex() == 0) {
        AccountloginResponse();
        return;
    }
    if (m_stack->currentIndex() == 1)
        deviceLoginStart();
}

void Widget_UserLogin::AccountloginResponse()
{
    if (BvAppSettings *s = BvAppSettings::instance())
        s->lastLoginType.setValue(false);
    BvSession::loginType = 0;
    const QString name = m_EdtAccountName->lineEdit()->text();
    const bool autoLogin = m_pChkAutoLogin->isChecked();
    const bool remember = m_pChkRememberPwd->isChecked();
    // The candidate must be the account whose name is in the field right now; a null candidate or
    // any difference, even in case, ends the attempt.
    if (!m_candidate || m_candidate->Name != name) {
        m_pLabTips->setText(LoadStringFromID(977));
        return;
    }
    bvAccountTableModel *users = BvSession::users();
    if (!users) {
        m_pLabTips->setText(LoadStringFromID(978));
        return;
    }
    bool ok = false;
    // A remembered login never passes the field text on, as that would be the stars. It is refused
    // after a password reset in this dialog or when checkPwd fails, and the user then has to type
    // the password.
    if (holdsRememberedPassword()) {
        if (m_resetDone || !users->checkPwd(m_candidate)) {
            m_pLabTips->setText(LoadStringFromID(976));
            return;
        }
        ok = users->userloginRemembered(name, autoLogin, remember, m_switchUserMode);
    } else {
        ok = users->userlogin(name, m_EdtAccountPwd->text(), autoLogin, remember, m_switchUserMode);
    }
    if (!ok) {
        m_pLabTips->setText(LoadStringFromID(978));
        return;
    }
    emit doneRequest(1, nullptr);
}

void Widget_UserLogin::cancelResponse()
{
    // A device login that is connected or still being polled is ended before the dialog reports
    // -1.
    if (m_connectedDev || m_pollTimer->isActive())
        logoutLoginDevice();
    emit doneRequest(-1, nullptr);
}

// The reset is offered only for an account of type 0, and an account must be chosen first;
// otherwise a tip explains why nothing opens. The link text itself is not used.
void Widget_UserLogin::openUrl(const QString &)
{
    if (!m_candidate) {
        m_pLabTips->setText(LoadStringFromID(979));
        return;
    }
    if (m_candidate->Type != 0) {
        m_pLabTips->setText(LoadStringFromID(980));
        return;
    }
    auto *reset = new Widget_ResetPwd(nullptr);
    Dialog_Base frame(reset, LoadStringFromID(981), this, true, 0);
    // run returns the result of the reset dialog, which goes straight to OnPwdReset; 1 means that
    // the new password was stored.
    OnPwdReset(BvUserDialogs::run(&frame), nullptr);
}

void Widget_UserLogin::OnPwdReset(ResultType result, QObject *)
{
    if (result == 1) {
        // From now on AccountloginResponse turns down the remembered password, since it dates from
        // before the reset.
        m_resetDone = true;
        Msg() << LoadStringFromID(982);
    } else {
        qDebug() << "Password modification failed!";
    }
}

void Widget_UserLogin::OnLoginTypeChange()
{
    m_stack->setCurrentIndex(sender() == m_LBtnDeviceLogin ? 1 : 0);
}

void Widget_UserLogin::removeItemRspForUser(qint64)
{
    // Account names carry no remove button; nothing is remembered apart from the accounts.
}

// Sends Tab from a name field to the password of the same page and puts the cursor behind its
// text. Returning true swallows the key, so the normal focus chain does not move on a second time.
// Shift+Tab arrives as a different key and keeps its usual effect.
bool Widget_UserLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        QLineEdit *next = nullptr;
        if (watched == m_EdtAccountName->lineEdit())
            next = m_EdtAccountPwd;
        else if (watched == m_EdtDeviceUser)
            next = m_EdtDevicePwd;
        if (next) {
            next->setFocus();
            next->setCursorPosition(next->text().size());
            return true;
        }
    }
    return Widget_DialogBase::eventFilter(watched, event);
}

void Widget_UserLogin::keyPressEvent(QKeyEvent *event)
{
    // Return is the main key and Enter the one on the number pad; both act like the login button
    // of the visible page.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        loginResponse();
        return;
    }
    Widget_DialogBase::keyPressEvent(event);
}

void Widget_UserLogin::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_lastPos = event->globalPos();
    }
    Widget_DialogBase::mousePressEvent(event);
}

void Widget_UserLogin::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // Sends the step since the last event, not the distance from the start. Moving from (100,
        // 100) to (110, 105) sends (10, 5); m_lastPos must then follow, or the next step would
        // count those pixels again. Global positions are used because local ones shift as the
        // window itself moves.
        emit moveMainWindowRequest(event->globalPos() - m_lastPos);
        m_lastPos = event->globalPos();
    }
    Widget_DialogBase::mouseMoveEvent(event);
}

void Widget_UserLogin::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    Widget_DialogBase::mouseReleaseEvent(event);
}
