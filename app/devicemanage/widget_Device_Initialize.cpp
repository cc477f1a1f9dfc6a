#include "devicemanage/widget_Device_Initialize.h"

#include "widgets/inputs/Widget_CipherStrength.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumHeight(23);
    return l;
}

QLineEdit *edit(QWidget *parent, const char *name, bool password)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumHeight(23);
    if (password)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

}  // namespace

widget_Device_Initialize::widget_Device_Initialize(QWidget *parent) : Widget_DialogBase(parent)
{
    setMaximumWidth(266);
    resize(266, 267);
    auto *g = new QGridLayout(this);
    m_pLabUser = label(this, "m_pLabUser", QStringLiteral("User"));
    m_pLineUser = edit(this, "m_pLineUser", false);
    m_pLineUser->setText(QStringLiteral("admin"));
    m_pLineUser->setReadOnly(true);
    m_pLabPassword = label(this, "m_pLabPassword", QStringLiteral("Password"));
    m_pLinePassword = edit(this, "m_pLinePassword", true);
    m_pWidStrength = new Widget_CipherStrength(this);
    m_pWidStrength->setObjectName(QStringLiteral("m_pWidStrength"));
    m_pLabconfirm = label(this, "m_pLabconfirm", QStringLiteral("Confirm Pwd"));
    m_pLineConfirm = edit(this, "m_pLineConfirm", true);
    m_pWidswitch = new BvAlarmConfigBtn(this);
    m_pWidswitch->setObjectName(QStringLiteral("m_pWidswitch"));
    m_pLabIp = label(this, "m_pLabIp", QStringLiteral("IP"));
    m_pLineIp = edit(this, "m_pLineIp", false);
    m_pLabMask = label(this, "m_pLabMask", QStringLiteral("Mask"));
    m_pLineMask = edit(this, "m_pLineMask", false);
    m_pLabGateway = label(this, "m_pLabGateway", QStringLiteral("Gateway"));
    m_pLineGateway = edit(this, "m_pLineGateway", false);
    m_pBtnModify = new QPushButton(QStringLiteral("Save"), this);
    m_pBtnModify->setObjectName(QStringLiteral("tablebtn"));

    g->addWidget(m_pLabUser, 0, 0);
    g->addWidget(m_pLineUser, 0, 1);
    g->addWidget(m_pLabPassword, 1, 0);
    g->addWidget(m_pLinePassword, 1, 1);
    g->addWidget(m_pWidStrength, 2, 1);
    g->addWidget(m_pLabconfirm, 3, 0);
    g->addWidget(m_pLineConfirm, 3, 1);
    g->addWidget(m_pWidswitch, 5, 0, 1, 2);
    g->addWidget(m_pLabIp, 6, 0);
    g->addWidget(m_pLineIp, 6, 1);
    g->addWidget(m_pLabMask, 7, 0);
    g->addWidget(m_pLineMask, 7, 1);
    g->addWidget(m_pLabGateway, 8, 0);
    g->addWidget(m_pLineGateway, 8, 1);
    g->addWidget(m_pBtnModify, 9, 0, 1, 2, Qt::AlignRight);
    setDisabledNet(false);

    connect(m_pLinePassword, &QLineEdit::textChanged, m_pWidStrength, &Widget_CipherStrength::onPasswordEditTextChange);
    connect(m_pWidswitch, &BvAlarmConfigBtn::statusChange, this, &widget_Device_Initialize::setDisabledNet);
    connect(m_pBtnModify, &QPushButton::clicked, this, &widget_Device_Initialize::onModifyClicked);
}

void widget_Device_Initialize::setCurNet(DevinceInfo *record)
{
    m_record = record;
    if (!record)
        return;
    m_rules.initData(*record);
    m_pLabPassword->setText(QStringLiteral("Password"));
    m_pLineIp->setText(record->ip);
    m_pLineMask->setText(record->netmask);
    m_pLineGateway->setText(record->gateway);
    const QString tips = m_rules.getTips();
    m_pLinePassword->setToolTip(tips);
    m_pLineConfirm->setToolTip(tips);
}

void widget_Device_Initialize::noIswireConnect()
{
    for (QWidget *w : {static_cast<QWidget *>(m_pWidswitch), static_cast<QWidget *>(m_pLabIp),
                       static_cast<QWidget *>(m_pLineIp), static_cast<QWidget *>(m_pLabMask),
                       static_cast<QWidget *>(m_pLineMask), static_cast<QWidget *>(m_pLabGateway),
                       static_cast<QWidget *>(m_pLineGateway)})
        w->hide();
}

void widget_Device_Initialize::modifyNet()
{
    setDisabledNet(true);
    m_pLabPassword->setText(QStringLiteral("Confirm Pwd"));
    m_pWidswitch->setBtnStatus(true);
    m_pWidswitch->hide();
    m_pWidStrength->hide();
    m_pLabconfirm->hide();
    m_pLineConfirm->hide();
}

void widget_Device_Initialize::setDisabledNet(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(m_pLabIp), static_cast<QWidget *>(m_pLineIp),
                       static_cast<QWidget *>(m_pLabMask), static_cast<QWidget *>(m_pLineMask),
                       static_cast<QWidget *>(m_pLabGateway), static_cast<QWidget *>(m_pLineGateway)})
        w->setEnabled(enabled);
}

void widget_Device_Initialize::GetParamInfo(QString &user, QString &password, DevinceInfo *&record,
                                            bool &changeNet) const
{
    user = m_pLineUser->text();
    password = m_pLinePassword->text();
    record = m_record;
    changeNet = m_pWidswitch->getBtnStatus();
}

void widget_Device_Initialize::onModifyClicked()
{
    const QString user = m_pLineUser->text();
    const QString password = m_pLinePassword->text();
    if (user.isEmpty() || password.isEmpty()) {
        Msg().setMsg(QStringLiteral("User name,password cannot be empty"), 0, false);
        return;
    }
    if (m_record && !m_record->activated) {
        if (m_pLineConfirm->text().isEmpty()) {
            Msg().setMsg(QStringLiteral("confirm password cannot be empty"), 0, false);
            return;
        }
        if (m_pLineConfirm->text() != password) {
            Msg().setMsg(QStringLiteral("Password and confirm password must be the same"), 0, false);
            return;
        }
        m_rules.setPassWord(password);
        QString message;
        if (!m_rules.isPassWordOk(message)) {
            Msg().setMsg(message, 0, false);
            return;
        }
    }
    if (m_pWidswitch->getBtnStatus()) {
        if (m_pLineIp->text().isEmpty() || m_pLineMask->text().isEmpty() || m_pLineGateway->text().isEmpty()) {
            Msg().setMsg(QStringLiteral("Ip,mask,gateway cannot be empty"), 0, false);
            return;
        }
        if (m_record) {
            m_record->ip = m_pLineIp->text();
            m_record->netmask = m_pLineMask->text();
            m_record->gateway = m_pLineGateway->text();
        }
    }
    emit doneRequest(1, nullptr);
}
