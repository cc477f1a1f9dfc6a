#pragma once
// The remote settings dialog of one PoE switch: five groups (information with maintenance,
// network, ports, log, user), loaded over the switch's HTTP JSON API when shown or refreshed;
// every reply is dispatched by its request index to the page that shows it. The pages build
// bodies and show replies; only the dialog talks to the switch, through the device object.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QPointer>

#include <functional>

class DeviceIteminfo;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QTimer;
class bvRemoteSwitchSettingAttriConfig;
class bvRemoteSwitchSettingInfo;
class bvRemoteSwitchSettingLog;
class bvRemoteSwitchSettingLongDistance;
class bvRemoteSwitchSettingNetWork;
class bvRemoteSwitchSettingPOEportConfig;
class bvRemoteSwitchSettingSysMain;
class bvRemoteSwitchSettingUser;
class bvSwitchBtn;

class bvRemoteSwitchSetting : public Widget_DialogBase
{
    Q_OBJECT
public:
    bvRemoteSwitchSetting(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~bvRemoteSwitchSetting() override;

    void GetSwitchInfo(int kind);

    // What the dialog does to the device beyond its requests; tests replace them.
    struct Hooks
    {
        std::function<void(DeviceIteminfo *)> relogin;      // log out and in again
        std::function<void(DeviceIteminfo *)> storeDevice;  // the TDevice row and its group
        std::function<QString()> chooseLogFile;            // where the log goes ("" cancels)
    };
    static Hooks &hooks();
    // How long a re-login may take before the dialog says it did not succeed.
    static int s_reloginDeadlineMs;

    // The pages and controls, for the tests.
    QListWidget *list() const { return m_list; }
    QStackedWidget *outerStack() const { return m_outer; }
    QStackedWidget *deviceStack() const { return m_deviceStack; }
    QStackedWidget *portStack() const { return m_portStack; }
    bvSwitchBtn *button(const QString &objectName) const;
    bvRemoteSwitchSettingInfo *infoPage() const { return m_info; }
    bvRemoteSwitchSettingNetWork *networkPage() const { return m_network; }
    bvRemoteSwitchSettingAttriConfig *attributePage() const { return m_attri; }
    bvRemoteSwitchSettingLongDistance *longDistancePage() const { return m_longDistance; }
    bvRemoteSwitchSettingPOEportConfig *poePage() const { return m_poe; }
    bvRemoteSwitchSettingUser *userPage() const { return m_user; }
    bvRemoteSwitchSettingSysMain *maintenancePage() const { return m_main; }
    bvRemoteSwitchSettingLog *logPage() const { return m_log; }
    int pendingOperation() const { return m_pending; }

public slots:
    void CurItemWidget(QListWidgetItem *item);
    void AnalyseSwitchInfo(int index, QJsonObject reply, int result);
    void SaveDevInfoRes();
    void SavePortInfoRes();
    void SaveNetWorkInfoRes(QJsonObject body);
    void SearchSwitchLogRes();
    void getPassWordRule();
    void sendChangePassword(QJsonObject body);
    void getencryption(int kind);
    void AnalyseMainTransKey(QJsonObject reply);
    void AnalyseSwitchUpgrade(QJsonObject reply);
    void DownLoadLogSlot();
    void GetBoardEndLog(QJsonObject reply);
    void DownLoadLogText(QJsonObject reply);
    void loginCurDevice();
    void loginStatusSuccess();
    void setVisitTree(bool disabled);

private:
    void buildForm();
    void connectPages();
    void send(int index, const QJsonObject &body);
    void sendBytes(int index, const QByteArray &body);
    void selectPort(int page);
    void afterParamChanged();
    void stopRequests();
    void endLoginWatch();
    void reloginFailed();
    void onSaltCipher(int job, int kind, const QJsonObject &reply, int seq, const QString &cipher);

    QPointer<DeviceIteminfo> m_device;
    int m_pending = -1;
    int m_keyJob = 0;  // the derivation whose answer is awaited; older ones are dropped
    QObject *m_portSaver = nullptr;
    QMetaObject::Connection m_loginWatch, m_loginFailWatch;
    QTimer *m_loginDeadline = nullptr;
    QListWidget *m_list = nullptr;
    QStackedWidget *m_outer = nullptr, *m_deviceStack = nullptr, *m_portStack = nullptr;
    QList<bvSwitchBtn *> m_buttons;
    bvRemoteSwitchSettingInfo *m_info = nullptr;
    bvRemoteSwitchSettingNetWork *m_network = nullptr;
    bvRemoteSwitchSettingAttriConfig *m_attri = nullptr;
    bvRemoteSwitchSettingLongDistance *m_longDistance = nullptr;
    bvRemoteSwitchSettingPOEportConfig *m_poe = nullptr;
    bvRemoteSwitchSettingUser *m_user = nullptr;
    bvRemoteSwitchSettingSysMain *m_main = nullptr;
    bvRemoteSwitchSettingLog *m_log = nullptr;
};
