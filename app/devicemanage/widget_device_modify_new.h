#pragma once
// The network settings of a device found by the device library's search: address mode, address,
// mask, gateway, both ports and the credentials that authorise the change. The record is edited
// in place; the owner sends the change and closes the dialog with CloseSetDevDlg.
#include "bvAdapter/DevinceInfo.h"
#include "widgets/dialogs/Widget_DialogBase.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class widget_device_modify_new : public Widget_DialogBase
{
    Q_OBJECT
public:
    widget_device_modify_new(QWidget *parent, DevinceInfo *info);

    void CloseSetDevDlg(ResultType result, QObject *obj) { emit doneRequest(result, obj); }

    QCheckBox *dhcpBox() const { return checkBox; }
    QLineEdit *mediaPortEdit() const { return ClientPortEdit; }
    QLineEdit *webPortEdit() const { return HTTPPortEdit; }
    QLineEdit *ipEdit() const { return IPAddressEdit; }
    QLineEdit *maskEdit() const { return SubnetMaskEdit; }
    QLineEdit *gatewayEdit() const { return GateWayEdit; }
    QLineEdit *userEdit() const { return UserNameEdit; }
    QLineEdit *passwordEdit() const { return PassWordEdit; }
    QPushButton *okButton() const { return OKButton; }

signals:
    void ModifyOnlineDevRequest(DEV_INFO_S *info);

public slots:
    void ModifyOnlineDevInfo();
    void OnChechBoxStateChanged(int state);

private:
    DevinceInfo *m_info = nullptr;
    QCheckBox *checkBox = nullptr;
    QLineEdit *ClientPortEdit = nullptr;
    QLineEdit *HTTPPortEdit = nullptr;
    QLineEdit *IPAddressEdit = nullptr;
    QLineEdit *SubnetMaskEdit = nullptr;
    QLineEdit *GateWayEdit = nullptr;
    QLineEdit *UserNameEdit = nullptr;
    QLineEdit *PassWordEdit = nullptr;
    QPushButton *OKButton = nullptr;
};
