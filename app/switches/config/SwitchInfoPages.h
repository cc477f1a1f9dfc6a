#pragma once
// The information page (model, ports, version, MAC, name and the port list; the name is
// saved) and the network page (WAN address, mask, gateway, DNS; the port list goes back as it
// came) of the switch settings dialog.
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;
class bvBaseLineEdit;

class bvRemoteSwitchSettingInfo : public QWidget
{
    Q_OBJECT
public:
    explicit bvRemoteSwitchSettingInfo(QWidget *parent = nullptr);

    void setDeviceBasInfo(const QJsonObject &reply);
    void setPortInfo(const QJsonObject &reply);
    QJsonObject getSaveInfo() const;

    bvBaseLineEdit *nameField() const { return m_pLineName; }
    QLabel *modelLabel() const { return m_pLabModel; }
    QLabel *portNumberLabel() const { return m_pLabPortNum; }
    QTableWidget *portTable() const { return m_table; }
    QPushButton *saveButton() const { return m_pBtnSave; }
    QPushButton *refreshButton() const { return m_pBtnRefresh; }

signals:
    void SaveDevInfoSig();
    void refreshDeviceInfo();

private:
    QLabel *m_pLabModel, *m_pLabPortNum, *m_pLabSerNum, *m_pLabVersion, *m_pLabMac;
    bvBaseLineEdit *m_pLineName;
    QTableWidget *m_table;
    QPushButton *m_pBtnSave, *m_pBtnRefresh;
    bool m_refresh = false;
};

class bvRemoteSwitchSettingNetWork : public QWidget
{
    Q_OBJECT
public:
    explicit bvRemoteSwitchSettingNetWork(QWidget *parent = nullptr);

    void setcurNetworkInfo(const QJsonObject &reply);
    QJsonObject getSaveWanInfo() const { return m_savedWan; }

    // The fields in the order of the "wan" keys.
    bvBaseLineEdit *field(const char *wanKey) const;
    bvBaseLineEdit *portField() const { return m_pLinePort; }
    QPushButton *saveButton() const { return m_pBtnSave; }
    QPushButton *refreshButton() const { return m_pBtnRefresh; }

public slots:
    void onSaveClicked();

signals:
    void SaveNetworkInfo(QJsonObject obj);
    void refreshNetwork();

private:
    QList<bvBaseLineEdit *> m_fields;  // one per "wan" key
    bvBaseLineEdit *m_pLinePort;
    QPushButton *m_pBtnSave, *m_pBtnRefresh;
    QJsonObject m_savedWan;
    QJsonArray m_ports;
    bool m_refresh = false;
};
