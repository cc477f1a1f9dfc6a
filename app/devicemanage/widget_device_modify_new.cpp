#include "devicemanage/widget_device_modify_new.h"

#include "base/XmlLanguage.h"
#include "devicemanage/DeviceManageEnv.h"
#include "sdkwrapper/brevanto/DeviceManager/search_modify.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

widget_device_modify_new::widget_device_modify_new(QWidget *parent, DevinceInfo *info)
    : Widget_DialogBase(parent), m_info(info)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    setMinimumSize(330, 280);
    auto *grid = new QGridLayout(this);
    checkBox = new QCheckBox(LoadStringFromID(772), this);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    grid->addWidget(checkBox, 0, 1);
    auto entry = [this, grid](int row, int text, const char *name) {
        grid->addWidget(new QLabel(LoadStringFromID(text), this), row, 0);
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        grid->addWidget(e, row, 1);
        return e;
    };
    ClientPortEdit = entry(1, 773, "ClientPortEdit");
    HTTPPortEdit = entry(2, 775, "HTTPPortEdit");
    IPAddressEdit = entry(3, 776, "IPAddressEdit");
    SubnetMaskEdit = entry(4, 779, "SubnetMaskEdit");
    GateWayEdit = entry(5, 774, "GateWayEdit");
    UserNameEdit = entry(6, 778, "UserNameEdit");
    PassWordEdit = entry(7, 777, "PassWordEdit");
    PassWordEdit->setEchoMode(QLineEdit::Password);
    auto *ports = new QIntValidator(0, 65535, this);
    ClientPortEdit->setValidator(ports);
    HTTPPortEdit->setValidator(ports);
    OKButton = new QPushButton(LoadStringFromID(768), this);
    OKButton->setObjectName(QStringLiteral("tablebtn"));
    OKButton->setDefault(true);
    grid->addWidget(OKButton, 8, 1, Qt::AlignRight);

    if (m_info) {
        const bool dhcp = m_info->networkMode != QLatin1String("static");
        checkBox->setChecked(dhcp);
        OnChechBoxStateChanged(dhcp ? Qt::Checked : Qt::Unchecked);
        ClientPortEdit->setText(QString::number(m_info->mediaPort));
        HTTPPortEdit->setText(QString::number(m_info->webPort));
        GateWayEdit->setText(m_info->gateway);
        IPAddressEdit->setText(m_info->ip);
        SubnetMaskEdit->setText(m_info->netmask);
        m_info->originalIp = m_info->ip;
    }
    UserNameEdit->setText(QStringLiteral("admin"));
    connect(OKButton, &QPushButton::clicked, this, &widget_device_modify_new::ModifyOnlineDevInfo);
    connect(checkBox, &QCheckBox::stateChanged, this, &widget_device_modify_new::OnChechBoxStateChanged);
}

void widget_device_modify_new::OnChechBoxStateChanged(int state)
{
    for (QLineEdit *e : {IPAddressEdit, SubnetMaskEdit, GateWayEdit})
        e->setEnabled(state == 0);
}

void widget_device_modify_new::ModifyOnlineDevInfo()
{
    if (!m_info)
        return;
    m_info->networkMode = checkBox->isChecked() ? QStringLiteral("dhcp") : QStringLiteral("static");
    // For a static address each address entry is read as the change will read it, so nothing
    // passes here that the change would refuse; a refusal says which entry. An empty gateway sets
    // none. With DHCP the device takes its addresses from the network: the three entries are
    // disabled and not checked, so a device found with an empty or odd mask can still be
    // switched to DHCP, and no message points at an entry that cannot be edited.
    const struct { QLineEdit *edit; int text; bool optional; } addresses[] = {
        {IPAddressEdit, 13530, false}, {SubnetMaskEdit, 13531, false}, {GateWayEdit, 13532, true}};
    for (const auto &a : addresses) {
        if (checkBox->isChecked())
            break;
        const QString text = a.edit->text();
        uint8_t bytes[4];
        if ((a.optional && text.isEmpty()) || search_modify::parse_ipv4(text.toStdString(), bytes))
            continue;
        DeviceManageEnv::toast(LoadStringFromID(a.text));
        a.edit->setFocus();
        return;
    }
    m_info->ip = IPAddressEdit->text();
    const quint16 web = quint16(HTTPPortEdit->text().toUInt());
    const quint16 media = quint16(ClientPortEdit->text().toUInt());
    if (web == media) {
        DeviceManageEnv::toast(QStringLiteral("The port number cannot conflict"));
        return;
    }
    m_info->webPort = web;
    m_info->mediaPort = media;
    m_info->userName = UserNameEdit->text();
    m_info->password = PassWordEdit->text();
    m_info->gateway = GateWayEdit->text();
    m_info->netmask = SubnetMaskEdit->text();
    emit ModifyOnlineDevRequest(m_info);
}
