#pragma once
// The form that activates a device found on the LAN (new password twice, checked against the
// device's own rules, optionally a new wired address) or, for an activated device, takes its
// current password and a new address. It only collects and checks; the page sends.
#include "bvAdapter/DevinceInfo.h"
#include "bvAdapter/PSW_Vertify_info.h"
#include "widgets/dialogs/Widget_DialogBase.h"

class BvAlarmConfigBtn;
class Widget_CipherStrength;
class QLabel;
class QLineEdit;
class QPushButton;

class widget_Device_Initialize : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit widget_Device_Initialize(QWidget *parent = nullptr);

    // The record the form works on (owned by the page); its address fields receive the edits.
    void setCurNet(DevinceInfo *record);
    void noIswireConnect();
    void modifyNet();
    void GetParamInfo(QString &user, QString &password, DevinceInfo *&record, bool &changeNet) const;

    QLineEdit *m_pLineUser = nullptr;
    QLineEdit *m_pLinePassword = nullptr;
    QLineEdit *m_pLineConfirm = nullptr;
    QLineEdit *m_pLineIp = nullptr;
    QLineEdit *m_pLineMask = nullptr;
    QLineEdit *m_pLineGateway = nullptr;
    QLabel *m_pLabUser = nullptr;
    QLabel *m_pLabPassword = nullptr;
    QLabel *m_pLabconfirm = nullptr;
    QLabel *m_pLabIp = nullptr;
    QLabel *m_pLabMask = nullptr;
    QLabel *m_pLabGateway = nullptr;
    Widget_CipherStrength *m_pWidStrength = nullptr;
    BvAlarmConfigBtn *m_pWidswitch = nullptr;
    QPushButton *m_pBtnModify = nullptr;

public slots:
    void setDisabledNet(bool enabled);
    void onModifyClicked();

private:
    DevinceInfo *m_record = nullptr;
    PSW_Vertify_info m_rules;
};
