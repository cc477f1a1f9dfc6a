#pragma once
// Adding a device by hand or editing a configured one: name, address or P2P ID, protocol,
// port and credentials, checked against the registry before the record takes them. Also the
// rule that turns a P2P ID into the SDK's P2P connection kind, which other pages share.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QPointer>

class BvEquipment;
class DeviceIteminfo;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class Widget_Device_Add : public Widget_DialogBase
{
    Q_OBJECT
public:
    // device null: add mode (a new record is made); else the registry's device is edited.
    explicit Widget_Device_Add(QObject *device, QWidget *parent = nullptr);
    ~Widget_Device_Add() override;

    void setDefaultFouce();
    void setCurbaseDevice(BvEquipment *found);
    // Runs the checks; on success the target record takes the entered values.
    bool checkInput();
    bool nameChanged() const { return m_nameChanged; }
    DeviceIteminfo *target() const { return m_target; }
    // The message of the last refused check (empty after an accepted one).
    QString lastMessage() const { return m_lastMessage; }

    // P2P connection kind of an ID; an ID with a full stop is an address and changes nothing.
    static void setDeviceLoginType(bool &isAddress, int &loginType, int &port, QString &, QString &id);
    // Whether the ID has the form of the maker's own P2P IDs.
    static bool isBvTypeP2P(const QString &id);
    // The edition variant used by the login dialog.
    static void setTARVOdevLoginType(bool &isAddress, int &loginType, int &port, QString &, QString id);

    // The form's controls (tests drive them).
    QLineEdit *nameEdit() const { return m_pDeviceName; }
    QComboBox *loginTypeBox() const { return m_pLoginType; }
    QLineEdit *addressEdit() const { return m_pIpAddress; }
    QComboBox *protocolBox() const { return m_pAgreementType; }
    QLineEdit *portEdit() const { return m_pPort; }
    QLineEdit *userEdit() const { return m_pUserName; }
    QLineEdit *passwordEdit() const { return m_plinepassword; }
    QLabel *statusLabel() const { return m_pDevLoginStatus; }
    QLabel *addressLabel() const { return m_labIp; }
    QLabel *portLabel() const { return m_labPort; }
    QPushButton *addButton() const { return m_pAddDevice; }

public slots:
    void addDevice();
    void Canceladd();
    void ShowpassWord();
    void ModifyLoginType(int index);
    void ModifyAgreementType(int index);
    void OnDevicePwdEdit(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void InitText();
    void Init(DeviceIteminfo *device);
    void lockTick();
    void refuse(QWidget *field, const QString &text);

    QPointer<DeviceIteminfo> m_device;  // edit mode
    DeviceIteminfo *m_target = nullptr;
    bool m_ownsTarget = false;
    bool m_pwdEdited = false;
    bool m_nameChanged = false;
    BvEquipment *m_found = nullptr;
    QTimer *m_lockTimer = nullptr;
    QAction *m_showPwd = nullptr;
    QString m_lastMessage;

    QLabel *m_labIp = nullptr;
    QLabel *m_labPort = nullptr;
    QLabel *m_labLoginStatus = nullptr;
    QLineEdit *m_pDeviceName = nullptr;
    QComboBox *m_pLoginType = nullptr;
    QLineEdit *m_pIpAddress = nullptr;
    QComboBox *m_pAgreementType = nullptr;
    QLineEdit *m_pPort = nullptr;
    QLineEdit *m_pUserName = nullptr;
    QLineEdit *m_plinepassword = nullptr;
    QLabel *m_pDevLoginStatus = nullptr;
    QPushButton *m_pAddDevice = nullptr;
    QPushButton *m_pCancel = nullptr;
};
