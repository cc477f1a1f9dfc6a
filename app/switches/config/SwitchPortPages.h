#pragma once
// The three port pages of the switch settings dialog: port properties, long distance and PoE.
// Each is filled from the port reply and builds the body of the port set request; the dialog
// sends both.
#include <QJsonObject>
#include <QWidget>

class BvPortSwControlHeaderView;
class QLabel;
class QPushButton;
class QTableView;
class bvPOEorLongDistanceConfigModel;
class bvPropertyConfigModel;

class bvRemoteSwitchSettingAttriConfig : public QWidget
{
    Q_OBJECT
public:
    explicit bvRemoteSwitchSettingAttriConfig(QWidget *parent = nullptr);

    void setPortAttriconfiginfo(const QJsonObject &reply);
    QJsonObject getAttriConfigSaveInfo() const;

    bvPropertyConfigModel *model() const { return m_model; }
    BvPortSwControlHeaderView *header() const { return m_header; }
    QTableView *table() const { return m_pTableViewAttri; }
    QPushButton *saveButton() const { return m_pBtnSave; }
    QPushButton *refreshButton() const { return m_pBtnRefresh; }

signals:
    void SaveAttriConfigInfo();
    void refreshAttriConfig();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QTableView *m_pTableViewAttri;
    QPushButton *m_pBtnSave;
    QPushButton *m_pBtnRefresh;
    BvPortSwControlHeaderView *m_header;
    bvPropertyConfigModel *m_model;
    bool m_refresh = false;
};

// The PoE (kind 1) and long-distance (kind 2) pages.
class bvRemoteSwitchSettingOnOffPorts : public QWidget
{
    Q_OBJECT
public:
    bvRemoteSwitchSettingOnOffPorts(int kind, QWidget *parent);

    bvPOEorLongDistanceConfigModel *model() const { return m_model; }
    BvPortSwControlHeaderView *header() const { return m_header; }
    QTableView *table() const { return m_table; }
    QPushButton *saveButton() const { return m_pBtnSave; }
    QPushButton *refreshButton() const { return m_pBtnRefresh; }

signals:
    void saveRequested();
    void refreshRequested();

protected:
    void load(const QJsonObject &reply);
    QJsonObject body() const;

private:
    int m_kind;
    QTableView *m_table;
    QPushButton *m_pBtnSave;
    QPushButton *m_pBtnRefresh;
    BvPortSwControlHeaderView *m_header;
    bvPOEorLongDistanceConfigModel *m_model;
    bool m_refresh = false;
};

class bvRemoteSwitchSettingPOEportConfig : public bvRemoteSwitchSettingOnOffPorts
{
    Q_OBJECT
public:
    explicit bvRemoteSwitchSettingPOEportConfig(QWidget *parent = nullptr);
    void setPortPOEportConfiginfo(const QJsonObject &reply) { load(reply); }
    QJsonObject getPOEportConfigSaveInfo() const { return body(); }

signals:
    void SavePOEportInfo();
    void refreshPOEPort();
};

class bvRemoteSwitchSettingLongDistance : public bvRemoteSwitchSettingOnOffPorts
{
    Q_OBJECT
public:
    explicit bvRemoteSwitchSettingLongDistance(QWidget *parent = nullptr);
    void setPortLongDistanceinfo(const QJsonObject &reply) { load(reply); }
    QJsonObject getLongDistanceSaveInfo() const { return body(); }

signals:
    void SaveLongDisInfo();
    void refreshLongDistance();
};
