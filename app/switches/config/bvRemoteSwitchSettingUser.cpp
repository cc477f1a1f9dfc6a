#include "switches/config/bvRemoteSwitchSettingUser.h"

#include "base/XmlLanguage.h"
#include "switches/config/SwitchPageParts.h"
#include "switches/config/SwitchSettingRequests.h"
#include "switches/config/SwitchToast.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/bvVerifyPassWord.h"
#include "widgets/inputs/Widget_CipherStrength.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/inputs/bvLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const kPermissionKeys[] = {"log_search", "parameter", "remote_reboot", "remote_upgrade", "remote_reset"};
const char *const kPermissionTexts[] = {"Log permission", "Parameter Setting permission", "Reboot permission",
                                        "Upgrade permission", "Reset permission"};

}  // namespace

bool confirmSwitchPassword(const QString &expected)
{
    auto *check = new bvVerifyPassWord;
    check->setPassword(expected);
    Dialog_Base frame(check, LoadStringFromID(1815), nullptr, true, 0);
    frame.setMaxOrMinEnable(true);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.activateWindow();
    frame.raise();
    frame.exec();
    return check->m_bVerified;
}

std::function<bool(const QString &)> bvRemoteSwitchSettingUser::s_confirm = confirmSwitchPassword;

bvRemoteSwitchSettingUser::bvRemoteSwitchSettingUser(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("User Information"), this);
    label->setMinimumSize(140, 25);
    head->addWidget(label);
    head->addWidget(switchSectionRule(this), 1);
    outer->addLayout(head);
    auto *grid = new QGridLayout;
    auto *userLabel = new QLabel(QStringLiteral("User"), this);
    userLabel->setMinimumSize(100, 25);
    m_pLineUser = new bvBaseLineEdit(this);
    m_pLineUser->setReadOnly(true);
    m_pLineUser->setMinimumHeight(35);
    m_pLinePassword = new bvLineEdit(this);
    m_pLinePassword->setEchoMode(QLineEdit::Password);
    m_pLineConfirm = new bvBaseLineEdit(this);
    m_pLineConfirm->setEchoMode(QLineEdit::Password);
    m_strength = new Widget_CipherStrength(this);
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(m_pLineUser, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Password"), this), 1, 0);
    grid->addWidget(m_pLinePassword, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Confirm Password"), this), 1, 2);
    grid->addWidget(m_pLineConfirm, 1, 3);
    grid->addWidget(m_strength, 2, 1);
    outer->addLayout(grid);
    // The permission flags travel with every change; their boxes are not shown.
    for (const char *text : kPermissionTexts) {
        auto *box = new QCheckBox(QString::fromLatin1(text), this);
        box->hide();
        m_permissions.append(box);
        outer->addWidget(box);
    }
    auto *buttons = new QHBoxLayout;
    m_pBtnSave = switchTableButton(QStringLiteral("Save"), this);
    m_pBtnRefresh = switchTableButton(QStringLiteral("Refresh"), this);
    buttons->addWidget(m_pBtnSave);
    buttons->addWidget(m_pBtnRefresh);
    buttons->addWidget(new QLabel(this));
    buttons->addStretch(1);
    outer->addLayout(buttons);
    outer->addStretch(1);
    pwdRules.reset();
    connect(m_pLinePassword, &bvLineEdit::pwdChanged, m_strength, &Widget_CipherStrength::onPasswordEditTextChange);
    connect(m_pBtnSave, &QPushButton::clicked, this, &bvRemoteSwitchSettingUser::onSaveClicked);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, [this] {
        refreshPending = true;
        emit refreshUser();
    });
}

bvRemoteSwitchSettingUser::~bvRemoteSwitchSettingUser() { clearSecrets(); }

void bvRemoteSwitchSettingUser::clearSecrets()
{
    currentPassword.fill(QLatin1Char('\0'));
    currentPassword.clear();
    m_pLinePassword->clear();
    m_pLineConfirm->clear();
    pwdRules.setNewPassword(QString());
}

void bvRemoteSwitchSettingUser::setCurUserInfo(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    if (refreshPending) {
        refreshPending = false;
        Msg() << tr("Refresh Success");
    }
    m_pLineUser->setText(reply.value(QLatin1String("data"))
                             .toObject()
                             .value(QLatin1String("user_info"))
                             .toObject()
                             .value(QLatin1String("username"))
                             .toString());
    for (QCheckBox *box : m_permissions)
        box->setChecked(true);
}

void bvRemoteSwitchSettingUser::getPassWordRule(const QJsonObject &reply)
{
    pwdRules.setPswObj(reply.value(QLatin1String("data")).toObject().value(QLatin1String("password")).toObject());
    m_pLinePassword->setToolTip(pwdRules.getTips());
}

void bvRemoteSwitchSettingUser::setPassword(const QString &password)
{
    currentPassword = password;
    m_pLinePassword->setText(password);
    m_pLineConfirm->setText(password);
}

QString bvRemoteSwitchSettingUser::getPassword() const { return m_pLinePassword->text(); }

void bvRemoteSwitchSettingUser::onSaveClicked()
{
    if (m_pLinePassword->text() != m_pLineConfirm->text()) {
        switchFailureToast(tr("Password and confirm password are inconsistent"));
        return;
    }
    pwdRules.setNewPassword(m_pLinePassword->text());
    QString message;
    const bool ok = pwdRules.isPasswordOk(message);
    pwdRules.setNewPassword(QString());
    if (!ok) {
        switchFailureToast(message);
        return;
    }
    if (s_confirm && s_confirm(currentPassword))
        emit UserSettingOperateSig(SwitchSettings::kUserSet);
    else
        switchFailureToast(tr(" Password error"));
}

QJsonObject bvRemoteSwitchSettingUser::getSendJsonObj(const QJsonObject &keyReply, const QJsonObject &authentication)
{
    QJsonObject sealed;
    for (const SwitchSettings::KeyEntry &e : SwitchSettings::keyEntries(keyReply)) {
        if (e.type == QLatin1String("base_x_public")) {
            useRecoverPwdInfo holder;
            holder.setBasex(e.key.toStdString(), e.seq);
            sealed = QJsonObject{{"peer_key", QString::fromStdString(holder.getMyPbk())},
                                 {"seq", e.seq},
                                 {"cipher", QString::fromStdString(holder.enc_baseX(getPassword().toUtf8().toStdString()))}};
        }
    }
    if (sealed.value(QLatin1String("cipher")).toString().isEmpty())
        return QJsonObject();
    QJsonObject permission;
    for (int i = 0; i < m_permissions.size(); ++i)
        permission.insert(QLatin1String(kPermissionKeys[i]), m_permissions[i]->isChecked());
    return QJsonObject{
        {"data", QJsonObject{{"base_secondary_authentication", authentication},
                             {"user_info", QJsonObject{{"username", m_pLineUser->text()}, {"base_enc_password", sealed}}},
                             {"permission", permission}}}};
}
