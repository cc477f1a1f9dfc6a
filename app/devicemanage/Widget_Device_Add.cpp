#include "devicemanage/Widget_Device_Add.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/BvEquipmentTable.h"
#include "devicemanage/DeviceManageEnv.h"
#include "devices/DeviceIteminfo.h"
#include "tree/BvEquipment.h"
#include "tree/BvEquipmentModel.h"
#include "users/BvPasswordRules.h"
#include "utils/TypedOver.h"

#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

namespace {

// Login state code -> status text; any other code shows text 66.
struct DeviceAddStateText
{
    int state;
    int text;
};
constexpr DeviceAddStateText kDeviceAddStateTexts[] = {
    {1, 68},   {2, 67},   {3, 63},   {4, 301},  {5, 305},  {6, 316},   {7, 64},    {8, 290},   {9, 304},
    {10, 95},  {11, 126}, {13, 172}, {14, 174}, {15, 1845}, {16, 1900}, {17, 1905}, {18, 1906},
    // A login refused for a changed certificate is not "Connecting": it stays refused until the pin goes.
    {19, 9690},
    {20, 9704},
    // A device asking for Basic over plain HTTP: the password is kept back, the row says so.
    {21, 13412},
};

QIcon deviceAddSvg(const char *name)
{
    return QIcon(ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg")));
}

bool deviceAddPrefix(const QString &id, const char *prefix, Qt::CaseSensitivity cs)
{
    return id.startsWith(QLatin1String(prefix), cs);
}

// The SDK's name of a P2P connection kind, for the debug trail of the rule.
const char *deviceAddKindName(int loginType)
{
    switch (loginType) {
    case 1: return "id";
    case 2: return "tutk";
    case 4: return "qj";
    case 5: return "bvqj";
    case 8: return "korvane";
    case 9: return "tellomir v2";
    case 10: return "nosk";
    case 11: return "bv";
    default: return "address";
    }
}

}  // namespace

Widget_Device_Add::Widget_Device_Add(QObject *device, QWidget *parent)
    : Widget_DialogBase(device, parent), m_device(qobject_cast<DeviceIteminfo *>(device))
{
    if (m_device) {
        m_target = m_device;
    } else {
        m_target = new DeviceIteminfo(true);
        m_ownsTarget = true;
    }
    m_pwdEdited = !m_device;
    buildForm();
    InitText();
    if (m_device) {
        Init(m_device);
    } else {
        m_labLoginStatus->hide();
        m_pDevLoginStatus->hide();
    }
    connect(m_pAddDevice, &QPushButton::clicked, this, &Widget_Device_Add::addDevice);
    connect(m_pCancel, &QPushButton::clicked, this, &Widget_Device_Add::Canceladd);
    connect(m_pLoginType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_Device_Add::ModifyLoginType);
    connect(m_pAgreementType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_Device_Add::ModifyAgreementType);
    connect(m_lockTimer, &QTimer::timeout, this, &Widget_Device_Add::lockTick);
}

Widget_Device_Add::~Widget_Device_Add()
{
    m_lockTimer->stop();
    // A new record that was never handed out goes with the dialog.
    if (m_ownsTarget)
        delete m_target;
}

void Widget_Device_Add::buildForm()
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    setMinimumSize(470, 440);
    auto *grid = new QGridLayout(this);
    auto row = [grid](int r, QLabel *label, QWidget *control) {
        grid->addWidget(label, r, 0);
        grid->addWidget(control, r, 1);
    };
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_pDeviceName = new QLineEdit(this);
    m_pLoginType = new QComboBox(this);
    m_pIpAddress = new QLineEdit(this);
    m_pAgreementType = new QComboBox(this);
    m_pPort = new QLineEdit(this);
    m_pPort->setValidator(new QIntValidator(0, 65535, m_pPort));
    m_pUserName = new QLineEdit(this);
    m_plinepassword = new QLineEdit(this);
    m_plinepassword->setEchoMode(QLineEdit::Password);
    m_pDevLoginStatus = new QLabel(this);
    m_pDevLoginStatus->setWordWrap(true);
    m_pDevLoginStatus->setMinimumHeight(70);
    row(0, label("labDevice"), m_pDeviceName);
    row(1, label("labLogin"), m_pLoginType);
    row(2, m_labIp = label("labIp"), m_pIpAddress);
    row(3, label("labAgreenment"), m_pAgreementType);
    row(4, m_labPort = label("labPort"), m_pPort);
    row(5, label("labUser"), m_pUserName);
    row(6, label("labPwd"), m_plinepassword);
    row(7, m_labLoginStatus = label("labLoginStatus"), m_pDevLoginStatus);
    m_pAddDevice = new QPushButton(this);
    m_pCancel = new QPushButton(this);
    m_pAddDevice->setObjectName(QStringLiteral("tablebtn"));
    m_pCancel->setObjectName(QStringLiteral("tablebtn"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pAddDevice);
    buttons->addWidget(m_pCancel);
    grid->addLayout(buttons, 8, 0, 1, 2);
    setTabOrder(m_pDeviceName, m_pLoginType);
    setTabOrder(m_pLoginType, m_pIpAddress);
    setTabOrder(m_pIpAddress, m_pAgreementType);
    setTabOrder(m_pAgreementType, m_pPort);
    setTabOrder(m_pPort, m_pUserName);
    setTabOrder(m_pUserName, m_plinepassword);
    setTabOrder(m_plinepassword, m_pAddDevice);
    setTabOrder(m_pAddDevice, m_pCancel);

    m_showPwd = new QAction(deviceAddSvg("login/Invisible"), QString(), m_plinepassword);
    if (!m_device)
        m_plinepassword->addAction(m_showPwd, QLineEdit::TrailingPosition);
    connect(m_plinepassword, &QLineEdit::textEdited, this, &Widget_Device_Add::OnDevicePwdEdit);
    connect(m_showPwd, &QAction::triggered, this, &Widget_Device_Add::ShowpassWord);
    m_pUserName->installEventFilter(this);
    m_lockTimer = new QTimer(this);
    m_lockTimer->setInterval(1000);
}

void Widget_Device_Add::InitText()
{
    findChild<QLabel *>(QStringLiteral("labDevice"))->setText(LoadStringFromID(581));
    findChild<QLabel *>(QStringLiteral("labLogin"))->setText(LoadStringFromID(583));
    // The label names what the chosen login type asks for, from the start: the form opens on
    // the address type, whose label a switch to the P2P ID and back gives it too (582, not the
    // form's design-time 769, which left one mode with two names).
    m_labIp->setText(LoadStringFromID(582));
    findChild<QLabel *>(QStringLiteral("labAgreenment"))->setText(LoadStringFromID(588));
    m_labPort->setText(LoadStringFromID(1909));
    findChild<QLabel *>(QStringLiteral("labUser"))->setText(LoadStringFromID(809));
    findChild<QLabel *>(QStringLiteral("labPwd"))->setText(LoadStringFromID(589));
    m_labLoginStatus->setText(LoadStringFromID(770));
    m_pLoginType->addItem(LoadStringFromID(788));
    m_pLoginType->addItem(LoadStringFromID(580));
    m_pAgreementType->addItem(LoadStringFromID(584), 0);
    m_pAgreementType->addItem(LoadStringFromID(587), 3);
    m_pAddDevice->setText(LoadStringFromID(m_device ? 140 : 767));
    m_pCancel->setText(LoadStringFromID(28));
}

void Widget_Device_Add::Init(DeviceIteminfo *device)
{
    m_pDeviceName->setText(device->Name);
    const bool p2p = device->LoginType != 0;
    m_pLoginType->setCurrentIndex(p2p ? 1 : 0);
    m_pIpAddress->setText(p2p ? device->P2PID : device->Address);
    m_pPort->setText(QString::number(device->Port));
    const int protocol = m_pAgreementType->findData(device->FactoryType);
    if (protocol >= 0)
        m_pAgreementType->setCurrentIndex(protocol);
    m_pUserName->setText(device->User);
    m_plinepassword->setText(device->Password);
    m_labIp->setText(LoadStringFromID(p2p ? 597 : 582));
    m_labPort->setText(LoadStringFromID(device->FactoryType == 3 ? 598 : 1909));
    const int state = device->m_nLoginStatus;
    if (state == 12) {
        // Locked for this client's address: the dialog counts down itself from the next second.
        device->stopDevLockTimedown();
        m_pDevLoginStatus->clear();
        m_lockTimer->start();
        return;
    }
    int text = 66;
    for (const DeviceAddStateText &t : kDeviceAddStateTexts) {
        if (t.state == state)
            text = t.text;
    }
    m_pDevLoginStatus->setText(LoadStringFromID(text));
}

void Widget_Device_Add::lockTick()
{
    if (!m_device) {
        m_lockTimer->stop();
        return;
    }
    // The seconds run out, the lock names the way back (this dialog's Modify logs in again):
    // no automatic login follows a lock-out.
    if (m_device->isLoginLockOver()) {
        const QString over = LoadStringFromID(DeviceIteminfo::kLockOverText);
        m_pDevLoginStatus->setText(over.arg(m_device->m_strLoginLimitCount));
        m_lockTimer->stop();
        return;
    }
    m_pDevLoginStatus->setText(
        LoadStringFromID(1302).arg(m_device->m_strLoginLimitCount, m_device->m_strLockTimes));
    const int left = m_device->m_strLockTimes.toInt();
    if (left > 0)
        m_device->m_strLockTimes = QString::number(left - 1);
    else
        m_lockTimer->stop();
}

void Widget_Device_Add::setDefaultFouce()
{
    m_pDeviceName->setFocus(Qt::OtherFocusReason);
}

void Widget_Device_Add::setCurbaseDevice(BvEquipment *found)
{
    m_found = found;
    if (!found)
        return;
    m_pDeviceName->setText(found->m_devName);
    m_pIpAddress->setText(found->m_ip);
    m_pIpAddress->setReadOnly(true);
    const bool mediaPort = !found->m_flag && found->m_mediaPort != 0;
    m_pPort->setText(QString::number(mediaPort ? found->m_mediaPort : found->m_webPort));
    if (found->m_p2pId.isEmpty())
        m_pLoginType->setEnabled(false);
}

void Widget_Device_Add::ModifyLoginType(int index)
{
    if (index == 1) {
        if (m_device)
            m_pIpAddress->setText(m_device->P2PID);
        m_labIp->setText(LoadStringFromID(597));
        m_pAgreementType->setCurrentIndex(0);
        m_pAgreementType->setEnabled(false);
        if (m_found)
            m_pIpAddress->setText(m_found->m_p2pId);
        return;
    }
    if (m_device) {
        m_pIpAddress->setText(m_device->Address);
        const int protocol = m_pAgreementType->findData(m_device->FactoryType);
        if (protocol >= 0)
            m_pAgreementType->setCurrentIndex(protocol);
    }
    m_labIp->setText(LoadStringFromID(582));
    m_pAgreementType->setEnabled(true);
    if (m_found)
        m_pIpAddress->setText(m_found->m_ip);
}

void Widget_Device_Add::ModifyAgreementType(int index)
{
    m_labPort->setText(LoadStringFromID(m_pAgreementType->itemData(index).toInt() == 3 ? 598 : 1909));
}

void Widget_Device_Add::ShowpassWord()
{
    const bool hidden = m_plinepassword->echoMode() == QLineEdit::Password;
    m_plinepassword->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
    m_showPwd->setIcon(deviceAddSvg(hidden ? "login/Visible" : "login/Invisible"));
}

void Widget_Device_Add::OnDevicePwdEdit(const QString &text)
{
    // The stored password is replaced, never revealed or partly kept: the first edit keeps
    // only what it typed, or empties the field.
    if (!m_pwdEdited) {
        m_pwdEdited = true;
        m_plinepassword->setText(bvTypedOver(m_device ? m_device->Password : QString(), text));
    }
    m_plinepassword->removeAction(m_showPwd);
    m_plinepassword->addAction(m_showPwd, QLineEdit::TrailingPosition);
    m_showPwd->setVisible(true);
}

bool Widget_Device_Add::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pUserName && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        m_plinepassword->setFocus(Qt::TabFocusReason);
        m_plinepassword->setCursorPosition(m_plinepassword->text().size());
        return true;
    }
    return Widget_DialogBase::eventFilter(watched, event);
}

void Widget_Device_Add::refuse(QWidget *field, const QString &text)
{
    m_lastMessage = text;
    if (field) {
        field->setFocus(Qt::OtherFocusReason);
        QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), text, field);
    } else {
        DeviceManageEnv::toast(text);
    }
}

bool Widget_Device_Add::checkInput()
{
    m_lastMessage.clear();
    const qint64 ownId = m_device ? m_device->ID : -1;
    const QString name = m_pDeviceName->text();
    m_nameChanged = name != m_target->Name;
    if (name.isEmpty()) {
        refuse(m_pDeviceName, LoadStringFromID(590));
        return false;
    }
    if (m_pIpAddress->text().isEmpty()) {
        refuse(m_pIpAddress, LoadStringFromID(591));
        return false;
    }
    const QString user = m_pUserName->text();
    const QString password = m_plinepassword->text();
    if (user.isEmpty()) {
        refuse(m_pUserName, LoadStringFromID(593));
        return false;
    }
    // The stored row holds at most 32 bytes of each; a longer one would be lost on saving.
    if (user.toUtf8().size() > BvPasswordRules::kMaxBytes) {
        refuse(m_pUserName, BvEquipmentTable::credentialError(user, QString()));
        return false;
    }
    if (password.toUtf8().size() > BvPasswordRules::kMaxBytes) {
        refuse(m_plinepassword, BvPasswordRules::message(BvPasswordRules::Verdict::TooLong, 0));
        return false;
    }
    if (name.contains(QLatin1Char('\''))) {
        refuse(nullptr, LoadStringFromID(594));
        return false;
    }
    const int port = m_pPort->text().toInt();
    int loginType = 0;
    QString entry = m_pIpAddress->text();
    if (m_pLoginType->currentIndex() == 1) {
        bool isAddress = true;
        int unusedPort = port;
        QString unused;
        setDeviceLoginType(isAddress, loginType, unusedPort, unused, entry);
    }
    const BvEquipmentModel *registry = DeviceManageEnv::registry();
    if (registry && registry->checkDevice(ownId, name)) {
        refuse(m_pDeviceName, LoadStringFromID(595));
        return false;
    }
    const QString address = loginType == 0 ? entry : m_target->Address;
    QString other;
    if (registry && !address.isEmpty() && registry->checkDevice(ownId, address, port, other)) {
        refuse(m_pIpAddress, QStringLiteral("%1%2").arg(other, LoadStringFromID(596)));
        return false;
    }
    if (registry && loginType != 0 && registry->checkP2PID(ownId, entry, other)) {
        refuse(m_pIpAddress, QStringLiteral("%1%2").arg(other, LoadStringFromID(596)));
        return false;
    }
    DeviceIteminfo *d = m_target;
    d->Name = name;
    d->LoginType = loginType;
    if (loginType == 0)
        d->Address = entry;
    else
        d->P2PID = entry;
    d->FactoryType = m_pAgreementType->currentData().toInt();
    d->AgreementType = m_pAgreementType->currentText();
    d->Port = quint16(port);
    d->User = user;
    d->Password = password;
    d->EquipmentType.clear();
    d->m_strDdnsServer = DeviceObjectServices::settings().ddnsServer(false);
    d->m_bLogined = false;
    d->m_bFirstLogin = false;
    d->bP2P = loginType != 0;
    return true;
}

void Widget_Device_Add::addDevice()
{
    if (!checkInput())
        return;
    // From here on the record is the caller's.
    m_ownsTarget = false;
    emit doneRequest(1, m_target);
}

void Widget_Device_Add::Canceladd()
{
    emit doneRequest(-1, nullptr);
}

bool Widget_Device_Add::isBvTypeP2P(const QString &id)
{
    static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyz23456789");
    if (id.size() != 18)
        return false;
    for (int i = 3; i < id.size(); ++i) {
        if (!alphabet.contains(id.at(i)))
            return false;
    }
    return true;
}

void Widget_Device_Add::setDeviceLoginType(bool &isAddress, int &loginType, int &port, QString &, QString &id)
{
    id = id.trimmed();
    if (id.contains(QLatin1Char('.')))
        return;
    isAddress = false;
    const Qt::CaseSensitivity exact = Qt::CaseSensitive;
    const Qt::CaseSensitivity any = Qt::CaseInsensitive;
    if (deviceAddPrefix(id, "sn", exact)) {
        loginType = 1;
        port = 0;
    } else if (isBvTypeP2P(id)) {
        loginType = 11;
    } else if (deviceAddPrefix(id, "DUR", any) && id.size() < 20) {
        loginType = 4;
    } else if (deviceAddPrefix(id, "FEY", exact) || deviceAddPrefix(id, "MOV", exact)
               || deviceAddPrefix(id, "JAX", exact) || deviceAddPrefix(id, "VYB", any)
               || deviceAddPrefix(id, "TJQ", any) || deviceAddPrefix(id, "ZEL", any)) {
        loginType = 4;
    } else if (deviceAddPrefix(id, "PRUW", any)) {
        loginType = 9;
    } else if (deviceAddPrefix(id, "QR", exact)) {
        loginType = 10;
    } else if (deviceAddPrefix(id, "BVQ", any) && id.size() < 20) {
        loginType = 5;
    } else if (deviceAddPrefix(id, "NIB", any)) {
        loginType = 5;
    } else if (deviceAddPrefix(id, "ur", exact)) {
        loginType = 1;
    } else if (deviceAddPrefix(id, "YOD", any)) {
        loginType = 2;
    } else if (DeviceManageEnv::edition(72)) {
        loginType = 8;
    } else if (DeviceManageEnv::edition(91)) {
        loginType = 4;
    } else {
        loginType = 2;
    }
    qDebug() << "P2P type:" << deviceAddKindName(loginType);
}

void Widget_Device_Add::setTARVOdevLoginType(bool &isAddress, int &loginType, int &, QString &, QString id)
{
    if (id.contains(QLatin1Char('.')))
        return;
    isAddress = false;
    loginType = (id.size() == 20 || id.size() == 12) ? 2 : 5;
}
